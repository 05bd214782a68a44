/*
 * Caps the print dialogs opened in a row, starting the run afresh whenever the action count
 * differs from the stored one.
 */
#include "shell/gtk/portable/dialogs/page_print_limit.hpp"

namespace shell {

bool PagePrintLimit::may_open(std::uint64_t user_actions)
{
    if (user_actions != user_actions_) {
        user_actions_ = user_actions;
        in_a_row_ = 0;
    }
    if (in_a_row_ >= page_prints_in_a_row)
        return false;
    ++in_a_row_;
    return true;
}

} // namespace shell
