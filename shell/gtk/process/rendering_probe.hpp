// What the machine and the display offer for rendering, read for the portable rendering decision.
#pragma once

#include "shell/gtk/portable/view/rendering.hpp"

namespace shell::gtk {

// Every check is cheap: a look at the render nodes and at most one round trip to the display server.
RenderingFacts probe_rendering();

// What the machine tells without the display: Mesa's switches and the render nodes.
RenderingFacts probe_machine_rendering();

} // namespace shell::gtk
