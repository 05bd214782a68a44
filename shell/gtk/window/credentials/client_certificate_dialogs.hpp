// A site that asks who the user is: the certificates that fit, from the desktop's PKCS#11 tokens
// (shell/gtk/profile/certificates/token_certificates.hpp), offered in a picker of the shell's naming the site and each
// certificate, with Cancel; the token's PIN asked in a dialog of the shell's when the token needs one
// (never kept or written anywhere; a wrong one asked again, with the tries left where the token tells).
// The certificate chosen for a host is used again for it until the program ends. When none is given,
// the page that failed says a certificate was asked for.
#pragma once

#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void answer_certificate_requests(WebKitWebView* web_view);

// Whether the view's last request for a certificate from `host` was given none; asked once, when the
// load that followed it fails.
bool certificate_refused(WebKitWebView* web_view, std::string_view host);

} // namespace shell::gtk
