#include "shell/gtk/window/handoff/external_links.hpp"

#include "shell/gtk/portable/handoff/external_links.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/dialogs/site_permission_prompt.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

namespace {

// In a sandbox the desktop's programs are out of sight; GIO hands the address to the desktop portal,
// which finds the program itself.
bool sandboxed()
{
    return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || g_strcmp0(g_getenv("GTK_USE_PORTAL"), "1") == 0;
}

void open_with_desktop(const std::string& address)
{
    GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gdk_display_get_default());
    g_app_info_launch_default_for_uri_async(
        address.c_str(), G_APP_LAUNCH_CONTEXT(launch), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            // A program that fails to start leaves the page as it is, as a program without one does.
            g_app_info_launch_default_for_uri_finish(result, nullptr);
        },
        nullptr);
    g_object_unref(launch);
}

gboolean on_decide_policy(WebKitWebView* web_view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    LinkTarget target = link_target(address);
    if (target.route == LinkRoute::web_view)
        return FALSE;
    // The engine has nothing to show for these but an error page in place of the page.
    webkit_policy_decision_ignore(decision);

    bool user_action =
        webkit_navigation_action_is_user_gesture(action) && !webkit_navigation_action_is_redirect(action);
    std::string program_name;
    bool has_program = false;
    if (!target.scheme.empty()) {
        if (GAppInfo* program = g_app_info_get_default_for_uri_scheme(target.scheme.c_str())) {
            has_program = true;
            program_name = g_app_info_get_display_name(program);
            g_object_unref(program);
        } else {
            has_program = target.route == LinkRoute::desktop && sandboxed();
        }
    }
    // The site asking is the one the window shows.
    const WebViewState* state = web_view_state(web_view);
    auto origin = state ? permission_origin(state->committed_address) : std::nullopt;
    KeptSitePermissions* kept = kept_site_permissions(webkit_web_view_get_context(web_view));
    std::optional<PermissionAnswer> answer;
    if (origin && kept)
        answer = kept->answers.answer(*origin, SitePermission::external_programs, target.scheme);

    switch (link_outcome(target.route, user_action, has_program, answer)) {
    case LinkOutcome::open_program: open_with_desktop(address); break;
    case LinkOutcome::ask:
        // A page of no site of its own (the shell's pages) opens nothing of this kind.
        if (origin)
            ask_site_permission(
                web_view, *origin, SitePermission::external_programs,
                [address](bool allow) {
                    if (allow)
                        open_with_desktop(address);
                },
                open_program_question(*origin, program_name, target.scheme), target.scheme);
        break;
    case LinkOutcome::load:
    case LinkOutcome::stay: break;
    }
    return TRUE;
}

} // namespace

void open_external_links(WebKitWebView* web_view)
{
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

} // namespace shell::gtk
