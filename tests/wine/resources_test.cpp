// Reads the resources and the headers back out of the built Korvelle.exe and checks each field.
#include "pe_file.hpp"
#include "support/png_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_support::PeFile;
using test_support::Resource;
using test_support::ResourceId;
using test_support::VersionNode;
using Bytes = std::vector<std::uint8_t>;

// Resource types as Windows numbers them, typed as std::uint16_t so that they select the number
// alternative of ResourceId.
constexpr std::uint16_t rt_icon = 3;
constexpr std::uint16_t rt_group_icon = 14;
constexpr std::uint16_t rt_version = 16;
constexpr std::uint16_t rt_manifest = 24;
constexpr std::uint16_t en_us = 1033;

// The catalogues of the shell's texts.
constexpr std::array<const char*, 6> catalogue_languages = {"de", "es", "fr", "ja", "pt_BR", "zh_CN"};

// The icon images in the order icons/icon.ico holds them, and so the icon group.
constexpr std::array<std::uint32_t, 6> icon_sizes = {32, 16, 24, 48, 64, 256};

// Parses the executable on first use and shares the result between the tests. If parsing throws,
// the static stays unset, and the next test that asks tries again. References into it stay valid
// until the program exits.
const PeFile& korvelle_exe()
{
    static const PeFile file = test_support::read_pe(test_support::read_file(KORVELLE_WINDOWS_EXE));
    return file;
}

// Finds a resource by number alone: a ResourceId holding a string never equals one holding a
// number. The language is not compared, so the first match wins. A missing resource throws, which
// fails the calling test.
const Resource& resource(std::uint16_t type, std::uint16_t name)
{
    for (const auto& entry : korvelle_exe().resources) {
        if (entry.type == ResourceId{type} && entry.name == ResourceId{name})
            return entry;
    }
    throw std::runtime_error("no resource " + std::to_string(type) + "/" + std::to_string(name));
}

// Builds the number from the highest byte down: BD 04 EF FE gives 0xFE, 0xFEEF, 0xFEEF04 and then
// 0xFEEF04BD. At most 4 bytes fit the result, and at() throws when the range leaves the data.
std::uint32_t little_endian(const Bytes& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | bytes.at(at + i);
    return value;
}

std::string lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, so each character is taken as
    // unsigned.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(WindowsExecutable, IsA64BitWindowedProgramThatNeedsNoToolchainRuntime)
{
    const PeFile& exe = korvelle_exe();
    EXPECT_EQ(exe.machine, 0x8664);              // x86-64
    EXPECT_EQ(exe.optional_magic, 0x20B);        // PE32+
    EXPECT_EQ(exe.subsystem, 2);                 // Windows GUI: no console
    EXPECT_EQ(exe.stack_reserve, 1024u * 1024u); // the main thread's stack: 1 MiB, not MinGW's 2 MiB
    // Without this, an empty list would pass the loop below without checking anything.
    ASSERT_FALSE(exe.imported_dlls.empty());
    for (const auto& dll : exe.imported_dlls) {
        // DLL names are not case-sensitive on Windows, so they are compared in lower case. The
        // runtimes are matched by prefix, as their file names go on with a version or a variant;
        // rfind from position 0 can only match at the start.
        const std::string name = lower(dll);
        // The C++ runtime, libgcc and winpthread are linked in; no compiler's runtime DLL is needed.
        for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread", "msvcp", "vcruntime"})
            EXPECT_EQ(name.rfind(runtime, 0), std::string::npos) << dll;
        // Loaded at run time, so that the program starts, and says what is missing, without them.
        for (const char* optional : {"webview2loader.dll", "comctl32.dll", "icu.dll", "shcore.dll"})
            EXPECT_NE(name, optional) << dll;
    }
}

