#include "shell/gtk/window/credentials/sign_in_dialog.hpp"

#include "base/url/url.hpp"
#include "shell/desktop/site_strip.hpp"
#include "shell/gtk/portable/credentials/sign_in_requests.hpp"
#include "shell/gtk/portable/credentials/sign_in_texts.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/widgets/answer_after_a_moment.hpp"
#include "shell/gtk/window/widgets/closes_with_window.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

constexpr const char* state_key = "shell-sign-ins";

std::chrono::milliseconds now() { return std::chrono::milliseconds(g_get_monotonic_time() / 1000); }

struct ViewSignIns {
    GtkWindow* window;
    SignInRequests requests;
};

std::shared_ptr<ViewSignIns> view_sign_ins(WebKitWebView* web_view)
{
    auto* held = attached_state<std::shared_ptr<ViewSignIns>>(web_view, state_key);
    return held ? *held : nullptr;
}

// The serialized origin of `address`, as the requests compare them; nothing for an address without one.
std::optional<std::string> origin_of(const char* address)
{
    if (!address)
        return std::nullopt;
    auto url = base::parse_url(address);
    if (!url || url->origin_tuple().opaque)
        return std::nullopt;
    return url->origin();
}

// The request goes on with no name and password: the page gets what the server gives those who do not
// sign in (its 401 page), as after Cancel in any browser. Cancelling the request instead would fail the
// load and leave a frame empty, with nothing that says why.
void go_on_without(WebKitAuthenticationRequest* request)
{
    webkit_authentication_request_authenticate(request, nullptr);
}

// One dialog on the screen, until the user answers it, the engine drops the request or the window goes.
struct Asking {
    WebKitAuthenticationRequest* request; // a reference of ours
    SignInRequest asked;
    std::weak_ptr<ViewSignIns> view;
    GtkWidget* user_name = nullptr;
    GtkWidget* password = nullptr;
    gulong cancelled = 0;
    bool answered = false;

    // Gives the engine the name and password (`give`), or none; once.
    void answer(bool give)
    {
        if (answered)
            return;
        answered = true;
        if (cancelled)
            g_signal_handler_disconnect(request, cancelled);
        cancelled = 0;
        if (give) {
            // Written nowhere: the engine's network session signs in to that server with it until the
            // program ends, as a browser does until it is closed; the shell keeps nothing of it.
            WebKitCredential* credential =
                webkit_credential_new(gtk_entry_get_text(GTK_ENTRY(user_name)), gtk_entry_get_text(GTK_ENTRY(password)),
                                      WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
            webkit_authentication_request_authenticate(request, credential);
            webkit_credential_free(credential);
        } else {
            go_on_without(request);
        }
        // The entries' buffers clear their memory as they let the text go.
        gtk_editable_delete_text(GTK_EDITABLE(password), 0, -1);
        gtk_editable_delete_text(GTK_EDITABLE(user_name), 0, -1);
        if (auto still = view.lock())
            still->requests.closed(asked, give, now());
    }
};

GtkWidget* add_entry(GtkGrid* grid, int row, const std::string& label_text, bool secret)
{
    GtkWidget* label = gtk_label_new_with_mnemonic(label_text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_hexpand(entry, TRUE);
    if (secret) {
        gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
        gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
    }
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    // Both named outright, without the mnemonic's underscore (see wrapping_label()).
    name_for_screen_readers(label, gtk_label_get_text(GTK_LABEL(label)));
    name_for_screen_readers(entry, gtk_label_get_text(GTK_LABEL(label)));
    gtk_grid_attach(grid, label, 0, row, 1, 1);
    gtk_grid_attach(grid, entry, 1, row, 1, 1);
    return entry;
}

void ask(const std::shared_ptr<ViewSignIns>& view, WebKitAuthenticationRequest* request, SignInRequest asked)
{
    // The realm is the server's bytes: shown only as valid text.
    gchar* realm = g_utf8_make_valid(asked.realm.c_str(), static_cast<gssize>(asked.realm.size()));
    std::string server = site_name(asked.origin);
    // A proxy's origin carries the scheme of the address asked for through it, not of the way to the
    // proxy, which is plain http for the proxies the desktop names: its password is never called safe.
    bool secure = !asked.for_proxy && asked.origin.starts_with("https:");
    SignInTexts texts = sign_in_texts({server, realm, secure, asked.for_proxy, asked.retry});
    g_free(realm);

    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        texts.title.c_str(), view->window,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), texts.cancel.c_str(),
        GTK_RESPONSE_CANCEL, texts.sign_in.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    close_with_its_window(GTK_WINDOW(dialog));
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    name_for_screen_readers(dialog, texts.title);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 12);
    gtk_box_set_spacing(GTK_BOX(content), 12);
    for (const std::string* text : {&texts.question, &texts.connection, &texts.realm})
        if (!text->empty())
            gtk_box_pack_start(GTK_BOX(content), wrapping_label(*text), FALSE, FALSE, 0);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_box_pack_start(GTK_BOX(content), grid, FALSE, FALSE, 0);

