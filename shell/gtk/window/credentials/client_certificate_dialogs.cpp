/*
 * Answers the engine's requests for a client certificate, and for the PIN that unlocks its key,
 * with dialogs over the web view's window. A certificate request is answered from the choice
 * remembered for the host, or else goes through a lookup of the authorities the server accepts and
 * then the picker. Both dialogs share one life cycle: the state allocated for the question belongs
 * to the dialog and is deleted when the dialog is destroyed. A refusal is noted on the view, where
 * certificate_refused() can collect it once. Choices are shared by all views of the process,
 * refusals are kept per view.
 */
#include "shell/gtk/window/credentials/client_certificate_dialogs.hpp"

#include "shell/desktop/ui_text.hpp"
#include "shell/gtk/portable/credentials/client_certificates.hpp"
#include "shell/gtk/profile/certificates/accepted_authorities.hpp"
#include "shell/gtk/profile/certificates/token_certificates.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/widgets/answer_after_a_moment.hpp"
#include "shell/gtk/window/widgets/closes_with_window.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* state_key = "shell-certificate-requests";

struct ViewState {
    std::string refused_host; // the host last given no certificate; empty once one was given
};

// The certificate chosen for each host, for the rest of the run.
std::map<std::string, ClientCertificate, std::less<>>& chosen()
{
    static std::map<std::string, ClientCertificate, std::less<>> by_host;
    return by_host;
}

// Each path that gives no certificate or PIN ends here, except a request the engine itself has
// cancelled. The host is noted before the cancel, so that whatever the cancel sets off already
// finds it.
void refuse(WebKitWebView* web_view, WebKitAuthenticationRequest* request, const std::string& host)
{
    if (auto* state = attached_state<ViewState>(web_view, state_key))
        state->refused_host = host;
    webkit_authentication_request_cancel(request);
}

// Turns the certificate's two PKCS#11 URIs, one for the certificate and one for its key, into a
// TLS certificate and answers the request with it. If that object cannot be made, the request is
// refused, and the choice is not recorded.
void give(WebKitWebView* web_view, WebKitAuthenticationRequest* request, const std::string& host,
          const ClientCertificate& certificate)
{
    GTlsCertificate* tls = g_tls_certificate_new_from_pkcs11_uris(certificate.certificate_uri.c_str(),
                                                                  certificate.key_uri.c_str(), nullptr);
    if (!tls) {
        refuse(web_view, request, host);
        return;
    }
    if (auto* state = attached_state<ViewState>(web_view, state_key))
        state->refused_host.clear();
    // Recorded under the host alone, without the port: on_authenticate() then answers the host's
    // later requests without a picker, and ask_pin() finds the token's name here.
    chosen().insert_or_assign(host, certificate);
    WebKitCredential* credential =
        webkit_credential_new_for_certificate(tls, WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
    webkit_authentication_request_authenticate(request, credential);
    webkit_credential_free(credential);
    g_object_unref(tls);
}

// A dialog of the shell's over the view's window, answered once: `answer` gets its response; a request
// the engine drops meanwhile closes it.
struct Asking {
    WebKitWebView* web_view;
    WebKitAuthenticationRequest* request;
    std::string host;
    std::vector<ClientCertificate> certificates; // the picker's, in its rows' order
    GtkWidget* list = nullptr;                   // the picker's rows
    GtkWidget* pin = nullptr;                    // the PIN entry
    // The id of the handler on the request's "cancelled" signal; 0 once it has been disconnected,
    // which tells the destroy handler to leave it alone.
    gulong cancelled = 0;
};

GtkWidget* make_dialog(WebKitWebView* web_view, const char* title, const char* accept)
{
    // For a view that is in no window, GTK returns the topmost widget it has, which need not be a
    // window; the dialog then gets no parent.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(title, GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                                    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                    // TRANSLATORS: The button that closes the certificate or PIN dialog.
                                    ui_text("Cancel"), GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    close_with_its_window(GTK_WINDOW(dialog));
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), 12);
    gtk_box_set_spacing(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), 12);
    return dialog;
}

GtkWidget* add_text(GtkWidget* dialog, const std::string& text)
{
    GtkWidget* label = wrapping_label(text);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), label, FALSE, FALSE, 0);
    return label;
}