TEST(WindowsExecutable, HoldsTheIconVersionAndManifestInUsEnglishAndNothingElse)
{
    // Leaves the data out, since only the identity of each resource matters here.
    struct Key {
        ResourceId type;
        ResourceId name;
        std::uint16_t language;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> found;
    for (const auto& entry : korvelle_exe().resources)
        found.push_back({entry.type, entry.name, entry.language});
    // The comparison covers order as well as content, so the list follows the directory: types 3,
    // 14, 16 and 24, with the six images numbered from 1. That makes nine entries, and an extra
    // resource or another language fails the test.
    std::vector<Key> expected;
    for (std::uint16_t image = 1; image <= icon_sizes.size(); ++image)
        expected.push_back({rt_icon, image, en_us});
    // The braces matter: a plain int would be a narrowing conversion and does not turn into a
    // ResourceId.
    expected.push_back({rt_group_icon, std::uint16_t{32512}, en_us});
    expected.push_back({rt_version, std::uint16_t{1}, en_us});
    expected.push_back({rt_manifest, std::uint16_t{1}, en_us});
    EXPECT_TRUE(found == expected) << "the executable holds " << found.size() << " resources";
}

TEST(WindowsExecutable, CarriesTheCataloguesTheLinuxBuildCompilesInItsData)
{
    // The same msgfmt compiles the same .po files for both builds; the program holds each whole.
    const Bytes program = test_support::read_file(KORVELLE_WINDOWS_EXE);
    // Searches the raw file for each compiled catalogue as one unbroken run of bytes, so a
    // catalogue that was split, compressed or built differently is not found.
    for (const char* language : catalogue_languages) {
        const Bytes compiled =
            test_support::read_file(std::string(KORVELLE_LOCALE_DIR) + "/" + language + "/LC_MESSAGES/korvelle.mo");
        // An empty catalogue would be found at the very start of any file, and the check after it
        // would prove nothing.
        ASSERT_FALSE(compiled.empty()) << language;
        EXPECT_NE(std::search(program.begin(), program.end(), compiled.begin(), compiled.end()), program.end())
            << language;
    }
}

TEST(WindowsExecutable, IconGroupListsTheSixPngImagesOfIconIco)
{
    const Bytes& group = resource(rt_group_icon, 32512).data;
    // A header of 6 bytes and 14 for each image, 90 in all. Being fatal, the check also keeps the
    // unchecked indexing of `group` below within bounds.
    ASSERT_EQ(group.size(), 6 + 14 * icon_sizes.size());
    EXPECT_EQ(little_endian(group, 0, 2), 0u); // reserved
    EXPECT_EQ(little_endian(group, 2, 2), 1u); // icons, not cursors
    EXPECT_EQ(little_endian(group, 4, 2), icon_sizes.size());

    // Recovers the default window icon's pixels from its source text by collecting each 0x
    // followed by two hex digits, in order of appearance.
    const Bytes window_icon = [] {
        const Bytes file = test_support::read_file(KORVELLE_WINDOW_ICON_INC);
        const std::string text(file.begin(), file.end());
        Bytes pixels;
        const std::regex byte("0x([0-9a-fA-F]{2})");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), byte); it != std::sregex_iterator(); ++it)
            pixels.push_back(static_cast<std::uint8_t>(std::stoul((*it)[1].str(), nullptr, 16)));
        return pixels;
    }();
    // Four bytes for each of the 32 by 32 pixels, 4096 in all; a stray match or a missing byte in
    // the text shows up here.
    ASSERT_EQ(window_icon.size(), 32u * 32u * 4u);

    for (std::size_t i = 0; i < icon_sizes.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1) + ", " + std::to_string(icon_sizes[i]) + " px");
        const std::uint32_t size = icon_sizes[i];
        const std::size_t entry = 6 + 14 * i;
        EXPECT_EQ(group[entry], size % 256);                // width; 256 is stored as 0
        EXPECT_EQ(group[entry + 1], size % 256);            // height
        EXPECT_EQ(group[entry + 2], 0);                     // colour count
        EXPECT_EQ(group[entry + 3], 0);                     // reserved
        EXPECT_EQ(little_endian(group, entry + 4, 2), 1u);  // planes
        EXPECT_EQ(little_endian(group, entry + 6, 2), 32u); // bits per pixel
        // The group refers to its images by resource number, so entry i must name the icon
        // resource i + 1 that is fetched next.
        EXPECT_EQ(little_endian(group, entry + 12, 2), i + 1);

        const Bytes& png = resource(rt_icon, static_cast<std::uint16_t>(i + 1)).data;
        EXPECT_EQ(little_endian(group, entry + 8, 4), png.size());
        EXPECT_EQ(png, test_support::read_file(std::string(KORVELLE_ICONS_DIR) + "/" + std::to_string(size) + "x" +
                                               std::to_string(size) + ".png"));

        const auto image = test_support::decode_png(png); // 8-bit RGBA only, not interlaced
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        // Makes the first and last chunk safe to look at, and the subtraction of 2 below
        // meaningful.
        ASSERT_GE(image.chunks.size(), 3u);
        EXPECT_EQ(image.chunks.front(), "IHDR");
        EXPECT_EQ(image.chunks.back(), "IEND");
        // With IHDR first and IEND last, all the chunks between must be IDAT: 5 chunks need 3 of
        // them. Any metadata chunk breaks the count.
        EXPECT_EQ(std::count(image.chunks.begin(), image.chunks.end(), "IDAT"),
                  static_cast<std::ptrdiff_t>(image.chunks.size() - 2));
        bool opaque = true;
        // Alpha is the fourth byte of each pixel, so the walk starts at 3.
        for (std::size_t pixel = 3; pixel < image.rgba.size(); pixel += 4)
            opaque = opaque && image.rgba[pixel] == 255;
        EXPECT_TRUE(opaque);
        // Pixel numbers of the four corners, counted row by row: for 32 px they are 0, 31, 992 and
        // 1023.
        for (std::size_t corner :
             {std::size_t{0}, std::size_t{size - 1}, std::size_t{size} * (size - 1), std::size_t{size} * size - 1}) {
            const Bytes rgba(image.rgba.begin() + static_cast<std::ptrdiff_t>(corner * 4),
                             image.rgba.begin() + static_cast<std::ptrdiff_t>(corner * 4 + 4));
            EXPECT_EQ(rgba, (Bytes{255, 255, 255, 255})) << "corner pixel " << corner;
        }
        // Only this size has a counterpart in the window icon, whose pixels have the same RGBA
        // layout.
        if (size == 32) {
            EXPECT_EQ(image.rgba, window_icon) << "the 32 px image differs from the default window icon";
        }
    }
}

