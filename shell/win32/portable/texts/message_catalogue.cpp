#include "shell/win32/portable/texts/message_catalogue.hpp"

#include "shell/desktop/ui_text.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace shell {

namespace {

constexpr std::uint32_t magic = 0x950412de;
constexpr std::uint32_t magic_swapped = 0xde120495;
// Magic, revision, count, offset of the English texts' table, offset of the translations' table.
constexpr std::size_t header_size = 5 * 4;

class Reader {
public:
    Reader(std::string_view bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

    // The 32-bit word at `offset`, the caller having checked that it lies within the bytes.
    std::uint32_t word(std::size_t offset) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            auto byte = static_cast<std::uint8_t>(bytes_[offset + (big_endian_ ? i : 3 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }

    // The string described by the table entry at `entry` (length, offset), up to its first NUL: a
    // text with plural forms holds them one after the other, each ending with a NUL.
    base::Result<std::string_view> string(std::size_t entry, std::string_view table) const
    {
        std::uint64_t length = word(entry);
        std::uint64_t offset = word(entry + 4);
        if (offset + length >= bytes_.size())
            return base::make_error("a string of the " + std::string(table) + " lies beyond the end of the file");
        if (bytes_[offset + length] != '\0')
            return base::make_error("a string of the " + std::string(table) + " does not end with NUL");
        std::string_view text = bytes_.substr(offset, length);
        return text.substr(0, text.find('\0'));
    }

private:
    std::string_view bytes_;
    bool big_endian_;
};

} // namespace

base::Result<MessageCatalogue> MessageCatalogue::parse(std::string_view bytes)
{
    if (bytes.size() < header_size)
        return base::make_error("the file is shorter than a catalogue's header");
    const Reader little(bytes, false);
    bool big_endian = false;
    if (little.word(0) == magic_swapped)
        big_endian = true;
    else if (little.word(0) != magic)
        return base::make_error("the file is not a compiled catalogue (wrong magic number)");
    const Reader reader(bytes, big_endian);
    // Revisions 0 and 1 share this layout; a newer major revision may not.
    if (reader.word(4) >> 16 != 0)
        return base::make_error("the catalogue's format revision is unknown");
    const std::uint64_t count = reader.word(8);
    const std::uint64_t originals = reader.word(12);
    const std::uint64_t translations = reader.word(16);
    for (std::uint64_t table : {originals, translations}) {
        if (table + count * 8 > bytes.size())
            return base::make_error("a table of the catalogue lies beyond the end of the file");
    }

    MessageCatalogue catalogue;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto english = reader.string(originals + i * 8, "English texts");
        if (!english)
            return english.error();
        auto translation = reader.string(translations + i * 8, "translations");
        if (!translation)
            return translation.error();
        // The header's entry (an empty text) and untranslated texts give nothing.
        if (!english->empty() && !translation->empty())
            catalogue.translations_.emplace(std::string(*english), std::string(*translation));
    }
    return catalogue;
}

const char* MessageCatalogue::find(std::string_view english) const
{
    auto found = translations_.find(std::string(english));
    return found == translations_.end() ? nullptr : found->second.c_str();
}

void use_ui_catalogue(MessageCatalogue catalogue)
{
    // Shared, so that the catalogue outlives every copy of the function that reads it.
    auto kept = std::make_shared<const MessageCatalogue>(std::move(catalogue));
    use_ui_translations([kept](std::string_view english) { return kept->find(english); });
}

} // namespace shell
