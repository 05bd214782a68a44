// Where the web view goes in the window that hosts it, below the bands of the shell's own at its top
// (the notice of a page that does not answer, the strip naming a site), and whether it is shown: a
// rectangle handed to the runtime is never inverted, and a minimized window's web view is hidden.
#pragma once

namespace shell {

// A rectangle by its edges, in the host window's client pixels.
struct BoxEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const BoxEdges&, const BoxEdges&) = default;
};

// What is left of `area` below a band `height` pixels tall at its top: never inverted, its top at its
// bottom where the band takes it all. An inverted `area` counts as empty.
BoxEdges below_band(BoxEdges area, int height);

// Whether the area can hold a page at all; a minimized window's is empty.
bool holds_a_page(BoxEdges area);

// Whether the web view is to be visible: as the shell asked last, and never while its window is
// minimized (the runtime then lets the page rest).
bool web_view_shown(bool asked, bool minimized);

} // namespace shell
