#include "shell/gtk/profile/private_profile.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include "base/file_descriptor.hpp"
#include "shell/gtk/portable/profile/cookie_store_check.hpp"
#include "shell/gtk/portable/profile/profile_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shell::gtk {

namespace {

constexpr mode_t private_folder = 0700;
constexpr mode_t private_file = 0600;

base::Error failure(const std::string& what, const std::string& path, const std::string& why)
{
    return base::make_error(what + " \"" + path + "\": " + why);
}

// Keeps the unusable store `store_name` of the folder open at `folder` under a name of its own, made
// 0600 whatever mode it had, its journals beside it under the same name, so that the engine makes a
// fresh store. A store that cannot be moved stays as it was: the start goes on as before, signed out.
void set_store_aside(int folder, const std::string& store_name)
{
    std::string aside;
    for (int attempt = 1; attempt <= 100 && aside.empty(); ++attempt) {
        std::string name = set_aside_name(store_name, attempt);
        if (renameat2(folder, store_name.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
            aside = name;
        else if (errno != EEXIST)
            return;
    }
    if (aside.empty())
        return;
    base::FileDescriptor kept{openat(folder, aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (kept.get() >= 0)
        fchmod(kept.get(), private_file);
    for (const char* journal : {"-journal", "-wal", "-shm"})
        renameat2(folder, (store_name + journal).c_str(), folder, (aside + journal).c_str(), RENAME_NOREPLACE);
}

} // namespace

base::Result<void> make_profile_private(const std::string& folder, const std::string& store_name)
{
    if (g_mkdir_with_parents(folder.c_str(), private_folder) != 0)
        return failure("cannot make the profile folder", folder, std::strerror(errno));
    // Through a link to the folder it names: what follows works on that folder, whatever the link
    // names later.
    base::FileDescriptor handle{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (handle.get() < 0)
        return failure("cannot open the profile folder", folder, std::strerror(errno));
    struct stat status {};
    if (fstat(handle.get(), &status) != 0)
        return failure("cannot open the profile folder", folder, std::strerror(errno));
    if (status.st_uid != geteuid())
        return failure("cannot make private the profile folder", folder, "it belongs to another user");
    if ((status.st_mode & 07777) != private_folder && fchmod(handle.get(), private_folder) != 0)
        return failure("cannot make private the profile folder", folder, std::strerror(errno));

    // A store the engine could not use is kept aside, and the one made below takes its place. The look
    // is one open and a read of 16 bytes: nothing a start would notice.
    std::string cookie_store = folder + "/" + store_name;
    if (judge_cookie_store(read_profile_file_start(cookie_store, database_header.size())) == CookieStoreState::unusable)
        set_store_aside(handle.get(), store_name);

    // Made with no more than 0600 from its first byte, whatever the umask (which only takes bits away).
    base::FileDescriptor store{openat(handle.get(), store_name.c_str(),
                                      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, private_file)};
    if (store.get() < 0)
        return failure("cannot open the cookie store", cookie_store, std::strerror(errno));
    if (fstat(store.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return failure("cannot make private the cookie store", cookie_store, "not a regular file");
    if ((status.st_mode & 07777) != private_file && fchmod(store.get(), private_file) != 0)
        return failure("cannot make private the cookie store", cookie_store, std::strerror(errno));
    return {};
}

} // namespace shell::gtk
