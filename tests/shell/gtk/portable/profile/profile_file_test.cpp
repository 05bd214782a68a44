/*
 * Checks that a profile file is read whole when it is a regular file within a size bound, and
 * otherwise refused with a reason. The tests create their files in a temporary folder that is new
 * for each test, then compare either the bytes or the exact error text. Links, FIFOs, folders and
 * devices must be turned away by what they are, without blocking on them.
 */
#include "shell/gtk/portable/profile/profile_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, made in SetUp and removed with its contents in TearDown, so that
// file names can repeat between tests.
class ProfileFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "profile-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& text)
    {
        fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path folder_;
};

TEST_F(ProfileFile, ARegularFileWithinTheBoundIsReadWhole)
{
    const std::string text = "{\"sites\": {}}\n";
    EXPECT_EQ(shell::read_profile_file(write("kept.json", text)).value(), text);
    EXPECT_EQ(shell::read_profile_file(write("empty.json", "")).value(), "");
    // The bound is inclusive: 64 bytes pass with a limit of 64, and the refusal test shows 65
    // failing.
    EXPECT_EQ(shell::read_profile_file(write("full.json", std::string(64, 'x')), 64).value(), std::string(64, 'x'));
    // Text with NUL bytes is read as it is: judging it is the parser's part.
    EXPECT_EQ(shell::read_profile_file(write("nul.json", std::string("a\0b", 3))).value(), std::string("a\0b", 3));
}

TEST_F(ProfileFile, AnythingButASmallRegularFileIsRefusedWithoutWaiting)
{
    fs::path target = write("elsewhere.json", "{\"sites\": {}}");
    struct Case {
        const char* what;
        // Runs inside the loop, so an object is created just before it is read and a failure while
        // making it is reported under its case's name.
        std::function<fs::path()> make;
        const char* why;
    };
    const Case cases[] = {
        {"missing", [&] { return folder_ / "missing.json"; }, "No such file or directory"},
        {"a link to a regular file",
         [&] {
             fs::create_symlink(target, folder_ / "link.json");
             return folder_ / "link.json";
         },
         "a symbolic link, not followed"},
        {"a FIFO no one writes to",
         [&] {
             // ASSERT_ macros return without a value and so do not compile in a lambda that
             // returns a path; EXPECT_EQ records the failure and carries on.
             EXPECT_EQ(mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
             return folder_ / "fifo.json";
         },
         "not a regular file"},
        {"a folder",
         [&] {
             fs::create_directory(folder_ / "folder.json");
             return folder_ / "folder.json";
         },
         "not a regular file"},
        {"a device", [] { return fs::path("/dev/zero"); }, "not a regular file"},
        {"one byte over the bound", [&] { return write("big.json", std::string(65, 'x')); }, "larger than 64 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path path = c.make();
        // Reading /dev/zero never reaches an end and opening the FIFO could wait forever, so the
        // file's type has to be settled before its content is read.
        auto read = shell::read_profile_file(path, 64);
        ASSERT_FALSE(read.ok());
        // The message is the quoted path, a colon and the reason, so the big file's text ends in
        // "big.json": larger than 64 bytes.
        EXPECT_EQ(read.error().text, "\"" + path.string() + "\": " + c.why);
    }
}

} // namespace
