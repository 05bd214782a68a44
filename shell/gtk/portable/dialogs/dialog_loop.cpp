/*
 * Chooses how a script dialog is shown from two remembered facts: when the last one closed and
 * whether the user stopped them.
 */
#include "shell/gtk/portable/dialogs/dialog_loop.hpp"

namespace shell {

DialogShow DialogLoop::opening(std::chrono::milliseconds now) const
{
    if (stopped_)
        return DialogShow::answer_at_once;
    // The limit is inclusive: after a close at 1000 ms, opening at 4000 still offers the stop,
    // 4001 does not.
    if (last_closed_ && now - *last_closed_ <= soon)
        return DialogShow::offering_stop;
    return DialogShow::plain;
}

void DialogLoop::closed(std::chrono::milliseconds now, bool stop)
{
    last_closed_ = now;
    if (stop)
        stopped_ = true;
}

} // namespace shell
