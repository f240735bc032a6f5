#include "zelq/platform/numtext.hpp"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

#include "zelq/platform/ascii.hpp"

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

}  // namespace

namespace {

// One answer writes the same few numbers several times (an output when its result is
// cleaned, again when the check's second run cleans it, as JSON, as the answer's value),
// so each thread keeps the digits of the numbers it met last, each in the slot its bits
// hash to: a look-up reads one slot.
struct Kept {
  std::uint64_t bits = 0;
  ShortestDigits digits;  // a count of 0 marks an empty slot
};
constexpr int kept_slot_bits = 4;
thread_local Kept kept_digits[std::size_t{1} << kept_slot_bits];

Kept& kept_slot(std::uint64_t bits) { return kept_digits[(bits * 0x9E3779B97F4A7C15u) >> (64 - kept_slot_bits)]; }

}  // namespace

ShortestDigits shortest_digits(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(x));
  Kept& slot = kept_slot(bits);
  if (slot.bits == bits && slot.digits.count != 0) return slot.digits;
  slot = {bits, compute_shortest_digits(x)};
  return slot.digits;
}

void remember_shortest_digits(double x, const ShortestDigits& digits) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(x));
  kept_slot(bits) = {bits, digits};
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
