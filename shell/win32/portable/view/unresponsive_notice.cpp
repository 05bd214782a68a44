/*
 * Decides from reports and the user's choice when the notice shows.
 */
#include "shell/win32/portable/view/unresponsive_notice.hpp"

namespace shell {

bool UnresponsiveNotice::reported(Clock::time_point now)
{
    hanging_ = true;
    // After Wait at 0 s, a report at 9 s is passed over; one at 10 s shows.
    if (shown_ || (waited_at_ && now - *waited_at_ < wait_holds))
        return false;
    waited_at_.reset();
    shown_ = true;
    return true;
}

void UnresponsiveNotice::wait(Clock::time_point now)
{
    shown_ = false;
    waited_at_ = now;
}

void UnresponsiveNotice::ended()
{
    shown_ = false;
    hanging_ = false;
    waited_at_.reset();
}

} // namespace shell
