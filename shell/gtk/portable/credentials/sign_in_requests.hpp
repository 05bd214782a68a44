// Which of the engine's requests for a name and password (HTTP sign-in: Basic, Digest, NTLM) are put to
// the user, in the shell's dialog, and which are answered with none at once.
//
// The engine says who asks (the server's scheme, host and port, its realm, whether it is a proxy and
// whether the name and password given before were refused) but not what for: an image or a script
// asks as a page does. The engine itself lets no subresource ask that is of another origin than the
// document loading it; what the shell sees besides is every load of a document, in the window or in a
// frame, as the navigation it decides on, and the response that ends its wait. A server that asks while
// a document load to its origin waits for its response is asked about, and so is the page in the window
// asking for its own subresources (its fetches, say). Anything else that asks is a subresource of a
// frame or of another site (an image, a script) and gets no dialog: a page cannot bring up password
// questions of a site it merely embeds something from. A proxy asks on the way to any address and is
// asked about whatever loads.
//
// A site cannot hold the user in its questions: one dialog at a time (what asks meanwhile gets none); a
// name and password refused again and again are asked for at most `tries` times in a row; and after
// the user cancels, or the tries are spent, what the same server and realm ask again soon gets none.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace shell {

struct SignInRequest {
    std::string origin; // of the server that asks, serialized ("https://intranet.example:8443")
    std::string realm;  // the server's own words, outside text
    bool for_proxy = false;
    bool retry = false; // the name and password given before were refused
};

enum class SignInAnswer { ask, refuse };

class SignInRequests {
public:
    // Dialogs for one server and realm in a row: the first and the retries after a refused password.
    static constexpr int tries = 3;
    // After a cancel, how long the same server and realm get no dialog.
    static constexpr std::chrono::milliseconds quiet{5000};
    // Document loads waiting at once, at most: more than any page has frames loading.
    static constexpr std::size_t waiting_limit = 256;

    // A document or frame load to `origin` was let through; it waits until its response.
    void document_load(std::string origin);
    // The response of a document load to `origin` arrived.
    void document_response(std::string_view origin);
    // The window's page finished loading, its frames with it: no document load waits any longer.
    void page_loaded() { waiting_.clear(); }
    // The window now shows a document of `origin` ("" for one without an origin).
    void page_committed(std::string origin) { page_origin_ = std::move(origin); }

    // What to do with `request`, at `now` (any steady clock). An ask opens the one dialog.
    SignInAnswer request(const SignInRequest& request, std::chrono::milliseconds now);
    // The dialog for `request` closed at `now`: with a name and password given (`given`), or cancelled.
    void closed(const SignInRequest& request, bool given, std::chrono::milliseconds now);

private:
    using Key = std::tuple<bool, std::string, std::string>; // proxy, origin, realm
    static Key key_of(const SignInRequest& request);

    std::vector<std::string> waiting_; // origins of the document loads waiting for their response
    std::string page_origin_;
    std::map<Key, int> asked_; // dialogs in a row for each server and realm
    std::map<Key, std::chrono::milliseconds> refused_at_;
    bool open_ = false;
};

} // namespace shell