// Joins byte pairs into UTF-16 units, low byte first: 30 00 becomes the character 0. The
// terminating NUL is kept, so callers must expect it, and an odd last byte is dropped.
std::u16string text_value(const VersionNode& node)
{
    std::u16string text;
    for (std::size_t at = 0; at + 1 < node.value.size(); at += 2)
        text.push_back(static_cast<char16_t>(node.value[at] | node.value[at + 1] << 8));
    return text;
}

TEST(WindowsExecutable, VersionInformationNamesKorvelle011)
{
    const VersionNode root = test_support::read_version_info(resource(rt_version, 1).data);
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    EXPECT_EQ(root.type, 0);
    // Thirteen 32-bit fields. The values checked below sit at multiples of 4 within it, and
    // version numbers are packed as two 16-bit halves, so 0.1 is 0x00000001 and 1.0 is 0x00010000.
    ASSERT_EQ(root.value.size(), 52u);
    const Bytes& fixed = root.value;
    EXPECT_EQ(little_endian(fixed, 0, 4), 0xFEEF04BDu);  // signature
    EXPECT_EQ(little_endian(fixed, 4, 4), 0x00010000u);  // structure version 1.0
    EXPECT_EQ(little_endian(fixed, 8, 4), 0x00000001u);  // file version 0.1
    EXPECT_EQ(little_endian(fixed, 12, 4), 0x00010000u); //              .1.0
    EXPECT_EQ(little_endian(fixed, 16, 4), 0x00000001u); // product version 0.1
    EXPECT_EQ(little_endian(fixed, 20, 4), 0x00010000u); //                 .1.0
    EXPECT_EQ(little_endian(fixed, 24, 4), 0x3Fu);       // flags mask
    EXPECT_EQ(little_endian(fixed, 28, 4), 0u);          // flags
    EXPECT_EQ(little_endian(fixed, 32, 4), 0x00040004u); // VOS_NT_WINDOWS32
    EXPECT_EQ(little_endian(fixed, 36, 4), 1u);          // VFT_APP
    EXPECT_EQ(little_endian(fixed, 40, 4), 0u);          // subtype
    EXPECT_EQ(little_endian(fixed, 44, 4), 0u);          // date
    // The low half of the same date.
    EXPECT_EQ(little_endian(fixed, 48, 4), 0u);

    // The counts of children are checked with ASSERT because the indexing after them would
    // otherwise leave the vector.
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, u"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    const VersionNode& table = strings.children[0];
    // The key spells the language and the code page in hex: 0000 and 04b0, which is 1200. It has
    // to agree with the Translation value at the end of this test.
    EXPECT_EQ(table.key, u"000004b0");

    // Compared by position, so the order of the strings in the resource counts too.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"CompanyName", u"Korvelle"}, {u"FileDescription", u"Korvelle"},
        {u"FileVersion", u"0.1.1"},    {u"LegalCopyright", u"Copyright \u00A9 2026 Korvelle"},
        {u"ProductName", u"Korvelle"}, {u"ProductVersion", u"0.1.1"},
    };
    ASSERT_EQ(table.children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const VersionNode& entry = table.children[i];
        // Narrowing each UTF-16 unit to a char is enough here, as the keys are plain ASCII.
        SCOPED_TRACE(std::string(expected[i].first.begin(), expected[i].first.end()));
        EXPECT_TRUE(entry.key == expected[i].first);
        EXPECT_EQ(entry.type, 1);
        EXPECT_EQ(entry.children.size(), 0u);
        // The text and its terminating NUL, nothing more.
        EXPECT_TRUE(text_value(entry) == expected[i].second + u'\0');
    }

    const VersionNode& variables = root.children[1];
    EXPECT_EQ(variables.key, u"VarFileInfo");
    ASSERT_EQ(variables.children.size(), 1u);
    const VersionNode& translation = variables.children[0];
    EXPECT_EQ(translation.key, u"Translation");
    EXPECT_EQ(translation.type, 0);
    EXPECT_EQ(translation.value, (Bytes{0x00, 0x00, 0xB0, 0x04})); // language 0, code page 1200
}

