/*
 * Answers what pages ask to be allowed, from kept answers or by asking the user. A WebKit request
 * becomes an origin and a wish, queued in the view's prompt with a callback that settles it; a
 * request lacking either is denied on the spot. State queries and device-name requests read the
 * kept answers and show no prompt. The shell's own questions join the same queue, which
 * ask_site_permissions must have set up first.
 */
#include "shell/gtk/window/dialogs/site_permission_prompt.hpp"

#include "shell/gtk/portable/permissions/site_permissions.hpp"
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/dialogs/permission_prompt_widget.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

// Looked up by web context, so views that share a context share their answers. Can be nullptr;
// both callers check.
KeptSitePermissions* kept_answers(WebKitWebView* web_view)
{
    return kept_site_permissions(webkit_web_view_get_context(web_view));
}

// What a request asks for. Nothing for the kinds the user is never asked about.
std::optional<PermissionWish> wish_of(WebKitPermissionRequest* request)
{
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return PermissionWish{{SitePermission::notifications}};
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return PermissionWish{{SitePermission::geolocation}};
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        return PermissionWish{{SitePermission::clipboard}};
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        // Sharing the screen is never asked about here: the engine has no picker for what to share.
        if (webkit_user_media_permission_is_for_display_device(media))
            return std::nullopt;
        // Both devices go into one wish: a request for video and audio gives the kinds camera and
        // microphone, in that order, not two requests.
        PermissionWish wish;
        if (webkit_user_media_permission_is_for_video_device(media))
            wish.kinds.push_back(SitePermission::camera);
        if (webkit_user_media_permission_is_for_audio_device(media))
            wish.kinds.push_back(SitePermission::microphone);
        if (wish.kinds.empty())
            return std::nullopt;
        return wish;
    }
    return std::nullopt;
}

// Settles an engine request, holding a reference to it until then.
PromptSettle settle_request(WebKitPermissionRequest* request)
{
    // The callback owns this reference and drops it after settling, so it must run exactly once: a
    // second call could touch a freed request, and none would leave the page waiting. Copies of
    // the callback share the one reference.
    g_object_ref(request);
    return [request](bool allow) {
        if (allow)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        g_object_unref(request);
    };
}

gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request, PermissionPrompts* prompts)
{
    const WebViewState* state = web_view_state(web_view);
    auto origin = state ? permission_origin(state->committed_address) : std::nullopt;
    KeptSitePermissions* kept = kept_answers(web_view);

    // The names of capture devices go to a site the user let use a camera or a microphone.
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
        // One allow is enough: camera allowed with microphone unanswered still gives the names. No
        // answer for either, or no origin, means denial without a prompt.
        bool allowed = origin && kept &&
                       (kept->answers.answer(*origin, SitePermission::camera) == PermissionAnswer::allow ||
                        kept->answers.answer(*origin, SitePermission::microphone) == PermissionAnswer::allow);
        if (allowed)
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        return TRUE;
    }
    auto wish = wish_of(request);
    if (!origin || !wish) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    ask_in_prompt(prompts, settle_request(request), *origin, std::move(*wish));
    return TRUE;
}

gboolean on_query_permission_state(WebKitWebView* web_view, WebKitPermissionStateQuery* query, gpointer)
{
    std::string name = webkit_permission_state_query_get_name(query);
    auto kind = site_permission_from_name(name == "clipboard-read" ? "clipboard" : name);
    KeptSitePermissions* kept = kept_answers(web_view);
    // wish_of yields neither of these two kinds, so a query that names one is left to WebKit, as
    // are unknown names.
    if (!kind || *kind == SitePermission::multiple_downloads || *kind == SitePermission::external_programs || !kept)
        return FALSE;
    // Here the origin comes from the query itself, not from the view's address. The string is ours
    // to free, and g_free accepts the null of a missing origin.
    WebKitSecurityOrigin* security_origin = webkit_permission_state_query_get_security_origin(query);
    gchar* text = security_origin ? webkit_security_origin_to_string(security_origin) : nullptr;
    auto origin = text ? permission_origin(text) : std::nullopt;
    g_free(text);
    auto answer = origin ? kept->answers.answer(*origin, *kind) : std::nullopt;
    // A missing origin is tested first, since it also leaves the answer empty and would otherwise
    // read as PROMPT. With an origin, allow gives GRANTED, block DENIED, and no kept answer
    // PROMPT.
    webkit_permission_state_query_finish(query, !origin                             ? WEBKIT_PERMISSION_STATE_DENIED
                                                : answer == PermissionAnswer::allow ? WEBKIT_PERMISSION_STATE_GRANTED
                                                : answer == PermissionAnswer::block ? WEBKIT_PERMISSION_STATE_DENIED
                                                                                    : WEBKIT_PERMISSION_STATE_PROMPT);
    return TRUE;
}

// A new document was committed: what the old one asked is refused unanswered.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, PermissionPrompts* prompts)
{
    // A load that fails before its commit leaves the old page in place, and its questions with it.
    if (event == WEBKIT_LOAD_COMMITTED)
        refuse_prompted(prompts);
}

} // namespace

void ask_site_permission(WebKitWebView* web_view, std::string origin, SitePermission kind,
                         std::function<void(bool allow)> settle, std::string question, std::string program)
{
    auto* prompts = permission_prompts(web_view);
    // Without prompts the answer is no, and settle runs before this returns, so the caller must be
    // ready for that.
    if (!prompts) {
        settle(false);
        return;
    }
    ask_in_prompt(prompts, std::move(settle), std::move(origin),
                  PermissionWish{{kind}, true, std::move(question), std::move(program)});
}

void ask_site_permissions(WebKitWebView* web_view, GtkOverlay* overlay)
{
    auto* prompts = add_permission_prompts(web_view, overlay);
    g_signal_connect(web_view, "permission-request", G_CALLBACK(on_permission_request), prompts);
    g_signal_connect(web_view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), prompts);
}

} // namespace shell::gtk
