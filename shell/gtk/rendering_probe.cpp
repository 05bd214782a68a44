/*
 * Gathers what bears on hardware rendering from three places: the environment, the kernel's render
 * nodes and the X server. It only reads, and a source that is absent leaves its fact at the
 * initial value.
 */
#include "shell/gtk/rendering_probe.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <string>

namespace shell::gtk {

RenderingFacts probe_rendering()
{
    RenderingFacts facts;
    facts.software_forced = software_rendering_forced(g_getenv("LIBGL_ALWAYS_SOFTWARE"), g_getenv("GALLIUM_DRIVER"));
    // Render nodes are numbered from 128; the search stops at the first with a GPU driver.
    for (int node = 128; node < 192 && !facts.gpu_render_node; ++node) {
        std::string name = "renderD" + std::to_string(node);
        if (access(("/dev/dri/" + name).c_str(), R_OK | W_OK) != 0)
            continue;
        gchar* driver = g_file_read_link(("/sys/class/drm/" + name + "/device/driver").c_str(), nullptr);
        if (driver) {
            // The link ends in the driver's name: a target of ../../bus/pci/drivers/i915 gives
            // "i915".
            gchar* driver_name = g_path_get_basename(driver);
            facts.gpu_render_node = is_gpu_driver(driver_name);
            g_free(driver_name);
            g_free(driver);
        }
    }
    GdkDisplay* display = gdk_display_get_default();
    // Without a display, or on one that is not X11, such as Wayland, the X fact is not touched.
    if (display && GDK_IS_X11_DISPLAY(display)) {
        Display* x = gdk_x11_display_get_xdisplay(display);
        int opcode = 0, event = 0, error = 0;
        bool direct = false;
        // One of these is enough; once found, the others are not queried.
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
            direct = direct || XQueryExtension(x, extension, &opcode, &event, &error);
        facts.display_direct_rendering = direct;
    }
    return facts;
}

} // namespace shell::gtk
