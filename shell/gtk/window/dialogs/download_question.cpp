#include "shell/gtk/window/dialogs/download_question.hpp"

#include "shell/gtk/portable/downloads/automatic_downloads.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"
#include "shell/gtk/profile/downloads/downloads.hpp"
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/dialogs/site_permission_prompt.hpp"
#include "shell/gtk/window/page/page_user_actions.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* automatic_key = "shell-automatic-downloads";
constexpr const char* user_started_key = "shell-download-follows-user-action";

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

// A download that follows the user's press or key on the page goes unasked; any other needs the site's
// answer about downloading files by itself, asked for if need be (automatic_downloads.hpp). The
// download waits meanwhile; the downloads that come while the question is up wait for the same answer.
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
    // A document of no site cannot be asked about: only its downloads that follow the user's action go.
    auto answer = !origin ? std::optional(PermissionAnswer::block)
                  : kept  ? kept->answers.answer(*origin, SitePermission::multiple_downloads)
                          : std::nullopt;
    auto downloads = view_downloads(web_view);
    DownloadStart start = g_object_get_data(G_OBJECT(download), user_started_key)
                              ? DownloadStart::go
                              : downloads->rule.automatic(user_actions(web_view), answer);
    switch (start) {
    case DownloadStart::go: save_in_download_folder(download, name); break;
    case DownloadStart::refuse: webkit_download_cancel(download); break;
    case DownloadStart::ask:
        downloads->waiting.emplace_back(WEBKIT_DOWNLOAD(g_object_ref(download)), std::move(name));
        if (!downloads->asking) {
            downloads->asking = true;
            ask_site_permission(web_view, *origin, SitePermission::multiple_downloads,
                                [asked = std::weak_ptr(downloads), web_view](bool allow) {
                                    auto still = asked.lock();
                                    if (!still)
                                        return;
                                    // Refused, or closed unanswered: the rest of the burst is refused
                                    // unasked until the user acts on the page again.
                                    if (!allow)
                                        still->rule.question_dismissed(user_actions(web_view));
                                    still->settle(allow);
                                });
        }
        break;
    }
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    // Whether it follows the user's action is decided now, in the order the page started its downloads:
    // the engine asks where to save them as their answers come, in any order.
    if (WebKitWebView* web_view = webkit_download_get_web_view(download)) {
        if (view_downloads(web_view)->rule.follows_user_action(
                user_actions(web_view), user_actions_before_document(web_view), since_last_user_action(web_view)))
            g_object_set_data(G_OBJECT(download), user_started_key, GINT_TO_POINTER(1));
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

} // namespace

void ask_before_automatic_downloads(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

} // namespace shell::gtk
