/*
 * Builds the engine's web context for a profile folder on the first request and returns the same
 * one from then on. A new context gets its storage first, then what the profile's views share,
 * then the services the windows supply, and only then goes into the map. The map's references are
 * dropped in the destructor.
 */
#include "shell/gtk/profile/web_context.hpp"

#include "shell/gtk/profile/certificates/trusted_certificate.hpp"
#include "shell/gtk/profile/languages/page_languages.hpp"
#include "shell/gtk/profile/languages/spell_checking.hpp"
#include "shell/gtk/profile/permissions/kept_site_permissions.hpp"
#include "shell/gtk/profile/private_profile.hpp"

#include <webkit2/webkit2.h>

#include <utility>

namespace shell::gtk {

WebContexts::WebContexts(ViewServices for_views) : for_views_(std::move(for_views)) {}

WebContexts::~WebContexts()
{
    // The map holds the reference that creation returned; callers of for_profile() get a borrowed
    // pointer.
    for (auto& [folder, context] : contexts_)
        g_object_unref(context);
}

// `app` matters only on the first call for a folder: later calls return before it is used.
WebKitWebContext* WebContexts::for_profile(const std::string& profile_folder, const App& app)
{
    if (auto found = contexts_.find(profile_folder); found != contexts_.end())
        return found->second;

    WebKitWebContext* context = nullptr;
    if (profile_folder.empty()) {
        // No folder could be determined: the engine's default profile applies.
        context = webkit_web_context_new();
    } else {
        std::string cache = profile_folder + "/cache";
        // Made private when the backend started.
        std::string cookies = profile_folder + "/" + cookie_store_name;
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", profile_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(manager);
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                     cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        // The context holds its own reference to the manager, so the one from its creation can go.
        g_object_unref(manager);
    }
    ask_pages_in_user_languages(context);
    keep_site_permissions(context, profile_folder);
    check_spelling_in_user_languages(context);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    trust_test_certificate(context);
    for_views_(context, app);
    contexts_.emplace(profile_folder, context);
    return context;
}

} // namespace shell::gtk
