/*
 * Checks the table that finds assets by path and lists the content hashes for a page. An empty
 * table must answer each lookup with nothing, and a filled one must keep a page's own hashes apart
 * from those that hold for every page.
 */
#include "shell/records/asset_provider.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

TEST(AssetTable, AnEmptyTableFindsNothing)
{
    const shell::AssetTable table;
    for (std::string_view path : {"", "index.html", "/index.html", "../etc/passwd"})
        EXPECT_FALSE(table.get(path).has_value()) << path;
    EXPECT_TRUE(table.iterate().empty());
    EXPECT_TRUE(table.csp_hashes("index.html").empty());
}

TEST(AssetTable, HashesForAPageComeBeforeThoseForEveryPage)
{
    static constexpr std::uint8_t page[] = {'<', 'p', '>'};
    shell::CspHash global{shell::CspHash::Kind::style, "'sha256-global'"};
    shell::CspHash own{shell::CspHash::Kind::script, "'sha256-own'"};
    const shell::AssetTable table({{"index.html", page}}, {global}, {{"index.html", {own}}});

    ASSERT_TRUE(table.get("index.html").has_value());
    EXPECT_EQ(table.get("index.html")->size(), 3u);
    EXPECT_EQ(table.iterate().size(), 1u);
    EXPECT_EQ(table.csp_hashes("index.html"), (std::vector<shell::CspHash>{own, global}));
    // This path is not an asset of the table and still gets the global hash, so asking for hashes
    // does not depend on the asset being there.
    EXPECT_EQ(table.csp_hashes("other.html"), (std::vector<shell::CspHash>{global}));
}

} // namespace
