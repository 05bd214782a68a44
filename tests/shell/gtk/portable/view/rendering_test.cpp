/*
 * Checks the decisions on whether drawing is done by a GPU or in software, and what is switched
 * off as a result. Facts about the machine and the display feed renders_in_software, and its kind
 * of answer feeds the choice about the engine's compositing. The toolkit's GL is settled
 * separately, from the machine's facts before the display is known. In both choices a setting made
 * by the user wins, and null, meaning unset, is kept apart from an empty string. The functions get
 * their facts as arguments, so the tests need neither a GPU nor a display.
 */
#include "shell/gtk/portable/view/rendering.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Rendering, CompositingGoesOnlyWhereAGpuDoesTheWork)
{
    struct Case {
        shell::RenderingFacts facts;
        bool software;
    };
    // An absent display answer is not a no: with a render node and nothing forced, it still counts
    // as hardware. Only a definite false from the display turns that machine to software.
    const Case cases[] = {
        {{.software_forced = false, .gpu_render_node = true, .display_direct_rendering = true}, false},
        {{.software_forced = false, .gpu_render_node = true, .display_direct_rendering = std::nullopt}, false},
        {{.software_forced = true, .gpu_render_node = true, .display_direct_rendering = true}, true},
        {{.software_forced = false, .gpu_render_node = false, .display_direct_rendering = true}, true},
        // A virtual X server on a machine with a GPU still renders in software.
        {{.software_forced = false, .gpu_render_node = true, .display_direct_rendering = false}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::renders_in_software(c.facts), c.software);
}

TEST(Rendering, ReadsMesasSwitchesAndRenderNodeDrivers)
{
    // The first argument is a switch, off when null, empty or "0"; the second is a driver name.
    // Either one is enough to force software, but a hardware driver such as iris does not.
    EXPECT_FALSE(shell::software_rendering_forced(nullptr, nullptr));
    EXPECT_FALSE(shell::software_rendering_forced("", ""));
    EXPECT_FALSE(shell::software_rendering_forced("0", "iris"));
    EXPECT_TRUE(shell::software_rendering_forced("1", nullptr));
    EXPECT_TRUE(shell::software_rendering_forced("true", nullptr));
    EXPECT_TRUE(shell::software_rendering_forced(nullptr, "llvmpipe"));
    EXPECT_TRUE(shell::software_rendering_forced(nullptr, "softpipe"));

    for (const char* gpu : {"i915", "amdgpu", "nouveau", "nvidia-drm", "virtio_gpu", "xe"})
        EXPECT_TRUE(shell::is_gpu_driver(gpu)) << gpu;
    // vgem and vkms are virtual kernel drivers with no GPU behind them, so finding a device is not
    // enough. An empty name, with no driver known, counts as no GPU as well.
    for (const char* other : {"", "vgem", "vkms"})
        EXPECT_FALSE(shell::is_gpu_driver(other)) << other;
}

TEST(Rendering, TheEngineRunsWithoutCompositingOnSoftwareRenderingUnlessTheUserChose)
{
    struct Case {
        bool software;
        const char* compositing_off;
        const char* compositing_forced;
        bool turned_off;
    };
    // Compositing is turned off in one combination only: software rendering with both variables
    // null. A value in either variable leaves the matter to the user.
    const Case cases[] = {
        {true, nullptr, nullptr, true},
        // A GPU: the engine decides as it always did.
        {false, nullptr, nullptr, false},
        // The user's own setting, even an empty one or one that says "no", stays as it is.
        {true, "0", nullptr, false},
        {true, "", nullptr, false},
        {true, "1", nullptr, false},
        {true, nullptr, "1", false},
        {false, nullptr, "1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::turns_engine_compositing_off(c.software, c.compositing_off, c.compositing_forced),
                  c.turned_off)
            << c.software << " " << (c.compositing_off ? c.compositing_off : "(unset)") << " "
            << (c.compositing_forced ? c.compositing_forced : "(unset)");
    }
    // WebKitGTK looks this variable up by its exact name, so a misspelling would go unnoticed and
    // change nothing. EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(shell::engine_compositing_off_variable, "WEBKIT_DISABLE_COMPOSITING_MODE");
}

TEST(Rendering, TheToolkitsGlGoesOffOnlyWhereTheMachineAloneSettlesSoftware)
{
    struct Case {
        shell::RenderingFacts machine;
        const char* gdk_gl;
        bool off;
    };
    // The display's answer is left out of these cases because it plays no part here. A forced
    // switch or the lack of a render node is enough to turn GL off, as long as GDK_GL is null.
    const Case cases[] = {
        {{.software_forced = false, .gpu_render_node = false}, nullptr, true},
        {{.software_forced = true, .gpu_render_node = true}, nullptr, true},
        // A GPU: the display decides later, and the toolkit keeps its GL (the hardware path as it was).
        {{.software_forced = false, .gpu_render_node = true}, nullptr, false},
        // The user's own GDK_GL, whatever it says, stays.
        {{.software_forced = false, .gpu_render_node = false}, "", false},
        {{.software_forced = false, .gpu_render_node = false}, "always", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::turns_toolkit_gl_off(c.machine, c.gdk_gl), c.off)
            << c.machine.software_forced << c.machine.gpu_render_node << (c.gdk_gl ? c.gdk_gl : "(unset)");
}

TEST(Rendering, AWaylandCompositorRendersDirectlyWhenItTakesGpuBuffers)
{
    using Globals = std::vector<std::string_view>;
    // None of these globals offers GPU buffers, so the result in each case depends on the extra
    // ones alone.
    const Globals base{"wl_compositor", "wl_subcompositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"};
    struct Case {
        Globals extra;
        bool direct;
    };
    // Either buffer global is enough by itself. Names must match as a whole: the explicit
    // synchronization global also starts with "zwp_linux_" but does not count.
    const Case cases[] = {
        {{}, false}, // weston's pixman renderer: shared memory only
        {{"zwp_linux_dmabuf_v1"}, true},
        {{"wl_drm"}, true},
        {{"zwp_linux_dmabuf_v1", "wl_drm"}, true},
        {{"zwp_linux_explicit_synchronization_v1", "wp_presentation"}, false},
    };
    for (const auto& c : cases) {
        // A copy is extended for each case, so one case's extra globals do not leak into the next.
        Globals globals = base;
        globals.insert(globals.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(shell::wayland_direct_rendering(globals), c.direct) << testing::PrintToString(c.extra);
    }
    // The decision as a whole on Wayland: a GPU's render node and a compositor that takes its buffers.
    EXPECT_FALSE(shell::renders_in_software(
        {.gpu_render_node = true,
         .display_direct_rendering = shell::wayland_direct_rendering({"wl_shm", "zwp_linux_dmabuf_v1"})}));
    // The render node is present as before. With only wl_shm the display's answer is a definite
    // false, which outweighs the GPU.
    EXPECT_TRUE(shell::renders_in_software(
        {.gpu_render_node = true, .display_direct_rendering = shell::wayland_direct_rendering({"wl_shm"})}));
}

} // namespace
