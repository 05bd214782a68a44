// Downloads are saved without asking, in the user's download folder, never over a file already there,
// under a name that fits the folder. Whether a page's download may start at all is the window's
// question (shell/gtk/window/dialogs/download_question.hpp).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace shell::gtk {

// Saves the download in the user's download folder (download_folder(), made when missing) under the
// name the page suggests, shortened when too long and numbered when taken. A download with no place to
// go is cancelled.
void save_in_download_folder(WebKitDownload* download, const std::string& suggested);

} // namespace shell::gtk
