// A page whose process stops answering (a script that spins without end, in the top document or in any
// of its frames): the engine says when the process stops and starts answering again; this decides what
// the window does about it. While the process does not answer, a notice over the page names the site and
// offers to wait or to go back to the dashboard; it goes as soon as the process answers again. Going back
// to a process that does not answer ends it and loads the dashboard in a fresh one: a load handed to a
// busy process would wait behind its script.
#pragma once

#include "base/url/url.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace shell {

enum class LeaveAction {
    load,                  // hand the dashboard's load to the page's process, which answers
    end_process_then_load, // end the page's process and load the dashboard in a fresh one
};

class UnresponsivePage {
public:
    // After "Wait", how long the notice stays away while the process still does not answer.
    static constexpr std::chrono::seconds wait_again_after{10};

    // The engine's word on the page's process.
    void stopped_answering();
    void started_answering();
    // The page's process ended (by the shell or unasked): whatever follows runs in a fresh one.
    void process_ended();
    // A document committed in the window: a leave asked before it is done with.
    void document_committed();

    // The user asked for the dashboard (the notice, the strip's button, its key).
    LeaveAction leave();
    // The user chose to wait: the notice goes, for `wait_again_after` unless the process answers first.
    void wait();
    // `wait_again_after` has passed since wait().
    void waited_long_enough();

    bool notice_shown() const { return !answering_ && !waiting_; }
    // Set once the process stopped answering with a leave on its way: the glue ends the process and loads
    // the dashboard again, then calls process_ended().
    bool end_process_now() const { return !answering_ && leaving_; }

private:
    bool answering_ = true;
    bool waiting_ = false;
    bool leaving_ = false; // a leave was handed to the process while it still answered
};

// The notice's words in the user's language for the window's top-level document `document`.
struct UnresponsivePageTexts {
    std::string message; // also the notice's name for a screen reader
    std::string wait;
    std::string leave;
};
UnresponsivePageTexts unresponsive_page_texts(std::string_view document, const base::Origin& dashboard);

} // namespace shell
