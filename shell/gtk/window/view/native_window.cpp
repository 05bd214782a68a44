/*
 * Builds a top-level GTK window from its settings and shows it in a separate step, so that content
 * can be added in between. Creation rounds the requested sizes, fits them to the primary monitor's
 * work area where one is found, then applies hints, limits, icon and position. The fitted size and
 * minimum, not the requested ones, feed the later steps. Showing asks for full screen or maximised
 * state first, then makes the window visible and gives it the focus.
 */
#include "shell/gtk/window/view/native_window.hpp"

#include "shell/desktop/placement.hpp"
#include "shell/gtk/window/view/work_area_fit.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace shell::gtk {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 800.5 becomes 801.
int to_int(double logical) { return static_cast<int>(std::lround(logical)); }

// The work area of the primary monitor (the first monitor when none is marked primary), in GTK's
// logical pixels. Without a window manager it is the monitor's full bounds.
std::optional<PhysicalRect> primary_work_area()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return std::nullopt;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return PhysicalRect{area.x, area.y, area.width, area.height};
}

// The buffer must hold four bytes for each pixel, so a 32 by 32 icon needs at least 4096. The
// product is computed in size_t to keep large dimensions from wrapping in a narrower type.
bool usable(const RgbaImage& icon)
{
    return icon.width != 0 && icon.height != 0 && icon.pixels.size() >= std::size_t{icon.width} * icon.height * 4;
}

// The icon and its other sizes, each size once: the desktop picks the one it draws.
void apply_icon(GtkWindow* window, const RgbaImage& icon, const std::vector<RgbaImage>& sizes)
{
    std::vector<const RgbaImage*> images;
    // The first usable image of a size wins. An unusable one is not recorded, so a later image of
    // the same size can still take its place.
    auto add = [&](const RgbaImage& image) {
        bool known = std::any_of(images.begin(), images.end(), [&](const RgbaImage* other) {
            return other->width == image.width && other->height == image.height;
        });
        if (usable(image) && !known)
            images.push_back(&image);
    };
    // Added first, so the main icon is preferred over an entry of the same size in the list.
    add(icon);
    for (const auto& image : sizes)
        add(image);
    GList* list = nullptr;
    for (const RgbaImage* image : images)
        // The pixels are the program's constant data and outlive the window: borrowed, not copied.
        list = g_list_append(list,
                             gdk_pixbuf_new_from_data(image->pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                      static_cast<int>(image->width), static_cast<int>(image->height),
                                                      static_cast<int>(image->width * 4), nullptr, nullptr));
    // With no usable image the window's icon is left alone.
    if (list)
        gtk_window_set_icon_list(window, list);
    // The window holds its own references to the pixbufs, so the list and the references made here
    // are released.
    g_list_free_full(list, g_object_unref);
}

} // namespace

base::Result<GtkWindow*> create_native_window(const WindowSettings& settings)
{
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget)
        return base::make_error("the window \"" + settings.label + "\" could not be created");
    auto* window = GTK_WINDOW(widget);

    gtk_window_set_title(window, settings.title.c_str());
    // The first size fits the primary monitor's work area; the frame is not known before the window
    // is on screen, where fit_frame_in_work_area looks again.
    PhysicalSize client{to_int(settings.inner_size.width), to_int(settings.inner_size.height)};
    std::optional<PhysicalSize> minimum;
    if (settings.min_inner_size)
        minimum = PhysicalSize{to_int(settings.min_inner_size->width), to_int(settings.min_inner_size->height)};
    // An absent limit stays empty, which later keeps its bit out of the geometry mask.
    std::optional<PhysicalSize> maximum;
    if (settings.max_inner_size)
        maximum = PhysicalSize{to_int(settings.max_inner_size->width), to_int(settings.max_inner_size->height)};
    auto work_area = primary_work_area();
    // Without a work area the requested size and minimum stand as they are, and both the centring
    // and the frame fitting below are skipped.
    if (work_area) {
        auto fitted = fit_in_work_area(client, minimum, FrameExtents{}, *work_area);
        client = fitted.client;
        minimum = fitted.min_client;
    }
    gtk_window_set_default_size(window, client.width, client.height);
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    if (settings.min_inner_size || settings.max_inner_size) {
        GdkGeometry hints{};
        // GTK reads only the fields whose bits are set in the mask, so a window with just a
        // minimum gets no maximum of zero.
        int mask = 0;
        if (minimum) {
            hints.min_width = minimum->width;
            hints.min_height = minimum->height;
            mask |= GDK_HINT_MIN_SIZE;
        }
        if (maximum) {
            hints.max_width = maximum->width;
            hints.max_height = maximum->height;
            mask |= GDK_HINT_MAX_SIZE;
        }
        gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
    }
    if (settings.icon)
        apply_icon(window, *settings.icon, settings.icon_sizes);
    // Centres the fitted size rather than the requested one, still counting the frame as zero.
    if (settings.centred && work_area) {
        auto position = centre_in_work_area(client, FrameExtents{}, *work_area);
        gtk_window_move(window, position.x, position.y);
    }
    // Left out for full screen and maximised windows, whose size is the window manager's to set.
    if (work_area && !settings.fullscreen && !settings.maximized)
        fit_frame_in_work_area(window, *work_area, minimum, maximum, settings.centred);
    return window;
}

void show_native_window(GtkWindow* window, const WindowSettings& settings, GtkWidget* focus)
{
    // Both states may be requested before the window is mapped; GTK remembers them and applies
    // them when it is shown, so the window need not appear at its normal size first.
    if (settings.fullscreen)
        gtk_window_fullscreen(window);
    if (settings.maximized)
        gtk_window_maximize(window);
    if (settings.visible) {
        gtk_widget_show_all(GTK_WIDGET(window));
        // A window that is hidden or not to be focused is neither presented nor has its keyboard
        // focus moved to the given widget here.
        if (settings.focused) {
            gtk_window_present(window);
            gtk_widget_grab_focus(focus);
        }
    }
}

} // namespace shell::gtk
