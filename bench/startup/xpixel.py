"""Watches one pixel of a program's window on an X display, through libX11 and ctypes.

The bench uses it to tell when the page first shows on the screen: it finds the program's top-level
window by its size and reads a single pixel of the root window at a point inside it, which is what the
display shows there. One pixel per look keeps the watcher's own cost far below the programs'.
"""

import ctypes
import ctypes.util
import threading
import time


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_IS_VIEWABLE = 2
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1 & 0xFFFFFFFFFFFFFFFF)
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window may go away between two requests; such errors are expected and ignored rather than ending
# the bench, which is Xlib's default.
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)


def _library():
    name = ctypes.util.find_library("X11")
    if not name:
        return None
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    x.XSetErrorHandler(_ignore_errors)
    return x


class PixelWatch:
    """Watches, from its own thread, for the first moment the top-level window of `size` shows `colour`
    (0xRRGGBB, on a 24-bit display) at `point` inside it; `seen` is then that time.monotonic()."""

    def __init__(self, display_name, size, point, colour, interval=0.02):
        self.seen = None
        self._x = _library()
        self._display = self._x.XOpenDisplay(display_name.encode()) if self._x else None
        if not self._display:
            raise OSError(f"cannot open the X display {display_name}")
        self._size, self._point, self._colour, self._interval = size, point, colour, interval
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, name="pixel-watch", daemon=True)

    def start(self):
        self._thread.start()
        return self

    def wait(self, timeout):
        """Waits until the pixel is seen or `timeout` seconds have passed; returns `seen`."""
        self._thread.join(timeout)
        return self.seen

    def close(self):
        self._stop.set()
        self._thread.join()
        self._x.XCloseDisplay(self._display)

    def _window_origin(self, root):
        parent, root_return = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._x.XQueryTree(self._display, root, ctypes.byref(root_return), ctypes.byref(parent),
                                  ctypes.byref(children), ctypes.byref(count)):
            return None
        try:
            for index in range(count.value):
                attributes = _XWindowAttributes()
                if (self._x.XGetWindowAttributes(self._display, children[index], ctypes.byref(attributes))
                        and attributes.map_state == _IS_VIEWABLE
                        and (attributes.width, attributes.height) == self._size):
                    return attributes.x, attributes.y
        finally:
            if children:
                self._x.XFree(children)
        return None

    def _watch(self):
        root = self._x.XDefaultRootWindow(self._display)
        while not self._stop.is_set():
            origin = self._window_origin(root)
            if origin:
                image = self._x.XGetImage(self._display, root, origin[0] + self._point[0],
                                          origin[1] + self._point[1], 1, 1, _ALL_PLANES, _Z_PIXMAP)
                if image:
                    pixel = self._x.XGetPixel(image, 0, 0) & 0xFFFFFF
                    self._x.XDestroyImage(image)
                    if pixel == self._colour:
                        self.seen = time.monotonic()
                        return
            time.sleep(self._interval)
