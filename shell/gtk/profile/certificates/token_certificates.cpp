/*
 * Turns the certificate objects found on PKCS#11 tokens into plain ClientCertificate records.
 * token_certificates() drives the work: it asks GnuTLS for the objects, parses them one at a time,
 * fills a record with the help of the small readers before it, and frees the GnuTLS handles as it
 * goes. An object that cannot be parsed is left out without stopping the rest.
 */
#include "shell/gtk/profile/certificates/token_certificates.hpp"

#include <gnutls/gnutls.h>
#include <gnutls/pkcs11.h>
#include <gnutls/x509.h>

#include <cstring>
#include <string>

namespace shell::gtk {

namespace {

// A name's common name, else the whole name. `by_oid` is the subject's or the issuer's look-up.
template <typename ByOid, typename Whole>
std::string readable_name(gnutls_x509_crt_t certificate, ByOid by_oid, Whole whole)
{
    // A common name too long for this buffer makes the look-up fail, just as a missing one does,
    // and the whole name is then used.
    char buffer[1024];
    size_t size = sizeof buffer;
    if (by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, 0, buffer, &size) == GNUTLS_E_SUCCESS)
        return std::string(buffer, strnlen(buffer, size));
    gnutls_datum_t name{};
    if (whole(certificate, &name, 0) != GNUTLS_E_SUCCESS)
        return {};
    std::string text(reinterpret_cast<const char*>(name.data), name.size);
    gnutls_free(name.data);
    return text;
}

bool for_client_authentication(gnutls_x509_crt_t certificate)
{
    bool listed_any = false;
    // Purposes are read by index until a look-up fails, which is how the end of the list shows. A
    // certificate that lists none is unrestricted and passes. So no purposes gives true, server
    // authentication alone gives false, and e-mail protection followed by client authentication
    // gives true at index 1.
    for (unsigned index = 0;; ++index) {
        char oid[128];
        size_t size = sizeof oid;
        if (gnutls_x509_crt_get_key_purpose_oid(certificate, index, oid, &size, nullptr) != GNUTLS_E_SUCCESS)
            break;
        listed_any = true;
        if (std::strcmp(oid, GNUTLS_KP_TLS_WWW_CLIENT) == 0 || std::strcmp(oid, GNUTLS_KP_ANY) == 0)
            return true;
    }
    return !listed_any;
}

std::string token_label(gnutls_pkcs11_obj_t object)
{
    char label[256];
    size_t size = sizeof label;
    if (gnutls_pkcs11_obj_get_info(object, GNUTLS_PKCS11_OBJ_TOKEN_LABEL, label, &size) != GNUTLS_E_SUCCESS)
        return {};
    return std::string(label, strnlen(label, sizeof label));
}

} // namespace

std::vector<ClientCertificate> token_certificates()
{
    std::vector<ClientCertificate> found;
    gnutls_pkcs11_obj_t* objects = nullptr;
    unsigned count = 0;
    if (gnutls_pkcs11_obj_list_import_url4(&objects, &count, "pkcs11:", GNUTLS_PKCS11_OBJ_FLAG_CRT) != GNUTLS_E_SUCCESS)
        return found;
    for (unsigned index = 0; index < count; ++index) {
        gnutls_pkcs11_obj_t object = objects[index];
        gnutls_x509_crt_t certificate = nullptr;
        char* url = nullptr;
        // The chain stops at the first failure, but the clean-up after it runs either way, which
        // is why both pointers start as null.
        if (gnutls_x509_crt_init(&certificate) == GNUTLS_E_SUCCESS &&
            gnutls_x509_crt_import_pkcs11(certificate, object) == GNUTLS_E_SUCCESS &&
            gnutls_pkcs11_obj_export_url(object, GNUTLS_PKCS11_URL_GENERIC, &url) == GNUTLS_E_SUCCESS) {
            ClientCertificate one;
            one.certificate_uri = url;
            one.key_uri = private_key_uri(one.certificate_uri);
            one.token = token_label(object);
            one.subject = readable_name(certificate, gnutls_x509_crt_get_dn_by_oid, gnutls_x509_crt_get_dn3);
            one.issuer =
                readable_name(certificate, gnutls_x509_crt_get_issuer_dn_by_oid, gnutls_x509_crt_get_issuer_dn3);
            // Kept beside the readable issuer because the DER form is exact; it stays empty when
            // it cannot be read.
            gnutls_datum_t issuer{};
            if (gnutls_x509_crt_get_raw_issuer_dn(certificate, &issuer) == GNUTLS_E_SUCCESS) {
                one.issuer_name_der.assign(reinterpret_cast<const char*>(issuer.data), issuer.size);
                gnutls_free(issuer.data);
            }
            one.expires = gnutls_x509_crt_get_expiration_time(certificate);
            unsigned authority = 0;
            // A negative result, as for a certificate without basic constraints, counts as no
            // authority.
            one.authority =
                gnutls_x509_crt_get_basic_constraints(certificate, nullptr, &authority, nullptr) >= 0 && authority != 0;
            one.for_client_authentication = for_client_authentication(certificate);
            found.push_back(std::move(one));
        }
        gnutls_free(url);
        if (certificate)
            gnutls_x509_crt_deinit(certificate);
        gnutls_pkcs11_obj_deinit(object);
    }
    // The loop has released the objects themselves; this frees the array that held them.
    gnutls_free(objects);
    return found;
}

} // namespace shell::gtk
