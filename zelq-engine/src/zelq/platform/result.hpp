#pragma once
// Errors are values: every fallible operation returns a Result that holds either its
// value or its error, and converts implicitly from both so that `return value;` and
// `return error;` read naturally. TRY(expr) unwraps a Result or returns its error.

#include <cassert>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelq/platform/messages.hpp"

namespace zelq {

// Raised for a broken internal invariant ("a programming error that stops the thread").
// Every thread root catches it; nothing else in the engine throws.
struct ProgrammingError : std::logic_error {
  using std::logic_error::logic_error;
};

[[noreturn]] inline void stop_thread(std::string_view message) { throw ProgrammingError(std::string(message)); }

// An error message as a value, for layers whose errors are plain texts.
struct ErrorText {
  std::string text;
  bool operator==(const ErrorText&) const = default;
};

// The error of a listed message or a filled template.
inline ErrorText error_text(std::string_view text) { return ErrorText{std::string(text)}; }

template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::decay_t<T>, std::decay_t<E>>, "value and error types must differ");

 public:
  using value_type = T;
  using error_type = E;

  Result(const T& value) : ok_(true) { new (&value_) T(value); }
  Result(T&& value) : ok_(true) { new (&value_) T(std::move(value)); }
  Result(const E& error) : ok_(false) { new (&error_) E(error); }
  Result(E&& error) : ok_(false) { new (&error_) E(std::move(error)); }
  template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, E> && !std::is_constructible_v<E, U&&>)
  Result(U&& value) : ok_(true) {
    new (&value_) T(std::forward<U>(value));
  }

  // A union with a flag rather than std::variant: results are made and taken apart on
  // every runtime operation, and this keeps those steps to the one member's own.
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_)
      new (&value_) T(other.value_);
    else
      new (&error_) E(other.error_);
  }
  Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>)
      : ok_(other.ok_) {
    if (ok_)
      new (&value_) T(std::move(other.value_));
    else
      new (&error_) E(std::move(other.error_));
  }
  Result& operator=(const Result& other) {
    if (this != &other) {
      Result copy(other);
      destroy();
      construct_from(std::move(copy));
    }
    return *this;
  }
  Result& operator=(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                             std::is_nothrow_move_constructible_v<E>) {
    if (this != &other) {
      destroy();
      construct_from(std::move(other));
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked_value(); }
  const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  T&& value() && { return std::move(checked_value()); }
  const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
  E&& error() && { return std::move(checked_error()); }

  T value_or(T fallback) const& { return ok() ? value_ : std::move(fallback); }

 private:
  void destroy() {
    if (ok_)
      value_.~T();
    else
      error_.~E();
  }
  void construct_from(Result&& other) {
    ok_ = other.ok_;
    if (ok_)
      new (&value_) T(std::move(other.value_));
    else
      new (&error_) E(std::move(other.error_));
  }
  T& checked_value() {
    if (!ok_) [[unlikely]]
      stop_thread(platform::text::value_of_error);
    return value_;
  }
  E& checked_error() {
    if (ok_) [[unlikely]]
      stop_thread(platform::text::error_of_value);
    return error_;
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

// The success marker of a Result that carries no value.
struct Unit {
  bool operator==(const Unit&) const = default;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Unit) {}
  Result(const E& error) : error_(error) {}
  Result(E&& error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  Unit value() const {
    if (error_) stop_thread(platform::text::value_of_error);
    return {};
  }
  const E& error() const& {
    if (!error_) stop_thread(platform::text::error_of_value);
    return *error_;
  }
  E&& error() && {
    if (!error_) stop_thread(platform::text::error_of_value);
    return std::move(*error_);
  }

 private:
  // A success, the common case, makes and drops no error object. Against a union managed
  // by hand, the JSON reader, which returns one at almost every step, runs about 1% more
  // instructions (0.1% of a whole request's) and no time that a benchmark tells apart.
  std::optional<E> error_;
};

}  // namespace zelq

// Unwraps a Result: evaluates to its value, or returns its error from the enclosing
// function (whose Result type must accept that error).
#define TRY(expression)                                   \
  ({                                                      \
    auto&& zelq_try_result_ = (expression);               \
    if (!zelq_try_result_.ok())                           \
      return std::move(zelq_try_result_).error();         \
    std::move(zelq_try_result_).value();                  \
  })
