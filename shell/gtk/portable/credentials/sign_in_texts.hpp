// The words of the shell's dialog for a site's or a proxy's sign-in (a name and password the server
// asks for itself, HTTP Basic, Digest or NTLM), in the user's language. The dialog names the server
// that asks, as the engine gives it, and says whether the connection to it is secure; the realm is the
// server's own text and is shown as its words, never as who asks.
#pragma once

#include <string>
#include <string_view>

namespace shell {

struct SignInQuestion {
    std::string_view server; // who asks, as site_name() gives it ("intranet.example:8443")
    std::string_view realm;  // the server's words; "" when it gave none
    bool secure = false;     // over https
    bool proxy = false;
    bool again = false; // the name and password given before were refused
};

struct SignInTexts {
    std::string title;
    std::string question;   // who asks, and "not accepted" first when asked again
    std::string connection; // whether the name and password travel encrypted
    std::string realm;      // "" when the server gave none
    std::string user_name;  // the entries' labels, with their mnemonics
    std::string password;
    std::string cancel;
    std::string sign_in;
};

// The realm as shown: at most this many characters of it, the rest cut with an ellipsis.
inline constexpr std::size_t sign_in_realm_limit = 100;

SignInTexts sign_in_texts(const SignInQuestion& question);

} // namespace shell
