// Downloads are saved without asking, in the user's download folder, never over a file already there.
#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

void save_downloads_in_download_folder(WebKitWebContext* context);

} // namespace shell::gtk
