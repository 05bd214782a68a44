/*
 * Styles widgets through CSS providers added to their own style contexts, and builds wrapping
 * labels. A notice needs both helpers: style_widgets supplies the rule, and the class from
 * add_style_class makes its selector match.
 */
#include "shell/gtk/window/widgets/widget_style.hpp"

#include "shell/gtk/window/widgets/screen_reader.hpp"

namespace shell::gtk {

void style_widgets(std::initializer_list<GtkWidget*> widgets, const char* css)
{
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, css, -1, nullptr);
    for (GtkWidget* widget : widgets)
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(style),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Each style context holds its own reference, so the provider lives on with the widgets that
    // use it.
    g_object_unref(style);
}

void add_style_class(GtkWidget* widget, const char* class_name)
{
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), class_name);
}

void style_as_notice(GtkWidget* widget)
{
    style_widgets({widget}, R"(
.shell-notice {
    background-color: @theme_bg_color;
    color: @theme_fg_color;
    border: 1px solid @borders;
    border-radius: 6px;
    padding: 12px 20px;
}
)");
    add_style_class(widget, "shell-notice");
}

GtkWidget* wrapping_label(const std::string& text)
{
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Breaks between words where possible, and inside a word only when it does not fit a line by
    // itself.
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    // Labels are centred by default, at 0.5.
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    name_for_screen_readers(label, text);
    return label;
}

} // namespace shell::gtk
