// What the user answered sites' permission requests, kept for the profile in site-permissions.json in
// its folder and attached to the profile's web context, which every web view of the profile shares.
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace shell::gtk {

// The answers of one profile, and the folder of the file they are kept in (empty: answers then last
// the run).
struct KeptSitePermissions {
    std::string folder;
    SitePermissions answers;

    // Writes the file anew; a failure is reported on standard error and the answers stay for the run.
    void save() const;
};

// Reads the answers kept in `profile_folder` (none when it is empty), attaches them to `context` and
// tells the engine the notification ones.
void keep_site_permissions(WebKitWebContext* context, const std::string& profile_folder);

// The answers attached to `context`; null for a context keep_site_permissions() was not given.
KeptSitePermissions* kept_site_permissions(WebKitWebContext* context);

} // namespace shell::gtk
