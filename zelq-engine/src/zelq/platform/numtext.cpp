#include "zelq/platform/numtext.hpp"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/thread_cache.hpp"

namespace numtext {
namespace {

std::string non_finite_text(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

template <class... Format>
std::string chars(double x, Format... format) {
  char buffer[1100];  // the fixed form of DBL_MAX with generous precision fits
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, format...);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

// The decimal exponent of a decimal text's value, i.e. floor(log10(|value|)) for a
// non-zero value: used only to tell overflow from underflow.
long long decimal_magnitude(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  long long point_position = 0;  // digits before the point
  long long first_non_zero = -1;  // index among all digits
  long long digit_index = 0;
  bool after_point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (c != '0' && first_non_zero < 0) first_non_zero = digit_index;
    ++digit_index;
    if (!after_point) ++point_position;
  }
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < text.size() && ascii::is_digit(text[i]); ++i) {
      if (exponent < 1'000'000'000'000LL) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  if (first_non_zero < 0) return std::numeric_limits<long long>::min();
  return point_position - first_non_zero - 1 + exponent;
}

bool is_plain_decimal(std::string_view text) {
  // from_chars also takes "nan(...)" and words; words are filtered by the caller.
  return text.find('(') == std::string_view::npos;
}

}  // namespace

std::string shortest_scientific(double x) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x, std::chars_format::scientific);
}

std::string shortest(double x) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x);
}

std::string scientific(double x, int precision) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x, std::chars_format::scientific, precision);
}

std::string fixed(double x, int precision) {
  if (!std::isfinite(x)) return non_finite_text(x);
  // The fixed text of a huge value with a long precision can exceed any fixed buffer.
  std::string buffer(static_cast<size_t>(precision) + 330, '\0');
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, precision);
  if (error != std::errc()) return {};
  buffer.resize(static_cast<size_t>(end - buffer.data()));
  return buffer;
}

namespace {

ShortestDigits compute_shortest_digits(double x) {
  char text[32];
  const char* const end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific).ptr;
  ShortestDigits result;
  const char* c = text;
  for (; c != end && *c != 'e'; ++c) {
    if (*c != '.') result.digits[result.count++] = *c;
  }
  // "e", the exponent's sign, then its digits
  ++c;
  const bool negative = c != end && *c == '-';
  if (c != end && (*c == '-' || *c == '+')) ++c;
  int exponent = 0;
  for (; c != end; ++c) exponent = exponent * 10 + (*c - '0');
  result.exponent = negative ? -exponent : exponent;
  return result;
}

// One answer writes the same few numbers several times (an output when its result is
// cleaned, again when the check's second run cleans it, as JSON, as the answer's value),
// so each thread keeps the digits of the numbers it met last, under the bits of |x|.
using KeptDigits = zelq::ThreadCache<std::uint64_t, ShortestDigits, 32>;
thread_local KeptDigits kept_digits;

std::uint64_t magnitude_bits(double x) { return std::bit_cast<std::uint64_t>(std::fabs(x)); }

}  // namespace

ShortestDigits shortest_digits(double x) {
  const std::uint64_t bits = magnitude_bits(x);
  if (const ShortestDigits* kept = kept_digits.find(bits)) return *kept;
  return kept_digits.put(bits, compute_shortest_digits(x));
}

// The digits of a number are always the same, so keeping them again over a kept copy
// changes nothing and spares a look-up first.
void remember_shortest_digits(double x, const ShortestDigits& digits) { kept_digits.put(magnitude_bits(x), digits); }

