// Unit parser: tables, exponents, normalisation, tokeniser, product and factor readers.

#include "zelq/model/units.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "zelq/platform/ascii.hpp"
#include "zelq/model/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/thread_cache.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/math.hpp"

namespace units {

namespace {

using Error = zelq::ErrorText;
using zelq::error_text;
namespace text = model::text;

// The limit counts code points after normalisation, "**" folding and trimming, so "m²" counts as
// three ("m^2"). An empty text or a longer one fails with the empty-or-oversized message before
// tokenising.
constexpr std::size_t max_unit_chars = 60;

// Base units; exponents in the order kg m s A K mol cd rad.
constexpr BaseUnit base_units[] = {
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false},
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, 1, true},
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, 1, true},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, 1, true},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, 1, true},
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, 1, true},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, 1, true},
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, true},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, 1, true},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, 1, true},
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, 1, true},
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, 1, true},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, 1000, false},
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, 1, true},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, 1, false},
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, 1, true},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, 1, true},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, 3600, true},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, 1, false},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, 3600, false},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1, false},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, 31557600, false},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},  // Greek capital omega
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, 1, true},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, 1, true},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, 60, false},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, 86400, false},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, 101325, false},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, 100000, true},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, 1, true},
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184, false},
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false},  // 2π/60 rad/s
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, 1, true},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, 1, false},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false},
};

// Names looked at only when the table has none; none takes a prefix.
struct SpecialUnit {
  std::string_view name;
  std::size_t dimension;  // the one exponent that is 1
  double factor;
  // Added after scaling, so 20 °C reads as 20 × 1 + 273.15 = 293.15 K. A non-zero offset makes
  // parse_factor refuse an exponent and parse_product refuse any combination.
  double offset;
};
// Indexes into Dims in the order kg m s A K mol cd rad, so 4 is the kelvin slot and 7 the radian
// slot.
constexpr std::size_t kelvin = 4, radian = 7;
constexpr SpecialUnit special_units[] = {
    {"\u00B0", radian, pymath::pi / 180, 0},  // degree of angle
    {"deg", radian, pymath::pi / 180, 0},
    {"rev", radian, 2 * pymath::pi, 0},
    {"\u00B0C", kelvin, 1, 273.15},
    {"degC", kelvin, 1, 273.15},
};

struct Prefix {
  // A char32_t because µ and μ take two bytes in UTF-8. unit_of_name compares it with the first
  // decoded code point of the name.
  char32_t letter;
  double value;
};
// No tera, hecto, deca, deci, atto, peta or exa: "T" is the tesla and "h" the hour.
constexpr Prefix prefixes[] = {
    {U'G', 1e9}, {U'M', 1e6},      {U'k', 1e3},      {U'c', 1e-2},  {U'm', 1e-3}, {U'u', 1e-6},
    {U'\u00B5', 1e-6},  // micro sign
    {U'\u03BC', 1e-6},  // Greek small mu
    {U'n', 1e-9}, {U'p', 1e-12}, {U'f', 1e-15},
};

__int128 absolute(__int128 x) { return x < 0 ? -x : x; }