TEST(WindowsExecutable, ManifestBindsCommonControls6WordForWord)
{
    // The adjacent literals join into one line with no line breaks, and the spaces at their starts
    // are part of the expected text.
    const std::string expected = " <assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
                                 "  <dependency>"
                                 "  <dependentAssembly>"
                                 "  <assemblyIdentity"
                                 "  type=\"win32\""
                                 "  name=\"Microsoft.Windows.Common-Controls\""
                                 "  version=\"6.0.0.0\""
                                 "  processorArchitecture=\"*\""
                                 "  publicKeyToken=\"6595b64144ccf1df\""
                                 "  language=\"*\""
                                 "  />"
                                 "  </dependentAssembly>"
                                 "  </dependency>"
                                 "  </assembly> ";
    // Guards the literal itself, so that a space lost while editing it is reported here and not as
    // a fault of the executable.
    ASSERT_EQ(expected.size(), 334u);
    const Bytes& manifest = resource(rt_manifest, 1).data;
    // Compares all the bytes, so a byte order mark or a final newline in the resource would fail.
    EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
}

TEST(PeReader, RejectsTruncatedAndForeignFiles)
{
    const Bytes exe = test_support::read_file(KORVELLE_WINDOWS_EXE);
    // The cuts stop the parser at different steps: nothing at all fails on the first read, while
    // 64 bytes are just enough for the header offset in bytes 60 to 63, so the throw has to come
    // later.
    for (std::size_t size : {std::size_t{0}, std::size_t{64}, std::size_t{1024}, exe.size() / 2}) {
        const Bytes cut(exe.begin(), exe.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(test_support::read_pe(cut), std::runtime_error) << size << " bytes";
    }
    // A PNG starts with 89 50, read as 0x5089, so it already fails the MZ check.
    const Bytes png = test_support::read_file(std::string(KORVELLE_ICONS_DIR) + "/16x16.png");
    EXPECT_THROW(test_support::read_pe(png), std::runtime_error);
}

} // namespace