namespace {

// The significant digits of a decimal text, [sign] digits [point digits] [e [sign] digits],
// with their value as a whole number; none for a text of another shape, a zero, more than
// 15 significant digits or a value beyond the normal doubles. The digits before and after
// the point are one sequence: its first and last digits other than zero bound the
// significant ones.
struct ScannedDecimal {
  ShortestDigits digits;
  std::int64_t whole = 0;
};

std::optional<ScannedDecimal> scan_decimal(std::string_view text) {
  constexpr int most_digits = 15;
  constexpr int normal_exponent = 307;  // 1e-307 and 9.99...e307 are normal doubles
  const char* c = text.data();
  const char* const end = c + text.size();
  if (c != end && (*c == '+' || *c == '-')) ++c;
  const char* const whole_start = c;
  while (c != end && ascii::is_digit(*c)) ++c;
  const char* const whole_end = c;
  const char* fraction_start = c;
  if (c != end && *c == '.') {
    fraction_start = ++c;
    while (c != end && ascii::is_digit(*c)) ++c;
  }
  const char* const fraction_end = c;
  const auto whole_count = static_cast<int>(whole_end - whole_start);
  const auto fraction_count = static_cast<int>(fraction_end - fraction_start);
  if (whole_count + fraction_count == 0) return std::nullopt;
  int exponent = 0;
  if (c != end) {
    if (*c != 'e' && *c != 'E') return std::nullopt;
    ++c;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '+' || *c == '-')) ++c;
    if (c == end) return std::nullopt;
    for (; c != end; ++c) {
      if (!ascii::is_digit(*c) || exponent > 100000) return std::nullopt;
      exponent = exponent * 10 + (*c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // The first digit other than zero, in the whole part or else in the fraction, and the
  // end of the last one, in the fraction or else in the whole part.
  const char* first = whole_start;
  while (first != whole_end && *first == '0') ++first;
  const bool first_in_whole = first != whole_end;
  if (!first_in_whole) {
    first = fraction_start;
    while (first != fraction_end && *first == '0') ++first;
    if (first == fraction_end) return std::nullopt;  // a zero
  }
  const char* last_end = fraction_end;
  while (last_end != fraction_start && last_end[-1] == '0') --last_end;
  const bool last_in_fraction = last_end != fraction_start;
  if (!last_in_fraction) {
    last_end = whole_end;
    while (last_end[-1] == '0') --last_end;
  }
  ScannedDecimal scanned;
  ShortestDigits& digits = scanned.digits;
  const char* const first_run_end = first_in_whole && last_in_fraction ? whole_end : last_end;
  const auto first_run = static_cast<int>(first_run_end - first);
  const int second_run = first_in_whole && last_in_fraction ? static_cast<int>(last_end - fraction_start) : 0;
  digits.count = first_run + second_run;
  if (digits.count > most_digits) return std::nullopt;
  int stored = 0;
  auto take = [&](const char* from, int count) {
    for (int k = 0; k < count; ++k, ++stored) {
      digits.digits[stored] = from[k];
      scanned.whole = scanned.whole * 10 + (from[k] - '0');
    }
  };
  take(first, first_run);
  take(fraction_start, second_run);
  // The first significant digit's place: after the point, each zero before it one lower.
  const int first_place = first_in_whole ? static_cast<int>(whole_end - first) - 1
                                         : -static_cast<int>(first - fraction_start) - 1;
  digits.exponent = first_place + exponent;
  if (digits.exponent > normal_exponent || digits.exponent < -normal_exponent) return std::nullopt;
  return scanned;
}

}  // namespace

std::optional<ShortestDigits> decimal_text_digits(std::string_view text) {
  const std::optional<ScannedDecimal> scanned = scan_decimal(text);
  if (!scanned) return std::nullopt;
  return scanned->digits;
}

// At most 15 significant digits make a whole number below 2^53, and the powers of ten up
// to 10^22 are doubles exactly; so when the text's power of ten is within those, one
// multiplication or division of two exact doubles, correctly rounded, gives the correctly
// rounded value of the text without the general reader.
std::optional<DecimalText> read_decimal(std::string_view text) {
  static constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int largest_exact_power = 22;
  DecimalText read;
  if (const std::optional<ScannedDecimal> scanned = scan_decimal(text)) {
    read.digits = scanned->digits;
    const int scale = scanned->digits.exponent - scanned->digits.count + 1;  // the value is the whole × 10^scale
    if (scale >= -largest_exact_power && scale <= largest_exact_power) {
      const auto whole = static_cast<double>(scanned->whole);
      const double magnitude = scale >= 0 ? whole * exact_powers[scale] : whole / exact_powers[-scale];
      read.value = text[0] == '-' ? -magnitude : magnitude;
      return read;
    }
  }
  const std::optional<double> value = parse_double(text);
  if (!value) return std::nullopt;
  read.value = *value;
  return read;
}

Digits decimal_digits(double x, int precision) {
  if (precision < 0) {
    const ShortestDigits shortest = shortest_digits(x);
    return Digits{std::string(shortest.digits, static_cast<std::size_t>(shortest.count)), shortest.exponent};
  }
  std::string text = scientific(std::fabs(x), precision);
  Digits result;
  size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') result.digits += text[i];
  }
  result.exponent = std::stoi(text.substr(e + 1));
  return result;
}

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  std::string_view body = text;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
    if (body.empty() || body[0] == '+' || body[0] == '-') return std::nullopt;
  }
  if (!is_plain_decimal(body)) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    value = decimal_magnitude(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view body = text;
  bool negative = false;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  for (char c : body) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Read the magnitude as unsigned so that the most negative value is reachable.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (negative) {
    if (magnitude > (std::uint64_t{1} << 63)) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace numtext
