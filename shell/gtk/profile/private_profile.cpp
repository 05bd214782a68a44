#include "shell/gtk/profile/private_profile.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell::gtk {

namespace {

constexpr mode_t private_folder = 0700;
constexpr mode_t private_file = 0600;

base::Error failure(const std::string& what, const std::string& path, int error)
{
    return base::make_error(what + " \"" + path + "\": " + std::strerror(error));
}

} // namespace

base::Result<void> make_profile_private(const std::string& folder, const std::string& cookie_store)
{
    if (g_mkdir_with_parents(folder.c_str(), private_folder) != 0)
        return failure("cannot make the profile folder", folder, errno);
    // Not through a link: the folder itself, made by this user, is what is made private.
    int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return failure("cannot open the profile folder", folder, errno);
    struct stat status {};
    bool ok = fstat(handle, &status) == 0 &&
              ((status.st_mode & 07777) == private_folder || fchmod(handle, private_folder) == 0);
    int error = errno;
    close(handle);
    if (!ok)
        return failure("cannot make private the profile folder", folder, error);

    handle = open(cookie_store.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, private_file);
    if (handle < 0)
        return failure("cannot open the cookie store", cookie_store, errno);
    ok = fstat(handle, &status) == 0 && S_ISREG(status.st_mode) &&
         ((status.st_mode & 07777) == private_file || fchmod(handle, private_file) == 0);
    error = ok || !S_ISREG(status.st_mode) ? EINVAL : errno;
    close(handle);
    if (!ok)
        return failure("cannot make private the cookie store", cookie_store, error);
    return {};
}

} // namespace shell::gtk
