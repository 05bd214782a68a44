#include "shell/gtk/window/view/work_area_fit.hpp"

#include "shell/gtk/system/object_state.hpp"

#include <gtk/gtk.h>

namespace shell::gtk {

namespace {

constexpr const char* fit_key = "shell-work-area-fit";

struct Fit {
    PhysicalRect work_area;
    std::optional<PhysicalSize> minimum;
    std::optional<PhysicalSize> maximum;
    bool centred;
    gulong handler = 0;
};

struct Framed {
    FrameExtents frame;
    PhysicalPoint outer; // the frame's top left corner
};

// What the window manager's frame adds around the client area (nothing without a window manager),
// and where the frame is.
Framed framed(GdkWindow* window)
{
    GdkRectangle outer{};
    gdk_window_get_frame_extents(window, &outer);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    int width = gdk_window_get_width(window);
    int height = gdk_window_get_height(window);
    FrameExtents frame{x - outer.x, y - outer.y, outer.x + outer.width - (x + width),
                       outer.y + outer.height - (y + height)};
    // A frame that does not surround the window is no frame.
    if (frame.left < 0 || frame.top < 0 || frame.right < 0 || frame.bottom < 0)
        return {{}, {x, y}};
    return {frame, {outer.x, outer.y}};
}

gboolean on_map(GtkWidget* widget, GdkEvent*, Fit* fit)
{
    // Once: whatever the user or the window manager does later stays theirs.
    g_signal_handler_disconnect(widget, fit->handler);
    auto* window = GTK_WINDOW(widget);
    auto [frame, outer] = framed(gtk_widget_get_window(widget));
    PhysicalSize client{};
    gtk_window_get_size(window, &client.width, &client.height);
    auto fitted = fit_in_work_area(client, fit->minimum, frame, fit->work_area);
    if (fitted.client != client) {
        if (fitted.min_client != fit->minimum || fit->maximum) {
            GdkGeometry hints{};
            int mask = 0;
            if (fitted.min_client) {
                hints.min_width = fitted.min_client->width;
                hints.min_height = fitted.min_client->height;
                mask |= GDK_HINT_MIN_SIZE;
            }
            if (fit->maximum) {
                hints.max_width = fit->maximum->width;
                hints.max_height = fit->maximum->height;
                mask |= GDK_HINT_MAX_SIZE;
            }
            gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
        }
        gtk_window_resize(window, fitted.client.width, fitted.client.height);
    }
    // Centred with the frame counted, whoever made the window fit (some window managers shrink a
    // window that does not fit, and leave it where it was).
    if (fit->centred) {
        auto position = centre_in_work_area(fitted.client, frame, fit->work_area);
        if (position != outer)
            gtk_window_move(window, position.x, position.y);
    }
    return FALSE;
}

} // namespace

void fit_frame_in_work_area(GtkWindow* window, PhysicalRect work_area, std::optional<PhysicalSize> minimum,
                            std::optional<PhysicalSize> maximum, bool centred)
{
    auto* fit = attach_state(window, fit_key, new Fit{work_area, minimum, maximum, centred});
    fit->handler = g_signal_connect(window, "map-event", G_CALLBACK(on_map), fit);
}

} // namespace shell::gtk
