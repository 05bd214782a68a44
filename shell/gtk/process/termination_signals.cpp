#include "shell/gtk/process/termination_signals.hpp"

#include "shell/gtk/process/shell_windows.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <thread>

namespace shell::gtk {

void close_windows_on_termination_signals()
{
    const std::array numbers{SIGTERM, SIGINT, SIGHUP};
    for (int number : numbers) {
        g_unix_signal_add(
            number,
            [](gpointer) -> gboolean {
                // With no window (yet, or any more) there is nothing to close: the loop just ends.
                if (!close_shell_windows() && gtk_main_level() > 0)
                    gtk_main_quit();
                return G_SOURCE_CONTINUE;
            },
            nullptr);
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int number : numbers)
        sigaddset(&blocked, number);
    // A thread that takes the signals whatever other threads block (the main thread may have blocked
    // them already, and one that came meanwhile is taken now): the handler above runs on it and wakes
    // the main loop.
    std::thread([blocked] {
        pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
        for (;;)
            pause();
    }).detach();
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

} // namespace shell::gtk
