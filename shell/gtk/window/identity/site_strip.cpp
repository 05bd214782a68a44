#include "shell/gtk/window/identity/site_strip.hpp"

#include "base/url/url.hpp"
#include "shell/desktop/site_strip.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/identity/unresponsive_page_notice.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <initializer_list>

namespace shell::gtk {

namespace {

constexpr const char* strip_key = "shell-site-strip";

constexpr const char* strip_style = R"(
.site-strip {
    background-color: @theme_bg_color;
    border-bottom: 1px solid @borders;
    padding: 4px 8px;
}
.site-strip .not-secure {
    color: @error_color;
    font-weight: bold;
}
)";

struct SiteStrip {
    GtkWidget* bar;
    GtkWidget* not_secure;
    GtkWidget* site;
    GtkWidget* back;
    WebKitWebView* web_view; // weak: the page may close its web view
    std::string dashboard;
    base::Origin dashboard_origin;

    ~SiteStrip()
    {
        if (web_view)
            g_object_remove_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }

    // Shown for as long as the document the view shows is not on the dashboard's origin.
    void follow(const char* document)
    {
        auto off = document ? off_dashboard_site(document, dashboard_origin) : std::nullopt;
        if (!off) {
            gtk_widget_hide(bar);
            return;
        }
        SiteStripTexts texts = site_strip_texts(*off);
        gtk_label_set_text(GTK_LABEL(site), texts.site.c_str());
        name_for_screen_readers(site, texts.site);
        gtk_label_set_text(GTK_LABEL(not_secure), texts.not_secure.c_str());
        name_for_screen_readers(not_secure, texts.not_secure);
        gtk_widget_set_visible(not_secure, !texts.not_secure.empty());
        name_for_screen_readers(bar, texts.name, ATK_ROLE_INFO_BAR);
        gtk_widget_show(bar);
    }

    void go_back()
    {
        if (web_view && gtk_widget_get_visible(bar))
            leave_for_dashboard(web_view, dashboard);
    }
};

SiteStrip* strip_of(GtkWidget* bar) { return attached_state<SiteStrip>(bar, strip_key); }

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, GtkWidget* bar)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        strip_of(bar)->follow(webkit_web_view_get_uri(web_view));
}

// Before the page sees the key: Alt+Home is the strip's while it is shown, whatever the page does with it.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, GtkWidget* bar)
{
    guint held = event->state & gtk_accelerator_get_default_mod_mask();
    if ((event->keyval != GDK_KEY_Home && event->keyval != GDK_KEY_KP_Home) || held != GDK_MOD1_MASK ||
        !gtk_widget_get_visible(bar))
        return FALSE;
    strip_of(bar)->go_back();
    return TRUE;
}

} // namespace

void name_sites_off_the_dashboard(GtkWindow* window, GtkBox* frame, WebKitWebView* web_view,
                                  const std::string& dashboard)
{
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    add_style_class(bar, "site-strip");
    GtkWidget* not_secure = gtk_label_new("");
    GtkWidget* site = gtk_label_new("");
    gtk_label_set_ellipsize(GTK_LABEL(site), PANGO_ELLIPSIZE_START); // the registrable end of a long host stays
    gtk_label_set_xalign(GTK_LABEL(site), 0);
    add_style_class(not_secure, "not-secure");
    GtkWidget* back = gtk_button_new_with_label("");
    // On each part, so that the not-secure label's own rule reaches it.
    style_widgets({bar, not_secure, site, back}, strip_style);

    SiteStripTexts texts = site_strip_texts(OffDashboardSite{});
    gtk_button_set_label(GTK_BUTTON(back), texts.back.c_str());
    gtk_widget_set_tooltip_text(back, texts.back_tooltip.c_str());
    name_for_screen_readers(back, texts.back);
    // Clicked, never pressed by the page's keys: the focus stays with the page unless the user tabs here.
    gtk_widget_set_focus_on_click(back, FALSE);
    gtk_box_pack_start(GTK_BOX(bar), not_secure, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), site, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(bar), back, FALSE, FALSE, 0);
    gtk_widget_show(site);
    gtk_widget_show(back);
    // Shown only off the dashboard: the window's show_all leaves it hidden.
    gtk_widget_set_no_show_all(bar, TRUE);
    gtk_box_pack_start(frame, bar, FALSE, FALSE, 0);

    auto* strip = new SiteStrip{bar, not_secure, site, back, web_view, dashboard, {}};
    if (auto url = base::parse_url(dashboard))
        strip->dashboard_origin = url->origin_tuple();
    g_object_add_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&strip->web_view));
    attach_state(bar, strip_key, strip);
    g_signal_connect_swapped(back, "clicked", G_CALLBACK(+[](SiteStrip* self) { self->go_back(); }), strip);
    g_signal_connect_object(web_view, "load-changed", G_CALLBACK(on_load_changed), bar, G_CONNECT_DEFAULT);
    // A page that closes its web view leaves no site to name.
    g_signal_connect_object(web_view, "destroy", G_CALLBACK(gtk_widget_hide), bar, G_CONNECT_SWAPPED);
    g_signal_connect_object(window, "key-press-event", G_CALLBACK(on_key_press), bar, G_CONNECT_DEFAULT);
}

} // namespace shell::gtk
