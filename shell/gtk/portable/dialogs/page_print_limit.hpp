// Print dialogs a page opens by script (print()), from its own document or any frame in it. The user's
// own print key always opens one; a page that opens dialogs one after another without the user acting
// on the page in between (a print() on a timer) gets two in a row, then none until the user acts.
#pragma once

#include <cstdint>

namespace shell {

// How many print dialogs a page opens in a row without the user acting on it.
inline constexpr unsigned page_prints_in_a_row = 2;

class PagePrintLimit {
public:
    // Whether a print() of the page opens a dialog. `user_actions` counts the user's presses and keys
    // on the page so far: a count that moved since the last print() means the user acted in between.
    bool may_open(std::uint64_t user_actions);

private:
    std::uint64_t user_actions_ = 0;
    unsigned in_a_row_ = 0;
};

} // namespace shell
