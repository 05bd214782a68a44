// The permission requests of one web view waiting for the user: one prompt at a time, in the order the
// requests came. A request the kept answers already decide is settled without a prompt, so an answer
// remembered for a site and kind settles every request of that site and kind waiting behind it.
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// What a request asks for. A screen share is asked about each time and not remembered.
struct PermissionWish {
    std::vector<SitePermission> kinds;
    bool remembered = true;
    // The prompt's question where the kinds alone do not say it all (the program a link would open);
    // empty: permission_question() of the kinds.
    std::string question = {};
    // For external_programs: the scheme of the link, the program the answer is kept for.
    std::string program = {};
};

// `Request` is the backend's handle of a request, which the queue only holds and hands back.
template <typename Request>
class PermissionPromptQueue {
public:
    struct Waiting {
        Request request;
        std::string origin;
        PermissionWish wish;
    };
    struct Settled {
        Request request;
        bool allow;
    };
    struct Answered {
        // In the order they are to be settled: the answered request, then those its answer decides.
        std::vector<Settled> settled;
        // The answer went into the kept answers, which are to be saved.
        bool kept_changed = false;
    };

    void add(Request request, std::string origin, PermissionWish wish)
    {
        waiting_.push_back(Waiting{std::move(request), std::move(origin), std::move(wish)});
    }

    // The request the prompt shows; none while no prompt is up.
    const Waiting* shown() const { return shown_ ? &*shown_ : nullptr; }

    // Unless a prompt is shown already: settles, in order, the waiting requests that `kept` decides
    // (none decides without it), and shows the first that needs the user's answer.
    std::vector<Settled> advance(const SitePermissions* kept)
    {
        std::vector<Settled> settled;
        if (shown_)
            return settled;
        while (!shown_ && !waiting_.empty()) {
            Waiting next = std::move(waiting_.front());
            waiting_.pop_front();
            auto decision = next.wish.remembered && kept ? kept->decide(next.origin, next.wish.kinds, next.wish.program)
                                                         : PermissionDecision::ask;
            if (decision == PermissionDecision::ask)
                shown_ = std::move(next);
            else
                settled.push_back(Settled{std::move(next.request), decision == PermissionDecision::allow});
        }
        return settled;
    }

    // The user's answer to the shown prompt; none when the prompt was closed, which blocks this time
    // only. A given answer to a remembered wish goes into `kept` for each of its kinds. Then advances.
    Answered answer(std::optional<PermissionAnswer> given, SitePermissions* kept)
    {
        Answered answered;
        if (!shown_)
            return answered;
        Waiting asked = std::move(*shown_);
        shown_.reset();
        if (given && asked.wish.remembered && kept) {
            for (SitePermission kind : asked.wish.kinds)
                kept->remember(asked.origin, kind, *given, asked.wish.program);
            answered.kept_changed = true;
        }
        answered.settled.push_back(Settled{std::move(asked.request), given == PermissionAnswer::allow});
        for (auto& next : advance(kept))
            answered.settled.push_back(std::move(next));
        return answered;
    }

    // Refuses everything unanswered, the shown request first; no prompt is shown after.
    std::vector<Settled> refuse_all()
    {
        std::vector<Settled> settled;
        if (shown_)
            settled.push_back(Settled{std::move(shown_->request), false});
        shown_.reset();
        while (!waiting_.empty()) {
            settled.push_back(Settled{std::move(waiting_.front().request), false});
            waiting_.pop_front();
        }
        return settled;
    }

private:
    std::deque<Waiting> waiting_;
    std::optional<Waiting> shown_;
};

} // namespace shell
