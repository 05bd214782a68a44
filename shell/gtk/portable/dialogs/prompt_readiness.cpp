/*
 * Latches once the pointer is seen far enough from where it started; that or enough time on screen
 * makes the prompt ready.
 */
#include "shell/gtk/portable/dialogs/prompt_readiness.hpp"

#include <cstdlib>

namespace shell {

void PromptReadiness::pointer_on_prompt(PointerPosition pointer)
{
    // One axis is enough: from x 100, 116 does not count but 117 does.
    if (shown_at_ && (std::abs(pointer.x - shown_at_->x) > prompt_pointer_distance ||
                      std::abs(pointer.y - shown_at_->y) > prompt_pointer_distance))
        moved_onto_ = true;
}

bool PromptReadiness::ready(std::chrono::milliseconds shown_for) const
{
    return moved_onto_ || shown_for >= prompt_answer_delay;
}

} // namespace shell
