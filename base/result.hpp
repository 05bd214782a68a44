// Errors as values: a Result<T> holds either a T or an Error with readable text.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace base {

// An error is plain text that gains context as it is passed up, each prefix going in front. Result
// converts implicitly from a value or an Error, so a function can return either directly; callers
// test ok() before reading the one that is there.
struct Error {
    std::string text;

    // Prefixes the text with context, as in "parsing the address: <text>".
    [[nodiscard]] Error context(std::string_view what) const { return Error{std::string(what) + ": " + text}; }
};

inline bool operator==(const Error& a, const Error& b) { return a.text == b.text; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Reading the value of a failed result, or the error of a good one, throws
    // std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    const Error& error() const { return std::get<1>(state_); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, Error> state_;
};

// void cannot be a variant member, so this form stores the error beside a flag. Here error() on
// success returns an empty Error and does not throw.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    [[nodiscard]] bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

private:
    Error error_;
    // Kept apart from the text, so an error with empty text still counts as a failure.
    bool failed_ = false;
};

inline Result<void> success() { return {}; }

inline Error make_error(std::string text) { return Error{std::move(text)}; }

} // namespace base
