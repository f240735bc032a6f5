#include "zelq/runtime/num.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/platform/result.hpp"

namespace num {
namespace {

// A double has at most 767 significant decimal digits; beyond that every further digit
// of the exact value is zero, so asking for more digits only appends zeros.
constexpr unsigned max_exact_digits = 780;

std::string exponent_text(int exponent) {
  const int magnitude = std::abs(exponent);
  std::string text = exponent < 0 ? "-" : "+";
  if (magnitude < 10) text += '0';  // at least two digits
  return text + std::to_string(magnitude);
}

std::string without_trailing_zeros(std::string digits) {
  std::size_t end = digits.find_last_not_of('0');
  digits.erase(end == std::string::npos ? 0 : end + 1);
  return digits;
}

}  // namespace

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";  // whatever its sign
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
  numtext::Digits d = numtext::decimal_digits(x);
  const std::string& digits = d.digits;
  const int k = static_cast<int>(digits.size());
  const int e = d.exponent;
  const char* sign = x < 0 ? "-" : "";
  std::string text;
  // Python's switch points: exponent form below 1e-4 and from 1e16 up.
  if (e < -4 || e > 15) {
    std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    text = mantissa + "e" + exponent_text(e);
  } else if (e < 0) {
    text = msg::fill("0.{}{}", std::string(static_cast<std::size_t>(-e - 1), '0'), digits);
  } else if (e + 1 < k) {
    text = msg::fill("{}.{}", digits.substr(0, static_cast<std::size_t>(e + 1)),
                     digits.substr(static_cast<std::size_t>(e + 1)));
  } else {
    text = msg::fill("{}{}.0", digits, std::string(static_cast<std::size_t>(e + 1 - k), '0'));
  }
  return sign + text;
}

std::string format_sig(double x, unsigned n) {
  if (n > 65536) zelq::stop_thread(msg::fill(py::text::precision_beyond_16_bits, n));
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  const char* sign = std::signbit(x) ? "-" : "";
  if (x == 0.0) return msg::fill("{}0", sign);
  const unsigned p = n == 0 ? 1 : n;
  numtext::Digits d = numtext::decimal_digits(x, static_cast<int>(std::min(p, max_exact_digits)) - 1);
  std::string digits = d.digits;
  if (p > digits.size()) digits.append(p - digits.size(), '0');
  const int e = d.exponent;  // of the rounded text: 9.99 to two digits is 10, e = 1
  std::string text;
  if (e >= static_cast<long>(p) || e < -4) {
    std::string rest = without_trailing_zeros(digits.substr(1));
    std::string mantissa = rest.empty() ? digits.substr(0, 1) : digits.substr(0, 1) + "." + rest;
    text = mantissa + "e" + exponent_text(e);
  } else if (e < 0) {
    text = "0." + without_trailing_zeros(std::string(static_cast<std::size_t>(-e - 1), '0') + digits);
  } else {
    std::string integer_part = digits.substr(0, static_cast<std::size_t>(e + 1));
    std::string fraction = without_trailing_zeros(digits.substr(static_cast<std::size_t>(e + 1)));
    text = fraction.empty() ? integer_part : integer_part + "." + fraction;
  }
  return sign + text;
}

std::int64_t gcd(std::int64_t a, std::int64_t b) {
  // Euclid on the magnitudes, in unsigned arithmetic so that the most negative value
  // has a magnitude too.
  std::uint64_t x = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
  std::uint64_t y = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
  while (y != 0) {
    std::uint64_t r = x % y;
    x = y;
    y = r;
  }
  // Only gcd(-2^63, 0) and gcd(-2^63, -2^63) give 2^63, which has no signed form.
  if (x > static_cast<std::uint64_t>(INT64_MAX)) zelq::stop_thread(py::text::remainder_overflow);
  return static_cast<std::int64_t>(x);
}

}  // namespace num
