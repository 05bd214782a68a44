/*
 * Runs find in page from a small bar laid over the web view, with an entry, a match count and
 * three buttons. Typing starts a search in the view's find controller, whose signals later bring
 * the number of matches back to the label; Enter and the buttons step through the matches. The
 * FindBar is attached to its own bar widget, while the web view is held weakly and may go first,
 * so the methods check for it before they use the controller. Closing ends the search but leaves
 * the text in the entry for the next opening.
 */
#include "shell/gtk/window/keys/find_bar.hpp"

#include "shell/gtk/portable/widgets/control_texts.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <initializer_list>
#include <string>

namespace shell::gtk {

namespace {

// With wrap-around, stepping past the last match goes on from the first, and stepping back from
// the first goes to the last.
constexpr guint find_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Given both to the search and to the text of the count, which must agree on where counting stops.
constexpr guint max_highlighted_matches = 1000;
constexpr const char* data_key = "shell-find-bar";

// Without a top border and with square upper corners, the bar seems to hang from the top edge of
// the page.
constexpr const char* bar_style = R"(
.find-bar {
    background-color: @theme_bg_color;
    border: 1px solid @borders;
    border-radius: 0 0 4px 4px;
    border-top-width: 0;
    padding: 4px;
}
)";

} // namespace

class FindBar {
public:
    FindBar(GtkOverlay* overlay, WebKitWebView* web_view);
    // Not copyable: GLib keeps the address of web_view_, and the signal handlers keep the address
    // of the object itself.
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;
    ~FindBar();

    void open();
    bool is_open() const { return gtk_widget_get_visible(bar_); }
    void next() { step(true); }
    void previous() { step(false); }
    void close();

private:
    // Nothing once the page has closed its web view.
    WebKitFindController* controller() const
    {
        // Null without a web view, so callers test web_view_ before they hand the result to
        // WebKit.
        return web_view_ ? webkit_web_view_get_find_controller(web_view_) : nullptr;
    }
    std::string text() const { return gtk_entry_get_text(GTK_ENTRY(entry_)); }
    void search();
    void step(bool forward);
    void show_count(guint matches);

    static void on_search_changed(GtkSearchEntry*, FindBar* self) { self->search(); }
    // Connected for as long as the bar lives, which they get instead of the FindBar.
    static FindBar* of(GtkWidget* bar) { return attached_state<FindBar>(bar, data_key); }
    static void on_found(WebKitFindController*, guint matches, GtkWidget* bar) { of(bar)->show_count(matches); }
    static void on_not_found(WebKitFindController*, GtkWidget* bar) { of(bar)->show_count(0); }
    // Another page in the web view ends the finding, as in a browser; the bar keeps its text.
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, GtkWidget* bar)
    {
        // The test for an open bar matters: close() moves the focus to the web view, which an
        // ordinary page load must not do.
        if (event == WEBKIT_LOAD_COMMITTED && of(bar)->is_open())
            of(bar)->close();
    }
    static gboolean on_entry_key(GtkWidget*, GdkEventKey* event, FindBar* self);

    // Weak: GLib sets it to null when the view goes.
    WebKitWebView* web_view_;
    GtkWidget* bar_;
    GtkWidget* entry_;
    GtkWidget* count_;
};

