/*
 * Feeds a table of paths to plain_windows_path and compares the results: the long-path prefix goes
 * where a full drive or UNC path is left without it, and other input comes back unchanged.
 */
#include "shell/win32/portable/windows_path.hpp"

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

} // namespace
