#include "shell/gtk/portable/downloads/download_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(DownloadFileName, IsTheSuggestedNameNumberedWhenTaken)
{
    struct Case {
        std::string_view suggested;
        unsigned attempt;
        std::string name;
    };
    const Case cases[] = {
        {"report.csv", 0, "report.csv"},
        {"report.csv", 1, "report (1).csv"},
        {"report.csv", 12, "report (12).csv"},
        {"archive.tar.gz", 1, "archive.tar (1).gz"},
        {"notes", 2, "notes (2)"},
        {".profile", 0, ".profile"},
        {".profile", 1, ".profile (1)"},
        {"my report.v2.pdf", 3, "my report.v2 (3).pdf"},
        {"trailing.", 1, "trailing (1)."},
        {"../../outside.csv", 0, "outside.csv"},
        {"/etc/passwd", 1, "passwd (1)"},
        {"", 0, "download"},
        {"", 1, "download (1)"},
        {".", 0, "download"},
        {"..", 0, "download"},
        {"folder/", 0, "download"},
        {"folder/..", 1, "download (1)"},
        {std::string_view("a\0/b.txt", 8), 0, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::download_file_name(c.suggested, c.attempt), c.name) << c.suggested << " #" << c.attempt;
}

// Valid UTF-8 throughout: every byte that continues a character follows one that starts it.
bool valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string repeated(std::string_view part, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(DownloadFileName, ALongNameIsShortenedBeforeItsExtensionAndNumber)
{
    const std::string cjk = repeated("\u6587", 90); // 270 bytes, 3 a character
    struct Case {
        std::string suggested;
        unsigned attempt;
        std::size_t longest;
        std::string name;
    };
    const Case cases[] = {
        // Fits: unchanged, up to the last byte.
        {"report.csv", 0, 10, "report.csv"},
        {repeated("a", 240) + ".pdf", 0, 244, repeated("a", 240) + ".pdf"},
        // One byte over: the stem loses it, the extension stays.
        {repeated("a", 241) + ".pdf", 0, 244, repeated("a", 240) + ".pdf"},
        // The number has room too.
        {repeated("a", 241) + ".pdf", 2, 244, repeated("a", 236) + " (2).pdf"},
        // Never inside a character: three bytes a character, so 81 whole ones before ".pdf" (243 bytes).
        {cjk + ".pdf", 0, 244, repeated("\u6587", 80) + ".pdf"},
        {cjk + ".pdf", 1, 244, repeated("\u6587", 78) + " (1).pdf"},
        {cjk, 0, 244, repeated("\u6587", 81)},
        // A mixed name whose cut falls inside a four-byte character.
        {"ab" + repeated("\U0001F600", 10) + ".txt", 0, 15, "ab\U0001F600\U0001F600.txt"},
        // An extension too long to keep whole is shortened with the rest.
        {"a." + repeated("x", 300), 0, 244, "a." + repeated("x", 242)},
        // A hidden file's name has no extension to keep.
        {"." + repeated("h", 300), 1, 20, "." + repeated("h", 15) + " (1)"},
    };
    for (const auto& c : cases) {
        std::string name = shell::download_file_name(c.suggested, c.attempt, c.longest);
        EXPECT_EQ(name, c.name) << c.suggested.size() << " bytes #" << c.attempt;
        EXPECT_LE(name.size(), c.longest);
        EXPECT_TRUE(valid_utf8(name)) << name;
    }
    // The default leaves room for the engine's partial-file suffix within the file system's 255 bytes.
    EXPECT_LE(shell::download_file_name(cjk + ".pdf", 0).size() + std::string_view(".wkdownload").size(), 255u);
}

} // namespace
