#include "shell/gtk/portable/credentials/sign_in_texts.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

namespace {

// The realm on one line, at most sign_in_realm_limit characters of it (`realm` is valid UTF-8): a
// server's realm is as long as it likes and may break lines to push the dialog's own words away.
std::string shown_realm(std::string_view realm)
{
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < realm.size(); ++i) {
        auto byte = static_cast<unsigned char>(realm[i]);
        bool starts_character = (byte & 0xC0) != 0x80;
        if (starts_character && ++characters > sign_in_realm_limit) {
            shown += "\u2026";
            break;
        }
        shown += byte < 0x20 || byte == 0x7F ? ' ' : realm[i];
    }
    return shown;
}

} // namespace

SignInTexts sign_in_texts(const SignInQuestion& question)
{
    SignInTexts texts;
    // TRANSLATORS: The title of the dialog in which a site or a proxy asks for a name and password.
    texts.title = ui_text("Sign In");
    if (question.proxy)
        // TRANSLATORS: The sign-in dialog's question when a proxy asks; %s is its host name, such as
        // proxy.example.com:3128. Use your language's quotation marks.
        texts.question = fill_in(ui_text("The proxy \u201C%s\u201D asks for your name and password."), question.server);
    else
        // TRANSLATORS: The sign-in dialog's question; %s is the host name of the site that asks, such as
        // intranet.example.com, which may be a part of the page other than the page itself.
        texts.question = fill_in(ui_text("The site \u201C%s\u201D asks for your name and password."), question.server);
    if (question.again)
        // TRANSLATORS: Before the sign-in dialog's question when the name and password given before were
        // refused.
        texts.question = std::string(ui_text("The name or password was not accepted.")) + " " + texts.question;
    texts.connection = question.secure
                           // TRANSLATORS: Below the sign-in dialog's question, for a site reached over https.
                           ? ui_text("The connection to it is secure.")
                           // TRANSLATORS: Below the sign-in dialog's question, for a site reached over plain
                           // http: whoever is on the way can read what the user types.
                           : ui_text("The connection to it is not secure: others on the network can read the "
                                     "name and password.");
    if (!question.realm.empty())
        // TRANSLATORS: Below the sign-in dialog's question; %s is the text the server sends with its question
        // (its "realm"), which says anything the server likes. Use your language's quotation marks.
        texts.realm = fill_in(ui_text("The server\u2019s own words: \u201C%s\u201D"), shown_realm(question.realm));
    // TRANSLATORS: The label of the sign-in dialog's name entry; the underscore marks its Alt+key.
    texts.user_name = ui_text("_User name");
    // TRANSLATORS: The label of the sign-in dialog's password entry; the underscore marks its Alt+key.
    texts.password = ui_text("_Password");
    // TRANSLATORS: The sign-in dialog's button that gives no name and password.
    texts.cancel = ui_text("Cancel");
    // TRANSLATORS: The sign-in dialog's button that gives the name and password to the site.
    texts.sign_in = ui_text("Sign In");
    return texts;
}

} // namespace shell
