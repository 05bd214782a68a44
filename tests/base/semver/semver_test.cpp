/*
 * Checks how version texts are parsed, printed back and ordered. The parsing tests compare each
 * field or the exact error text. The ordering tests parse their texts with parsed(), and
 * expect_ascending() takes a list already in rising order and derives the expected result from the
 * positions. Build metadata has a test of its own, since it counts for equality but not for
 * precedence.
 */
#include "base/semver/semver.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using base::compare_precedence;
using base::parse_semver;
using base::SemanticVersion;

using Ids = std::vector<std::string>;

// ASSERT macros return without a value, so they cannot be used in a function that returns a
// version. ADD_FAILURE marks the test as failed, and the default version lets it run on.
SemanticVersion parsed(const std::string& text)
{
    auto result = parse_semver(text);
    if (!result) {
        ADD_FAILURE() << result.error().text;
        return {};
    }
    return *result;
}

TEST(SemanticVersion, ParsesValidTextsAndPrintsThemBack)
{
    // 18446744073709551615 is the greatest 64-bit number, and the three version numbers may reach
    // it. Identifiers are kept as text, so a longer run of digits is valid there. A leading zero
    // is refused only in a pre-release identifier made of digits alone: 0A, 00a and -0 pass, and
    // so does 001 in the build metadata. Only the first hyphen opens the pre-release; later ones
    // belong to the identifiers.
    const struct {
        std::string text;
        SemanticVersion expected;
    } cases[] = {
        {"0.1.1", {0, 1, 1, {}, {}}},
        {"0.0.0", {0, 0, 0, {}, {}}},
        {"10.20.30", {10, 20, 30, {}, {}}},
        {"18446744073709551615.18446744073709551615.18446744073709551615",
         {18446744073709551615u, 18446744073709551615u, 18446744073709551615u, {}, {}}},
        {"1.0.0-alpha.1", {1, 0, 0, Ids{"alpha", "1"}, {}}},
        {"1.0.0-0.3.7", {1, 0, 0, Ids{"0", "3", "7"}, {}}},
        {"1.0.0-x-y-z.--", {1, 0, 0, Ids{"x-y-z", "--"}, {}}},
        {"1.0.0-0A.00a.-0", {1, 0, 0, Ids{"0A", "00a", "-0"}, {}}},
        {"1.0.0-99999999999999999999999", {1, 0, 0, Ids{"99999999999999999999999"}, {}}},
        {"1.0.0+20130313144700", {1, 0, 0, {}, Ids{"20130313144700"}}},
        {"1.0.0+001.0.007", {1, 0, 0, {}, Ids{"001", "0", "007"}}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, Ids{"beta"}, Ids{"exp", "sha", "5114f85"}}},
        {"1.0.0-rc.1+build-1.-", {1, 0, 0, Ids{"rc", "1"}, Ids{"build-1", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parse_semver(c.text);
        ASSERT_TRUE(result.ok()) << result.error().text;
        EXPECT_EQ(result->major, c.expected.major);
        EXPECT_EQ(result->minor, c.expected.minor);
        EXPECT_EQ(result->patch, c.expected.patch);
        EXPECT_EQ(result->pre_release, c.expected.pre_release);
        EXPECT_EQ(result->build, c.expected.build);
        // Printing must give the very text that was parsed, so leading zeros in build metadata
        // survive too.
        EXPECT_EQ(result->to_string(), c.text);
    }
}

TEST(SemanticVersion, RejectsInvalidTextsNamingTheProblem)
{
    // Offsets count from 0, and an empty identifier is reported where it should have begun: in
    // 1.0.0-a..b the second dot is at 8, and in 1.0.0-a. that place is the end of the text. A
    // number is missing when the text or the core version stops before it, as in 1.2-rc.1, but
    // empty when a dot stands in its place, as in 1..3.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        // Missing and empty numbers and identifiers.
        {"", "the text is empty"},
        {"1", "minor version is missing"},
        {"1.2", "patch version is missing"},
        {"1.2.", "patch version is missing"},
        {"1.2-rc.1", "patch version is missing"},
        {"1..3", "minor version is empty"},
        {".2.3", "major version is empty"},
        {"1.0.0-", "pre-release identifier at offset 6 is empty"},
        {"1.0.0-a..b", "pre-release identifier at offset 8 is empty"},
        {"1.0.0-a.", "pre-release identifier at offset 8 is empty"},
        {"1.0.0-+b", "pre-release identifier at offset 6 is empty"},
        {"1.0.0+", "build identifier at offset 6 is empty"},
        {"1.0.0+a..b", "build identifier at offset 8 is empty"},
        // Leading zeros.
        {"01.2.3", "major version has a leading zero"},
        {"1.02.3", "minor version has a leading zero"},
        {"1.2.00", "patch version has a leading zero"},
        {"1.2.3-alpha.01", "pre-release identifier \"01\" has a leading zero"},
        // One past the u64 maximum.
        {"18446744073709551616.0.0",
         "major version 18446744073709551616 is too large; the greatest is 18446744073709551615"},
        {"0.0.18446744073709551616",
         "patch version 18446744073709551616 is too large; the greatest is 18446744073709551615"},
        // Prefixes, whitespace and stray characters.
        {"v1.0.0", "it starts with \"v\"; write the version without it"},
        {" 1.0.0", "unexpected space at offset 0 in the major version"},
        {"1.0.0 ", "unexpected space at offset 5 after the patch version"},
        {"1. 0.0", "unexpected space at offset 2 in the minor version"},
        {"1.0.0-a b", "unexpected space at offset 7 in the pre-release"},
        {"1.x.0", "unexpected character 'x' at offset 2 in the minor version"},
        {"1x.0.0", "unexpected character 'x' at offset 1 after the major version"},
        {"1.2.3.4", "unexpected character '.' at offset 5 after the patch version"},
        {"1.0.0#", "unexpected character '#' at offset 5 after the patch version"},
        {"1.0.0-a_b", "unexpected character '_' at offset 7 in the pre-release"},
        {"1.0.0+a+b", "unexpected character '+' at offset 7 in the build metadata"},
        {"1.0.0\n", "unexpected byte 0x0A at offset 5 after the patch version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parse_semver(c.text);
        ASSERT_FALSE(result.ok()) << result->to_string();
        // The message shows the line feed as the four characters \x0A. It is the one case whose
        // text is not quoted unchanged.
        std::string shown = c.text == "1.0.0\n" ? "1.0.0\\x0A" : c.text;
        EXPECT_EQ(result.error().text, "invalid semantic version \"" + shown + "\": " + c.problem);
    }
}

// Checks every pair, not only neighbours, so an ordering that is not transitive shows up.
void expect_ascending(const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            SCOPED_TRACE(texts[i] + " vs " + texts[j]);
            // The positions give the expected order: for 0 and 1 it is less, for 1 and 0 greater,
            // and a text against itself must be equal.
            EXPECT_EQ(compare_precedence(parsed(texts[i]), parsed(texts[j])), i <=> j);
        }
    }
}

