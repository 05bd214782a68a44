// The shell's own address schemes on WebKitGTK: the command bridge's host and the host of the content
// the shell holds itself. Served by the shell, so no request to them can reach the network.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {
class App;
}

namespace shell::gtk {

void register_shell_schemes(WebKitWebContext* context, const App& app);

} // namespace shell::gtk
