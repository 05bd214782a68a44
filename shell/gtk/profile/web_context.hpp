// The web context of a profile folder: where the engine keeps the profile's data, cache and cookies, and
// what every web view on that profile shares (languages, kept site-permission answers, spell checking,
// the sandbox, the trusted test certificate), and what the window scope serves its views through it.
#pragma once

#include <functional>
#include <map>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell {
class App;
}

namespace shell::gtk {

// One web context per profile folder, made when a web view first asks for it and shared by every web view
// that uses the folder; released with this.
class WebContexts {
public:
    // What the windows' views need of every context, set up once per context after the profile's own
    // parts (the shell's schemes, the question before downloads no user action started).
    using ViewServices = std::function<void(WebKitWebContext*, const App&)>;

    explicit WebContexts(ViewServices for_views);
    WebContexts(const WebContexts&) = delete;
    WebContexts& operator=(const WebContexts&) = delete;
    ~WebContexts();

    // An empty folder (none could be determined) gives the engine's default profile.
    WebKitWebContext* for_profile(const std::string& profile_folder, const App& app);

private:
    ViewServices for_views_;
    std::map<std::string, WebKitWebContext*> contexts_;
};

} // namespace shell::gtk