// Euclid's algorithm on absolute values. Example gcd128(-4, 6): (4,6) → (6,4) → (4,2) → (2,0),
// giving 2. gcd128(0, b) is |b|.
__int128 gcd128(__int128 a, __int128 b) {
  a = absolute(a);
  b = absolute(b);
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// make_fraction works in 128 bits and narrows only after this check, so a pair that reduces back
// into 64 bits is kept.
bool fits_int64(__int128 x) {
  return x >= static_cast<__int128>(INT64_MIN) && x <= static_cast<__int128>(INT64_MAX);
}

// Reads an optional sign and one or more ASCII digits as a 64-bit integer.
std::optional<std::int64_t> read_int64(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Rejects the empty text and a lone sign. The loop below allows digits only, and the range is
  // left to numtext::parse_int64.
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (!ascii::is_digit(text[k])) return std::nullopt;
  // numtext reads a leading "+" too; digits alone are checked above.
  return numtext::parse_int64(text);
}

// Always yields a value, so callers dereference it directly. Exponents are whole numbers over 1,
// and the factor is the prefix times the row's: "mg" gives 1e-3 × 0.001 = 1e-6.
std::optional<ParsedUnit> unit_of_row(const BaseUnit& row, double prefix_value) {
  ParsedUnit unit;
  for (std::size_t k = 0; k < dimension_count; ++k) unit.dim[k] = Fraction{row.exponents[k], 1};
  unit.factor = prefix_value * row.factor;
  return unit;
}

// sign is +1 for multiplying and -1 for dividing. Example m/s: the s slot gives 0·1 + (-1)·1·1 =
// -1 over 1, so the result is m^1 s^-1. It fails only when a reduced exponent leaves 64 bits.
std::optional<Dims> combine(const Dims& a, const Dims& b, int sign) {
  Dims out;
  for (std::size_t k = 0; k < dimension_count; ++k) {
    // a/b ± c/d = (a·d ± c·b) / (b·d), exact in 128 bits.
    const __int128 num = static_cast<__int128>(a[k].num) * b[k].den + sign * static_cast<__int128>(b[k].num) * a[k].den;
    const auto sum = make_fraction(num, static_cast<__int128>(a[k].den) * b[k].den);
    if (!sum) return std::nullopt;
    out[k] = *sum;
  }
  return out;
}

// The message quotes the whole text the caller passed, not the token that failed.
Error not_a_unit(std::string_view caller_text) { return error_text(msg::fill(text::not_a_unit, caller_text)); }

// ASCII letters plus the four non-ASCII characters the tables use. A digit ends a name, so "m2"
// fails to tokenise; a square must be written "m^2", "m**2" or "m²".
bool is_name_char(char32_t c) {
  return ascii::is_letter(c) || c == U'\u00B0' || c == U'\u00B5' ||
         c == U'\u03A9' || c == U'\u03BC';
}

// The exponent after "^" at `at`, in the short shape (-12, 0.5) or the parenthesised one
// ((1/2), ( -3 / 2 )); the number of characters it takes, or none.
std::optional<std::size_t> exponent_length(std::u32string_view text, std::size_t at) {
  std::size_t i = at;
  const std::size_t n = text.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && ascii::is_digit(text[i])) ++i;
    return i > start;
  };
  auto spaces = [&] {
    while (i < n && uni::is_white_space(text[i])) ++i;
  };
  // Parenthesised form: spaces are allowed inside, along with an optional leading minus, digits
  // and an optional "/digits". A "+" is not accepted.
  if (i < n && text[i] == U'(') {
    ++i;
    spaces();
    if (i < n && text[i] == U'-') ++i;
    if (!digits()) return std::nullopt;
    spaces();
    if (i < n && text[i] == U'/') {
      ++i;
      spaces();
      if (!digits()) return std::nullopt;
      spaces();
    }
    if (i >= n || text[i] != U')') return std::nullopt;
    // The length includes both parentheses, so "(1/2)" after "^" takes 5 characters.
    return i + 1 - at;
  }
  // The short form takes no spaces, so "m^ 2" fails. "-12" takes 3 characters and "0.5" takes 3.
  if (i < n && text[i] == U'-') ++i;
  if (!digits()) return std::nullopt;
  // The point is taken only before a digit. In "m^2." the exponent is "2", and the stray "." then
  // fails tokenising.
  if (i + 1 < n && text[i] == U'.' && ascii::is_digit(text[i + 1])) {
    ++i;
    digits();
  }
  return i - at;
}

