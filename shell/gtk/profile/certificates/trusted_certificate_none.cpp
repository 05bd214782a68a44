/*
 * Adds no certificate: the web context is left as it is.
 */
#include "shell/gtk/profile/certificates/trusted_certificate.hpp"

namespace shell::gtk {

void trust_test_certificate(WebKitWebContext*) {}

} // namespace shell::gtk
