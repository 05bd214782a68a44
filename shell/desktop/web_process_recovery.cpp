/*
 * Compares each process end with the one before, recorded either way, to choose reload or stopped
 * page.
 */
#include "shell/desktop/web_process_recovery.hpp"

namespace shell {

RecoveryAction WebProcessRecovery::process_ended()
{
    Clock::time_point now = now_();
    bool again_soon = last_end_ && now - *last_end_ < repeat_window;
    last_end_ = now;
    return again_soon ? RecoveryAction::show_stopped_page : RecoveryAction::load_again;
}

} // namespace shell
