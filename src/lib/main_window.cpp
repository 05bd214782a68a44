/*
 * Makes one window from the built-in address and the constants of MainWindowSettings, and hands
 * back the first error, whether from parsing or from building.
 */
#include "src/lib/main_window.hpp"

#include "context/build_constants.hpp"

#include <string>
#include <utility>

namespace korvelle {

base::Result<void> setup_main_window(shell::App& app)
{
    auto address = base::parse_url(build::setup_hook_address);
    if (!address)
        return address.error();

    using S = MainWindowSettings;
    // The constants are string views, so label, title and user agent are copied into strings. The
    // address is moved out of its result, which holds a value only because the error case has
    // returned above.
    shell::WindowBuilder builder(app, std::string(S::label), std::move(address).value());
    builder.title(std::string(S::title))
        .user_agent(std::string(S::user_agent))
        .inner_size(S::inner_width, S::inner_height)
        .min_inner_size(S::min_inner_width, S::min_inner_height)
        .resizable(S::resizable)
        .fullscreen(S::fullscreen)
        .visible(S::visible)
        .transparent(S::transparent)
        .decorations(S::decorations)
        .focused(S::focused)
        .centred(S::centred);

    auto window = builder.build();
    if (!window)
        return window.error();
    // The shell owns the window; the handle is released here.
    return {};
}

} // namespace korvelle
