// The user's certificates a site may be given when it asks who the user is (a smart card's, the
// desktop's keyring's): which of them fit the request, how the picker words each, and the words of the
// question for a token's PIN. The Linux client reads the certificates from the PKCS#11 modules the
// desktop configures; the Windows runtime has its own picker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct ClientCertificate {
    std::string certificate_uri;           // PKCS#11 address of the certificate object
    std::string key_uri;                   // and of its private key
    std::string token;                     // the label of the token (card) holding it
    std::string subject;                   // the subject's common name, else its whole name
    std::string issuer;                    // the issuer's common name, else its whole name
    std::string issuer_name_der;           // the issuer's name as DER, to match the authorities a server names
    std::int64_t expires = 0;              // seconds since 1970, UTC
    bool authority = false;                // a certification authority's certificate (a trust store's), no user's
    bool for_client_authentication = true; // its key purposes, where it lists any, include client login
};

// The certificates to offer, in their order: the users' (no authority's) that may serve to log in, and,
// where the server names the authorities it accepts (`accepted_issuers`, DER names), those issued by one.
std::vector<ClientCertificate> certificates_that_fit(const std::vector<ClientCertificate>& certificates,
                                                     const std::vector<std::string>& accepted_issuers);

// The address of the private key beside a certificate's address: the same token and id, of the
// private-key type; the certificate's label is left out, which a key need not share.
std::string private_key_uri(std::string_view certificate_uri);

// "2027-01-14", in UTC.
std::string certificate_date(std::int64_t seconds);

// The picker's words: the question naming the site, and one line for each certificate.
std::string certificate_question(std::string_view host);
std::string certificate_line(const ClientCertificate& certificate);

// What the token said about the PIN asked for: it is asked again after a wrong one, and where the token
// says so, few tries are left or this is the last before it locks.
struct PinQuestion {
    bool again = false;
    bool few_tries_left = false;
    bool final_try = false;
};

// The PIN dialog's text for the token labelled `token`: "Enter the PIN of “Korvelle Card”.", after
// a wrong one "The PIN was not accepted. …", with the tries left where the token tells.
std::string pin_question(std::string_view token, PinQuestion question);

} // namespace shell
