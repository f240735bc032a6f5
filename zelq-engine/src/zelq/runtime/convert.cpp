// Number conversions.
//
//   float_to_int      exact integers of integral doubles
//   abs()             builtin_abs
//   int()             builtin_int and the reading of integer texts
//   float()           builtin_float and coerce::parse_number

#include "zelq/runtime/convert.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/text.hpp"

namespace py {
namespace {

// Python's default limit on the digits of an integer text.
constexpr std::size_t max_int_digits = 4300;

}  // namespace

// ---------------------------------------------------------------------------------
// float_to_int

PyValue float_to_int(double integral) {
  // Below 2^63 in magnitude the cast is exact and defined; 9.2e18 leaves a margin.
  if (std::fabs(integral) < 9.2e18) return PyValue::integer(static_cast<std::int64_t>(integral));
  // Outside the int64 range the double goes into a GMP integer. mpz_set_d truncates, but the input
  // has no fractional part, so no value is lost: 1e19 becomes 10000000000000000000.
  mpz_class exact;
  mpz_set_d(exact.get_mpz_t(), integral);  // exact for an integral double
  return from_bigint(exact);
}

// ---------------------------------------------------------------------------------
// abs()

Result<PyValue> builtin_abs(const PyValue& x) {
  switch (x.kind()) {
    // A Bool's absolute value is the Int 0 or 1, not a Bool.
    case Kind::Bool: return PyValue::integer(x.as_bool() ? 1 : 0);
    case Kind::Int: {
      std::int64_t n = x.as_int();
      // -(-2^63) is beyond 64 bits.
      if (n == std::numeric_limits<std::int64_t>::min()) return from_bigint(-mpz_class(static_cast<long>(n)));
      // Any other negative Int negates within 64 bits, because INT64_MIN took the branch above.
      return PyValue::integer(n < 0 ? -n : n);
    }
    case Kind::BigInt: return from_bigint(abs(x.as_bigint()));
    case Kind::Float: return PyValue::from_float(std::fabs(x.as_float()));
    case Kind::Complex: {
      Complex c = x.as_complex();
      // hypot follows C99: an infinite part wins over a NaN part.
      double modulus = std::hypot(c.re, c.im);
      // An infinite modulus from two finite parts means the true value is beyond the double range,
      // so it is an Overflow. 1e308+1e308j fails, while inf+1j gives inf.
      if (std::isinf(modulus) && std::isfinite(c.re) && std::isfinite(c.im)) return PyError::overflow();
      return PyValue::from_float(modulus);
    }
    default: {
      // Kinds not listed reach abs only through their KindOps entry. A kind with no entry, or with
      // no abs hook, is a TypeError.
      const KindOps* ops = kind_ops(x.kind());
      if (ops && ops->abs) return ops->abs(x);
      return PyError::type(msg::fill(text::unsupported_operand, "abs"));
    }
  }
}

// ---------------------------------------------------------------------------------
// int()

Result<PyValue> int_of_double(double d) {
  // NaN and the infinities are refused before truncating. A finite value is truncated toward zero
  // and made exact: -2.7 becomes -2.0, then Int -2.
  if (std::isnan(d)) return PyError::value(text::nan_to_integer);
  if (std::isinf(d)) return PyError::overflow();
  return float_to_int(std::trunc(d));
}

namespace {

// Digits and single underscores between digits; nothing else.
bool is_int_literal(std::string_view digits) {
  // Rejects the empty text, an underscore at either end, and doubled underscores. "1_000" passes,
  // while "_1", "1_" and "1__0" fail. The sign is stripped before this check.
  if (digits.empty() || digits.front() == '_' || digits.back() == '_') return false;
  if (digits.find("__") != std::string_view::npos) return false;
  for (char c : digits) {
    if (!ascii::is_digit(c) && c != '_') return false;
  }
  return true;
}

Result<PyValue> int_of_text(const std::string& text) {
  // Trims Unicode white space and takes at most one sign, so " -1_000 " gives digits "1_000",
  // plain text "1000" and the value -1000. A second sign, as in "+-1", fails the literal check.
  std::string_view trimmed = uni::trim(text);
  bool negative = false;
  std::string_view digits = trimmed;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // The error quotes the caller's original text, untrimmed.
  if (!is_int_literal(digits)) return PyError::value(msg::fill(text::not_an_int_text, str_repr(text)));

  std::string plain;
  plain.reserve(digits.size());
  for (char c : digits) {
    if (c != '_') plain += c;
  }
  // The limit guards against quadratic conversion time; leading zeros count.
  if (plain.size() > max_int_digits) {
    return PyError::value(msg::fill(text::int_text_too_long, max_int_digits, plain.size()));
  }
  mpz_class value(plain, 10);
  if (negative) value = -value;
  return from_bigint(value);
}

}  // namespace

Result<PyValue> builtin_int(const PyValue& x) {
  switch (x.kind()) {
    case Kind::Bool: return PyValue::integer(x.as_bool() ? 1 : 0);
    case Kind::Int:
    // Int and BigInt come back unchanged. Only Bool changes kind.
    case Kind::BigInt: return x;
    case Kind::Float: return int_of_double(x.as_float());
    // Text is read in base 10 only.
    case Kind::Str: return int_of_text(x.as_str());
    default: {
      const KindOps* ops = kind_ops(x.kind());
      if (ops && ops->to_int) return ops->to_int(x);
      return PyError::type(msg::fill(text::unsupported_operand, "int"));
    }
  }
}

// ---------------------------------------------------------------------------------
// float()

Result<PyValue> builtin_float(const PyValue& x) {
  if (x.is_str()) {
    // A Str that parse_number rejects becomes a ValueError that quotes the text. Every other kind
    // goes through to_f64, and its error propagates through TRY.
    if (auto d = coerce::parse_number(x.as_str())) return PyValue::from_float(*d);
    return PyError::value(msg::fill(text::not_a_float_text, str_repr(x.as_str())));
  }
  double d = TRY(to_f64(x));
  return PyValue::from_float(d);
}

}  // namespace py

