// The basic URL parser of the WHATWG URL Standard, as a state machine over code points. Only the
// entry without a state override is implemented: a whole URL, with or without a base. Validation
// errors that do not end parsing are not reported.

#include "base/url/code_points.hpp"
#include "base/url/host.hpp"
#include "base/url/percent_encoding.hpp"
#include "base/url/url.hpp"

#include <cstddef>
#include <cstdio>
#include <utility>

namespace base::url_detail {
namespace {

// The place in the URL the parser is at. Parser::run dispatches on it once per step; a state may
// be left without consuming a code point, so several can look at the same one.
enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// Stands for the end of input, past every code point.
constexpr char32_t end_of_input = 0x110000;

bool is_c0_control_or_space(char32_t c) { return c <= 0x20; }

// Two code points: an ASCII letter, then ":" or "|". Normalized when the second is ":".
bool is_windows_drive_letter(std::string_view s)
{
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignoring_ascii_case(s, "%2e"); }

bool is_double_dot_segment(std::string_view s)
{
    return s == ".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.") ||
           equals_ignoring_ascii_case(s, "%2e%2e");
}

// Code points in a UTF-8 string: the bytes that do not continue a sequence.
std::size_t code_point_count(std::string_view utf8)
{
    // The bytes C3 A9 encode one code point: the top two bits of A9 are 10, so only C3 is counted.
    std::size_t count = 0;
    for (char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

// Holds one parse from input to Url. Steps look at the current code point, change url_, buffer_
// and state_, and move pointer_ only when they want something other than the next code point.
// run() moves the result out, so an object serves for one call.
class Parser {
public:
    Parser(std::u32string input, const Url* base) : input_(std::move(input)), base_(base) {}

    Result<Url> run();

private:
    using Step = bool; // false when parsing failed; error_ then says why

    // Out of range on either side reads as end_of_input, so looking ahead near the end needs no
    // checks.
    char32_t at(std::ptrdiff_t i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < input_.size() ? input_[static_cast<std::size_t>(i)]
                                                                     : end_of_input;
    }
    // The code point after the current one, and the one after that.
    char32_t next(std::ptrdiff_t n = 1) const { return at(pointer_ + n); }
    bool remaining_starts_with(char32_t c) const { return next() == c; }
    bool is_special() const { return url_.is_special(); }
    // "/", or "\" in a special URL, or the end: where an authority or path segment stops.
    bool ends_segment(char32_t c) const { return c == end_of_input || c == '/' || (is_special() && c == '\\'); }
    // Whether the input from the current code point on starts with a Windows drive letter.
    bool starts_with_windows_drive_letter() const;

    Step fail(std::string reason)
    {
        error_ = std::move(reason);
        return false;
    }

    void shorten_path();
    Step parse_and_set_host(std::string_view text);

    Step scheme_start(char32_t c);
    Step scheme(char32_t c);
    Step no_scheme(char32_t c);
    Step relative(char32_t c);
    Step relative_slash(char32_t c);
    Step authority(char32_t c);
    Step host(char32_t c);
    Step port(char32_t c);
    Step file(char32_t c);
    Step file_slash(char32_t c);
    Step file_host(char32_t c);
    Step path_start(char32_t c);
    Step path(char32_t c);
    Step opaque_path(char32_t c);

    std::u32string input_;
    const Url* base_;
    Url url_;
    State state_ = State::scheme_start;
    // Signed because stepping back from the first code point makes it -1 until the loop adds one.
    std::ptrdiff_t pointer_ = 0;
    // Holds the piece being read: scheme, authority, host, port digits or path segment. A state
    // that finishes its piece empties it for the next, except where file_host hands a drive letter
    // on to path.
    std::string buffer_; // UTF-8
    bool at_sign_seen_ = false;
    // While set, a colon belongs to an IPv6 address and does not start the port.
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    std::string error_;
};

// Feeds code points to the states until one leaves pointer_ at the end. The end itself is passed
// as end_of_input so that the last state can store what it has gathered. A state hands the current
// code point to its successor by decrementing pointer_, which cancels the increment at the bottom;
// done at the end of input, it also keeps the loop going for one more step.
Result<Url> Parser::run()
{
    for (;;) {
        const char32_t c = at(pointer_);
        bool ok = true;
        switch (state_) {
        case State::scheme_start: ok = scheme_start(c); break;
        case State::scheme: ok = scheme(c); break;
        case State::no_scheme: ok = no_scheme(c); break;
        case State::special_relative_or_authority:
            // With a base of the same scheme, "http:x" is a relative reference; two slashes make
            // it a full URL.
            if (c == '/' && remaining_starts_with('/')) {
                state_ = State::special_authority_ignore_slashes;
                ++pointer_;
            } else {
                state_ = State::relative;
                --pointer_;
            }
            break;
        case State::path_or_authority:
            if (c == '/') {
                state_ = State::authority;
            } else {
                state_ = State::path;
                --pointer_;
            }
            break;
        case State::relative: ok = relative(c); break;
        case State::relative_slash: ok = relative_slash(c); break;
        case State::special_authority_slashes:
            state_ = State::special_authority_ignore_slashes;
            if (c == '/' && remaining_starts_with('/'))
                ++pointer_;
            else
                --pointer_;
            break;
        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state_ = State::authority;
                --pointer_;
            }
            break;
        case State::authority: ok = authority(c); break;
        case State::host: ok = host(c); break;
        case State::port: ok = port(c); break;
        case State::file: ok = file(c); break;
        case State::file_slash: ok = file_slash(c); break;
        case State::file_host: ok = file_host(c); break;
        case State::path_start: ok = path_start(c); break;
        case State::path: ok = path(c); break;
        case State::opaque_path: ok = opaque_path(c); break;
        case State::query:
            // The query is percent-encoded code point by code point, which gives the same text
            // as encoding the whole of it to UTF-8 first.
            if (c == '#') {
                url_.fragment_ = "";
                state_ = State::fragment;
            } else if (c != end_of_input) {
                append_percent_encoded(*url_.query_, c,
                                       is_special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
            }
            break;
        case State::fragment:
            if (c != end_of_input)
                append_percent_encoded(*url_.fragment_, c, PercentEncodeSet::fragment);
            break;
        }
        if (!ok)
            return make_error(error_);
        if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size()))
            break;
        ++pointer_;
    }
    return std::move(url_);
}

bool Parser::starts_with_windows_drive_letter() const
{
    const char32_t first = at(pointer_);
    const char32_t second = next();
    if (!is_ascii_alpha(first) || (second != ':' && second != '|'))
        return false;
    // A letter and colon are a drive only as a whole segment: "C:/x" and "C:" match, "C:x" does
    // not.
    const char32_t third = next(2);
    return third == end_of_input || third == '/' || third == '\\' || third == '?' || third == '#';
}

void Parser::shorten_path()
{
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0]))
        return;
    if (!path.empty())
        path.pop_back();
}

