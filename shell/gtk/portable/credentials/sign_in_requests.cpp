/*
 * Weighs a sign-in request against the waiting document loads, the page's origin and earlier
 * refusals. An ask sets open_, and closed() clears it. Without that call, every later request is
 * refused.
 */
#include "shell/gtk/portable/credentials/sign_in_requests.hpp"

#include <algorithm>
#include <utility>

namespace shell {

SignInRequests::Key SignInRequests::key_of(const SignInRequest& request)
{
    return {request.for_proxy, request.origin, request.realm};
}

void SignInRequests::document_load(std::string origin)
{
    // A page that adds frames without end, none answered, keeps the last ones only.
    if (waiting_.size() >= waiting_limit)
        waiting_.erase(waiting_.begin());
    waiting_.push_back(std::move(origin));
}

void SignInRequests::document_response(std::string_view origin)
{
    // Takes out one entry only: two frames loading the same origin wait separately.
    if (auto found = std::find(waiting_.begin(), waiting_.end(), origin); found != waiting_.end())
        waiting_.erase(found);
}

SignInAnswer SignInRequests::request(const SignInRequest& request, std::chrono::milliseconds now)
{
    if (open_)
        return SignInAnswer::refuse;
    bool document = std::find(waiting_.begin(), waiting_.end(), request.origin) != waiting_.end();
    bool own = !page_origin_.empty() && request.origin == page_origin_;
    if (!request.for_proxy && !document && !own)
        return SignInAnswer::refuse;
    Key key = key_of(request);
    int& asked = asked_[key];
    if (request.retry) {
        // With tries at 3, the first request and two retries ask; the third retry is refused and
        // starts the quiet time.
        if (asked >= tries) {
            refused_at_[key] = now;
            return SignInAnswer::refuse;
        }
    } else {
        // A refusal here leaves refused_at_ as it is, so asking again does not prolong the quiet
        // time.
        if (auto refused = refused_at_.find(key); refused != refused_at_.end() && now - refused->second < quiet)
            return SignInAnswer::refuse;
        asked = 0;
    }
    ++asked;
    open_ = true;
    return SignInAnswer::ask;
}

void SignInRequests::closed(const SignInRequest& request, bool given, std::chrono::milliseconds now)
{
    open_ = false;
    if (!given)
        refused_at_[key_of(request)] = now;
}

} // namespace shell
