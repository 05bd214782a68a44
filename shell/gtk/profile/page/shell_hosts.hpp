// The shell's own hosts on WebKitGTK, as address schemes of their own: the command bridge's host and
// the host of the content the shell holds itself. Served by the shell for every web view of the web
// context, so no request to them can reach the network.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {
class App;
}

namespace shell::gtk {

void serve_shell_hosts(WebKitWebContext* context, const App& app);

} // namespace shell::gtk
