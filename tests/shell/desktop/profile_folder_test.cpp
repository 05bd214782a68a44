/*
 * Checks how the profile folder's path is built from an identifier and the values of two
 * environment variables, passed in as arguments. An absolute data folder comes first, then
 * .local/share under an absolute home, and with neither there is no folder. The second test checks
 * the joining step alone, with the parts it must refuse.
 */
#include "shell/desktop/profile_folder.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ProfileFolder, FollowsTheXdgDataFolderRules)
{
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/data", "/home/ada", "/data/com.korvelle.desktop"},
        {"/data/", "/home/ada", "/data/com.korvelle.desktop"},
        {nullptr, "/home/ada", "/home/ada/.local/share/com.korvelle.desktop"},
        {"", "/home/ada", "/home/ada/.local/share/com.korvelle.desktop"},
        {"relative/data", "/home/ada", "/home/ada/.local/share/com.korvelle.desktop"},
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
        {nullptr, "relative-home", std::nullopt},
    };
    for (const auto& c : cases) {
        auto folder = shell::xdg_profile_folder("com.korvelle.desktop", c.xdg_data_home, c.home);
        // A missing folder becomes nullopt and a found one a normalized string, so one comparison
        // covers both outcomes.
        EXPECT_EQ(folder ? std::optional<std::string>(folder->lexically_normal().string()) : std::nullopt, c.folder)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(ProfileFolder, TheIdentifierIsExactlyOnePathComponent)
{
    // The last identifier carries its length, because a plain literal would end at the NUL and
    // read as the usable name "a".
    const std::string_view unusable[] = {"", ".", "..", "com/korvelle", "..\\x", std::string_view("a\0b", 3)};
    for (std::string_view identifier : unusable)
        EXPECT_FALSE(shell::join_profile_folder("/data", identifier).has_value()) << identifier;
    EXPECT_FALSE(shell::join_profile_folder("", "com.korvelle.desktop").has_value());
    EXPECT_EQ(shell::join_profile_folder("/data", "com.korvelle.desktop")->string(), "/data/com.korvelle.desktop");
}

} // namespace