// Takes ownership of `asking`, and a reference on its request for as long as the dialog exists.
// The dialog can end by a response, by the engine cancelling the request, or with its parent
// window; all three lead to "destroy", so the cleanup is done there and nowhere else.
void show_dialog(GtkWidget* dialog, Asking* asking, GCallback on_response)
{
    g_object_ref(asking->request);
    asking->cancelled = g_signal_connect_swapped(asking->request, "cancelled", G_CALLBACK(gtk_widget_destroy), dialog);
    g_signal_connect(dialog, "response", on_response, asking);
    // Until the dialog has been up a moment, it gives nothing: a key meant for the page (Return, a
    // digit) neither picks a certificate nor spends one of the card's tries. Cancel works at once.
    answer_after_a_moment(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The request can outlive the dialog, so its handler has to go with it: a later "cancelled"
    // would otherwise destroy a widget that no longer exists.
    g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(+[](Asking* self) {
                                 if (self->cancelled)
                                     g_signal_handler_disconnect(self->request, self->cancelled);
                                 g_object_unref(self->request);
                                 delete self;
                             }),
                             asking);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

void on_pick(GtkDialog* dialog, int response, Asking* asking)
{
    // Disconnected before the answer, so that a "cancelled" raised while answering cannot destroy
    // the dialog and free `asking` while it is still in use here.
    g_signal_handler_disconnect(asking->request, asking->cancelled);
    asking->cancelled = 0;
    GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(asking->list));
    // A row's index is also its certificate's index, because pick() adds the rows in the vector's
    // order: the second row has index 1 and gives certificates.at(1). Cancel, closing the dialog,
    // or having no row selected counts as a refusal.
    if (response == GTK_RESPONSE_ACCEPT && row)
        give(asking->web_view, asking->request, asking->host,
             asking->certificates.at(static_cast<std::size_t>(gtk_list_box_row_get_index(row))));
    else
        refuse(asking->web_view, asking->request, asking->host);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// `certificates` must not be empty: the first row is selected and focused without a check.
// on_authenticate() refuses the request itself when nothing fits.
void pick(WebKitWebView* web_view, WebKitAuthenticationRequest* request, std::string host,
          std::vector<ClientCertificate> certificates)
{
    // TRANSLATORS: The certificate picker's title; its button that gives the chosen certificate.
    GtkWidget* dialog = make_dialog(web_view, ui_text("Certificate"), ui_text("Use Certificate"));
    add_text(dialog, certificate_question(host));
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_BROWSE);
    for (const ClientCertificate& certificate : certificates) {
        std::string line = certificate_line(certificate);
        GtkWidget* label = gtk_label_new(line.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        g_object_set(label, "margin", 6, nullptr);
        name_for_screen_readers(label, line);
        // Position -1 appends, and the list box wraps the label in a row of its own.
        gtk_list_box_insert(GTK_LIST_BOX(list), label, -1);
    }
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_container_add(GTK_CONTAINER(frame), list);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), frame, TRUE, TRUE, 0);
    GtkListBoxRow* first = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), 0);
    // With a row selected from the start, the accept button has a certificate to give even if the
    // user never touches the list.
    gtk_list_box_select_row(GTK_LIST_BOX(list), first);
    // The vector is moved only now, after the loop above has read it for the rows.
    auto* asking = new Asking{web_view, request, std::move(host), std::move(certificates), list};
    // Activating a row accepts as the button does, but without going through the button, so the
    // opening delay has to be checked here as well.
    g_signal_connect(list, "row-activated", G_CALLBACK(+[](GtkListBox* rows, GtkListBoxRow*, gpointer) {
                         auto* picker = GTK_DIALOG(gtk_widget_get_toplevel(GTK_WIDGET(rows)));
                         if (answers_yet(picker, GTK_RESPONSE_ACCEPT))
                             gtk_dialog_response(picker, GTK_RESPONSE_ACCEPT);
                     }),
                     nullptr);
    // From here on the dialog owns `asking`.
    show_dialog(dialog, asking, G_CALLBACK(on_pick));
    gtk_widget_grab_focus(GTK_WIDGET(first));
}

