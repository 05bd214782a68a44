// What the scripted runtime was asked, one JSON object a line, in the file that the environment
// variable KORVELLE_SCRIPTED_RUNTIME_LOG names (nothing is written without it). Every line is written
// whole at once, so a process that ends abruptly leaves complete lines behind.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace scripted {

std::string utf8(std::wstring_view text);
std::wstring utf16(std::string_view text);

// One line: {"call": <name>, ...members in the order added}. Written when it goes.
class Record {
public:
    explicit Record(std::string_view call);
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record();

    Record& text(std::string_view key, std::string_view value);
    // A null text becomes JSON null.
    Record& text(std::string_view key, const wchar_t* value);
    Record& text(std::string_view key, const std::wstring& value) { return text(key, value.c_str()); }
    Record& number(std::string_view key, long long value);
    Record& flag(std::string_view key, bool value);
    // A member whose value is already JSON text.
    Record& json(std::string_view key, std::string_view value);

private:
    std::string line_;
};

// A JSON array of texts.
std::string json_texts(const std::vector<std::string>& texts);

// "0x80004005" for an HRESULT.
std::string hresult_text(HRESULT result);

} // namespace scripted
