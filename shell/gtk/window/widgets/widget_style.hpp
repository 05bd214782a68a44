// The look of the shell's own widgets over and beside the page: CSS of their own, at the application's
// priority, where the theme's colours stay reachable as @theme_* names.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>

namespace shell::gtk {

// Styles each of `widgets` by `css`, parsed once for them all. A rule reaches a widget only through a
// provider on that widget itself, so a rule for a part needs the part listed too.
void style_widgets(std::initializer_list<GtkWidget*> widgets, const char* css);

// Gives `widget` the CSS class that its rules select.
void add_style_class(GtkWidget* widget, const char* class_name);

// Gives `widget` the look of the shell's notices over the page (the full-screen notice, the notice over a
// page that stops answering): a framed box in the theme's colours.
void style_as_notice(GtkWidget* widget);

// A label for a text that may be long (a page's, an origin, a certificate's subject): it wraps anywhere
// rather than widening what holds it, even in a language without spaces, at 60 characters a line, from
// the start edge. It is named outright for screen readers: a label left to derive its name from its text
// stays in the accessibility bridge after its prompt or dialog is gone, where a screen reader's next
// look meets it dead (GTK's criticals).
GtkWidget* wrapping_label(const std::string& text);

} // namespace shell::gtk
