// Stands in for the WebView2 runtime's bootstrapper, which cannot run here: the installer tests serve it
// on 127.0.0.1 to a setup built with that address. It installs nothing; it appends the arguments it was
// started with (everything after its own name, as one line of UTF-8) to the file that the environment
// variable KORVELLE_STANDIN_RECORD names, and ends with status 0.
#include "shell/win32/system/text.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line after the program's own name, which may be quoted.
std::wstring arguments()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"')
            ++line;
        if (*line == L'"')
            ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

std::string utf8(const std::wstring& text) { return shell::win32::to_utf8(text); }

} // namespace

int wmain()
{
    wchar_t record[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"KORVELLE_STANDIN_RECORD", record, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    FILE* file = _wfopen(record, L"ab");
    if (file == nullptr)
        return 3;
    const std::string line = utf8(arguments()) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    return std::fclose(file) == 0 && written ? 0 : 4;
}
