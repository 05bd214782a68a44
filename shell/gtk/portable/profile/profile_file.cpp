#include "shell/gtk/portable/profile/profile_file.hpp"

#include "base/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace shell {

namespace {

base::Error failure(const std::filesystem::path& path, const std::string& why)
{
    return base::make_error("\"" + path.string() + "\": " + why);
}

// Opens the regular file at `path` into `file` for reading, without following a link or waiting;
// `status` is the file's.
base::Result<void> open_regular(const std::filesystem::path& path, std::optional<base::FileDescriptor>& file,
                                struct stat& status)
{
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer; the type is checked at once after.
    file.emplace(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file->get() < 0)
        return failure(path, errno == ELOOP ? "a symbolic link, not followed" : std::strerror(errno));
    if (fstat(file->get(), &status) != 0)
        return failure(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return failure(path, "not a regular file");
    return {};
}

// One read of at most `room` bytes into `into`, again after a signal: the bytes read, 0 at the file's end.
base::Result<std::size_t> read_some(const std::filesystem::path& path, int file, char* into, std::size_t room)
{
    for (;;) {
        const ssize_t got = read(file, into, room);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return failure(path, std::strerror(errno));
    }
}

} // namespace

base::Result<std::string> read_profile_file_start(const std::filesystem::path& path, std::size_t count)
{
    struct stat status {};
    std::optional<base::FileDescriptor> file;
    if (auto opened = open_regular(path, file, status); !opened)
        return opened.error();
    std::string start(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        auto read_now = read_some(path, file->get(), start.data() + got, count - got);
        if (!read_now)
            return read_now.error();
        if (*read_now == 0)
            break;
        got += *read_now;
    }
    start.resize(got);
    return start;
}

base::Result<std::string> read_profile_file(const std::filesystem::path& path, std::size_t limit)
{
    struct stat status {};
    std::optional<base::FileDescriptor> file;
    if (auto opened = open_regular(path, file, status); !opened)
        return opened.error();
    if (static_cast<std::size_t>(status.st_size) > limit)
        return failure(path, "larger than " + std::to_string(limit) + " bytes");

    // Read up to one byte past the bound: a file that grew since fstat is refused all the same.
    std::string text;
    text.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        auto read_now = read_some(path, file->get(), text.data() + got, text.size() - got);
        if (!read_now)
            return read_now.error();
        if (*read_now == 0)
            break;
        got += *read_now;
        if (got > limit)
            return failure(path, "larger than " + std::to_string(limit) + " bytes");
        if (got == text.size())
            text.resize(std::min(text.size() * 2, limit + 1));
    }
    text.resize(got);
    return text;
}

} // namespace shell
