#include "shell/gtk/process/single_instance.hpp"

#include <fcntl.h>
#include <gio/gio.h>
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

// A later start that brings the desktop's tokens asks for this action with them; one without asks
// for the plain activation, which any first start answers.
constexpr const char* present_action = "present-with-tokens";

void on_present_action(GSimpleAction*, GVariant* parameter, gpointer)
{
    const char* activation_token = nullptr;
    const char* startup_id = nullptr;
    g_variant_get(parameter, "(&s&s)", &activation_token, &startup_id);
    present(startup_tokens(activation_token, startup_id));
}

enum class BusClaim { first, handed_over, no_bus };

// The bus name: the identifier. A later start activates the first through the bus and is done.
BusClaim claim_bus_name(const std::string& identifier, const StartupTokens& tokens)
{
    if (!g_application_id_is_valid(identifier.c_str()))
        return BusClaim::no_bus;
    GApplication* application = g_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
    GSimpleAction* action = g_simple_action_new(present_action, G_VARIANT_TYPE("(ss)"));
    g_signal_connect(action, "activate", G_CALLBACK(on_present_action), nullptr);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
    g_object_unref(action);
    GError* error = nullptr;
    if (!g_application_register(application, nullptr, &error)) {
        g_clear_error(&error);
        g_object_unref(application);
        return BusClaim::no_bus;
    }
    GDBusConnection* bus = g_application_get_dbus_connection(application);
    if (!bus) {
        // GLib goes on without uniqueness when it reaches no session bus.
        g_object_unref(application);
        return BusClaim::no_bus;
    }
    if (g_application_get_is_remote(application)) {
        if (tokens.empty())
            g_application_activate(application);
        else
            g_action_group_activate_action(
                G_ACTION_GROUP(application), present_action,
                g_variant_new("(ss)", tokens.activation_token.c_str(), tokens.startup_id.c_str()));
        // The call is sent without waiting for an answer: make sure it has left before the process ends.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(application);
        return BusClaim::handed_over;
    }
    g_signal_connect(application, "activate", G_CALLBACK(+[](GApplication*, gpointer) { present({}); }), nullptr);
    // The application object is kept: it owns the bus name until the process ends.
    return BusClaim::first;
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
            std::string bytes;
            char chunk[4096];
            for (ssize_t got; (got = read(readable, chunk, sizeof chunk)) > 0;)
                bytes.append(chunk, static_cast<std::size_t>(got));
            for (const auto& tokens : read_handovers(bytes))
                present(tokens);
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

} // namespace

InstanceClaim claim_single_instance(const std::string& identifier, const std::optional<std::filesystem::path>& profile,
                                    std::function<void(const StartupTokens&)> present_window)
{
    presenter = new std::function<void(const StartupTokens&)>(std::move(present_window));
    // The desktop's tokens for this start, which the first start answers for it.
    StartupTokens tokens = startup_tokens(g_getenv("XDG_ACTIVATION_TOKEN"), g_getenv("DESKTOP_STARTUP_ID"));
    if (claim_bus_name(identifier, tokens) == BusClaim::handed_over)
        return InstanceClaim::handed_over;

    // First on this bus, or no bus at all: the lock in the profile folder decides.
    if (!profile || g_mkdir_with_parents(profile->c_str(), 0700) != 0)
        return InstanceClaim::first;
    int lock = open((*profile / lock_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return InstanceClaim::first;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(lock);
        if (error != EWOULDBLOCK)
            return InstanceClaim::first;
        hand_over_through_fifo(*profile / fifo_name, tokens);
        return InstanceClaim::handed_over;
    }
    // The lock stays open, and held, until the process ends; the system lets go of it then, however it ends.
    listen_on_fifo(*profile / fifo_name);
    return InstanceClaim::first;
}

} // namespace shell::gtk
