#include "shell/gtk/program/single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace shell::gtk {

namespace {

constexpr const char* lock_name = "instance.lock";
constexpr const char* fifo_name = "instance.fifo";
// How long a later start keeps trying to reach a first one that holds the lock but has not opened its
// FIFO yet (it is still starting, and will show its window anyway).
constexpr auto hand_over_patience = std::chrono::seconds(2);

// Kept for the life of the process: the handover is answered as long as the window lives.
std::function<void(const StartupTokens&)>* presenter = nullptr;

void present(const StartupTokens& tokens)
{
    if (presenter && *presenter)
        (*presenter)(tokens);
}

// Tells the process that holds the profile's lock to present its window, through the FIFO it reads.
void hand_over_through_fifo(const std::filesystem::path& fifo, const StartupTokens& tokens)
{
    const std::string line = handover_line(tokens);
    auto deadline = std::chrono::steady_clock::now() + hand_over_patience;
    for (;;) {
        // Opening for writing without blocking fails at once (ENXIO) while no one reads.
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] auto written = write(fd, line.data(), line.size());
            close(fd);
            return;
        }
        if ((errno != ENXIO && errno != ENOENT) || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Opens the FIFO a later start writes to, and reads it on the main loop. Opened for reading and
// writing, so it never reports the end of a writer that has gone.
void listen_on_fifo(const std::filesystem::path& fifo)
{
    struct stat found {};
    if (lstat(fifo.c_str(), &found) == 0 && !S_ISFIFO(found.st_mode))
        g_unlink(fifo.c_str());
    if (mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST)
        return;
    int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    g_unix_fd_add(
        fd, G_IO_IN,
        [](int readable, GIOCondition, gpointer) -> gboolean {
            // One read a turn of the main loop, and one presentation for all it brought: a flood of
            // handovers neither holds the loop nor makes the window present itself once a line. A
            // handover line is written in one piece and the read takes what a FIFO holds, so lines
            // arrive whole.
            static char chunk[64 * 1024];
            ssize_t got = read(readable, chunk, sizeof chunk);
            if (got > 0)
                present(latest_handover(read_handovers(std::string_view(chunk, static_cast<std::size_t>(got)))));
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

} // namespace

InstanceClaim claim_single_instance(const std::optional<std::filesystem::path>& profile,
                                    std::function<void(const StartupTokens&)> present_window)
{
    presenter = new std::function<void(const StartupTokens&)>(std::move(present_window));
    if (!profile || g_mkdir_with_parents(profile->c_str(), 0700) != 0)
        return InstanceClaim::first;
    int lock = open((*profile / lock_name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        return InstanceClaim::first;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(lock);
        if (error != EWOULDBLOCK)
            return InstanceClaim::first;
        // The desktop's tokens for this start, which the first start answers for it.
        hand_over_through_fifo(*profile / fifo_name,
                               startup_tokens(g_getenv("XDG_ACTIVATION_TOKEN"), g_getenv("DESKTOP_STARTUP_ID")));
        return InstanceClaim::handed_over;
    }
    // The lock stays open, and held, until the process ends; the system lets go of it then, however it ends.
    listen_on_fifo(*profile / fifo_name);
    return InstanceClaim::first;
}

} // namespace shell::gtk