namespace coerce {
namespace {

bool equals_folded(std::string_view text, std::string_view lower_word) {
  // Only the text is folded to lower case, so lower_word must already be lower case. Unequal
  // lengths fail at once.
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii::to_lower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// An underscore may only separate two digits.
bool underscores_between_digits(std::string_view body) {
  // front() needs a non-empty body, which parse_number guarantees before calling this. Each
  // underscore needs a digit on both sides: "1_0" passes, while "1_.5" and "1__0" fail.
  if (body.front() == '_') return false;
  for (std::size_t i = 1; i < body.size(); ++i) {
    if (body[i] != '_') continue;
    if (!ascii::is_digit(body[i - 1]) || i + 1 == body.size() || !ascii::is_digit(body[i + 1])) return false;
  }
  return true;
}

// Checks only the alphabet: digits, '.', 'e', 'E' and signs, with at least one digit. The text may
// not start with an exponent letter or with a sign, so "+-1" fails here. Full syntax is left to
// numtext::parse_double.
bool is_decimal_alphabet(std::string_view text) {
  bool has_digit = false;
  for (char c : text) {
    if (ascii::is_digit(c)) {
      has_digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  char first = text.front();
  return has_digit && first != 'e' && first != 'E' && first != '+' && first != '-';
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  std::string_view body = uni::trim(text);
  if (body.empty()) return std::nullopt;
  double factor = 1.0;
  if (body.front() == '+' || body.front() == '-') {
    // The sign is kept as a factor and applied after parsing, so it covers "inf" as well as
    // digits.
    if (body.front() == '-') factor = -1.0;
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;

  if (equals_folded(body, "inf") || equals_folded(body, "infinity")) {
    return factor * std::numeric_limits<double>::infinity();
  }
  // NaN is returned without the sign factor.
  if (equals_folded(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // Underscore placement is checked on the text that still has them; only then are they removed.
  if (!underscores_between_digits(body)) return std::nullopt;
  std::string plain;
  plain.reserve(body.size());
  for (char c : body) {
    if (c != '_') plain += c;
  }
  if (!is_decimal_alphabet(plain)) return std::nullopt;
  // numtext::parse_double settles the remaining syntax, rejecting texts such as "1e" or "1.2.3".
  auto value = numtext::parse_double(plain);
  if (!value) return std::nullopt;
  return factor * *value;
}

}  // namespace coerce
