/*
 * These tests cover picking a user's certificate for a server login, from the filter over the
 * certificates on the tokens to the words of the dialogs. Certificates are built in memory, so no
 * token or card is needed. The filter is checked by comparing subjects in order, the key lookup by
 * comparing URI strings, and the dialog texts by exact wording, so changing a word or the order of
 * the offered certificates fails here.
 */
#include "shell/gtk/portable/credentials/client_certificates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::ClientCertificate;

// The defaults describe a certificate that may be offered, so a case spells out a flag only where
// it should rule the certificate out. The issuer's display name and the expiry keep their initial
// values; a test that prints them sets them itself.
ClientCertificate certificate(std::string subject, std::string issuer_der, bool authority = false,
                              bool for_login = true)
{
    ClientCertificate one;
    one.subject = std::move(subject);
    one.issuer_name_der = std::move(issuer_der);
    one.authority = authority;
    one.for_client_authentication = for_login;
    return one;
}

std::vector<std::string> subjects(const std::vector<ClientCertificate>& certificates)
{
    std::vector<std::string> names;
    for (const auto& one : certificates)
        names.push_back(one.subject);
    return names;
}

TEST(ClientCertificates, TheUsersCertificatesFromTheAuthoritiesTheServerNames)
{
    // The root and the mail certificate each break just one condition, so either check going
    // missing shows up as an extra subject.
    const std::vector<ClientCertificate> on_tokens = {
        certificate("Staff Member", "staff-ca"),
        certificate("Root of a trust store", "root", true),    // an authority's: never a user's
        certificate("Mail signing", "staff-ca", false, false), // its key purposes leave out logins
        certificate("Other Company", "other-ca"),
        certificate("Staff Member, second card", "staff-ca"),
    };
    struct Case {
        std::vector<std::string> accepted;
        std::vector<std::string> offered;
    };
    // The result keeps the order of the tokens, not of the server's list: accepting other-ca
    // before staff-ca still offers "Staff Member" first. Naming "root" offers nothing although an
    // issuer matches, because the authority flag rules that certificate out.
    const Case cases[] = {
        {{}, {"Staff Member", "Other Company", "Staff Member, second card"}}, // the server names none
        {{"staff-ca"}, {"Staff Member", "Staff Member, second card"}},
        {{"other-ca", "staff-ca"}, {"Staff Member", "Other Company", "Staff Member, second card"}},
        {{"root"}, {}},
        {{"unknown-ca"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subjects(shell::certificates_that_fit(on_tokens, c.accepted)), c.offered)
            << (c.accepted.empty() ? "" : c.accepted.front());
}

TEST(ClientCertificates, TheKeyIsFoundBesideItsCertificate)
{
    // The type and object attributes go wherever they stand, and type=private is put at the end of
    // the path, before any "?" query. So "token=Card;type=cert;id=%02" becomes
    // "token=Card;id=%02;type=private", with the id still percent-encoded. A URI of another scheme
    // gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"pkcs11:model=SoftHSM%20v2;manufacturer=SoftHSM%20project;serial=db9a;token=Card;id=%01;"
         "object=Staff%20Member;type=cert",
         "pkcs11:model=SoftHSM%20v2;manufacturer=SoftHSM%20project;serial=db9a;token=Card;id=%01;type=private"},
        {"pkcs11:token=Card;type=cert;id=%02", "pkcs11:token=Card;id=%02;type=private"},
        {"pkcs11:token=Card;id=%03;type=cert?module-name=opensc",
         "pkcs11:token=Card;id=%03;type=private?module-name=opensc"},
        {"pkcs11:", "pkcs11:type=private"},
        {"file:///home/user/key.pem", ""},
    };
    for (const auto& [certificate_uri, key_uri] : cases)
        EXPECT_EQ(shell::private_key_uri(certificate_uri), key_uri) << certificate_uri;
}

TEST(ClientCertificates, ThePickerAndThePinDialogSayWhatTheyAskFor)
{
    // Seconds since 1970 in UTC. The values reach a leap day in a century year, a day before the
    // epoch, and the last second of 2099, where rounding up would give 2100-01-01.
    const std::pair<long long, const char*> dates[] = {{0, "1970-01-01"},
                                                       {951782400, "2000-02-29"},
                                                       {1799884800, "2027-01-14"},
                                                       {-86400, "1969-12-31"},
                                                       {4102444799, "2099-12-31"}};
    for (const auto& [seconds, date] : dates)
        EXPECT_EQ(shell::certificate_date(seconds), date) << seconds;

    ClientCertificate staff = certificate("Staff Member", "staff-ca");
    staff.issuer = "Korvelle Staff CA";
    staff.expires = 1799884800;
    EXPECT_EQ(shell::certificate_line(staff), "Staff Member\nIssued by Korvelle Staff CA, expires 2027-01-14");
    EXPECT_EQ(shell::certificate_question("app.korvelle.com"),
              "The server \u201Capp.korvelle.com\u201D asks for a certificate to prove who you are. Choose one of "
              "yours:");

    struct Case {
        shell::PinQuestion question;
        const char* text;
    };
    // The flags are, in order, a refused PIN, few tries left and the last try. The last try's
    // warning replaces the one about few tries, and it appears even when no PIN was refused
    // before.
    const Case cases[] = {
        {{}, "Enter the PIN of \u201CKorvelle Card\u201D."},
        {{true, false, false}, "The PIN was not accepted. Enter the PIN of \u201CKorvelle Card\u201D."},
        {{true, true, false},
         "The PIN was not accepted. Enter the PIN of \u201CKorvelle Card\u201D. Few tries are left before the card "
         "locks."},
        {{true, true, true},
         "The PIN was not accepted. Enter the PIN of \u201CKorvelle Card\u201D. This is the last try before the "
         "card locks."},
        {{false, false, true},
         "Enter the PIN of \u201CKorvelle Card\u201D. This is the last try before the card locks."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::pin_question("Korvelle Card", c.question), c.text);
}

} // namespace