Parser::Step Parser::parse_and_set_host(std::string_view text)
{
    auto parsed = parse_host(text, !is_special());
    if (!parsed)
        return fail(parsed.error().text);
    url_.host_ = std::move(*parsed);
    // Cleared only now, because the callers pass text as a view of buffer_.
    buffer_.clear();
    return true;
}

Parser::Step Parser::scheme_start(char32_t c)
{
    if (is_ascii_alpha(c)) {
        buffer_.push_back(static_cast<char>(ascii_lower(c)));
        state_ = State::scheme;
    } else {
        state_ = State::no_scheme;
        --pointer_;
    }
    return true;
}

Parser::Step Parser::scheme(char32_t c)
{
    if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
        buffer_.push_back(static_cast<char>(ascii_lower(c)));
        return true;
    }
    if (c != ':') {
        // Not a scheme after all: start over, reading the input as relative to the base.
        buffer_.clear();
        state_ = State::no_scheme;
        // The loop's increment makes this 0. Being below the input size, it also keeps run() from
        // stopping when "abc" ran out without a colon.
        pointer_ = -1;
        return true;
    }
    url_.scheme_ = std::move(buffer_);
    // A moved-from string has no promised content, and later states append to buffer_.
    buffer_.clear();
    // "file" is special too, so it is tested before the general special cases.
    if (url_.scheme_ == "file") {
        state_ = State::file;
    } else if (is_special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
        state_ = State::special_relative_or_authority;
    } else if (is_special()) {
        state_ = State::special_authority_slashes;
    } else if (remaining_starts_with('/')) {
        state_ = State::path_or_authority;
        ++pointer_;
    } else {
        // Neither a slash nor a special scheme, as in "mailto:x": the rest is kept as one unsplit
        // text, which opaque_path() appends through this optional.
        url_.opaque_path_ = "";
        state_ = State::opaque_path;
    }
    return true;
}

Parser::Step Parser::no_scheme(char32_t c)
{
    if (base_ == nullptr)
        return fail("missing scheme");
    if (base_->has_opaque_path()) {
        // A base such as "mailto:x" has no path to resolve against, so a new fragment is the one
        // thing it can take.
        if (c != '#')
            return fail("missing scheme, and the base cannot take relative references");
        url_.scheme_ = base_->scheme_;
        url_.opaque_path_ = base_->opaque_path_;
        url_.query_ = base_->query_;
        url_.fragment_ = "";
        state_ = State::fragment;
        return true;
    }
    state_ = base_->scheme_ == "file" ? State::file : State::relative;
    --pointer_;
    return true;
}

