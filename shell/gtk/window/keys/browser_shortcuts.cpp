#include "shell/gtk/window/keys/browser_shortcuts.hpp"

#include "shell/gtk/portable/keys/browser_shortcuts.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/dialogs/print_dialog.hpp"
#include "shell/gtk/window/keys/find_bar.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace shell::gtk {

namespace scripts {
// Defined in the source CMake generates from the .js files beside this one.
extern const std::string_view navigation_keys;
} // namespace scripts

namespace {

struct Shortcuts {
    GtkWindow* window;
    GtkOverlay* overlay;
    // Made on the first finding: the first paint does without it.
    FindBar* find_bar = nullptr;
};

// The web view the overlay holds now: none once the page has closed it.
WebKitWebView* current_web_view(const Shortcuts& shortcuts)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(shortcuts.overlay));
    return child && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

FindBar* find_bar_for(Shortcuts& shortcuts, WebKitWebView* web_view)
{
    if (!shortcuts.find_bar)
        shortcuts.find_bar = add_find_bar(shortcuts.overlay, web_view);
    return shortcuts.find_bar;
}

void act(Shortcuts& shortcuts, BrowserAction action)
{
    WebKitWebView* web_view = current_web_view(shortcuts);
    if (!web_view)
        return;
    switch (action) {
    case BrowserAction::reload: webkit_web_view_reload(web_view); break;
    case BrowserAction::reload_bypassing_cache: webkit_web_view_reload_bypass_cache(web_view); break;
    case BrowserAction::back:
        if (webkit_web_view_can_go_back(web_view))
            webkit_web_view_go_back(web_view);
        break;
    case BrowserAction::forward:
        if (webkit_web_view_can_go_forward(web_view))
            webkit_web_view_go_forward(web_view);
        break;
    case BrowserAction::print: show_print_dialog(shortcuts.window, web_view); break;
    case BrowserAction::find: open_find_bar(find_bar_for(shortcuts, web_view)); break;
    case BrowserAction::find_next: find_next(find_bar_for(shortcuts, web_view)); break;
    case BrowserAction::find_previous: find_previous(find_bar_for(shortcuts, web_view)); break;
    case BrowserAction::close_find:
        if (shortcuts.find_bar)
            close_find_bar(shortcuts.find_bar);
        break;
    }
}

// Alt+Left and Alt+Right scroll the page by default in the engine, which so counts them as handled and
// never hands them back. Whether the page itself cancelled them is asked of the page instead: a script
// in every frame looks at each such key once its handling is over. It runs in a script world of its
// own, named after the program, where the page neither sees its message handler nor can post to it
// (navigation_keys.js).
constexpr const char* navigation_keys_message = "shellNavigationKey";

constexpr const char* shortcuts_key = "shell-browser-shortcuts";

// The web view and its content manager may outlive the window by a little: their handlers are given the
// window, and are disconnected with it.
Shortcuts* shortcuts_of(GtkWindow* window) { return attached_state<Shortcuts>(window, shortcuts_key); }

void on_navigation_key(WebKitUserContentManager*, WebKitJavascriptResult* result, GtkWindow* window)
{
    Shortcuts* shortcuts = shortcuts_of(window);
    if (!shortcuts)
        return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value))
        return;
    char* text = jsc_value_to_string(value);
    std::string_view direction = text ? text : "";
    if (direction == "back")
        act(*shortcuts, BrowserAction::back);
    else if (direction == "forward")
        act(*shortcuts, BrowserAction::forward);
    g_free(text);
}

// Connected after the window's own handling, which hands the key to the focused widget first. The web
// view takes every key for its page; a key the page did not handle (did not cancel) comes back to the
// window once more, and only then does it reach this handler.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, GtkWindow* window)
{
    Shortcuts* shortcuts = shortcuts_of(window);
    if (!shortcuts)
        return FALSE;
    guint held = event->state & gtk_accelerator_get_default_mod_mask();
    Modifiers modifiers{.control = (held & GDK_CONTROL_MASK) != 0,
                        .shift = (held & GDK_SHIFT_MASK) != 0,
                        .alt = (held & GDK_MOD1_MASK) != 0,
                        .super = (held & (GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0};
    const char* name = gdk_keyval_name(gdk_keyval_to_lower(event->keyval));
    if (!name || reported_by_the_page(name, modifiers))
        return FALSE;
    auto action = browser_shortcut(name, modifiers, shortcuts->find_bar && find_bar_is_open(shortcuts->find_bar));
    if (!action)
        return FALSE;
    act(*shortcuts, *action);
    return TRUE;
}

// The mouse's back and forward buttons. The page sees the press as well.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, GtkWindow* window)
{
    Shortcuts* shortcuts = shortcuts_of(window);
    if (!shortcuts || event->type != GDK_BUTTON_PRESS)
        return FALSE;
    if (auto action = mouse_button_action(event->button))
        act(*shortcuts, *action);
    return FALSE;
}

} // namespace

void enable_browser_shortcuts(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* web_view,
                              std::string_view package_name)
{
    // A window filled anew (after its page closed the web view) keeps its key handler; the shortcuts
    // then act on the new view.
    if (!shortcuts_of(window))
        g_signal_connect_after(window, "key-press-event", G_CALLBACK(on_key_press), window);
    auto* shortcuts = new Shortcuts{window, overlay};
    attach_state(window, shortcuts_key, shortcuts);
    g_signal_connect_object(web_view, "button-press-event", G_CALLBACK(on_button_press), window, G_CONNECT_DEFAULT);

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(web_view);
    std::string source(scripts::navigation_keys);
    std::string world = std::string(package_name) + "-shortcuts";
    WebKitUserScript* script =
        webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_in_world(content, navigation_keys_message,
                                                                         world.c_str());
    g_signal_connect_object(content, "script-message-received::shellNavigationKey", G_CALLBACK(on_navigation_key),
                            window, G_CONNECT_DEFAULT);
}

} // namespace shell::gtk
