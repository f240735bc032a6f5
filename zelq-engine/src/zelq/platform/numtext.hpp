#pragma once
// Locale-independent number text over std::to_chars / std::from_chars.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// The powers of ten that are doubles exactly: 10^0 to 10^22.
inline constexpr int largest_exact_power_of_ten = 22;
inline constexpr double exact_powers_of_ten[largest_exact_power_of_ten + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// x × 10^k for |k| at most largest_exact_power_of_ten, by one correctly rounded operation
// on the exact power: a product for k >= 0, a quotient for k < 0. For x a whole number
// below 2^53 it is the double nearest to x × 10^k.
inline double times_power_of_ten(double x, int k) {
  return k >= 0 ? x * exact_powers_of_ten[k] : x / exact_powers_of_ten[-k];
}

// Shortest digits that read back as exactly x, in scientific notation ("1.5e-07",
// "1e+16", "5e-324"); "inf", "-inf" and "nan" for the non-finite values.
std::string shortest_scientific(double x);

// Shortest round-trip digits in the notation std::to_chars picks for the shortest text.
std::string shortest(double x);

// x in scientific notation with exactly `precision` digits after the point, correctly
// rounded (ties to even on the exact binary value): scientific(1234.5, 2) == "1.23e+03".
std::string scientific(double x, int precision);

// x in fixed notation with exactly `precision` digits after the point, correctly rounded.
std::string fixed(double x, int precision);

// The decimal digits and exponent of |x| (finite, non-zero): |x| = 0.d1d2...dk × 10^(exponent+1),
// i.e. d1.d2...dk × 10^exponent. With precision < 0 the digits are the shortest
// round-trip ones; otherwise exactly precision + 1 digits, correctly rounded.
struct Digits {
  std::string digits;  // no leading zero, at least one digit
  int exponent = 0;
};
Digits decimal_digits(double x, int precision = -1);

// The shortest round-trip digits of |x| (finite, non-zero) without allocating: at most
// 17 digits, no leading zero, with the exponent of decimal_digits.
struct ShortestDigits {
  char digits[17];
  int count = 0;
  int exponent = 0;
};
ShortestDigits shortest_digits(double x);

// Tells the calling thread the shortest digits of |x| (finite, non-zero) when they were
// found another way, exactly as shortest_digits would give them, so that it need not
// compute them for the next look-up.
void remember_shortest_digits(double x, const ShortestDigits& digits);

// x rounded to `significant` decimal digits (0 is one digit, as "%.0g" writes), as the
// text of x with that many digits ("%.*g", correctly rounded from the exact binary value,
// ties to even) reads back: the nearest double, or the infinity of x's sign when the
// digits round up past the largest double. Zero, the infinities and NaN come back as
// they are. The calling thread is told the shortest digits of the result when they are
// found on the way, as remember_shortest_digits does, for the texts that are written of
// it next.
double round_to_significant(double x, int significant);

// A decimal number written at the start of a text, taken apart: [sign] digits [point
// digits] [e|E [sign] digits], with a digit before or after the point at least. An "e"
// without digits after it is not part of the number: "2e" is the number 2 and then "e".
// The one scanner of decimal number text: the number at the start of a quantity, the
// digits a text shows, read_decimal's value, the exact fraction of a float's text and
// the size of a number beyond the doubles' range are all found from its parts.
struct DecimalParts {
  std::string_view text;      // the number's own text, the start of the scanned one
  bool negative = false;
  std::string_view whole;     // the digits before the point
  std::string_view fraction;  // the digits after it
  long long exponent = 0;     // as written; held at plus or minus 10^12 beyond that
};
std::optional<DecimalParts> scan_decimal(std::string_view text);

// The shortest digits of the double that a decimal text reads as ("-4.70e3": 47 and 3),
// found in the text itself: a normal double has exactly one decimal of at most 15
// significant digits that reads back as it, so a text with at most 15 shows them. None
// for a text with more, for a zero, for a value beyond the normal doubles, and for a
// text that is not a decimal number as a whole.
std::optional<ShortestDigits> decimal_text_digits(std::string_view text);

// A decimal number read as parse_double reads it, with the shortest digits of its value
// when the text shows them (as decimal_text_digits finds them).
struct DecimalReading {
  double value = 0.0;
  std::optional<ShortestDigits> digits;
};
// A whole text; none when parse_double reads nothing.
std::optional<DecimalReading> read_decimal(std::string_view text);
// A number that scan_decimal found.
DecimalReading read_decimal(const DecimalParts& number);

// Reads a whole text as a double, correctly rounded (ties to even). Accepts an optional
// leading "+" or "-", decimal digits with an optional point and exponent, and the words
// "inf", "infinity" and "nan" in any case; rejects "nan(...)", hexadecimal forms, white
// space and anything left over. A value beyond the double range reads as infinity and a
// value below the smallest subnormal as zero, each with its sign.
std::optional<double> parse_double(std::string_view text);

// Reads a whole text of decimal digits with an optional sign as a signed 64-bit integer;
// none when it is not such a text or lies outside the range.
std::optional<std::int64_t> parse_int64(std::string_view text);

}  // namespace numtext
