// Downloads are saved without asking, in the user's download folder, never over a file already there,
// under a name that fits the folder. A page that starts download after download by itself is asked
// about once (shell/gtk/portable/automatic_downloads.hpp).
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

void save_downloads_in_download_folder(WebKitWebContext* context);

} // namespace shell::gtk
