// The downloads a page starts by itself: the first goes unasked; one it starts again before the user
// acts on it waits for the site's answer about downloading multiple files
// (shell/gtk/portable/automatic_downloads.hpp), asked for once if need be. Those that go are saved as
// the profile saves downloads (shell/gtk/profile/downloads.hpp).
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

void ask_before_repeated_downloads(WebKitWebContext* context);

} // namespace shell::gtk
