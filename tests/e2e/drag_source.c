/* A drag from outside the client, for the end-to-end tests:
 *   korvelle_e2e_drag_source TARGET DATA
 * shows a 160x120 window at the top left corner of the screen; a drag started with the primary button
 * anywhere in it offers DATA as TARGET (text/uri-list, say, with DATA a file: URI). It tells on standard
 * output, a line each, what becomes of its drags:
 *   ready              the window is on the screen
 *   data-get TARGET    a drop target asked for the data
 *   end                a drag ended
 *   failed RESULT      a drag ended with no target taking it (RESULT is the GtkDragResult, a number)
 * It runs until it is ended by a signal. */
#include <gtk/gtk.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static const char* offered_target;
static const char* offered_data;

static void say(const char* format, ...) G_GNUC_PRINTF(1, 2);

static void say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    putchar('\n');
    fflush(stdout);
}

static void on_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* selection, guint info, guint time,
                        gpointer data)
{
    (void)widget, (void)context, (void)info, (void)time, (void)data;
    char* asked = gdk_atom_name(gtk_selection_data_get_target(selection));
    say("data-get %s", asked);
    g_free(asked);
    if (strcmp(offered_target, "text/uri-list") == 0) {
        char* uris[] = {(char*)offered_data, NULL};
        gtk_selection_data_set_uris(selection, uris);
    } else {
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, (const guchar*)offered_data,
                               (gint)strlen(offered_data));
    }
}

static void on_end(GtkWidget* widget, GdkDragContext* context, gpointer data)
{
    (void)widget, (void)context, (void)data;
    say("end");
}

static gboolean on_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result, gpointer data)
{
    (void)widget, (void)context, (void)data;
    say("failed %d", (int)result);
    return TRUE; /* no snap-back animation */
}

static gboolean on_mapped(GtkWidget* widget, GdkEvent* event, gpointer data)
{
    (void)widget, (void)event, (void)data;
    say("ready");
    return FALSE;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s TARGET DATA\n", argv[0]);
        return 2;
    }
    offered_target = argv[1];
    offered_data = argv[2];
    gtk_init(NULL, NULL);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
    gtk_container_add(GTK_CONTAINER(window), box);

    GtkTargetEntry target = {(char*)offered_target, GTK_TARGET_OTHER_APP, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(on_data_get), NULL);
    g_signal_connect(box, "drag-end", G_CALLBACK(on_end), NULL);
    g_signal_connect(box, "drag-failed", G_CALLBACK(on_failed), NULL);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
