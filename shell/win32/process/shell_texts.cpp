#include "shell/win32/process/shell_texts.hpp"

#include "base/ascii.hpp"
#include "shell/desktop/catalogue_language.hpp"
#include "shell/desktop/message_catalogue.hpp"
#include "shell/desktop/ui_text.hpp"
#include "shell/win32/system/text.hpp"

#include <windows.h>

#include <optional>
#include <string>

namespace shell::win32 {

namespace {

// The bytes of the program's catalogue for `language`, if it carries one.
std::optional<std::string_view> carried_catalogue(const std::string& language)
{
    const std::string name = base::ascii_uppercase("MO_" + language);
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, to_utf16(name).c_str(), RT_RCDATA);
    if (found == nullptr)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(program, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(program, found));
}

} // namespace

void translate_shell_texts(std::string_view ui_locale_name)
{
    for (const std::string& language : catalogue_languages(ui_locale_name)) {
        auto bytes = carried_catalogue(language);
        if (!bytes)
            continue;
        // A catalogue that does not read is passed over whole, like a missing one: English serves.
        if (auto catalogue = MessageCatalogue::parse(*bytes)) {
            use_ui_catalogue(std::move(*catalogue));
            return;
        }
    }
}

} // namespace shell::win32
