/*
 * Checks how a cookie store is judged by its opening bytes, and how a store set aside is named.
 * Each case makes a file, link, FIFO or folder in a fresh temporary folder;
 * read_profile_file_start fetches at most a header's length and judge_cookie_store turns the
 * bytes, or the failure to get them, into a state. Only content that was read and does not fit
 * makes a store unusable; what could not be read stays unread.
 */
#include "shell/gtk/portable/profile/cookie_store_check.hpp"
#include "shell/gtk/portable/profile/profile_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using shell::CookieStoreState;

// What a store is found to be by its first bytes, read as the shell reads them at start.
class CookieStoreCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and the
        // same string then holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "cookie-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the links made by
    // the tests need no special care.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        fs::path path = folder_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to a reader.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    CookieStoreState judge(const fs::path& path)
    {
        // The read's result is passed on unopened, so a failed read reaches the judge as such and
        // is not mistaken for an empty file, which counts as usable.
        return shell::judge_cookie_store(shell::read_profile_file_start(path, shell::database_header.size()));
    }

    fs::path folder_;
};

TEST_F(CookieStoreCheck, OnlyAStoreThatCannotBeADatabaseIsUnusable)
{
    const std::string header(shell::database_header);
    // A database's first page goes on after the header: only the header is read.
    const std::string database = header + std::string("\x10\x00\x01\x01", 4) + std::string(4096 - 20, '\0');
    fs::path valid = write("valid.sqlite", database);
    fs::path garbage = write("garbage.sqlite", std::string(8192, '\xA7'));
    fs::create_symlink(valid, folder_ / "link-to-valid.sqlite");
    fs::create_symlink(garbage, folder_ / "link-to-garbage.sqlite");
    // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a reader
    // that waited would hang the test.
    ASSERT_EQ(mkfifo((folder_ / "fifo.sqlite").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.sqlite");

    struct Case {
        const char* what;
        fs::path path;
        CookieStoreState expected;
    };
    // An empty file is usable, but a partial header is not: 10 or even 15 of the 16 bytes give
    // unusable. Content after the header has no say, as the header alone passes just like a full
    // 4096-byte page.
    const Case cases[] = {
        {"a database", valid, CookieStoreState::usable},
        {"just the header", write("header.sqlite", header), CookieStoreState::usable},
        {"empty, as the shell makes it before the engine's first run", write("empty.sqlite", ""),
         CookieStoreState::usable},
        {"missing", folder_ / "missing.sqlite", CookieStoreState::unread},
        {"garbage", garbage, CookieStoreState::unusable},
        {"another file format", write("text.sqlite", "{\"cookies\": []}\n"), CookieStoreState::unusable},
        {"a header cut short", write("truncated.sqlite", header.substr(0, 10)), CookieStoreState::unusable},
        {"the header less its last byte", write("fifteen.sqlite", header.substr(0, 15)), CookieStoreState::unusable},
        {"zeros, as a disk can leave a file", write("zeros.sqlite", std::string(4096, '\0')),
         CookieStoreState::unusable},
        {"another version's header", write("version.sqlite", "SQLite format 2\0" + database.substr(16)),
         CookieStoreState::unusable},
        // Never read through, whatever it leads to: left to the profile's own checks.
        {"a link to a database", folder_ / "link-to-valid.sqlite", CookieStoreState::unread},
        {"a link to garbage", folder_ / "link-to-garbage.sqlite", CookieStoreState::unread},
        {"a FIFO, not waited on", folder_ / "fifo.sqlite", CookieStoreState::unread},
        {"a folder", folder_ / "folder.sqlite", CookieStoreState::unread},
    };
    for (const Case& c : cases)
        EXPECT_EQ(judge(c.path), c.expected) << c.what;
}

TEST_F(CookieStoreCheck, TheStartOfAFileIsAtMostWhatWasAskedFor)
{
    // The file has 2 << 20 = 2097152 bytes, of which exactly 16 may come back. A file shorter than
    // the limit is no error and gives what it has, while a missing one gives no value.
    fs::path large = write("large.sqlite", std::string(2 << 20, 'x'));
    EXPECT_EQ(shell::read_profile_file_start(large, 16).value(), std::string(16, 'x'));
    EXPECT_EQ(shell::read_profile_file_start(write("short", "abc"), 16).value(), "abc");
    EXPECT_FALSE(shell::read_profile_file_start(folder_ / "missing", 16));
}

TEST(CookieStoreSetAside, TheNameSaysSoAndNeverRepeatsOneKeptBefore)
{
    // The first name carries no number; the count shows only from 2 on, giving ".broken-2".
    EXPECT_EQ(shell::set_aside_name("cookies.sqlite", 1), "cookies.sqlite.broken");
    EXPECT_EQ(shell::set_aside_name("cookies.sqlite", 2), "cookies.sqlite.broken-2");
    EXPECT_EQ(shell::set_aside_name("cookies.sqlite", 12), "cookies.sqlite.broken-12");
}

} // namespace
