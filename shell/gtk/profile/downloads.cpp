#include "shell/gtk/profile/downloads.hpp"

#include "shell/gtk/system/object_state.hpp"

#include "shell/desktop/site_permissions.hpp"
#include "shell/gtk/portable/automatic_downloads.hpp"
#include "shell/gtk/portable/download_folder.hpp"
#include "shell/gtk/portable/download_name.hpp"
#include "shell/gtk/profile/kept_site_permissions.hpp"
#include "shell/gtk/window/page_user_actions.hpp"
#include "shell/gtk/window/site_permission_prompt.hpp"
#include "shell/gtk/window/web_view.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* automatic_key = "shell-automatic-downloads";

// The longest download name the folder takes, with room for the engine's partial-file suffix.
std::size_t longest_name_in(const char* folder)
{
    long longest = pathconf(folder, _PC_NAME_MAX);
    constexpr long suffix = 255 - static_cast<long>(longest_download_name);
    return longest > suffix ? std::min(static_cast<std::size_t>(longest - suffix), longest_download_name)
                            : longest_download_name;
}

// Saves the download in the user's download folder (download_folder(), made when missing) under the
// name the page suggests, shortened when too long and numbered when taken. The engine alone would fail
// the download on a taken name and delete the file that had it. The file is made here, empty, so that
// no other download takes its name; the engine then writes over it. A download with no place to go is
// cancelled.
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

// The downloads a web view's pages start by themselves, and those of them waiting for the user's
// answer about downloading multiple files: asked once, the answer then goes to every one waiting.
struct ViewDownloads {
    AutomaticDownloads rule;
    std::vector<std::pair<WebKitDownload*, std::string>> waiting; // references of ours, suggested names
    bool asking = false;

    ~ViewDownloads() { settle(false); }

    void settle(bool allow)
    {
        asking = false;
        auto answered = std::move(waiting);
        waiting.clear();
        for (auto& [download, name] : answered) {
            if (allow)
                save_in_download_folder(download, name);
            else
                webkit_download_cancel(download);
            g_object_unref(download);
        }
    }
};

// Kept with the view; the question's answer may come after the view has gone, and then finds nothing.
std::shared_ptr<ViewDownloads> view_downloads(WebKitWebView* web_view)
{
    using Held = std::shared_ptr<ViewDownloads>;
    auto* found = attached_state<Held>(web_view, automatic_key);
    if (!found)
        found = attach_state(web_view, automatic_key, new Held(std::make_shared<ViewDownloads>()));
    return *found;
}

// A download of a page goes unasked, unless the page has started one already since the user last
// acted on it: then the site's answer about downloading multiple files decides, asked for if need be.
// The download waits meanwhile.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer)
{
    std::string name = suggested ? suggested : "";
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    if (!web_view) {
        save_in_download_folder(download, name);
        return TRUE;
    }
    const WebViewState* state = web_view_state(web_view);
    auto origin = state ? permission_origin(state->committed_address) : std::nullopt;
    KeptSitePermissions* kept = kept_site_permissions(webkit_web_view_get_context(web_view));
    // A document of no site cannot be asked about: its downloads after the first are refused.
    auto answer = !origin ? std::optional(PermissionAnswer::block)
                  : kept  ? kept->answers.answer(*origin, SitePermission::multiple_downloads)
                          : std::nullopt;
    auto downloads = view_downloads(web_view);
    switch (downloads->rule.start(user_actions(web_view), answer)) {
    case DownloadStart::go: save_in_download_folder(download, name); break;
    case DownloadStart::refuse: webkit_download_cancel(download); break;
    case DownloadStart::ask:
        downloads->waiting.emplace_back(WEBKIT_DOWNLOAD(g_object_ref(download)), std::move(name));
        if (!downloads->asking) {
            downloads->asking = true;
            ask_site_permission(web_view, *origin, SitePermission::multiple_downloads,
                                [asked = std::weak_ptr(downloads)](bool allow) {
                                    if (auto still = asked.lock())
                                        still->settle(allow);
                                });
        }
        break;
    }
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
