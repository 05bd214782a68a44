/*
 * Checks the choice between GPU and software rendering on combinations of three facts, then the
 * readers that judge Mesa's switches and kernel driver names. One adverse fact is enough for
 * software: a forced switch, no GPU render node, or a display that reports no direct rendering. A
 * display with no answer does not count against the GPU.
 */
#include "shell/gtk/portable/rendering.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Rendering, CompositingGoesOnlyWhereAGpuDoesTheWork)
{
    struct Case {
        shell::RenderingFacts facts;
        bool software;
    };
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
    EXPECT_FALSE(shell::software_rendering_forced(nullptr, nullptr));
    EXPECT_FALSE(shell::software_rendering_forced("", ""));
    EXPECT_FALSE(shell::software_rendering_forced("0", "iris"));
    // Text such as "1" or "true" turns the first switch on without a driver name, and a software
    // driver name in the second does the same without the first.
    EXPECT_TRUE(shell::software_rendering_forced("1", nullptr));
    EXPECT_TRUE(shell::software_rendering_forced("true", nullptr));
    EXPECT_TRUE(shell::software_rendering_forced(nullptr, "llvmpipe"));
    EXPECT_TRUE(shell::software_rendering_forced(nullptr, "softpipe"));

    for (const char* gpu : {"i915", "amdgpu", "nouveau", "nvidia-drm", "virtio_gpu", "xe"})
        EXPECT_TRUE(shell::is_gpu_driver(gpu)) << gpu;
    for (const char* other : {"", "vgem", "vkms"})
        EXPECT_FALSE(shell::is_gpu_driver(other)) << other;
}

} // namespace