// Follows the same order as on_pick(): disconnect, answer, destroy. An empty PIN is passed on like
// any other.
void on_pin(GtkDialog* dialog, int response, Asking* asking)
{
    g_signal_handler_disconnect(asking->request, asking->cancelled);
    asking->cancelled = 0;
    if (response == GTK_RESPONSE_ACCEPT) {
        // Unlike the certificate's credential, which lasts for the session, the PIN is given with
        // no persistence.
        WebKitCredential* credential = webkit_credential_new_for_certificate_pin(
            gtk_entry_get_text(GTK_ENTRY(asking->pin)), WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
        webkit_authentication_request_authenticate(asking->request, credential);
        webkit_credential_free(credential);
    } else {
        // The remembered certificate stays in chosen(), so the host's next certificate request is
        // again answered without the picker.
        refuse(asking->web_view, asking->request, asking->host);
    }
    // The entry's buffer clears its memory as it lets the text go.
    gtk_editable_delete_text(GTK_EDITABLE(asking->pin), 0, -1);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Runs when the engine needs the PIN for a certificate's key. The text, which also names the entry
// for screen readers, is built from the token's name and what the engine says about earlier tries.
void ask_pin(WebKitWebView* web_view, WebKitAuthenticationRequest* request, std::string host)
{
    GTlsPasswordFlags flags = webkit_authentication_request_get_certificate_pin_flags(request);
    auto found = chosen().find(host);
    // Names the token of the certificate chosen for this host; without a remembered choice, or
    // when its token has no name, the host stands in.
    std::string token = found != chosen().end() && !found->second.token.empty() ? found->second.token : host;
    // The fields are, in order, retry, many tries and final try: after a wrong PIN with one try
    // left, RETRY and FINAL_TRY are set and give {true, false, true}.
    PinQuestion question{(flags & G_TLS_PASSWORD_RETRY) != 0, (flags & G_TLS_PASSWORD_MANY_TRIES) != 0,
                         (flags & G_TLS_PASSWORD_FINAL_TRY) != 0};
    // TRANSLATORS: The PIN dialog's title; its button that gives the PIN to the card.
    GtkWidget* dialog = make_dialog(web_view, ui_text("PIN"), ui_text("Unlock"));
    std::string text = pin_question(token, question);
    add_text(dialog, text);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PIN);
    // Return in the entry triggers the dialog's default response, which make_dialog() set to
    // accept.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    name_for_screen_readers(entry, text);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), entry, FALSE, FALSE, 0);
    auto* asking = new Asking{web_view, request, std::move(host), {}, nullptr, entry};
    show_dialog(dialog, asking, G_CALLBACK(on_pin));
    gtk_widget_grab_focus(entry);
}

// Returning TRUE claims the request, even though the answer may come much later from a dialog or
// the lookup; FALSE leaves it to other handlers.
gboolean on_authenticate(WebKitWebView* web_view, WebKitAuthenticationRequest* request, gpointer)
{
    WebKitAuthenticationScheme scheme = webkit_authentication_request_get_scheme(request);
    std::string host = webkit_authentication_request_get_host(request);
    if (scheme == WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED) {
        ask_pin(web_view, request, std::move(host));
        return TRUE;
    }
    if (scheme != WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED)
        return FALSE; // passwords for sites and proxies: sign_in_dialog.hpp
    if (auto found = chosen().find(host); found != chosen().end()) {
        // A copy, because give() assigns its argument to this very map entry.
        ClientCertificate again = found->second;
        give(web_view, request, host, again);
        return TRUE;
    }
    // The engine does not pass on the authorities the server names: the shell asks the server itself.
    g_object_ref(request);
    // Both objects must survive until the lookup reports back; the callback releases the two
    // references at its end, whichever branch it took.
    g_object_ref(web_view);
    // There is no dialog yet that a cancel could close, so the request itself carries a mark for
    // the callback to read.
    g_signal_connect(request, "cancelled", G_CALLBACK(+[](WebKitAuthenticationRequest* cancelled) {
                         g_object_set_data(G_OBJECT(cancelled), "shell-cancelled", GINT_TO_POINTER(1));
                     }),
                     nullptr);
    learn_accepted_authorities(host, webkit_authentication_request_get_port(request),
                               [web_view, request, host](const std::vector<std::string>& accepted) {
                                   // The tokens are read when the server's answer is in, not when
                                   // the request arrived.
                                   auto certificates = certificates_that_fit(token_certificates(), accepted);
                                   if (g_object_get_data(G_OBJECT(request), "shell-cancelled")) {
                                       // the page went on without it
                                   } else if (certificates.empty())
                                       refuse(web_view, request, host);
                                   else
                                       pick(web_view, request, host, std::move(certificates));
                                   // If a picker was opened, show_dialog() has already taken its
                                   // own reference on the request, so this one can be dropped.
                                   g_object_unref(request);
                                   g_object_unref(web_view);
                               });
    return TRUE;
}

} // namespace

void answer_certificate_requests(WebKitWebView* web_view)
{
    // Attached before the signal is connected, so that refuse() and give() find the state from the
    // first request on.
    attach_state(web_view, state_key, new ViewState);
    g_signal_connect(web_view, "authenticate", G_CALLBACK(on_authenticate), nullptr);
}

// Reports a refusal once: after "intranet" was refused, the first call for it returns true and
// clears the note, and the next returns false. Asking about another host leaves the note in place.
// Only the latest refused host is held.
bool certificate_refused(WebKitWebView* web_view, std::string_view host)
{
    auto* state = attached_state<ViewState>(web_view, state_key);
    // An empty `refused_host` means no refusal, so an empty `host` has to be ruled out before the
    // comparison or the two would match.
    if (!state || host.empty() || state->refused_host != host)
        return false;
    state->refused_host.clear();
    return true;
}

} // namespace shell::gtk
