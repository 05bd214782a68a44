// Runs every case of the web-platform-tests URL data (tests/data/url/urltestdata.json) through
// base::parse_url.

#include "base/json/json.hpp"
#include "base/url/url.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#ifndef KORVELLE_URL_TEST_DATA
#error "KORVELLE_URL_TEST_DATA must name urltestdata.json"
#endif

namespace {

// Throws when the file cannot be opened or parsed, so that missing data fails the test instead of
// looking like a run with nothing to check.
base::JsonValue load_test_data()
{
    std::ifstream file(KORVELLE_URL_TEST_DATA, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " KORVELLE_URL_TEST_DATA);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The limits are explicit: 16 MiB of text and a nesting depth of 8. Data that outgrows either
    // one needs a higher limit here.
    auto data = base::parse_json(text, {.max_bytes = 16 * 1024 * 1024, .max_depth = 8});
    if (!data)
        throw std::runtime_error(KORVELLE_URL_TEST_DATA ": " + data.error().text);
    return std::move(data).value();
}

// The member `key` when it is a string, or nullptr.
const std::string* string_member(const base::JsonValue& test, std::string_view key)
{
    // A missing key and a member of another type look the same to the caller, so a base of JSON
    // null counts as no base.
    const base::JsonValue* member = test.find(key);
    return member ? member->as_string() : nullptr;
}

// Inputs whose expected result follows a newer UTS 46 / Unicode than the ICU 72 this program
// is built with, and why. A listed case that passes is reported, so the list shrinks with ICU.
const std::map<std::string, std::string>& icu_version_differences()
{
    // Keyed by the exact input text without the base, so one entry covers every case that shares
    // that input. While the map is empty, every case has to pass.
    static const std::map<std::string, std::string> cases = {};
    return cases;
}

// Reads the input without a null check, as run_case does, so the caller must first make sure that
// the case has one.
std::string describe_case(const base::JsonValue& test)
{
    std::string text = "input \"" + *string_member(test, "input") + "\"";
    if (const std::string* base = string_member(test, "base"))
        text += " against base \"" + *base + "\"";
    return text;
}

// An empty string when the case passes, otherwise what went wrong.
std::string run_case(const base::JsonValue& test)
{
    const std::string& input = *string_member(test, "input");
    const std::string* base_text = string_member(test, "base");
    const base::JsonValue* failure = test.find("failure");
    // Failure is expected when the member is present, is a boolean and is true. Testing the result
    // of as_bool and then its target keeps "not a boolean" apart from "false".
    const bool expect_failure = failure != nullptr && failure->as_bool() && *failure->as_bool();

    // Declared outside the block because the parse of the input takes a pointer to the Url held in
    // here. It stays empty when the case has no base, and the pointer is then null.
    std::optional<base::Result<base::Url>> base_url;
    if (base_text != nullptr) {
        base_url.emplace(base::parse_url(*base_text));
        // A base that does not parse settles the case, as there is nothing to resolve the input
        // against. That is a pass when failure is expected.
        if (!*base_url)
            return expect_failure ? "" : "the base failed to parse: " + base_url->error().text;
    }
    const auto url = base::parse_url(input, base_url ? &base_url->value() : nullptr);
    if (expect_failure)
        return url ? "parsed as \"" + url->href() + "\" but should fail" : "";
    if (!url)
        return "failed: " + url.error().text;

    // The keys are the member names in the test data, so each getter's value can be looked up and
    // compared in one loop.
    const std::pair<const char*, std::string> actual[] = {
        {"href", url->href()},         {"origin", url->origin()},     {"protocol", url->protocol()},
        {"username", url->username()}, {"password", url->password()}, {"host", url->host()},
        {"hostname", url->hostname()}, {"port", url->port()},         {"pathname", url->pathname()},
        {"search", url->search()},     {"hash", url->hash()},
    };
    // Mismatches are collected, not cut off at the first, because one parsing error often shows in
    // several parts, such as host and href. If none is added, the empty string reports a pass.
    std::string problems;
    for (const auto& [key, value] : actual) {
        const std::string* expected = string_member(test, key);
        if (expected == nullptr)
            continue; // origin is left out for some schemes
        if (*expected != value)
            problems += std::string(problems.empty() ? "" : "; ") + key + " is \"" + value + "\", expected \"" +
                        *expected + "\"";
    }
    return problems;
}

TEST(UrlConformance, PassesEveryCaseOfTheWebPlatformTestsData)
{
    const base::JsonValue data = load_test_data();
    // Stops here when the top level is not an array, since the loop dereferences this pointer.
    ASSERT_NE(data.as_array(), nullptr);

    int total = 0;
    int passed = 0;
    int listed = 0;
    for (const base::JsonValue& test : *data.as_array()) {
        if (!test.as_object())
            continue; // a comment
        // Counts every object, also one without an input or one on the list, so passed can be
        // lower than total.
        ++total;
        if (!string_member(test, "input")) {
            ADD_FAILURE() << "a case without an input";
            continue;
        }
        const std::string problem = run_case(test);
        // Looked up after the case has run, because a listed case must still fail: once it passes,
        // its entry is out of date and the test says so. Listed cases never add to passed.
        const auto known = icu_version_differences().find(*string_member(test, "input"));
        if (known != icu_version_differences().end()) {
            ++listed;
            EXPECT_FALSE(problem.empty()) << describe_case(test) << " now passes; remove it from the ICU-version list";
            continue;
        }
        if (problem.empty())
            ++passed;
        else
            ADD_FAILURE() << describe_case(test) << ": " << problem;
    }
    std::printf("URL conformance: %d of %d cases passed, %d listed as ICU-version differences\n", passed, total,
                listed);
}

} // namespace