FindBar::FindBar(GtkOverlay* overlay, WebKitWebView* web_view) : web_view_(web_view)
{
    g_object_add_weak_pointer(G_OBJECT(web_view_), reinterpret_cast<gpointer*>(&web_view_));
    bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    style_widgets({bar_}, bar_style);
    add_style_class(bar_, "find-bar");
    gtk_widget_set_halign(bar_, GTK_ALIGN_END);
    gtk_widget_set_valign(bar_, GTK_ALIGN_START);
    gtk_widget_set_margin_end(bar_, 16);

    FindBarTexts texts = find_bar_texts();
    name_for_screen_readers(bar_, texts.entry.name, ATK_ROLE_TOOL_BAR);
    entry_ = gtk_search_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), texts.entry.tooltip.c_str());
    name_for_screen_readers(entry_, texts.entry.name);
    count_ = gtk_label_new("");
    gtk_label_set_width_chars(GTK_LABEL(count_), 10);
    auto button = [](const char* icon, const ControlText& text, GCallback clicked, FindBar* self) {
        GtkWidget* widget = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
        gtk_widget_set_tooltip_text(widget, text.tooltip.c_str());
        name_for_screen_readers(widget, text.name);
        gtk_button_set_relief(GTK_BUTTON(widget), GTK_RELIEF_NONE);
        // The buttons never take the keyboard focus, so a click on one leaves the user typing in
        // the entry. Enter, Shift+Enter and the entry's own key bindings do the same work from the
        // keyboard.
        gtk_widget_set_can_focus(widget, FALSE);
        g_signal_connect_swapped(widget, "clicked", clicked, self);
        return widget;
    };
    GtkWidget* previous =
        button("go-up-symbolic", texts.previous, G_CALLBACK(+[](FindBar* self) { self->previous(); }), this);
    GtkWidget* next = button("go-down-symbolic", texts.next, G_CALLBACK(+[](FindBar* self) { self->next(); }), this);
    GtkWidget* close =
        button("window-close-symbolic", texts.close, G_CALLBACK(+[](FindBar* self) { self->close(); }), this);
    // Each child is shown here because open() shows only the bar, and a show_all from above stops
    // at it.
    for (GtkWidget* child : {entry_, count_, previous, next, close}) {
        gtk_container_add(GTK_CONTAINER(bar_), child);
        gtk_widget_show(child);
    }
    // Shown only while finding: the window's show_all leaves it closed.
    gtk_widget_set_no_show_all(bar_, TRUE);
    gtk_overlay_add_overlay(overlay, bar_);

    // GTK sends search-changed a short moment after the last edit, so a quick run of typing makes
    // one search instead of one for each letter.
    g_signal_connect(entry_, "search-changed", G_CALLBACK(on_search_changed), this);
    g_signal_connect(entry_, "key-press-event", G_CALLBACK(on_entry_key), this);
    g_signal_connect_swapped(entry_, "stop-search", G_CALLBACK(+[](FindBar* self) { self->close(); }), this);
    g_signal_connect_swapped(entry_, "next-match", G_CALLBACK(+[](FindBar* self) { self->next(); }), this);
    g_signal_connect_swapped(entry_, "previous-match", G_CALLBACK(+[](FindBar* self) { self->previous(); }), this);
    // The controller and the view can outlive the bar, so these three connections are tied to bar_
    // and end with it. The handlers on the entry can take the FindBar itself, as the entry is a
    // child of the bar.
    g_signal_connect_object(controller(), "found-text", G_CALLBACK(on_found), bar_, G_CONNECT_DEFAULT);
    g_signal_connect_object(controller(), "failed-to-find-text", G_CALLBACK(on_not_found), bar_, G_CONNECT_DEFAULT);
    g_signal_connect_object(web_view_, "load-changed", G_CALLBACK(on_load_changed), bar_, G_CONNECT_DEFAULT);
    // The handlers that receive only bar_ find the FindBar through this.
    attach_state(bar_, data_key, this);
}

FindBar::~FindBar()
{
    // If the view outlives this object, GLib would otherwise write null into freed memory when the
    // view goes.
    if (web_view_)
        g_object_remove_weak_pointer(G_OBJECT(web_view_), reinterpret_cast<gpointer*>(&web_view_));
}

gboolean FindBar::on_entry_key(GtkWidget*, GdkEventKey* event, FindBar* self)
{
    if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter)
        return FALSE;
    if (event->state & GDK_SHIFT_MASK)
        self->previous();
    else
        self->next();
    // Stops the key here, so that the entry does not handle Enter as well.
    return TRUE;
}

void FindBar::open()
{
    if (!web_view_)
        return;
    gtk_widget_show(bar_);
    gtk_widget_grab_focus(entry_);
    // Selects the whole text, from 0 to the end (-1), so that typing replaces the last search
    // while Enter can still reuse it.
    gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
}

void FindBar::search()
{
    if (!web_view_)
        return;
    // An emptied entry ends the search and clears the label, or the highlights and the count of
    // the previous text would remain.
    if (text().empty()) {
        webkit_find_controller_search_finish(controller());
        gtk_label_set_text(GTK_LABEL(count_), "");
        return;
    }
    // Returns before the result is known; on_found or on_not_found fills in the count later.
    webkit_find_controller_search(controller(), text().c_str(), find_options, max_highlighted_matches);
}

void FindBar::step(bool forward)
{
    // A closed bar opens first, finding its last text again.
    if (!is_open()) {
        // With "cat" left in a closed bar, the first call opens it and searches for "cat"; only
        // the next call steps. Closing ended the earlier search, so a new one has to come before
        // any stepping. Without a web view, open() and search() both do nothing.
        open();
        if (!text().empty())
            search();
        return;
    }
    if (!web_view_ || text().empty())
        return;
    if (forward)
        webkit_find_controller_search_next(controller());
    else
        webkit_find_controller_search_previous(controller());
}

void FindBar::close()
{
    // Hiding comes first and needs no web view, so the bar closes even when the page has closed
    // its view. Otherwise the highlights go and the keyboard returns to the page.
    gtk_widget_hide(bar_);
    if (web_view_) {
        webkit_find_controller_search_finish(controller());
        gtk_widget_grab_focus(GTK_WIDGET(web_view_));
    }
}

// A failed search arrives here as 0, so it replaces the count of the search before.
void FindBar::show_count(guint matches)
{
    gtk_label_set_text(GTK_LABEL(count_), match_count_text(matches, max_highlighted_matches).c_str());
}

// The constructor attaches the object to its bar widget, so the caller gets a pointer to use, not
// one to delete.
FindBar* add_find_bar(GtkOverlay* overlay, WebKitWebView* web_view) { return new FindBar(overlay, web_view); }

void open_find_bar(FindBar* bar) { bar->open(); }
bool find_bar_is_open(const FindBar* bar) { return bar->is_open(); }
void find_next(FindBar* bar) { bar->next(); }
void find_previous(FindBar* bar) { bar->previous(); }
void close_find_bar(FindBar* bar) { bar->close(); }

} // namespace shell::gtk
