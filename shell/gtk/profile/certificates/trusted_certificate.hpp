// Test builds only: a certificate the web engine trusts for the local test server's hosts. Product
// builds link an empty list and trust nothing beyond the system's authorities.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell::gtk {

void trust_test_certificate(WebKitWebContext* context);

} // namespace shell::gtk
