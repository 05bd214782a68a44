/*
 * Checks the reading of compiled gettext catalogues, their use for the shell's own texts, and the
 * choice of catalogue names from a Windows locale name. Real catalogues come from the directory in
 * KORVELLE_TEST_LOCALE_DIR; damaged ones are built in memory by made_catalogue and altered one
 * word at a time with put_word. The catalogue in use is shared by the whole process, so the test
 * that sets one ends by putting an empty one in its place.
 */
#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/ui_text.hpp"
#include "shell/desktop/web_process_recovery.hpp"
#include "shell/win32/portable/texts/catalogue_language.hpp"
#include "shell/win32/portable/texts/message_catalogue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string rather than an error here; parse then refuses
// it, and that is where the failure shows.
std::string compiled_catalogue(const std::string& language)
{
    std::ifstream file(std::string(KORVELLE_TEST_LOCALE_DIR) + "/" + language + "/LC_MESSAGES/korvelle.mo",
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A refused catalogue is recorded as a failure without stopping the test, and an empty one is
// returned so that the caller can go on to its other languages.
shell::MessageCatalogue read_catalogue(const std::string& language)
{
    const std::string bytes = compiled_catalogue(language);
    auto catalogue = shell::MessageCatalogue::parse(bytes);
    if (!catalogue)
        ADD_FAILURE() << language << ": " << catalogue.error().text;
    return catalogue ? std::move(*catalogue) : shell::MessageCatalogue{};
}

TEST(MessageCatalogue, TheBuildsCataloguesAnswerTheirTranslations)
{
    for (const char* language : {"de", "es", "fr", "ja", "pt_BR", "zh_CN"}) {
        const shell::MessageCatalogue catalogue = read_catalogue(language);
        EXPECT_GT(catalogue.size(), 20u) << language;
        // The header's entry is no translation of an empty text.
        EXPECT_EQ(catalogue.find(""), nullptr) << language;
        EXPECT_EQ(catalogue.find("A text no catalogue has"), nullptr) << language;
    }
    const shell::MessageCatalogue french = read_catalogue("fr");
    EXPECT_STREQ(french.find("Reload"), "Recharger");
    EXPECT_STREQ(french.find("The dashboard stopped"), "Le tableau de bord s’est arrêté");
    // The text "en" is translated as the catalogue's own language tag, which is how a catalogue
    // says what language it holds.
    EXPECT_STREQ(french.find("en"), "fr");
    // An entry with plural forms answers its English singular with the first form.
    EXPECT_STREQ(french.find("%d match"), "%d occurrence");
    EXPECT_EQ(french.find("%d matches"), nullptr);
    const shell::MessageCatalogue japanese = read_catalogue("ja");
    EXPECT_STREQ(japanese.find("The dashboard stopped"), "ダッシュボードが停止しました");
}

TEST(MessageCatalogue, HandedOverItTranslatesTheShellsTexts)
{
    shell::use_ui_catalogue(read_catalogue("de"));
    const std::string page = shell::stopped_page_html("https://app.example/");
    EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(page.find("<h1>Das Dashboard funktioniert nicht mehr</h1>"), std::string::npos);
    EXPECT_NE(page.find(">Neu laden</a>"), std::string::npos);
    // A text the catalogue lacks stays English; plural forms are not chosen from it.
    EXPECT_STREQ(shell::ui_text("A text no catalogue has"), "A text no catalogue has");
    EXPECT_STREQ(shell::ui_text_n("%d match", "%d matches", 2), "%d matches");

    // A text handed out before stays valid when another catalogue comes; an empty one means English.
    const char* earlier = shell::ui_text("Reload");
    // The pointer taken just before must outlive the catalogue it came from, so the comparison
    // below has to follow this replacement.
    shell::use_ui_catalogue(shell::MessageCatalogue{});
    EXPECT_STREQ(earlier, "Neu laden");
    EXPECT_EQ(shell::ui_language_tag(), "en");
    EXPECT_NE(shell::stopped_page_html("https://app.example/").find("<h1>The dashboard stopped</h1>"),
              std::string::npos);
}

// A catalogue made here, word by word, for the damaged forms of one.
std::string made_catalogue(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian = false)
{
    std::string out;
    // Writes one 32-bit word in the chosen byte order: the magic number 0x950412de becomes the
    // bytes de 12 04 95 in little-endian and 95 04 12 de in big-endian.
    auto word = [&out, big_endian](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(value >> (big_endian ? 24 - 8 * i : 8 * i)));
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    // The strings start after the header of seven words (28 bytes) and two tables of 8 bytes per
    // entry. With three entries the tables lie at 28 and 52, and the strings begin at 76.
    std::uint32_t strings = 28 + 16 * count;
    word(0x950412de);
    word(0);
    word(count);
    word(28);
    word(28 + 8 * count);
    word(0); // no hash table
    word(0);
    std::string text;
    std::vector<std::uint32_t> originals, translations;
    for (const auto& entry : entries) {
        // The offset is taken before the text is appended and is relative to the start of the
        // strings. For the keys "", "Reload" and "Untranslated" the offsets are 0, 1 and 8, as
        // each text is followed by a NUL.
        originals.push_back(static_cast<std::uint32_t>(text.size()));
        text += entry.first + '\0';
    }
    for (const auto& entry : entries) {
        translations.push_back(static_cast<std::uint32_t>(text.size()));
        text += entry.second + '\0';
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // The length leaves out the closing NUL, while the offset counts from the start of the
        // file, hence the added start of the strings.
        word(static_cast<std::uint32_t>(entries[i].first.size()));
        word(strings + originals[i]);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        word(static_cast<std::uint32_t>(entries[i].second.size()));
        word(strings + translations[i]);
    }
    return out + text;
}

// Overwrites four bytes in place, in little-endian order whatever the machine, so it suits only
// catalogues made without big_endian. The position must leave four bytes before the end, as
// nothing is checked.
void put_word(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> 8 * i);
}

TEST(MessageCatalogue, DamagedFilesAreRefusedWhole)
{
    const std::string good = made_catalogue(
        {{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Reload", "Recharger"}, {"Untranslated", ""}});
    auto read = shell::MessageCatalogue::parse(good);
    ASSERT_TRUE(read) << read.error().text;
    // Three entries go in but one counts: the header's entry and the one with an empty translation
    // are left out.
    EXPECT_EQ(read->size(), 1u);
    EXPECT_STREQ(read->find("Reload"), "Recharger");
    EXPECT_EQ(read->find("Untranslated"), nullptr);
    auto big_endian = shell::MessageCatalogue::parse(made_catalogue({{"Reload", "Recharger"}}, true));
    ASSERT_TRUE(big_endian) << big_endian.error().text;
    EXPECT_STREQ(big_endian->find("Reload"), "Recharger");

    // Every string ends the file's last bytes, so every shorter file misses a NUL at least.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(shell::MessageCatalogue::parse(good.substr(0, size))) << size;
    // The same for the build's own catalogue, whose strings follow a hash table.
    const std::string french = compiled_catalogue("fr");
    // An empty file would make the cuts below meaningless, and size() - 1 would wrap round to a
    // huge number.
    ASSERT_FALSE(french.empty());
    for (std::size_t size : {std::size_t{0}, std::size_t{19}, std::size_t{27}, french.size() / 2, french.size() - 1})
        EXPECT_FALSE(shell::MessageCatalogue::parse(french.substr(0, size))) << size;

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* error;
    };
    // Positions are bytes in the good catalogue. Entry 1 of the English table starts at 36 with
    // its length, followed by its offset at 40; entry 1 of the translations' table starts at 60.
    // An offset of 0xffffffff plus the length 6 would wrap to 5 in 32 bits and seem to fit. A
    // length of 7 for "Reload" stays inside the file, but the byte where its NUL should be is the
    // "U" of "Untranslated".
    const Case cases[] = {
        {"wrong magic", 0, 0x12345678, "the file is not a compiled catalogue (wrong magic number)"},
        {"a newer revision", 4, 0x00010000, "the catalogue's format revision is unknown"},
        {"a count past the end", 8, 0xffffffff, "a table of the catalogue lies beyond the end of the file"},
        {"English texts' table past the end", 12, 0xfffffff0,
         "a table of the catalogue lies beyond the end of the file"},
        {"translations' table past the end", 16, static_cast<std::uint32_t>(good.size()),
         "a table of the catalogue lies beyond the end of the file"},
        {"a string's offset past the end", 28 + 4, 0xfffffff0,
         "a string of the English texts lies beyond the end of the file"},
        {"a string's offset wrapping round", 28 + 8 + 4, 0xffffffff,
         "a string of the English texts lies beyond the end of the file"},
        {"a string's length past the end", 28 + 8 * 3 + 8, 0xffffffff,
         "a string of the translations lies beyond the end of the file"},
        {"a string's length past its NUL", 28 + 8, 7, "a string of the English texts does not end with NUL"},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so that the error names that one fault and not an
        // earlier one.
        std::string damaged = good;
        put_word(damaged, c.at, c.value);
        auto refused = shell::MessageCatalogue::parse(damaged);
        ASSERT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.error().text, c.error) << c.what;
    }
}

TEST(CatalogueLanguage, TheWindowsDisplayLanguageChoosesTheCatalogues)
{
    struct Case {
        const char* locale_name;
        std::vector<std::string> expected;
    };
    // Names are expected in order of preference, the most exact first. Portuguese falls back to
    // pt_BR at the end, and Chinese never to a bare "zh": Hans or no script leads to zh_CN, while
    // Hant, TW and HK lead to zh_TW. Sort orders and variants are dropped, letter case is evened
    // out, and a malformed name gives an empty list.
    const Case cases[] = {
        {"fr-FR", {"fr_FR", "fr"}},
        {"fr", {"fr"}},
        {"de-AT", {"de_AT", "de"}},
        {"de-DE_phoneb", {"de_DE", "de"}},
        {"ja-JP", {"ja_JP", "ja"}},
        {"es-419", {"es_419", "es"}},
        {"pt-BR", {"pt_BR", "pt"}},
        {"pt-PT", {"pt_PT", "pt", "pt_BR"}},
        {"pt", {"pt", "pt_BR"}},
        {"zh-CN", {"zh_CN"}},
        {"zh-SG", {"zh_SG", "zh_CN"}},
        {"zh-Hans-CN", {"zh_CN"}},
        {"zh-Hans", {"zh_CN"}},
        {"zh", {"zh_CN"}},
        {"zh-TW", {"zh_TW"}},
        {"zh-HK", {"zh_HK", "zh_TW"}},
        {"zh-Hant-HK", {"zh_HK", "zh_TW"}},
        {"ZH-hans-cn", {"zh_CN"}},
        {"ca-ES-valencia", {"ca_ES", "ca"}},
        {"en-US", {"en_US", "en"}},
        {"", {}},
        {"x", {}},
        {"fr--FR", {}},
        {"fr-F\u00C9", {}},
        {"-FR", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::catalogue_languages(c.locale_name), c.expected) << c.locale_name;
}

} // namespace
