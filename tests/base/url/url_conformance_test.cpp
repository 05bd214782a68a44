// Runs every case of the web-platform-tests URL data (tests/data/url/urltestdata.json) through
// base::parse_url.

#include "base/url/url.hpp"
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef KORVELLE_URL_TEST_DATA
#error "KORVELLE_URL_TEST_DATA must name urltestdata.json"
#endif

namespace {

// Just enough JSON for the test data: objects, arrays, strings, numbers, true, false, null.
struct Json {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool boolean = false;
    std::string text; // strings as UTF-8, numbers as written
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json* find(const std::string& key) const
    {
        const auto it = members.find(key);
        return it == members.end() ? nullptr : &it->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string text) : text_(std::move(text)) {}

    Json read_document()
    {
        Json value = read_value();
        skip_space();
        if (pos_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("JSON at byte " + std::to_string(pos_) + ": " + what);
    }

    void skip_space()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                                       text_[pos_] == '\t'))
            ++pos_;
    }

    bool take(char c)
    {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }

    bool take_word(const std::string& word)
    {
        if (text_.compare(pos_, word.size(), word) != 0) return false;
        pos_ += word.size();
        return true;
    }

    Json read_value()
    {
        skip_space();
        if (pos_ >= text_.size()) fail("unexpected end");
        Json value;
        const char c = text_[pos_];
        if (c == '{') {
            value.kind = Json::Kind::object;
            ++pos_;
            if (take('}')) return value;
            do {
                skip_space();
                std::string key = read_string();
                expect(':');
                value.members[key] = read_value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            value.kind = Json::Kind::array;
            ++pos_;
            if (take(']')) return value;
            do value.items.push_back(read_value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            value.kind = Json::Kind::string;
            value.text = read_string();
        } else if (take_word("null")) {
            value.kind = Json::Kind::null;
        } else if (take_word("true") || take_word("false")) {
            value.kind = Json::Kind::boolean;
            value.boolean = text_[pos_ - 1] == 'e' && text_[pos_ - 2] == 'u';
        } else {
            value.kind = Json::Kind::number;
            while (pos_ < text_.size() && std::string_view("+-.0123456789eE").find(text_[pos_]) != std::string::npos)
                value.text.push_back(text_[pos_++]);
            if (value.text.empty()) fail("unexpected character");
        }
        return value;
    }

    unsigned read_hex4()
    {
        if (pos_ + 4 > text_.size()) fail("short \\u escape");
        const std::string digits = text_.substr(pos_, 4);
        pos_ += 4;
        std::size_t used = 0;
        const unsigned long value = std::stoul(digits, &used, 16);
        if (used != 4) fail("bad \\u escape");
        return static_cast<unsigned>(value);
    }

    // A lone surrogate becomes U+FFFD, as a browser turns the JavaScript string into the
    // USVString the URL parser reads.
    std::string read_string()
    {
        if (pos_ >= text_.size() || text_[pos_] != '"') fail("expected a string");
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) fail("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
            case '"': case '\\': case '/': out.push_back(e); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                unsigned code = read_hex4();
                if (code >= 0xD800 && code <= 0xDBFF && text_.compare(pos_, 2, "\\u") == 0) {
                    const std::size_t saved = pos_;
                    pos_ += 2;
                    const unsigned low = read_hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        pos_ = saved;
                }
                if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
                base::append_utf8(out, static_cast<char32_t>(code));
                break;
            }
            default: fail("unknown escape");
            }
        }
    }

    std::string text_;
    std::size_t pos_ = 0;
};

Json load_test_data()
{
    std::ifstream file(KORVELLE_URL_TEST_DATA, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " KORVELLE_URL_TEST_DATA);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return JsonReader(std::move(text)).read_document();
}

// Inputs whose expected result follows a newer UTS 46 / Unicode than the ICU 72 this program
// is built with, and why. A listed case that passes is reported, so the list shrinks with ICU.
const std::map<std::string, std::string>& icu_version_differences()
{
    static const std::map<std::string, std::string> cases = {
    };
    return cases;
}

std::string describe_case(const Json& test)
{
    std::string text = "input \"" + test.find("input")->text + "\"";
    if (const Json* base = test.find("base"); base != nullptr && base->kind == Json::Kind::string)
        text += " against base \"" + base->text + "\"";
    return text;
}

// An empty string when the case passes, otherwise what went wrong.
std::string run_case(const Json& test)
{
    const std::string& input = test.find("input")->text;
    const Json* base_text = test.find("base");
    const Json* failure = test.find("failure");
    const bool expect_failure = failure != nullptr && failure->boolean;

    std::optional<base::Result<base::Url>> base_url;
    if (base_text != nullptr && base_text->kind == Json::Kind::string) {
        base_url.emplace(base::parse_url(base_text->text));
        if (!*base_url)
            return expect_failure ? "" : "the base failed to parse: " + base_url->error().text;
    }
    const auto url = base::parse_url(input, base_url ? &base_url->value() : nullptr);
    if (expect_failure) return url ? "parsed as \"" + url->href() + "\" but should fail" : "";
    if (!url) return "failed: " + url.error().text;

    const std::pair<const char*, std::string> actual[] = {
        {"href", url->href()},         {"origin", url->origin()},     {"protocol", url->protocol()},
        {"username", url->username()}, {"password", url->password()}, {"host", url->host()},
        {"hostname", url->hostname()}, {"port", url->port()},         {"pathname", url->pathname()},
        {"search", url->search()},     {"hash", url->hash()},
    };
    std::string problems;
    for (const auto& [key, value] : actual) {
        const Json* expected = test.find(key);
        if (expected == nullptr) continue; // origin is left out for some schemes
        if (expected->text != value)
            problems += std::string(problems.empty() ? "" : "; ") + key + " is \"" + value + "\", expected \"" +
                        expected->text + "\"";
    }
    return problems;
}

TEST(UrlConformance, PassesEveryCaseOfTheWebPlatformTestsData)
{
    const Json data = load_test_data();
    ASSERT_EQ(data.kind, Json::Kind::array);

    int total = 0;
    int passed = 0;
    int listed = 0;
    for (const Json& test : data.items) {
        if (test.kind != Json::Kind::object) continue; // a comment
        ++total;
        const std::string problem = run_case(test);
        const auto known = icu_version_differences().find(test.find("input")->text);
        if (known != icu_version_differences().end()) {
            ++listed;
            EXPECT_FALSE(problem.empty()) << describe_case(test)
                                          << " now passes; remove it from the ICU-version list";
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