    auto* asking = new Asking{WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request)), std::move(asked), view};
    asking->user_name = add_entry(GTK_GRID(grid), 0, texts.user_name, false);
    asking->password = add_entry(GTK_GRID(grid), 1, texts.password, true);
    // The engine dropped the request (the page went on without it): the dialog goes, unanswered.
    asking->cancelled =
        g_signal_connect(request, "cancelled", G_CALLBACK(+[](WebKitAuthenticationRequest*, Asking* self) {
                             g_signal_handler_disconnect(self->request, self->cancelled);
                             self->cancelled = 0;
                             gtk_widget_destroy(gtk_widget_get_toplevel(self->password));
                         }),
                         asking);

    // Until the dialog has been up a moment it gives nothing: a Return or a press meant for the page
    // signs in with nothing typed. Cancel and Escape work at once.
    answer_after_a_moment(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* self, int response, Asking* answering) {
                         answering->answer(response == GTK_RESPONSE_ACCEPT);
                         gtk_widget_destroy(GTK_WIDGET(self));
                     }),
                     asking);
    // Gone unanswered (the window closed, or the engine dropped the request): no name and password.
    g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(+[](Asking* self) {
                                 if (self->cancelled) {
                                     self->answer(false); // the engine's request still waits: it gets none
                                 } else if (!self->answered) {
                                     self->answered = true;
                                     if (auto still = self->view.lock())
                                         still->requests.closed(self->asked, false, now());
                                 }
                                 g_object_unref(self->request);
                                 delete self;
                             }),
                             asking);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    gtk_widget_grab_focus(asking->user_name);
}

gboolean on_authenticate(WebKitWebView* web_view, WebKitAuthenticationRequest* request, gpointer)
{
    switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_DEFAULT:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
    case WEBKIT_AUTHENTICATION_SCHEME_HTML_FORM:
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
    case WEBKIT_AUTHENTICATION_SCHEME_UNKNOWN: break;
    default: return FALSE; // certificates (client_certificate_dialogs.hpp), the integrated sign-in: not a password
    }
    auto view = view_sign_ins(web_view);
    if (!view)
        return FALSE;
    WebKitSecurityOrigin* server = webkit_authentication_request_get_security_origin(request);
    gchar* server_text = server ? webkit_security_origin_to_string(server) : nullptr;
    std::optional<std::string> origin = origin_of(server_text);
    g_free(server_text);
    if (server)
        webkit_security_origin_unref(server);
    const char* realm = webkit_authentication_request_get_realm(request);
    webkit_authentication_request_set_can_save_credentials(request, FALSE);
    if (!origin) {
        go_on_without(request);
        return TRUE;
    }
    SignInRequest asked{*origin, realm ? realm : "", webkit_authentication_request_is_for_proxy(request) != FALSE,
                        webkit_authentication_request_is_retry(request) != FALSE};
    if (view->requests.request(asked, now()) == SignInAnswer::refuse) {
        go_on_without(request);
        return TRUE;
    }
    ask(view, request, std::move(asked));
    return TRUE;
}

gboolean on_decide_policy(WebKitWebView* web_view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer)
{
    auto view = view_sign_ins(web_view);
    if (!view)
        return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        if (auto origin = origin_of(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))))
            view->requests.document_load(*origin);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        WebKitURIResponse* response =
            webkit_response_policy_decision_get_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        if (auto origin = origin_of(webkit_uri_response_get_uri(response)))
            view->requests.document_response(*origin);
    }
    return FALSE; // seen, not decided
}

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer)
{
    auto view = view_sign_ins(web_view);
    if (!view)
        return;
    if (event == WEBKIT_LOAD_COMMITTED)
        view->requests.page_committed(origin_of(webkit_web_view_get_uri(web_view)).value_or(""));
    else if (event == WEBKIT_LOAD_FINISHED)
        view->requests.page_loaded();
}

} // namespace

void ask_for_sign_ins(GtkWindow* window, WebKitWebView* web_view)
{
    attach_state(web_view, state_key, new std::shared_ptr<ViewSignIns>(new ViewSignIns{window, {}}));
    g_signal_connect(web_view, "authenticate", G_CALLBACK(on_authenticate), nullptr);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

} // namespace shell::gtk
