#include "shell/gtk/profile/downloads/downloads.hpp"

#include "shell/gtk/portable/downloads/download_folder.hpp"
#include "shell/gtk/portable/downloads/download_name.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace shell::gtk {

namespace {

// The longest download name the folder takes, with room for the engine's partial-file suffix.
std::size_t longest_name_in(const char* folder)
{
    long longest = pathconf(folder, _PC_NAME_MAX);
    constexpr long suffix = 255 - static_cast<long>(longest_download_name);
    return longest > suffix ? std::min(static_cast<std::size_t>(longest - suffix), longest_download_name)
                            : longest_download_name;
}

} // namespace

// The engine alone would fail the download on a taken name and delete the file that had it. The file is
// made here, empty, so that no other download takes its name; the engine then writes over it.
void save_in_download_folder(WebKitDownload* download, const std::string& suggested)
{
    auto chosen = download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
    const std::string folder_name = chosen ? chosen->string() : std::string();
    const char* folder = folder_name.c_str();
    if (chosen && g_mkdir_with_parents(folder, 0700) == 0) {
        const std::size_t longest = longest_name_in(folder);
        for (unsigned attempt = 0; attempt < 1000; ++attempt) {
            gchar* path = g_build_filename(folder, download_file_name(suggested, attempt, longest).c_str(), nullptr);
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
                return;
            }
            if (file >= 0 || error != EEXIST)
                break;
        }
    }
    webkit_download_cancel(download);
}

} // namespace shell::gtk
