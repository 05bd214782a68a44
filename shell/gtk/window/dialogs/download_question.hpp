// The downloads a page starts without the user's action: a download that follows the user's press or
// key on the page goes unasked; any other waits for the site's answer about downloading files by
// itself (shell/gtk/portable/downloads/automatic_downloads.hpp), asked for once for a burst. Those that go are
// saved as the profile saves downloads (shell/gtk/profile/downloads/downloads.hpp).
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

void ask_before_automatic_downloads(WebKitWebContext* context);

} // namespace shell::gtk