std::optional<Tokens> tokenize(std::u32string_view text) {
  Tokens tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char32_t c = text[i];
    // White space only separates tokens. "kg m" gives two adjacent names, which parse_product does
    // not multiply, so the text is rejected.
    if (uni::is_white_space(c)) {
      ++i;
      continue;
    }
    switch (c) {
      case U'(': tokens.push_back({Token::Kind::Open, "("}); ++i; continue;
      case U')': tokens.push_back({Token::Kind::Close, ")"}); ++i; continue;
      case U'*': tokens.push_back({Token::Kind::Times, "*"}); ++i; continue;
      case U'/': tokens.push_back({Token::Kind::Divide, "/"}); ++i; continue;
      case U'%': tokens.push_back({Token::Kind::Percent, "%"}); ++i; continue;
      // Any other digit falls through to the name test and fails, so "1" is the only number
      // allowed outside exponents. At the end of the text the next character counts as a blank.
      case U'1': {
        // A lone "1" (as in "1/s"); "10", "1m" and "1.5" are no units.
        const char32_t next = i + 1 < n ? text[i + 1] : U' ';
        if (i + 1 < n && (uni::is_alphabetic(next) || uni::is_numeric(next) || next == U'.' || next == U'_'))
          return std::nullopt;
        tokens.push_back({Token::Kind::One, "1"});
        ++i;
        continue;
      }
      case U'^': {
        const auto length = exponent_length(text, i + 1);
        if (!length) return std::nullopt;
        // The token keeps the exponent as written, parentheses and spaces included; exponent_text
        // strips them before parse_exponent.
        tokens.push_back({Token::Kind::Exponent, uni::encode(text.substr(i + 1, *length))});
        i += 1 + *length;
        continue;
      }
      default: break;
    }
    if (!is_name_char(c)) return std::nullopt;
    const std::size_t start = i;
    while (i < n && is_name_char(text[i])) ++i;
    tokens.push_back({Token::Kind::Name, uni::encode(text.substr(start, i - start))});
  }
  return tokens;
}

// Table first, then special names, then a prefix plus a prefixable row. Because the table wins,
// "min" is minutes, "cd" candela and "mmHg" one unit, while "mm" reaches the prefix step as m
// (1e-3) on metre. Rows that are not prefixable, such as "ft", refuse "kft".
Result<ParsedUnit> unit_of_name(const std::string& name) {
  if (const BaseUnit* row = base_unit(name)) return *unit_of_row(*row, 1.0);
  for (const SpecialUnit& special : special_units) {
    if (special.name != name) continue;
    ParsedUnit unit;
    unit.dim[special.dimension] = Fraction{1, 1};
    unit.factor = special.factor;
    unit.offset = special.offset;
    return unit;
  }
  const std::u32string characters = uni::decode_valid(name);
  // A prefix needs a unit after it, so a one-code-point name never reaches this step. The prefix
  // letters are distinct, so at most one matches.
  if (characters.size() >= 2) {
    for (const Prefix& prefix : prefixes) {
      if (prefix.letter != characters[0]) continue;
      const BaseUnit* row = base_unit(uni::encode(std::u32string_view(characters).substr(1)));
      if (row && row->prefixable) return *unit_of_row(*row, prefix.value);
    }
  }
  return error_text(msg::fill(text::unknown_unit, name));
}

