// Which certification authorities a server accepts client certificates from: the names it sends when it
// asks for one. The web engine does not pass them on, so a handshake of the shell's own asks the server
// (through the desktop's proxy, as the engine goes) and sends nothing: no certificate, no request.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shell::gtk {

// Calls `done` once, on the main loop, with the DER names the server at `host`:`port` gives; none when it
// names none, or cannot be reached.
void learn_accepted_authorities(const std::string& host, unsigned port,
                                std::function<void(std::vector<std::string>)> done);

} // namespace shell::gtk
