// The certificates on the PKCS#11 tokens the desktop configures through p11-kit (smart cards, the
// desktop's keyring), read with GnuTLS, which loads p11-kit's modules.
#pragma once

#include "shell/gtk/portable/credentials/client_certificates.hpp"

#include <vector>

namespace shell::gtk {

// Every certificate object on every token, readable without a PIN; none when there are none, or no
// modules.
std::vector<ClientCertificate> token_certificates();

} // namespace shell::gtk