Parser::Step Parser::relative(char32_t c)
{
    // Set first, since is_special() looks at url_ and not at the base. base_ is not null in this
    // state: no_scheme() and scheme() check it before leading here.
    url_.scheme_ = base_->scheme_;
    if (c == '/' || (is_special() && c == '\\')) {
        state_ = State::relative_slash;
        return true;
    }
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    // What the reference replaces depends on where it starts: "?" drops the base's query, "#"
    // keeps it, and an empty reference keeps all but the fragment.
    if (c == '?') {
        url_.query_ = "";
        state_ = State::query;
    } else if (c == '#') {
        url_.fragment_ = "";
        state_ = State::fragment;
    } else if (c != end_of_input) {
        url_.query_.reset();
        // "x" against "/a/b" removes "b" and then adds "x", giving "/a/x".
        shorten_path();
        state_ = State::path;
        --pointer_;
    }
    return true;
}

Parser::Step Parser::relative_slash(char32_t c)
{
    if (is_special() && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
    } else if (c == '/') {
        state_ = State::authority;
    } else {
        // One slash keeps the base's authority and replaces path and query; two start a new
        // authority.
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
        state_ = State::path;
        --pointer_;
    }
    return true;
}

// Gathers text until the authority ends, since an "@" may still turn what was read into
// credentials. "a@b@c" gives the user name "a%40b" and the host "c". At the end pointer_ goes back
// over what followed the last "@", counted in code points because buffer_ holds UTF-8, and one
// more for the loop's increment.
Parser::Step Parser::authority(char32_t c)
{
    if (c == '@') {
        // Everything before the last "@" is userinfo; an earlier "@" belongs to it.
        if (at_sign_seen_)
            buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char32_t code_point : decode_utf8(buffer_)) {
            if (code_point == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                // The first colon separates and is dropped; later ones are part of the password.
                continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_, code_point,
                                   PercentEncodeSet::userinfo);
        }
        buffer_.clear();
    } else if (ends_segment(c) || c == '?' || c == '#') {
        if (at_sign_seen_ && buffer_.empty())
            return fail("missing host after credentials");
        // Read the same code points again, this time as the host.
        pointer_ -= static_cast<std::ptrdiff_t>(code_point_count(buffer_)) + 1;
        buffer_.clear();
        state_ = State::host;
    } else {
        append_utf8(buffer_, c);
    }
    return true;
}

Parser::Step Parser::host(char32_t c)
{
    if (c == ':' && !inside_brackets_) {
        if (buffer_.empty())
            return fail("missing host");
        if (!parse_and_set_host(buffer_))
            return false;
        state_ = State::port;
    } else if (ends_segment(c) || c == '?' || c == '#') {
        --pointer_;
        if (is_special() && buffer_.empty())
            return fail("missing host");
        if (buffer_.empty()) {
            url_.host_ = Host{};
        } else if (!parse_and_set_host(buffer_)) {
            return false;
        }
        state_ = State::path_start;
    } else {
        if (c == '[')
            inside_brackets_ = true;
        if (c == ']')
            inside_brackets_ = false;
        append_utf8(buffer_, c);
    }
    return true;
}

Parser::Step Parser::port(char32_t c)
{
    if (is_ascii_digit(c)) {
        buffer_.push_back(static_cast<char>(c));
        return true;
    }
    if (!ends_segment(c) && c != '?' && c != '#')
        return fail("invalid port");
    if (!buffer_.empty()) {
        std::uint32_t value = 0;
        for (char digit : buffer_) {
            // Checked per digit, so value stays below 655360 however long the digits run; leading
            // zeros do not count.
            value = value * 10 + static_cast<std::uint32_t>(digit - '0');
            if (value > 65535)
                return fail("port out of range");
        }
        const auto number = static_cast<std::uint16_t>(value);
        if (default_port(url_.scheme_) == number)
            url_.port_.reset();
        else
            url_.port_ = number;
        buffer_.clear();
    }
    state_ = State::path_start;
    --pointer_;
    return true;
}

Parser::Step Parser::file(char32_t c)
{
    // Needed when a relative reference came here straight from no_scheme(), which sets no scheme
    // on this path.
    url_.scheme_ = "file";
    url_.host_ = Host{};
    if (c == '/' || c == '\\') {
        state_ = State::file_slash;
    } else if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (c == '?') {
            url_.query_ = "";
            state_ = State::query;
        } else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::fragment;
        } else if (c != end_of_input) {
            url_.query_.reset();
            // "file:c:/x" against a file: base replaces the base path outright.
            if (!starts_with_windows_drive_letter())
                shorten_path();
            else
                url_.path_.clear();
            state_ = State::path;
            --pointer_;
        }
    } else {
        state_ = State::path;
        --pointer_;
    }
    return true;
}

