// A compiled gettext catalogue (.mo file) read from memory, for a build that has no gettext of its own
// and carries its catalogues inside the program (the Windows client).
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace shell {

class MessageCatalogue {
public:
    // An empty catalogue, which translates nothing.
    MessageCatalogue() = default;

    // The catalogue in `bytes`, in either byte order. Every table entry and string is checked to lie
    // within the bytes and to end with its NUL, so that a damaged file is refused whole, with the
    // reason, rather than read in part.
    static base::Result<MessageCatalogue> parse(std::string_view bytes);

    // The translation of `english` (a singular text: an entry with plural forms answers with its first
    // form), or nullptr where the catalogue has none. The text lives as long as the catalogue.
    [[nodiscard]] const char* find(std::string_view english) const;

    [[nodiscard]] std::size_t size() const { return translations_.size(); }

private:
    std::unordered_map<std::string, std::string> translations_;
};

// From now on the shell's texts (ui_text) come from `catalogue`; texts it lacks stay English.
void use_ui_catalogue(MessageCatalogue catalogue);

} // namespace shell
