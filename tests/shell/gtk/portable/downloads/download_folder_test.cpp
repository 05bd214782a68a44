/*
 * Checks the choice of download folder from a table of a configured name, a home folder and the
 * expected path. A configured name counts only when it is absolute and differs from the home
 * folder; otherwise Downloads is appended to an absolute home folder, and with neither there is no
 * folder.
 */
#include "shell/gtk/portable/downloads/download_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(DownloadFolder, TheNamedFolderElseDownloadsInTheHomeFolder)
{
    struct Case {
        const char* configured;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/home/ada/Téléchargements", "/home/ada", "/home/ada/Téléchargements"},
        {"/srv/downloads", "/home/ada", "/srv/downloads"},
        // None named: Downloads in the home folder, never the home folder itself.
        {nullptr, "/home/ada", "/home/ada/Downloads"},
        {"", "/home/ada", "/home/ada/Downloads"},
        {"/home/ada", "/home/ada", "/home/ada/Downloads"},
        {"/home/ada/", "/home/ada", "/home/ada/Downloads"},
        {"/home//ada/.", "/home/ada/", "/home/ada/Downloads"},
        // A relative name is no folder to trust.
        {"Downloads", "/home/ada", "/home/ada/Downloads"},
        {"/srv/downloads", nullptr, "/srv/downloads"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const auto& c : cases) {
        auto folder = shell::download_folder(c.configured, c.home);
        // Compared as text, so spelling counts: "/home//ada/." with home "/home/ada/" must give
        // exactly "/home/ada/Downloads".
        EXPECT_EQ(folder ? std::optional(folder->string()) : std::nullopt, c.folder)
            << (c.configured ? c.configured : "(none)") << " in " << (c.home ? c.home : "(none)");
    }
}

} // namespace
