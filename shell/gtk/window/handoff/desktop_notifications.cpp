#include "shell/gtk/window/handoff/desktop_notifications.hpp"

#include "shell/desktop/site_strip.hpp"
#include "shell/gtk/system/web_view_state.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";

// One notification of a page, from the moment the page shows it until it is closed.
struct Shown {
    WebKitNotification* notification; // a reference of ours
    GtkWidget* web_view;              // weak: the view may go first
    guint32 id = 0;                   // the service's id, once it has answered
    bool closed_by_page = false;      // before the service answered
    gulong closed_handler = 0;
    std::string site; // of the document the view showed when the page sent it

    ~Shown()
    {
        g_signal_handler_disconnect(notification, closed_handler);
        g_object_unref(notification);
        if (web_view)
            g_object_remove_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
};

class DesktopNotifications {
public:
    static DesktopNotifications& instance()
    {
        static DesktopNotifications* notifications = new DesktopNotifications;
        return *notifications;
    }

    void show(WebKitWebView* web_view, WebKitNotification* notification)
    {
        auto shown = std::make_unique<Shown>();
        shown->notification = WEBKIT_NOTIFICATION(g_object_ref(notification));
        shown->web_view = GTK_WIDGET(web_view);
        if (const WebViewState* state = web_view_state(web_view))
            shown->site = site_name(state->committed_address);
        g_object_add_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&shown->web_view));
        shown->closed_handler = g_signal_connect(notification, "closed", G_CALLBACK(on_closed_by_page), this);
        Shown* raw = shown.get();
        shown_.push_back(std::move(shown));
        if (bus_)
            ask_capabilities(raw);
        else
            connect();
    }

