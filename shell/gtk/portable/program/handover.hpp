// What a later start hands over to the first: the tokens the desktop gave it for the window it asked
// for. A launcher with startup notification waits for the window named by them, showing a busy cursor
// until it appears; on Wayland the token is also what lets the window take the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct StartupTokens {
    std::string activation_token; // XDG_ACTIVATION_TOKEN, a Wayland launcher's
    std::string startup_id;       // DESKTOP_STARTUP_ID, an X11 launcher's

    bool empty() const { return activation_token.empty() && startup_id.empty(); }
    bool operator==(const StartupTokens&) const = default;
};

// The tokens from the values of those two variables (null when unset). A value that is no token (longer
// than 256 bytes, or with a byte other than printable ASCII) counts as none.
StartupTokens startup_tokens(const char* activation_token, const char* startup_id);

// A handover through the profile folder's FIFO: one line a start, the two tokens apart by a tab. A
// line is far shorter than what the system writes to a FIFO in one piece, so lines do not mix.
std::string handover_line(const StartupTokens& tokens);

// The handovers in what was read from the FIFO: one for each line, and one for bytes left without an
// end of line (an older start's single byte). Whatever is not a token counts as none.
std::vector<StartupTokens> read_handovers(std::string_view bytes);

// What one presentation answers for handovers read at one time: each token from the latest handover
// that brings one. Nothing when none does.
StartupTokens latest_handover(const std::vector<StartupTokens>& handovers);

} // namespace shell
