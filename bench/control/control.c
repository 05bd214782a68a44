/* The bench's control: a GTK window of 1280x860 filled by a WebKitWebView on the given address, with
 * the engine's defaults. The one addition, trusting the bench server's certificate on the default
 * context, is what it takes to load the page at all.
 *
 *     control URL CERTIFICATE.pem
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>

static void trust_certificate(const char* path)
{
    GError* error = NULL;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(path, &error);
    if (!certificate) {
        fprintf(stderr, "control: %s: %s\n", path, error->message);
        g_error_free(error);
        return;
    }
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, "127.0.0.1");
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, "localhost");
    g_object_unref(certificate);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s URL CERTIFICATE.pem\n", argv[0]);
        return 2;
    }
    gtk_init(NULL, NULL);
    trust_certificate(argv[2]);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