private:
    // Connects to the session bus and listens to the service; notifications shown meanwhile wait.
    void connect()
    {
        if (connecting_)
            return;
        connecting_ = true;
        g_bus_get(
            G_BUS_TYPE_SESSION, nullptr,
            +[](GObject*, GAsyncResult* result, gpointer self) {
                static_cast<DesktopNotifications*>(self)->connected(g_bus_get_finish(result, nullptr));
            },
            this);
    }

    void connected(GDBusConnection* connection)
    {
        bus_ = connection;
        connecting_ = false;
        if (!bus_) {
            // No session bus: the notifications are closed for their pages, as if dismissed.
            close_all_for_pages();
            return;
        }
        g_dbus_connection_signal_subscribe(bus_, service, service, "ActionInvoked", path, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_action_invoked, this, nullptr);
        g_dbus_connection_signal_subscribe(bus_, service, service, "NotificationClosed", path, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_notification_closed, this, nullptr);
        std::vector<Shown*> waiting;
        for (auto& shown : shown_)
            waiting.push_back(shown.get());
        for (Shown* shown : waiting)
            ask_capabilities(shown);
    }

    struct Sending {
        DesktopNotifications* self;
        WebKitNotification* notification;
    };

    // Whether the body is read as markup is asked anew for each notification, of the service there
    // now (another may have taken the name since the last one, or none was there then), and the
    // notification goes to the service that answered.
    void ask_capabilities(Shown* shown)
    {
        GDBusMessage* message = g_dbus_message_new_method_call(service, path, service, "GetCapabilities");
        g_dbus_connection_send_message_with_reply(bus_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, -1, nullptr, nullptr,
                                                  on_capabilities, new Sending{this, shown->notification});
        g_object_unref(message);
    }

    static void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
        GDBusMessage* reply = g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        auto& self = *sending->self;
        Shown* shown = self.find([&](const Shown& s) { return s.notification == sending->notification && s.id == 0; });
        if (shown && shown->closed_by_page) {
            self.forget(shown);
            shown = nullptr;
        }
        if (shown) {
            // Plain text only for a service that said it reads none; escaped for any other, and for an
            // answer that did not come.
            BodyMarkup markup = BodyMarkup::unknown;
            std::string answered_by = service;
            if (reply && g_dbus_message_get_message_type(reply) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                g_dbus_message_get_body(reply) &&
                g_variant_is_of_type(g_dbus_message_get_body(reply), G_VARIANT_TYPE("(as)"))) {
                markup = BodyMarkup::no;
                GVariantIter* names = nullptr;
                const char* name = nullptr;
                g_variant_get(g_dbus_message_get_body(reply), "(as)", &names);
                while (g_variant_iter_loop(names, "&s", &name))
                    if (g_str_equal(name, "body-markup"))
                        markup = BodyMarkup::yes;
                g_variant_iter_free(names);
                if (const char* sender = g_dbus_message_get_sender(reply))
                    answered_by = sender;
            }
            self.send(shown, answered_by, markup);
        }
        if (reply)
            g_object_unref(reply);
    }

    enum class BodyMarkup { yes, no, unknown };

    void send(Shown* shown, const std::string& destination, BodyMarkup markup)
    {
        WebKitNotification* notification = shown->notification;
        const char* title = webkit_notification_get_title(notification);
        const char* body = webkit_notification_get_body(notification);
        // The site comes first: a page's notification never passes for the system's or the program's.
        std::string named = notification_body(shown->site, body ? body : "");
        // A service that reads markup in bodies is given the page's text, not the page's markup.
        gchar* text = markup != BodyMarkup::no ? g_markup_escape_text(named.c_str(), -1) : g_strdup(named.c_str());
        const char* program = g_get_prgname() ? g_get_prgname() : "";
        const char* application = g_get_application_name() ? g_get_application_name() : program;

        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", "Open");
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(program));
        if (GVariant* image = window_icon(shown->web_view))
            g_variant_builder_add(&hints, "{sv}", "image-data", image);

        GVariant* parameters =
            g_variant_new("(susssasa{sv}i)", application, 0u, program, title ? title : "", text, &actions, &hints, -1);
        g_free(text);
        g_dbus_connection_call(bus_, destination.c_str(), path, service, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notified, new Sending{this, notification});
    }

    // The window's icon, as the image-data hint wants it: width, height, row stride, alpha, bits per
    // sample, channels, pixels.
    static GVariant* window_icon(GtkWidget* web_view)
    {
        GtkWidget* top = web_view ? gtk_widget_get_toplevel(web_view) : nullptr;
        GdkPixbuf* icon = top && GTK_IS_WINDOW(top) ? gtk_window_get_icon(GTK_WINDOW(top)) : nullptr;
        if (!icon)
            return nullptr;
        gsize length = 0;
        const guint8* pixels = gdk_pixbuf_read_pixels(icon);
        length = gdk_pixbuf_get_byte_length(icon);
        GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels, length, 1);
        return g_variant_new("(iiibii@ay)", gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon),
                             gdk_pixbuf_get_rowstride(icon), gdk_pixbuf_get_has_alpha(icon),
                             gdk_pixbuf_get_bits_per_sample(icon), gdk_pixbuf_get_n_channels(icon), data);
    }

    static void on_notified(GObject* bus, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        guint32 id = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &id);
            g_variant_unref(reply);
        }
        auto& self = *sending->self;
        Shown* shown = self.find([&](const Shown& s) { return s.notification == sending->notification && s.id == 0; });
        if (!shown)
            return;
        if (id == 0) {
            // Not shown: closed for the page.
            self.close_for_page(shown);
            return;
        }
        shown->id = id;
        if (shown->closed_by_page) {
            self.close_on_desktop(id);
            self.forget(shown);
        }
    }

    static void on_closed_by_page(WebKitNotification* notification, DesktopNotifications* self)
    {
        Shown* shown = self->find([&](const Shown& s) { return s.notification == notification; });
        if (!shown)
            return;
        if (shown->id == 0) {
            shown->closed_by_page = true;
            return;
        }
        self->close_on_desktop(shown->id);
        self->forget(shown);
    }

    static void on_action_invoked(GDBusConnection*, const char*, const char*, const char*, const char*,
                                  GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<DesktopNotifications*>(data);
        guint32 id = 0;
        const char* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        Shown* shown = self->find([&](const Shown& s) { return s.id == id && id != 0; });
        if (!shown || !g_str_equal(action, "default"))
            return;
        if (shown->web_view) {
            GtkWidget* top = gtk_widget_get_toplevel(shown->web_view);
            if (GTK_IS_WINDOW(top)) {
                // A timestamp from the X server, which window managers take as the user's own request.
                guint32 time = GDK_CURRENT_TIME;
                GdkWindow* window = gtk_widget_get_window(top);
                if (window && GDK_IS_X11_WINDOW(window))
                    time = gdk_x11_get_server_time(window);
                gtk_window_present_with_time(GTK_WINDOW(top), time);
            }
        }
        webkit_notification_clicked(shown->notification);
    }

    static void on_notification_closed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                       GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<DesktopNotifications*>(data);
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        if (Shown* shown = self->find([&](const Shown& s) { return s.id == id && id != 0; }))
            self->close_for_page(shown);
    }

    // Closed on the desktop's side: the page hears of it, and nothing is sent back.
    void close_for_page(Shown* shown)
    {
        WebKitNotification* notification = WEBKIT_NOTIFICATION(g_object_ref(shown->notification));
        forget(shown);
        webkit_notification_close(notification);
        g_object_unref(notification);
    }

    void close_all_for_pages()
    {
        while (!shown_.empty())
            close_for_page(shown_.front().get());
    }

    void close_on_desktop(guint32 id)
    {
        if (bus_)
            g_dbus_connection_call(bus_, service, path, service, "CloseNotification", g_variant_new("(u)", id), nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }

    template <class Match>
    Shown* find(Match match)
    {
        auto found = std::find_if(shown_.begin(), shown_.end(), [&](const auto& s) { return match(*s); });
        return found == shown_.end() ? nullptr : found->get();
    }

    void forget(Shown* shown)
    {
        std::erase_if(shown_, [shown](const auto& s) { return s.get() == shown; });
    }

    GDBusConnection* bus_ = nullptr;
    bool connecting_ = false;
    std::vector<std::unique_ptr<Shown>> shown_;
};

gboolean on_show_notification(WebKitWebView* web_view, WebKitNotification* notification, gpointer)
{
    DesktopNotifications::instance().show(web_view, notification);
    return TRUE;
}

} // namespace

void show_notifications_on_desktop(WebKitWebView* web_view)
{
    g_signal_connect(web_view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
}

} // namespace shell::gtk
