// The shell's own user-interface texts (its pages, prompt, find bar and dialogs) in the user's
// language, from gettext catalogues: found through gettext where there is one (Linux), or translations
// the program carries and hands over (Windows, which has no gettext). Until a catalogue is bound
// or handed over, the English text is the answer.
//
// Every text passed here is a literal, so that xgettext finds it (keywords ui_text and ui_text_n:1,2);
// a comment starting "TRANSLATORS:" just above it goes into the template for the translators.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace shell {

// From now on texts come from the catalogues of `domain` in `folder` (<folder>/<lang>/LC_MESSAGES/
// <domain>.mo), in the language the environment chooses (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as
// in every GTK program. The process's locale must be set (setlocale) for a language to be chosen.
void bind_ui_texts(const std::string& domain, const std::string& folder);

// A program's own translations: the translation of an English text, or nullptr where it has none. The
// texts it returns must live as long as the program.
using UiTranslations = std::function<const char*(std::string_view english)>;

// From now on texts come from `translations`, which take precedence over a bound domain; texts they
// lack stay English. Every set handed over is kept, so that a text returned before stays valid.
void use_ui_translations(UiTranslations translations);

const char* ui_text(const char* english);
// The form for `count` of a text with a number in it, English `one` and `many`.
const char* ui_text_n(const char* one, const char* many, unsigned long count);

// The language tag of the texts shown ("de", "pt-BR"), for the lang attribute of the shell's pages:
// "en" where no catalogue answers.
std::string ui_language_tag();

// `text` with its one "%s" or "%d" directive replaced by `value`. Translations keep the directive of
// the English text (the build checks them with msgfmt --check-format).
std::string fill_in(std::string_view text, std::string_view value);

// Where the catalogues of a program at `program_path` are: the "locale" folder beside it, which a
// build tree provides, else the share/locale folder of the prefix it is installed under
// (/usr/bin/korvelle: /usr/share/locale).
std::string catalogue_folder(std::string_view program_path, const std::function<bool(const std::string&)>& is_folder);

} // namespace shell
