#include "shell/win32/process/shell_texts.hpp"

#include "shell/desktop/ui_text.hpp"
#include "shell/win32/portable/texts/catalogue_language.hpp"
#include "shell/win32/portable/texts/message_catalogue.hpp"
#include "shell/win32/process/carried_catalogues.hpp"

#include <string>

namespace shell::win32 {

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
