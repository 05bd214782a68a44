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
// How long a call to the service may take: one that has not answered by then is taken for none there.
constexpr int call_timeout_ms = 5000;

// One notification of a page, from the moment the page shows it until it is closed.
struct Shown {
    WebKitNotification* notification; // a reference of ours
    GtkWidget* web_view;              // weak: the view may go first
    guint32 id = 0;                   // the service's id, once it has answered
    std::string holder;               // the unique bus name of the service that gave the id
    GCancellable* call = nullptr;     // the calls that send it, until the service has answered
    std::string asked;                // where those calls go: a service's unique name, or the well-known name
    bool notifying = false;           // Notify is under way (else GetCapabilities)
    bool closed_by_page = false;      // before the service answered
    gulong closed_handler = 0;
    std::string site; // of the document the view showed when the page sent it

    void end_call()
    {
        if (!call)
            return;
        g_cancellable_cancel(call);
        g_object_unref(call);
        call = nullptr;
    }

    ~Shown()
    {
        end_call();
        g_signal_handler_disconnect(notification, closed_handler);
        g_object_unref(notification);
        if (web_view)
            g_object_remove_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
};

// The notifications of every window, sent to the service that owns the well-known name when each is
// shown. The name is watched: its owner's notifications are tied to it, so that its ids, clicks and
// closes are never taken for another's, and a service that goes takes its notifications with it (they
// are closed for their pages) and no call waits on it.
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
        // From any sender: each is matched to the service that holds the notification it names.
        g_dbus_connection_signal_subscribe(bus_, nullptr, service, "ActionInvoked", path, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_action_invoked, this, nullptr);
        g_dbus_connection_signal_subscribe(bus_, nullptr, service, "NotificationClosed", path, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_notification_closed, this, nullptr);
        g_bus_watch_name_on_connection(
            bus_, service, G_BUS_NAME_WATCHER_FLAGS_NONE,
            +[](GDBusConnection*, const char*, const char* owner, gpointer self) {
                static_cast<DesktopNotifications*>(self)->owner_changed(owner);
            },
            +[](GDBusConnection*, const char*, gpointer self) {
                static_cast<DesktopNotifications*>(self)->owner_changed("");
            },
            this, nullptr);
        for (Shown* shown : all())
            ask_capabilities(shown);
    }

    // The service that owns the name now, none (empty), or another than before.
    void owner_changed(const std::string& owner)
    {
        if (owner == owner_)
            return;
        owner_ = owner;
        for (Shown* shown : all()) {
            if (!find([shown](const Shown& s) { return &s == shown; }))
                continue; // gone with another meanwhile
            if (!shown->holder.empty() && shown->holder != owner_) {
                // Its service is gone, and the notification with it.
                close_for_page(shown);
            } else if (shown->call && shown->asked != owner_ && !(shown->notifying && shown->asked == service)) {
                // Sent to a service that is gone: to the one there now instead. (A notification sent to
                // the name itself went to whichever service had it, and is left to its answer.)
                shown->end_call();
                ask_capabilities(shown);
            }
        }
    }

    struct Sending {
        DesktopNotifications* self;
        GCancellable* call; // a reference of ours: the Shown's, which identifies it

        Sending(DesktopNotifications* owner, GCancellable* shown_call)
            : self(owner), call(G_CANCELLABLE(g_object_ref(shown_call)))
        {
        }
        Sending(const Sending&) = delete;
        Sending& operator=(const Sending&) = delete;
        ~Sending() { g_object_unref(call); }

        // The notification the answer is for, unless its call was ended meanwhile.
        Shown* shown() const
        {
            if (g_cancellable_is_cancelled(call))
                return nullptr;
            return self->find([this](const Shown& s) { return s.call == call; });
        }
    };

    // Whether the body is read as markup is asked anew for each notification, of the service there
    // now (another may have taken the name since the last one, or none was there then), and the
    // notification goes to the service that answered.
    void ask_capabilities(Shown* shown)
    {
        shown->end_call();
        shown->call = g_cancellable_new();
        shown->notifying = false;
        // The name itself while no owner is known: the bus may start a service for it.
        shown->asked = owner_.empty() ? service : owner_;
        GDBusMessage* message = g_dbus_message_new_method_call(shown->asked.c_str(), path, service, "GetCapabilities");
        g_dbus_connection_send_message_with_reply(bus_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, call_timeout_ms,
                                                  nullptr, shown->call, on_capabilities,
                                                  new Sending(this, shown->call));
        g_object_unref(message);
    }

    static void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<Sending> sending(static_cast<Sending*>(data));
        GDBusMessage* reply = g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        auto& self = *sending->self;
        Shown* shown = sending->shown();
        if (shown && shown->closed_by_page) {
            self.forget(shown);
            shown = nullptr;
        }
        if (shown) {
            // Plain text only for a service that said it reads none; escaped for any other, and for an
            // answer that did not come.
            BodyMarkup markup = BodyMarkup::unknown;
            std::string answered_by = shown->asked;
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
        shown->asked = destination;
        shown->notifying = true;
        GDBusMessage* message = g_dbus_message_new_method_call(destination.c_str(), path, service, "Notify");
        g_dbus_message_set_body(message, parameters);
        g_dbus_connection_send_message_with_reply(bus_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, call_timeout_ms,
                                                  nullptr, shown->call, on_notified, new Sending(this, shown->call));
        g_object_unref(message);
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
        GDBusMessage* reply = g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(bus), result, nullptr);
        guint32 id = 0;
        std::string holder;
        if (reply && g_dbus_message_get_message_type(reply) == G_DBUS_MESSAGE_TYPE_METHOD_RETURN &&
            g_dbus_message_get_body(reply) &&
            g_variant_is_of_type(g_dbus_message_get_body(reply), G_VARIANT_TYPE("(u)")) &&
            g_dbus_message_get_sender(reply)) {
            g_variant_get(g_dbus_message_get_body(reply), "(u)", &id);
            holder = g_dbus_message_get_sender(reply);
        }
        if (reply)
            g_object_unref(reply);
        auto& self = *sending->self;
        Shown* shown = sending->shown();
        if (!shown)
            return;
        shown->end_call();
        if (id == 0 || (!self.owner_.empty() && holder != self.owner_)) {
            // Not shown, or by a service that has gone since: closed for the page.
            if (id != 0)
                self.close_on_desktop(holder, id);
            self.close_for_page(shown);
            return;
        }
        shown->id = id;
        shown->holder = holder;
        if (shown->closed_by_page) {
            self.close_on_desktop(holder, id);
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
        self->close_on_desktop(shown->holder, shown->id);
        self->forget(shown);
    }

    // The notification that `sender`'s id names: only the service that gave an id speaks for it.
    Shown* held(const char* sender, guint32 id)
    {
        if (id == 0 || !sender)
            return nullptr;
        return find([&](const Shown& s) { return s.id == id && s.holder == sender; });
    }

    static void on_action_invoked(GDBusConnection*, const char* sender, const char*, const char*, const char*,
                                  GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<DesktopNotifications*>(data);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")))
            return;
        guint32 id = 0;
        const char* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        Shown* shown = self->held(sender, id);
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

    static void on_notification_closed(GDBusConnection*, const char* sender, const char*, const char*, const char*,
                                       GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<DesktopNotifications*>(data);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)")))
            return;
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        if (Shown* shown = self->held(sender, id))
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

    // Asks the service that holds it, while that one is there, with no wait for its answer.
    void close_on_desktop(const std::string& holder, guint32 id)
    {
        if (bus_ && !holder.empty() && holder == owner_)
            g_dbus_connection_call(bus_, holder.c_str(), path, service, "CloseNotification", g_variant_new("(u)", id),
                                   nullptr, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr, nullptr);
    }

    // The notifications now, to go through while the list changes.
    std::vector<Shown*> all()
    {
        std::vector<Shown*> now;
        for (auto& shown : shown_)
            now.push_back(shown.get());
        return now;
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
    std::string owner_; // the unique name of the service that owns the well-known name; empty: none known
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