Parser::Step Parser::file_slash(char32_t c)
{
    if (c == '/' || c == '\\') {
        state_ = State::file_host;
        return true;
    }
    if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        // "/x" against "file:///C:/dir/" stays on drive C:.
        if (!starts_with_windows_drive_letter() && !base_->path_.empty() &&
            is_normalized_windows_drive_letter(base_->path_[0]))
            url_.path_.push_back(base_->path_[0]);
    }
    state_ = State::path;
    --pointer_;
    return true;
}

Parser::Step Parser::file_host(char32_t c)
{
    if (c != end_of_input && c != '/' && c != '\\' && c != '?' && c != '#') {
        append_utf8(buffer_, c);
        return true;
    }
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
        // "file://C:/x" names a drive, not a host; the buffer becomes the first path segment.
        state_ = State::path;
    } else if (buffer_.empty()) {
        url_.host_ = Host{};
        state_ = State::path_start;
    } else {
        if (!parse_and_set_host(buffer_))
            return false;
        if (url_.host_->kind == HostKind::domain && url_.host_->name == "localhost")
            url_.host_ = Host{};
        state_ = State::path_start;
    }
    return true;
}

Parser::Step Parser::path_start(char32_t c)
{
    if (is_special()) {
        state_ = State::path;
        if (c != '/' && c != '\\')
            --pointer_;
    } else if (c == '?') {
        url_.query_ = "";
        state_ = State::query;
    } else if (c == '#') {
        url_.fragment_ = "";
        state_ = State::fragment;
    } else if (c != end_of_input) {
        state_ = State::path;
        if (c != '/')
            --pointer_;
    }
    return true;
}

Parser::Step Parser::path(char32_t c)
{
    if (!ends_segment(c) && c != '?' && c != '#') {
        append_percent_encoded(buffer_, c, PercentEncodeSet::path);
        return true;
    }
    const bool slash = c == '/' || (is_special() && c == '\\');
    if (is_double_dot_segment(buffer_)) {
        // A dot segment at the very end leaves an empty last segment, so "/a/b/.." is "/a/" and
        // not "/a"; before a slash nothing is added, as the next segment follows.
        shorten_path();
        if (!slash)
            url_.path_.emplace_back();
    } else if (is_single_dot_segment(buffer_)) {
        if (!slash)
            url_.path_.emplace_back();
    } else {
        // Only the first segment of a file path can be a drive. Writing "C|" as "C:" lets
        // shorten_path() recognise it later.
        if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_))
            buffer_[1] = ':';
        url_.path_.push_back(std::move(buffer_));
    }
    // Dot segments were not moved out and would otherwise run into the next segment.
    buffer_.clear();
    if (c == '?') {
        url_.query_ = "";
        state_ = State::query;
    } else if (c == '#') {
        url_.fragment_ = "";
        state_ = State::fragment;
    }
    return true;
}

Parser::Step Parser::opaque_path(char32_t c)
{
    // scheme() gave the optional a value before choosing this state. The path is not split, and
    // dots in it are not resolved.
    auto& path = *url_.opaque_path_;
    if (c == '?') {
        url_.query_ = "";
        state_ = State::query;
    } else if (c == '#') {
        url_.fragment_ = "";
        state_ = State::fragment;
    } else if (c == ' ') {
        // A space right before the query or fragment is escaped, so that the path does not end
        // in a space that serializing and parsing again would strip.
        const char32_t following = next();
        // Only the last space of a run is escaped: with two spaces before "?", the first stays and
        // the second becomes "%20".
        path += (following == '?' || following == '#') ? "%20" : " ";
    } else if (c != end_of_input) {
        append_percent_encoded(path, c, PercentEncodeSet::c0_control);
    }
    return true;
}

} // namespace base::url_detail

namespace base {
namespace {

// Escapes control bytes, non-ASCII bytes, quotes and backslashes, so the text stays on one line
// and its end is plain to see in an error message.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
    return out;
}

} // namespace

Result<Url> parse_url(std::string_view input, const Url* base)
{
    using url_detail::is_c0_control_or_space;
    std::u32string code_points = url_detail::decode_utf8(input);

    // Leading and trailing C0 controls and spaces go, then every tab and newline.
    std::size_t begin = 0;
    std::size_t end = code_points.size();
    // An input of blanks alone ends with begin equal to end and parses as an empty one: an error
    // without a base, and the base minus its fragment when the base has an ordinary path.
    while (begin < end && is_c0_control_or_space(code_points[begin]))
        ++begin;
    while (end > begin && is_c0_control_or_space(code_points[end - 1]))
        --end;
    std::u32string cleaned;
    cleaned.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = code_points[i];
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned.push_back(c);
    }

    auto result = url_detail::Parser(std::move(cleaned), base).run();
    // The message quotes input as given, not the cleaned text, so removed characters still show.
    if (!result)
        return make_error("invalid URL " + quoted(input) + ": " + result.error().text);
    return result;
}

} // namespace base
