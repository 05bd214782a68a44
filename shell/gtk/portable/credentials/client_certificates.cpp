#include "shell/gtk/portable/credentials/client_certificates.hpp"

#include "shell/desktop/ui_text.hpp"

#include <algorithm>
#include <cstdio>

namespace shell {

std::vector<ClientCertificate> certificates_that_fit(const std::vector<ClientCertificate>& certificates,
                                                     const std::vector<std::string>& accepted_issuers)
{
    std::vector<ClientCertificate> fit;
    for (const ClientCertificate& certificate : certificates) {
        if (certificate.authority || !certificate.for_client_authentication)
            continue;
        if (!accepted_issuers.empty() && std::find(accepted_issuers.begin(), accepted_issuers.end(),
                                                   certificate.issuer_name_der) == accepted_issuers.end())
            continue;
        fit.push_back(certificate);
    }
    return fit;
}

std::string private_key_uri(std::string_view certificate_uri)
{
    constexpr std::string_view scheme = "pkcs11:";
    if (certificate_uri.substr(0, scheme.size()) != scheme)
        return {};
    std::string_view rest = certificate_uri.substr(scheme.size());
    // Query attributes (after "?": a PIN source, a module name) stay as they are.
    std::string_view query;
    if (auto at = rest.find('?'); at != std::string_view::npos) {
        query = rest.substr(at);
        rest = rest.substr(0, at);
    }
    std::string key(scheme);
    bool first = true;
    while (!rest.empty()) {
        auto end = rest.find(';');
        std::string_view attribute = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string_view name = attribute.substr(0, attribute.find('='));
        if (name == "type" || name == "object" || attribute.empty())
            continue;
        key += first ? "" : ";";
        key += attribute;
        first = false;
    }
    key += first ? "type=private" : ";type=private";
    key += query;
    return key;
}

std::string certificate_date(std::int64_t seconds)
{
    // Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
    std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto day_of_era = static_cast<unsigned>(days - era * 146097);
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    unsigned month_index = (5 * day_of_year + 2) / 153;
    unsigned day = day_of_year - (153 * month_index + 2) / 5 + 1;
    unsigned month = month_index < 10 ? month_index + 3 : month_index - 9;
    if (month <= 2)
        ++year;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
    return text;
}

std::string certificate_question(std::string_view host)
{
    // TRANSLATORS: The certificate picker's question; %s is a host name such as app.korvelle.com. A list
    // of the user's certificates follows, with the buttons "Cancel" and "Use Certificate".
    return fill_in(ui_text("The server \u201C%s\u201D asks for a certificate to prove who you are. "
                           "Choose one of yours:"),
                   host);
}

std::string certificate_line(const ClientCertificate& certificate)
{
    // TRANSLATORS: Under a certificate's name in the picker; %s is the name of who issued it.
    std::string issued = fill_in(ui_text("Issued by %s"), certificate.issuer);
    // TRANSLATORS: After "Issued by …"; %s is a date, such as 2027-01-14.
    std::string expires = fill_in(ui_text("expires %s"), certificate_date(certificate.expires));
    return certificate.subject + "\n" + issued + ", " + expires;
}

std::string pin_question(std::string_view token, PinQuestion question)
{
    // TRANSLATORS: The PIN dialog's text; %s is the label of the smart card or token, such as
    // "Korvelle Card"; use your language's quotation marks.
    std::string text = fill_in(ui_text("Enter the PIN of \u201C%s\u201D."), token);
    if (question.again)
        // TRANSLATORS: Before "Enter the PIN of …" when the PIN given before was wrong.
        text = std::string(ui_text("The PIN was not accepted.")) + " " + text;
    if (question.final_try)
        // TRANSLATORS: After the PIN question, when the card says one more wrong PIN locks it.
        text += std::string(" ") + ui_text("This is the last try before the card locks.");
    else if (question.few_tries_left)
        // TRANSLATORS: After the PIN question, when the card says few tries are left before it locks.
        text += std::string(" ") + ui_text("Few tries are left before the card locks.");
    return text;
}

} // namespace shell
