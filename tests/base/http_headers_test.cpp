/*
 * Checks the header lookup: the first match wins, and a field with an empty value is told apart
 * from one that is absent.
 */
#include "base/http_headers.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HttpHeaders, FindsTheFirstFieldOfANameInAnyAsciiCase)
{
    const base::HeaderList headers{{"Origin", "https://a.example"}, {"ORIGIN", "https://b.example"}, {"X-Empty", ""}};
    EXPECT_EQ(base::find_header(headers, "origin"), "https://a.example");
    EXPECT_EQ(base::find_header(headers, "x-empty"), "");
    // The name is not trimmed, so the trailing space makes it a different one.
    EXPECT_EQ(base::find_header(headers, "Origin "), std::nullopt);
    EXPECT_EQ(base::find_header({}, "Origin"), std::nullopt);
}

} // namespace
