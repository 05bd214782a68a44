/*
 * Turns calls into lines of JSON and appends them to a log file. A Record opens an object with the
 * call's name, its chained methods add members through json(), and its destructor closes the
 * object and writes the line in one go. The file is opened by the first Record that is written,
 * and without a usable file the lines are dropped.
 */
#include "record.hpp"

#include "base/json/json.hpp"
#include "shell/win32/system/text.hpp"

#include <cstdio>

namespace scripted {

namespace {

HANDLE log_file()
{
    // Set up once, so a later change of the variable has no effect.
    static const HANDLE file = [] {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = GetEnvironmentVariableW(L"KORVELLE_SCRIPTED_RUNTIME_LOG", path, MAX_PATH * 4);
        if (length == 0 || length >= MAX_PATH * 4)
            return INVALID_HANDLE_VALUE;
        // Append access puts each write at the file's end, and existing lines stay. A failed open
        // gives the same value as an unset variable.
        return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    return file;
}

} // namespace

std::string utf8(std::wstring_view text) { return shell::win32::to_utf8(text); }

std::wstring utf16(std::string_view text)
{
    // MultiByteToWideChar treats a length of zero as an error.
    if (text.empty())
        return {};
    // The first call only measures; the second fills the buffer.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

Record::Record(std::string_view call) : line_("{\"call\": " + base::json_quote(call)) {}

Record::~Record()
{
    line_ += "}\n";
    const HANDLE file = log_file();
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line_.data(), static_cast<DWORD>(line_.size()), &written, nullptr);
}

Record& Record::json(std::string_view key, std::string_view value)
{
    // The value goes in unquoted, so it must be valid JSON.
    line_ += ", " + base::json_quote(key) + ": ";
    line_ += value;
    return *this;
}

Record& Record::text(std::string_view key, std::string_view value) { return json(key, base::json_quote(value)); }

Record& Record::text(std::string_view key, const wchar_t* value)
{
    return value == nullptr ? json(key, "null") : text(key, utf8(value));
}

Record& Record::number(std::string_view key, long long value) { return json(key, std::to_string(value)); }

Record& Record::flag(std::string_view key, bool value) { return json(key, value ? "true" : "false"); }

std::string json_texts(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (const std::string& text : texts) {
        if (out.size() > 1)
            out += ", ";
        out += base::json_quote(text);
    }
    return out + "]";
}

std::string hresult_text(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

} // namespace scripted
