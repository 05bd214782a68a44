// Whether the display renders on a real GPU. On software rendering (a virtual X server, a remote
// display, a machine without a GPU) the web engine's compositing costs far more than it gains: pages
// paint late, memory grows by a hundred megabytes and the CPU stays busy after load. There the shell
// switches compositing off; with a GPU it keeps the engine's hardware acceleration.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace shell {

struct RenderingFacts {
    // The GL library is told to render in software (LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER naming
    // llvmpipe or softpipe).
    bool software_forced = false;
    // A GPU render node this user may open, other than the kernel's virtual ones (vgem, vkms).
    bool gpu_render_node = false;
    // Whether the display server offers direct rendering (on X11: the DRI3, DRI2 or NV-GLX extension;
    // on Wayland: buffers shared with the GPU, wayland_direct_rendering); nothing when the backend
    // cannot tell.
    std::optional<bool> display_direct_rendering;
};

bool renders_in_software(const RenderingFacts& facts);

// Mesa's own switches, from the values of LIBGL_ALWAYS_SOFTWARE and GALLIUM_DRIVER (null when unset).
bool software_rendering_forced(const char* libgl_always_software, const char* gallium_driver);

// Whether a Wayland compositor takes buffers the client rendered on the GPU, from the interfaces it
// announces: linux-dmabuf (zwp_linux_dmabuf_v1), or Mesa's older wl_drm. A compositor that composites
// in software (weston's pixman renderer, a headless or remote one) announces neither.
bool wayland_direct_rendering(const std::vector<std::string_view>& globals);

// Whether a render node's kernel driver is a real GPU's.
bool is_gpu_driver(std::string_view driver_name);

// The engine's switch that runs it without compositing from the start, the way the engine's own
// browser runs on a machine without a GPU: read when the first web context is made, it spares the UI
// process the EGL set-up it does before asking for a web process (software EGL takes a good part of a
// start), and the web processes inherit it. Switching compositing off in each web view's settings alone
// keeps that set-up.
inline constexpr const char* engine_compositing_off_variable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Whether the shell sets that switch: on software rendering only, and never over the user's own choice,
// that is when either of the engine's compositing switches (WEBKIT_DISABLE_COMPOSITING_MODE,
// WEBKIT_FORCE_COMPOSITING_MODE) is set already, to whatever value (null when unset).
bool turns_engine_compositing_off(bool software_rendering, const char* compositing_off, const char* compositing_forced);

// Whether GTK's own GL goes off (GDK_GL=disable) while the display is opened: opening it, GTK sets up GL
// to pick its visuals, which in software costs a few hundred milliseconds of a start on a busy machine,
// and nothing of the shell draws with GL. Only where the machine alone settles software rendering
// (Mesa is told so, or there is no GPU render node), that is before the display can be asked, and
// never over a GDK_GL the user set (null when unset).
bool turns_toolkit_gl_off(const RenderingFacts& machine, const char* gdk_gl);

} // namespace shell
