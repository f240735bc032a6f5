#pragma once
// Unit texts such as "kg·m²/s²", "J/(kg·K)", "µF" or "°C" read into eight rational
// dimension exponents, a factor to SI and an offset: a value v in the unit is
// v × factor + offset in SI units.
//
// Parse, then combine: the text is normalised and tokenised, then read as a product of
// factors, each a name (a table row, a special name or a prefix and a prefixable row),
// "1" or a parenthesised product, with at most one exponent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/platform/result.hpp"

namespace units {

template <class T>
using Result = zelq::Result<T, zelq::ErrorText>;

// An exponent p/q in normal form: reduced, denominator positive, zero as 0/1. The form
// is canonical, so equal fractions have equal fields.
struct Fraction {
  std::int64_t num = 0;
  std::int64_t den = 1;
  bool operator==(const Fraction&) const = default;
};

// num/den in normal form; none for a zero denominator or a result outside 64 bits.
std::optional<Fraction> make_fraction(__int128 num, __int128 den);

// Exponents in the order kg, m, s, A, K, mol, cd, rad.
inline constexpr std::size_t dimension_count = 8;
using Dims = std::array<Fraction, dimension_count>;

struct ParsedUnit {
  Dims dim{};
  double factor = 1.0;
  double offset = 0.0;  // 273.15 for degrees Celsius
};

struct BaseUnit {
  std::string_view name;
  std::array<std::int8_t, dimension_count> exponents;
  double factor;
  bool prefixable;
};

// A unit text read into a ParsedUnit, or one of the messages "empty or oversized unit",
// "not a unit: {}" (the caller's text as given), "unknown unit: {}" (the name),
// "unbalanced parenthesis", "an offset unit cannot be raised to a power" and
// "an offset unit cannot be combined with another unit".
Result<ParsedUnit> parse(std::string_view text);

// "3", "-1", "+2", "1/2", " -3 / 2 ", "0.5", "-1.5", "2." as a fraction; none for any
// other text, a zero denominator, more than 18 decimals or a value outside 64 bits.
std::optional<Fraction> parse_exponent(std::string_view text);

// Whether a kind's SI unit text is the one of a plain number ("1"). The text is compared
// as written, not parsed: "%" and "m/m" are units a value is shown in.
constexpr bool is_dimensionless(std::string_view unit) { return unit == "1"; }

// The row of the base-unit table with exactly this name.
const BaseUnit* base_unit(std::string_view name);

// Every exponent e becomes e × power; none when a result leaves 64 bits.
std::optional<Dims> dims_pow(const Dims& dims, Fraction power);

// The replacement text of one character: "^2" for ², "^3" for ³, "*" for the middle dot
// and the dot operator, "-" for the minus sign; any other character stays.
std::string normalize_char(char32_t c);

// The inner steps of parse: a product of factors and one factor, read from a shared token
// position; the caller's text only fills the message "not a unit: {}".
struct Token {
  enum class Kind { Open, Close, Times, Divide, One, Percent, Name, Exponent };
  Kind kind;
  std::string text;  // UTF-8; for an exponent the text after "^"
};
using Tokens = std::vector<Token>;

Result<ParsedUnit> parse_product(const Tokens& tokens, std::size_t& position, std::string_view caller_text);
Result<ParsedUnit> parse_factor(const Tokens& tokens, std::size_t& position, std::string_view caller_text);

}  // namespace units
