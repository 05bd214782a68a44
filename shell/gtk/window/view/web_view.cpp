#include "shell/gtk/window/view/web_view.hpp"

#include "shell/gtk/profile/permissions/capture_devices.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/handoff/external_links.hpp"
#include "shell/gtk/window/handoff/file_drop.hpp"
#include "shell/gtk/window/page/ipc_channel.hpp"
#include "shell/page/page_requests.hpp"
#include "shell/page/page_script.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

WebKitSettings* web_view_settings(const WindowSettings& settings, bool software_rendering)
{
    WebKitSettings* web = webkit_settings_new();
    if (settings.user_agent)
        webkit_settings_set_user_agent(web, settings.user_agent->c_str());
    // Site-specific quirks may send another user-agent string to some sites.
    webkit_settings_set_enable_site_specific_quirks(web, FALSE);
    webkit_settings_set_enable_javascript(web, TRUE);
    // No developer tools: no inspector, and so no "Inspect Element" in the context menu.
    webkit_settings_set_enable_developer_extras(web, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(web, FALSE);
    webkit_settings_set_media_playback_requires_user_gesture(web, FALSE);
    // Pages may ask for the camera and the microphone; the user answers (site_permission_prompt).
    webkit_settings_set_enable_media_stream(web, TRUE);
    webkit_settings_set_enable_mock_capture_devices(web, use_mock_capture_devices());
    if (software_rendering)
        webkit_settings_set_hardware_acceleration_policy(web, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return web;
}

// Every request for a new window is answered with none: nothing opens and the page stays.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // Navigations proceed in the window, to any site; responses keep the engine's handling, which
    // turns attachments and types it cannot show into downloads.
    return FALSE;
}

// A page that closes its window takes only the web view with it; the window stays until the user
// closes it.
void on_close(WebKitWebView* web_view, gpointer) { gtk_widget_destroy(GTK_WIDGET(web_view)); }

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    for (GList* item = webkit_context_menu_get_items(menu); item;) {
        GList* next = item->next;
        auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
        if (webkit_context_menu_item_get_stock_action(entry) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT)
            webkit_context_menu_remove(menu, entry);
        item = next;
    }
    return FALSE;
}

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, WebViewState* state)
{
    if (event == WEBKIT_LOAD_COMMITTED) {
        const char* address = webkit_web_view_get_uri(web_view);
        state->committed_address = address ? address : "";
    }
}

} // namespace

base::Result<GtkWidget*> create_web_view(WebKitWebContext* context, const WindowSettings& settings, const App& app,
                                         bool software_rendering)
{
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string script =
        build_page_script(page_script_values(app.bridge().key().text(), settings.label, SchemeStyle::own_scheme, false,
                                             app.context().config.app.security.freeze_prototype));
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
    webkit_user_content_manager_register_script_message_handler(content, "ipc");

    WebKitSettings* web_settings = web_view_settings(settings, software_rendering);
    // Media may start playing, with sound, without a user gesture.
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    GtkWidget* widget =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", web_settings,
                                "user-content-manager", content, "website-policies", policies, nullptr));
    g_object_unref(policies);
    g_object_unref(web_settings);
    if (!widget) {
        g_object_unref(content);
        return base::make_error("the web view of \"" + settings.label + "\" could not be created");
    }
    auto* web_view = WEBKIT_WEB_VIEW(widget);

    auto* state = new WebViewState{&app, settings.label, settings.label, {}};
    attach_web_view_state(web_view, state);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), state);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), nullptr);
    open_external_links(web_view);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web_view, "close", G_CALLBACK(on_close), nullptr);
    g_signal_connect(web_view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    answer_ipc_messages(content, web_view);
    g_object_unref(content);
    intercept_file_drops(widget, app, settings.label);
    return widget;
}

} // namespace shell::gtk