// The exponent token's text with surrounding spaces and parentheses and inner spaces removed.
std::string exponent_text(std::string_view token) {
  // Only leading and trailing spaces and parentheses are stripped, then inner spaces are dropped:
  // "( -3 / 2 )" becomes "-3/2".
  std::size_t start = 0, end = token.size();
  auto strip = [](char c) { return c == ' ' || c == '(' || c == ')'; };
  while (start < end && strip(token[start])) ++start;
  while (end > start && strip(token[end - 1])) --end;
  std::string out;
  for (char c : token.substr(start, end - start))
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// Reduces first, then moves the sign to the numerator, then checks the range. Example (4, -6):
// divisor 2 gives (2, -3), then (-2, 3).
std::optional<Fraction> make_fraction(__int128 num, __int128 den) {
  if (den == 0) return std::nullopt;
  const __int128 divisor = gcd128(num, den);
  if (divisor >= 2) {
    num /= divisor;
    den /= divisor;
  }
  if (den < 0) {
    num = -num;
    den = -den;
  }
  if (num == 0) den = 1;
  if (!fits_int64(num) || !fits_int64(den)) return std::nullopt;
  return Fraction{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

// The search is linear, exact and case-sensitive: "Hz" matches but "hz" and "M" do not.
const BaseUnit* base_unit(std::string_view name) {
  for (const BaseUnit& row : base_units)
    if (row.name == name) return &row;
  return nullptr;
}

std::optional<Fraction> parse_exponent(std::string_view raw) {
  const std::string_view text = uni::trim(raw);
  // Slash form: each side is trimmed and read as an integer. "1/0" fails in make_fraction.
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const auto num = read_int64(uni::trim(text.substr(0, slash)));
    const auto den = read_int64(uni::trim(text.substr(slash + 1)));
    if (!num || !den) return std::nullopt;
    return make_fraction(*num, *den);
  }
  // Decimal form: the digits on both sides of the point are joined and put over a power of ten.
  // Example "-1.5": the integer part is "1", the fraction "5", joined "15" over 10, so -15/10
  // reduces to -3/2. "2." gives 2/1.
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    std::string_view integer_part = text.substr(0, point);
    const std::string_view fraction_part = text.substr(point + 1);
    // The sign is taken before the integer part is stripped, so "-.5" (integer part "-") still
    // reads as -1/2.
    const bool negative = !integer_part.empty() && text.front() == '-';
    while (!integer_part.empty() && (integer_part.front() == '+' || integer_part.front() == '-'))
      integer_part.remove_prefix(1);
    const std::string joined = std::string(integer_part) + std::string(fraction_part);
    // At most 18 decimals keeps the denominator at or below 10^18, which fits in int64; 10^19
    // would not.
    if (joined.empty() || fraction_part.size() > 18) return std::nullopt;
    const auto digits = read_int64(joined);
    if (!digits) return std::nullopt;
    __int128 denominator = 1;
    for (std::size_t k = 0; k < fraction_part.size(); ++k) denominator *= 10;
    return make_fraction(negative ? -static_cast<__int128>(*digits) : *digits, denominator);
  }
  const auto whole = read_int64(text);
  if (!whole) return std::nullopt;
  return Fraction{*whole, 1};
}

// Each exponent is multiplied and reduced: m^2 to the power 1/2 gives 2/2 = 1.
std::optional<Dims> dims_pow(const Dims& dims, Fraction power) {
  Dims out;
  for (std::size_t k = 0; k < dimension_count; ++k) {
    const auto e = make_fraction(static_cast<__int128>(dims[k].num) * power.num,
                                 static_cast<__int128>(dims[k].den) * power.den);
    if (!e) return std::nullopt;
    out[k] = *e;
  }
  return out;
}

// Applied to each code point before tokenising, so "(m/s)²" reads as "(m/s)^2" and "m^−1" with a
// minus sign reads as "m^-1". Other characters are re-encoded as UTF-8 unchanged.
std::string normalize_char(char32_t c) {
  switch (c) {
    case U'\u00B2': return "^2";
    case U'\u00B3': return "^3";
    case U'\u00B7':
    case U'\u22C5': return "*";
    case U'\u2212': return "-";
    default: return uni::encode(std::u32string(1, c));
  }
}

// Reads one token and at most one following exponent, moving position past both. "1" leaves the
// default ParsedUnit: no dimensions and factor 1.
Result<ParsedUnit> parse_factor(const Tokens& tokens, std::size_t& position, std::string_view caller_text) {
  if (position >= tokens.size()) return not_a_unit(caller_text);
  const Token& token = tokens[position++];
  ParsedUnit unit;
  switch (token.kind) {
    case Token::Kind::One: break;
    case Token::Kind::Open: {
      // The group is read as a full product, so an exponent after the ")" raises the whole group.
      unit = TRY(parse_product(tokens, position, caller_text));
      if (position >= tokens.size() || tokens[position].kind != Token::Kind::Close)
        return error_text(text::unbalanced_parenthesis);
      ++position;
      break;
    }
    case Token::Kind::Close:
    case Token::Kind::Times:
    case Token::Kind::Divide:
    // A factor cannot start with an operator, a stray ")" or an exponent, as in "/s" or "^2".
    case Token::Kind::Exponent: return not_a_unit(caller_text);
    case Token::Kind::Percent:
    case Token::Kind::Name: unit = TRY(unit_of_name(token.text)); break;
  }
  // Only one exponent is read. In "m^2^3" the second is left over, and parse_text rejects the
  // text.
  if (position < tokens.size() && tokens[position].kind == Token::Kind::Exponent) {
    const auto power = parse_exponent(exponent_text(tokens[position].text));
    if (!power) return not_a_unit(caller_text);
    ++position;
    // Any exponent on an offset unit fails, even "°C^1".
    if (unit.offset != 0) return error_text(text::offset_unit_raised);
    const auto dims = dims_pow(unit.dim, *power);
    // Exponents that multiply beyond 64 bits belong to no meaningful unit.
    if (!dims) return not_a_unit(caller_text);
    // The factor is raised to a double exponent: "km^2" gives 1000^2 = 1e6, and "h^(-1)" gives
    // 1/3600.
    unit.factor = std::pow(unit.factor, static_cast<double>(power->num) / static_cast<double>(power->den));
    unit.dim = *dims;
  }
  return unit;
}

// Reads left to right, so "J/kg/K" is (J/kg)/K and "m/s*kg" multiplies by kg. Example "km/h":
// factor 1000 / 3600 ≈ 0.2778, dims m^1 s^-1.
Result<ParsedUnit> parse_product(const Tokens& tokens, std::size_t& position, std::string_view caller_text) {
  ParsedUnit product = TRY(parse_factor(tokens, position, caller_text));
  while (position < tokens.size() &&
         (tokens[position].kind == Token::Kind::Times || tokens[position].kind == Token::Kind::Divide)) {
    const bool dividing = tokens[position].kind == Token::Kind::Divide;
    ++position;
    const ParsedUnit next = TRY(parse_factor(tokens, position, caller_text));
    // Checked after the next factor is read, so an offset unit may stand alone but "°C/s" and
    // "g*°C" fail.
    if (product.offset != 0 || next.offset != 0) return error_text(text::offset_unit_combined);
    const auto dims = combine(product.dim, next.dim, dividing ? -1 : 1);
    if (!dims) return not_a_unit(caller_text);
    product.dim = *dims;
    product.factor = dividing ? product.factor / next.factor : product.factor * next.factor;
    product.offset = 0;
  }
  return product;
}

namespace {

// Invalid UTF-8 fails before any other step, and every "not a unit" message quotes the caller's
// text.
Result<ParsedUnit> parse_text(std::string_view text) {
  const auto characters = uni::decode(text);
  if (!characters) return not_a_unit(text);
  std::string normalized;
  for (char32_t c : *characters) normalized += normalize_char(c);
  // "**" is a power sign, replaced left to right without overlap.
  std::string powers;
  // Runs after normalisation, so a pair of middle dots "··" also becomes "^".
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    if (normalized[i] == '*' && i + 1 < normalized.size() && normalized[i + 1] == '*') {
      powers += '^';
      ++i;
    } else {
      powers += normalized[i];
    }
  }
  // Only surrounding white space is trimmed. A text of blanks alone is empty after this and fails
  // the size check.
  const std::string_view trimmed = uni::trim(powers);
  const std::u32string units_text = uni::decode_valid(trimmed);
  if (units_text.empty() || units_text.size() > max_unit_chars) return error_text(text::empty_or_oversized_unit);
  const auto tokens = tokenize(units_text);
  if (!tokens) return not_a_unit(text);
  std::size_t position = 0;
  ParsedUnit unit = TRY(parse_product(*tokens, position, text));
  // Tokens left after the product, such as a ")" with no "(" or a second name, make the text no
  // unit.
  if (position < tokens->size()) return not_a_unit(text);
  return unit;
}

}  // namespace

// Requests name the same few unit texts again and again, so each thread keeps what the
// last texts it read gave. A text that does not read is read again each time: it is the
// user's mistake, not a text that comes back.
Result<ParsedUnit> parse(std::string_view text) {
  // Texts longer than this many bytes are read every time and never kept.
  constexpr std::size_t max_kept_text_bytes = 64;
  thread_local zelq::ThreadCache<std::string, ParsedUnit, 16> kept;
  // The key is the raw text, so "m/s" and "m / s" are separate entries. A hit returns a copy of
  // the kept unit from this thread's own cache.
  if (const ParsedUnit* unit = kept.find(text)) return *unit;
  Result<ParsedUnit> unit = parse_text(text);
  if (unit.ok() && text.size() <= max_kept_text_bytes) kept.put(text, unit.value());
  return unit;
}

}  // namespace units