TEST(SemanticVersion, PrecedenceFollowsTheSemverOrgExamples)
{
    // 1.0.0-alpha comes first because it is a shorter list with the same start, beta.2 precedes
    // beta.11 because digits compare as numbers, and the release follows all its pre-releases.
    expect_ascending({"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
                      "1.0.0-rc.1", "1.0.0"});
    // Compared as text, 10.0.0 would come before 2.0.0; here it must follow 2.10.0.
    expect_ascending({"1.0.0", "2.0.0", "2.1.0", "2.1.1", "2.10.0", "10.0.0", "18446744073709551615.0.0"});
}

TEST(SemanticVersion, PrecedenceComparesIdentifiersByKind)
{
    // Identifiers of digits compare by value even past 64 bits, and rank below any that holds a
    // letter or hyphen, so 9 precedes 0a. The others compare by ASCII code: B (0x42) before a
    // (0x61), and '-' (0x2D) before '0' (0x30). The first difference decides, so 9.z precedes
    // 10.a, and if there is none the longer list is higher. A higher patch number outweighs any
    // pre-release.
    const struct {
        std::string lower, higher;
    } cases[] = {
        {"1.0.0-9", "1.0.0-10"},
        {"1.0.0-18446744073709551615", "1.0.0-18446744073709551616"},
        {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},
        {"1.0.0-99999999999999999999", "1.0.0-a"},
        {"1.0.0-9", "1.0.0-0a"},
        {"1.0.0-B", "1.0.0-a"},
        {"1.0.0-a-", "1.0.0-a0"},
        {"1.0.0-alpha.9.z", "1.0.0-alpha.10.a"},
        {"1.0.0-rc.1", "1.0.0-rc.1.0"},
        {"1.0.0-zzz", "1.0.1-0"},
    };
    for (const auto& c : cases) {
        expect_ascending({c.lower, c.higher});
    }
}

TEST(SemanticVersion, BuildMetadataIsIgnoredForPrecedenceButNotEquality)
{
    const struct {
        std::string a, b;
    } cases[] = {
        {"1.0.0+a", "1.0.0+b"},
        {"1.0.0", "1.0.0+20130313144700"},
        {"1.0.0-rc.1+001", "1.0.0-rc.1+1.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        const SemanticVersion a = parsed(c.a);
        const SemanticVersion b = parsed(c.b);
        EXPECT_EQ(compare_precedence(a, b), std::strong_ordering::equal);
        EXPECT_EQ(compare_precedence(b, a), std::strong_ordering::equal);
        // Equality also looks at the build metadata, so two versions of equal precedence need not
        // be equal.
        EXPECT_FALSE(a == b);
        // Parsing the same text again gives an equal version, which shows that the inequality
        // above comes from the metadata.
        EXPECT_TRUE(a == parsed(c.a));
    }
}

} // namespace
