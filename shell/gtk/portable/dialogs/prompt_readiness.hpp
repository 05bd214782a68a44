// When a prompt over the page takes the user's answer. A page can make the user press where the
// prompt is about to appear ("double-click to start"), so a prompt ignores presses and key activations
// until it has been on screen for a moment, or until the pointer has moved onto it, which no page can
// make happen. A hand that double-clicks wobbles by a few pixels at most (the desktop's double-click
// distance): the pointer counts as moved once it is on the prompt farther than that from where it was
// when the prompt appeared.
#pragma once

#include <chrono>
#include <optional>

namespace shell {

// How long a prompt is on screen before it takes an answer (browsers wait about 0.5 to 1 s).
inline constexpr std::chrono::milliseconds prompt_answer_delay{750};

// How far, in logical pixels, the pointer moves on the prompt before the prompt takes an answer.
inline constexpr int prompt_pointer_distance = 16;

struct PointerPosition {
    int x = 0;
    int y = 0;
};

class PromptReadiness {
public:
    // A prompt shown now, the pointer then at `pointer` on the screen (nothing when unknown: then
    // only the moment counts).
    explicit PromptReadiness(std::optional<PointerPosition> pointer) : shown_at_(pointer) {}

    // The pointer is seen on the prompt at `pointer`, on the screen.
    void pointer_on_prompt(PointerPosition pointer);

    // Whether the prompt takes an answer, `shown_for` after it appeared.
    bool ready(std::chrono::milliseconds shown_for) const;

private:
    std::optional<PointerPosition> shown_at_;
    bool moved_onto_ = false;
};

} // namespace shell
