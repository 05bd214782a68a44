/*
 * Each decision rests only on the facts and strings passed in: nothing here reads the environment
 * or asks the display.
 */
#include "shell/gtk/portable/view/rendering.hpp"

#include <string>

namespace shell {

bool renders_in_software(const RenderingFacts& facts)
{
    // An unknown display answer is not equal to false, so with a GPU node and nothing forced it
    // counts as hardware rendering.
    return facts.software_forced || !facts.gpu_render_node || facts.display_direct_rendering == false;
}

bool software_rendering_forced(const char* libgl_always_software, const char* gallium_driver)
{
    std::string_view always = libgl_always_software ? libgl_always_software : "";
    std::string_view driver = gallium_driver ? gallium_driver : "";
    // Unset and empty read alike; any other value but exactly "0" or "false" forces software, so
    // "no" does too.
    return (!always.empty() && always != "0" && always != "false") || driver == "llvmpipe" || driver == "softpipe";
}

bool wayland_direct_rendering(const std::vector<std::string_view>& globals)
{
    for (std::string_view global : globals) {
        if (global == "zwp_linux_dmabuf_v1" || global == "wl_drm")
            return true;
    }
    return false;
}

bool is_gpu_driver(std::string_view driver_name)
{
    return !driver_name.empty() && driver_name != "vgem" && driver_name != "vkms";
}

bool turns_toolkit_gl_off(const RenderingFacts& machine, const char* gdk_gl)
{
    // Only null counts as unset: an empty GDK_GL still stops this.
    return !gdk_gl && (machine.software_forced || !machine.gpu_render_node);
}

bool turns_engine_compositing_off(bool software_rendering, const char* compositing_off, const char* compositing_forced)
{
    return software_rendering && !compositing_off && !compositing_forced;
}

} // namespace shell
