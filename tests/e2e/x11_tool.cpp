// What the end-to-end tests do to a window that the X utilities do not:
//   korvelle_e2e_x11 close WINDOW          asks the window to close, as a window manager's close button does:
//                                          a WM_DELETE_WINDOW ClientMessage (ICCCM 4.2.8.1), sent only if
//                                          the window lists WM_DELETE_WINDOW in its WM_PROTOCOLS
//   korvelle_e2e_x11 capture WINDOW FILE   writes what the screen shows where the window is (the part on
//                                          the screen) to FILE as a binary PPM (P6)
//   korvelle_e2e_x11 clipboard             writes the text on the clipboard (the CLIPBOARD selection, as
//                                          UTF-8) to standard output; an empty clipboard is a failure
//   korvelle_e2e_x11 startup-messages      writes "ready", then each startup-notification message sent to
//                                          the root window (_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO
//                                          client messages, joined) as a line; runs until it is ended
//   korvelle_e2e_x11 panel HEIGHT          a panel along the bottom of the screen, HEIGHT pixels high: a dock
//                                          window that reserves its strip (_NET_WM_STRUT_PARTIAL), as a
//                                          desktop's taskbar does; writes "ready" once mapped and runs
//                                          until it is ended
// WINDOW is an id in decimal or 0x-hexadecimal. The display is $DISPLAY. Exit status 0 on success, 1 on
// failure (with a line on standard error), 2 on wrong usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

int fail(const std::string& text)
{
    std::fprintf(stderr, "korvelle_e2e_x11: %s\n", text.c_str());
    return 1;
}

bool parse_window(const char* text, Window& window)
{
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || value == 0)
        return false;
    window = value;
    return true;
}

bool lists_delete_window(Display* display, Window window, Atom delete_window)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == delete_window;
    XFree(protocols);
    return found;
}

int close_window(Display* display, Window window)
{
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!lists_delete_window(display, window, delete_window))
        return fail("the window does not take part in the WM_DELETE_WINDOW protocol");

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, window, False, NoEventMask, &event))
        return fail("the event could not be sent");
    XSync(display, False);
    return 0;
}

unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255UL / top);
}

int capture_window(Display* display, Window window, const char* path)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return fail("no such window");
    if (attributes.map_state != IsViewable)
        return fail("the window is not viewable");
    // The screen where the window is, as a person sees it: the web engine draws with OpenGL, which a
    // read of the window itself does not show on Xvfb.
    Window root = attributes.root;
    XWindowAttributes screen{};
    XGetWindowAttributes(display, root, &screen);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    int right = std::min(x + attributes.width, screen.width);
    int bottom = std::min(y + attributes.height, screen.height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (right <= x || bottom <= y)
        return fail("the window is off the screen");
    int width = right - x;
    int height = bottom - y;
    XImage* image =
        XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return fail("the screen's pixels could not be read");

    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            unsigned long pixel = XGetPixel(image, column, row);
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->red_mask)));
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->green_mask)));
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->blue_mask)));
        }
    }
    XDestroyImage(image);

    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return fail(std::string("cannot write ") + path + ": " + std::strerror(errno));
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    written = std::fclose(file) == 0 && written;
    return written ? 0 : fail(std::string("cannot write ") + path);
}

int print_clipboard(Display* display)
{
    Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom property = XInternAtom(display, "KORVELLE_E2E_CLIPBOARD", False);
    XConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display);
    XEvent event{};
    // The X server answers at once when nobody owns the clipboard; an owner answers from its main loop,
    // which a busy machine may keep from it for a while.
    for (int waited = 0; !XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event); waited += 10) {
        if (waited >= 60000)
            return fail("the clipboard's owner did not answer within 60 s");
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    if (event.xselection.property == None)
        return fail("there is no text on the clipboard");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, requestor, property, 0, 1L << 24, True, AnyPropertyType, &type, &format, &items,
                           &after, &data) != Success ||
        !data)
        return fail("the clipboard's text could not be read");
    std::fwrite(data, 1, items, stdout);
    XFree(data);
    return 0;
}

int print_startup_messages(Display* display)
{
    Window root = DefaultRootWindow(display);
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    // The messages go to the root window with the property-change mask.
    XSelectInput(display, root, PropertyChangeMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    std::map<Window, std::string> partial; // by the window that sends them, in pieces of 20 bytes
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8)
            continue;
        if (event.xclient.message_type == begin)
            partial[event.xclient.window].clear();
        else if (event.xclient.message_type != more)
            continue;
        std::string& text = partial[event.xclient.window];
        std::size_t length = strnlen(event.xclient.data.b, sizeof event.xclient.data.b);
        text.append(event.xclient.data.b, length);
        if (length < sizeof event.xclient.data.b) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
            partial.erase(event.xclient.window);
        }
    }
}

int x_error(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "korvelle_e2e_x11: X error: %s\n", text);
    std::exit(1);
}

} // namespace

int show_panel(Display* display, const char* height_text)
{
    char* end = nullptr;
    long height = std::strtol(height_text, &end, 10);
    if (end == height_text || *end != '\0' || height <= 0)
        return fail("the panel's height is not a positive number");
    int screen = DefaultScreen(display);
    long width = DisplayWidth(display, screen);
    long top = DisplayHeight(display, screen) - height;
    Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, static_cast<int>(top),
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0x333333);
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    // left, right, top, bottom, then the start and end of each strip along its edge.
    long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(strut), 4);
    XSelectInput(display, panel, StructureNotifyMask);
    XMapWindow(display, panel);
    for (XEvent event; XNextEvent(display, &event) == 0;) {
        if (event.type == MapNotify) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    Window window = 0;
    bool windowless = command == "clipboard" || command == "startup-messages" || command == "panel";
    bool usable = (command == "close" && argc == 3) || (command == "capture" && argc == 4) ||
                  (command == "panel" && argc == 3) || (command != "panel" && windowless && argc == 2);
    if (!usable || (!windowless && !parse_window(argv[2], window))) {
        std::fprintf(stderr,
                     "usage: %s close WINDOW | capture WINDOW FILE | clipboard | startup-messages | panel HEIGHT\n",
                     argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return fail("cannot open the display");
    XSetErrorHandler(&x_error);
    int status = command == "close"       ? close_window(display, window)
                 : command == "capture"   ? capture_window(display, window, argv[3])
                 : command == "clipboard" ? print_clipboard(display)
                 : command == "panel"     ? show_panel(display, argv[2])
                                          : print_startup_messages(display);
    XCloseDisplay(display);
    return status;
}
