/*
 * Gathers the facts for the rendering decision in two steps. The machine's part reads the
 * environment and the render nodes and needs no display; probe_rendering() starts from it and adds
 * what the default display tells, by X11 extensions or by Wayland globals. Without such a display,
 * display_direct_rendering keeps its initial value.
 */
#include "shell/gtk/process/rendering_probe.hpp"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <wayland-client.h>

#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

namespace {

// The interfaces the compositor announces, read on a queue of our own so that none of GDK's own
// events is taken from it.
std::vector<std::string> wayland_globals(wl_display* display)
{
    std::vector<std::string> globals;
    wl_event_queue* queue = wl_display_create_queue(display);
    // The registry is made through a wrapper already set to our queue, so it belongs to that queue
    // from birth; moved there afterwards, it could have its first events dispatched on the default
    // queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    static const wl_registry_listener listener{
        .global = [](void* data, wl_registry*, uint32_t, const char* interface,
                     uint32_t) { static_cast<std::vector<std::string>*>(data)->emplace_back(interface); },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, &globals);
    // Blocks until the compositor has answered, by which time the listener has filled `globals`.
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // The queue goes last, after the proxies attached to it.
    wl_event_queue_destroy(queue);
    return globals;
}

} // namespace

RenderingFacts probe_machine_rendering()
{
    RenderingFacts facts;
    facts.software_forced = software_rendering_forced(g_getenv("LIBGL_ALWAYS_SOFTWARE"), g_getenv("GALLIUM_DRIVER"));
    // Render nodes are numbered from renderD128. The search ends at the first one with a GPU
    // driver; a node this user cannot both read and write is passed over.
    for (int node = 128; node < 192 && !facts.gpu_render_node; ++node) {
        std::string name = "renderD" + std::to_string(node);
        if (access(("/dev/dri/" + name).c_str(), R_OK | W_OK) != 0)
            continue;
        // The link's last part is the driver's name: a target ending in /drivers/i915 gives
        // "i915".
        gchar* driver = g_file_read_link(("/sys/class/drm/" + name + "/device/driver").c_str(), nullptr);
        if (driver) {
            gchar* driver_name = g_path_get_basename(driver);
            facts.gpu_render_node = is_gpu_driver(driver_name);
            g_free(driver_name);
            g_free(driver);
        }
    }
    return facts;
}

RenderingFacts probe_rendering()
{
    RenderingFacts facts = probe_machine_rendering();
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        Display* x = gdk_x11_display_get_xdisplay(display);
        int opcode = 0, event = 0, error = 0;
        bool direct = false;
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
            direct = direct || XQueryExtension(x, extension, &opcode, &event, &error);
        facts.display_direct_rendering = direct;
    } else if (display && GDK_IS_WAYLAND_DISPLAY(display)) {
        auto globals = wayland_globals(gdk_wayland_display_get_wl_display(display));
        // The views borrow the strings in `globals`, which outlives the call.
        facts.display_direct_rendering =
            wayland_direct_rendering(std::vector<std::string_view>(globals.begin(), globals.end()));
    }
    return facts;
}

} // namespace shell::gtk
