/*
 * Leaves the context as it is, adding no trusted certificate.
 */
#include "shell/gtk/profile/trusted_certificate.hpp"

namespace shell::gtk {

void trust_test_certificate(WebKitWebContext*) {}

} // namespace shell::gtk
