#include "shell/win32/portable/downloads/windows_path.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowsPath, TheLongPathPrefixGoesWhereThePathHasAPlainForm)
{
    struct Case {
        std::wstring_view path;
        std::wstring_view plain;
    };
    const Case cases[] = {
        {L"\\\\?\\C:\\Users\\ada\\Downloads\\report.pdf", L"C:\\Users\\ada\\Downloads\\report.pdf"},
        {L"\\\\?\\d:\\a", L"d:\\a"},
        {L"\\\\?\\UNC\\server\\share\\a.txt", L"\\\\server\\share\\a.txt"},
        {L"\\\\?\\unc\\server\\share", L"\\\\server\\share"},
        // Already plain.
        {L"C:\\Users\\ada\\Downloads\\report.pdf", L"C:\\Users\\ada\\Downloads\\report.pdf"},
        {L"\\\\server\\share\\a.txt", L"\\\\server\\share\\a.txt"},
        {L"", L""},
        // No plain form: kept whole.
        {L"\\\\?\\Volume{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}\\a.txt",
         L"\\\\?\\Volume{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}\\a.txt"},
        {L"\\\\?\\C:", L"\\\\?\\C:"},
        {L"\\\\?\\C:relative", L"\\\\?\\C:relative"},
        {L"\\\\?\\UNC\\", L"\\\\?\\UNC\\"},
        {L"\\\\?\\UNC\\\\x", L"\\\\?\\UNC\\\\x"},
        {L"\\\\?\\", L"\\\\?\\"},
        {L"\\\\.\\C:\\a", L"\\\\.\\C:\\a"},
        {L"\\??\\C:\\a", L"\\??\\C:\\a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::plain_windows_path(c.path), std::wstring(c.plain));
}

// Where the plain form would name another file, the prefixed one is kept: each of these would reach
// outside the folder, or onto a device or another existing file, once the prefix were gone.
TEST(WindowsPath, ThePrefixStaysWhereThePlainFormNamesAnotherFile)
{
    const std::wstring_view kept[] = {
        // Dots and blanks at a component's end are dropped from plain paths: "report.csv." is "report.csv".
        L"\\\\?\\C:\\Users\\ada\\Downloads\\report.csv.",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\report.csv ",
        L"\\\\?\\C:\\Users\\ada.\\Downloads\\report.csv",
        // "." and ".." are walked in plain paths: this one is C:\evil.exe.
        L"\\\\?\\C:\\Users\\ada\\Downloads\\..\\..\\..\\evil.exe",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\.\\report.csv",
        L"\\\\?\\UNC\\server\\share\\..\\other\\a.txt",
        // Device names, in any case and with any extension.
        L"\\\\?\\C:\\Users\\ada\\Downloads\\CON",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\con.txt",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\nul .csv",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\Com1.log",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\lpt9",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\COM\u00b9",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\conin$",
        L"\\\\?\\C:\\aux\\report.csv",
        // Separators and characters that plain paths read otherwise.
        L"\\\\?\\C:\\Users\\ada\\Downloads\\a/b.csv",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\\\report.csv",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\report.csv:stream",
        L"\\\\?\\C:\\Users\\ada\\Downloads\\",
    };
    for (std::wstring_view path : kept)
        EXPECT_EQ(shell::plain_windows_path(path), std::wstring(path));

    // MAX_PATH characters or more have no plain form; one less has.
    const std::wstring folder = L"C:\\Users\\ada\\Downloads\\";
    const std::wstring longest = folder + std::wstring(259 - folder.size(), L'a');
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\" + longest), longest);
    const std::wstring too_long = longest + L"a";
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\" + too_long), L"\\\\?\\" + too_long);

    // Names that only look like devices or dots are plain.
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\C:\\d\\console.txt"), L"C:\\d\\console.txt");
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\C:\\d\\COM10"), L"C:\\d\\COM10");
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\C:\\d\\.profile"), L"C:\\d\\.profile");
    EXPECT_EQ(shell::plain_windows_path(L"\\\\?\\C:\\d\\a..b"), L"C:\\d\\a..b");
}

} // namespace
