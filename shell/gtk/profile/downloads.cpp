#include "shell/gtk/profile/downloads.hpp"

#include "shell/gtk/portable/download_folder.hpp"
#include "shell/gtk/portable/download_name.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace shell::gtk {

namespace {

// Where a download is saved: in the user's download folder (download_folder(), made when missing)
// under the name the page suggests, numbered when that name is taken. The engine alone would fail the download on a
// taken name and delete the file that had it. The file is made here, empty, so that no other download takes its name;
// the engine then writes over it. A download with no place to go is cancelled.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer)
{
    auto chosen = download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
    const std::string folder_name = chosen ? chosen->string() : std::string();
    const char* folder = folder_name.c_str();
    if (chosen && g_mkdir_with_parents(folder, 0700) == 0) {
        for (unsigned attempt = 0; attempt < 1000; ++attempt) {
            gchar* path =
                g_build_filename(folder, download_file_name(suggested ? suggested : "", attempt).c_str(), nullptr);
            int file = g_open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            int error = errno;
            gchar* uri = file >= 0 ? g_filename_to_uri(path, nullptr, nullptr) : nullptr;
            if (file >= 0) {
                close(file);
                if (!uri)
                    g_unlink(path);
            }
            g_free(path);
            if (uri) {
                webkit_download_set_allow_overwrite(download, TRUE);
                webkit_download_set_destination(download, uri);
                g_free(uri);
                return TRUE;
            }
            if (file >= 0 || error != EEXIST)
                break;
        }
    }
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

} // namespace

void save_downloads_in_download_folder(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

} // namespace shell::gtk
