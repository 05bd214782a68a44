/*
 * Keeps the users' answers to site permission questions with the web context and in a JSON file in
 * the profile folder. keep_site_permissions() loads the file, attaches the store to the context
 * and hands the notification answers to the engine; kept_site_permissions() finds the same store
 * again later. A changed answer reaches the disk only through save().
 */
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"

#include "shell/gtk/portable/profile/profile_file.hpp"
#include "shell/gtk/system/object_state.hpp"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace shell::gtk {

namespace {

constexpr const char* store_key = "shell-site-permissions";
constexpr const char* file_name = "site-permissions.json";

// Prepending avoids walking the list for each origin, and the reversal restores the order: A, B is
// built as B, A and returned as A, B. The caller owns the list and its origins.
GList* security_origins(const std::vector<std::string>& origins)
{
    GList* list = nullptr;
    for (const auto& origin : origins)
        list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
    return g_list_reverse(list);
}

void on_initialize_notification_permissions(WebKitWebContext* context, KeptSitePermissions* kept)
{
    GList* allowed = security_origins(kept->answers.origins(SitePermission::notifications, PermissionAnswer::allow));
    GList* blocked = security_origins(kept->answers.origins(SitePermission::notifications, PermissionAnswer::block));
    webkit_web_context_initialize_notification_permissions(context, allowed, blocked);
    // The engine does not take over the lists, so they and their origins are released here.
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(blocked, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

} // namespace

void KeptSitePermissions::save() const
{
    // An empty folder means there is no profile on disk: the answers then last only as long as
    // this object.
    if (folder.empty())
        return;
    std::string path = folder + "/" + file_name;
    std::string text = answers.serialize();
    GError* error = nullptr;
    // Written whole to a new file which then takes the old one's place: a crash leaves one or the other.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 ||
        !g_file_set_contents_full(path.c_str(), text.c_str(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        // A failure is reported and the answers in memory stay in use. When the folder cannot be
        // made, the write is never tried and error is still null, hence the fixed text.
        std::fprintf(stderr, "the permission answers could not be kept in %s: %s\n", path.c_str(),
                     error ? error->message : "the folder cannot be made");
        if (error)
            g_error_free(error);
    }
}

void keep_site_permissions(WebKitWebContext* context, const std::string& profile_folder)
{
    auto* kept = new KeptSitePermissions{profile_folder, {}};
    if (!profile_folder.empty()) {
        // A file that cannot be read (none yet, a link, a FIFO, a huge one) counts as empty; the next
        // answer replaces it.
        if (auto text = read_profile_file(std::filesystem::path(profile_folder) / file_name))
            kept->answers = SitePermissions::parse(*text);
    }
    attach_state(context, store_key, kept);
    // Called directly once so that the engine has the loaded answers from the start; the signal
    // handler reads the store afresh each time the engine asks, so it passes on answers changed
    // since. It holds the raw pointer, so the store must outlive the connection.
    on_initialize_notification_permissions(context, kept);
    g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_notification_permissions),
                     kept);
}

KeptSitePermissions* kept_site_permissions(WebKitWebContext* context)
{
    return attached_state<KeptSitePermissions>(context, store_key);
}

} // namespace shell::gtk
