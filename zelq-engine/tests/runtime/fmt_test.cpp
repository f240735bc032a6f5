/*
 * Tests the format-spec mini-language. parse_spec splits a spec into fill, align, sign, flags,
 * width, grouping, precision and type. format_value renders Bool, Int, Big, Flt, Frac, Cx and
 * other values, or returns a PyError. The tests also cover the helpers insert_commas and pad. Most
 * tests pass a table to expect_formatted, which formats each value and compares the text. Separate
 * tables cover specs that must be refused and the exact error each failure yields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/fmt.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/value.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// One row: the value, the spec text and the exact string expected.
struct FormatCase {
  PyValue value;
  const char* spec;
  std::string expected;
};

// The ASSERT stops the test before value() is read from a failed result, and prints the error's
// debug text instead.
void expect_formatted(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    py::Result<std::string> text = pyfmt::format_value(c.value, c.spec);
    ASSERT_TRUE(text.ok()) << c.value.type_name() << " '" << c.spec << "': " << text.error().debug();
    EXPECT_EQ(text.value(), c.expected) << c.value.type_name() << " '" << c.spec << "'";
  }
}

TEST(FormatSpec, ReadsEveryField) {
  // The spec uses every field in order. The multi-byte é is read as one code point into a char32_t
  // fill, then come '^' align, '+' sign, the 'z' flag, '#' alternate, '0' zero, width 12, '_'
  // grouping, precision 3 and type "e".
  const std::optional<pyfmt::FormatSpec> spec = pyfmt::parse_spec("é^+z#012_.3e");
  ASSERT_TRUE(spec.has_value());
  EXPECT_EQ(spec->fill, U'é');
  EXPECT_EQ(spec->align, '^');
  EXPECT_EQ(spec->sign, '+');
  EXPECT_TRUE(spec->alternate);
  EXPECT_TRUE(spec->zero);
  EXPECT_EQ(spec->width, 12u);
  EXPECT_EQ(spec->grouping, '_');
  EXPECT_TRUE(spec->precision_given);
  EXPECT_EQ(spec->precision, 3u);
  EXPECT_EQ(spec->type, "e");

  // A zero without an alignment pads between the sign and the digits with '0'.
  const std::optional<pyfmt::FormatSpec> zero = pyfmt::parse_spec("08");
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->align, '=');
  EXPECT_EQ(zero->fill, U'0');
  EXPECT_EQ(zero->width, 8u);
}

TEST(FormatSpec, RefusesMalformedTexts) {
  // Refused: a width of 1048577, one past the accepted 1048576; numbers of 20 digits as width or
  // precision; a '.' with no digits; and two type letters. Accepted: the empty spec, a lone
  // alignment, a fill plus alignment, a single non-ASCII character, precision zero, a space sign
  // and the 'z' flag alone.
  const char* invalid[] = {"1048577", "99999999999999999999", ".", ".x", "dd", ".99999999999999999999f", "5.2ff"};
  for (const char* text : invalid) EXPECT_FALSE(pyfmt::parse_spec(text).has_value()) << text;
  const char* valid[] = {"", "1048576", "<", "x<", "é", ".0", " ", "z"};
  for (const char* text : valid) EXPECT_TRUE(pyfmt::parse_spec(text).has_value()) << text;
}

TEST(FormatValue, Integers) {
  // The empty spec on a Bool gives "True", while numeric types give 1 or 0. With '#', the 0b, 0o
  // or 0X prefix counts inside the width and zero padding goes after it: "#010b" on 5 is 10
  // characters, and on -5 the sign takes one digit's place. "_x" groups hex digits by four, so
  // 1048575 becomes f_ffff. 'c' emits a code point, left-aligned by default. 'e' and 'f' format
  // the integer as a float.
  expect_formatted({
      {Bool(true), "", "True"},
      {Bool(true), "d", "1"},
      {Bool(false), ">3", "  0"},
      {Bool(true), ".2f", "1.00"},
      {Int(-42), "", "-42"},
      {Int(1234567), ",", "1,234,567"},
      {Int(-1234567), "_d", "-1_234_567"},
      {Int(1048575), "_x", "f_ffff"},
      {Int(255), "#X", "0XFF"},
      {Int(255), "#o", "0o377"},
      {Int(5), "#010b", "0b00000101"},
      {Int(-5), "#010b", "-0b0000101"},
      {Int(0), "+d", "+0"},
      {Int(7), " d", " 7"},
      {Int(42), "*^7", "**42***"},
      {Int(-42), "=+6", "-   42"},
      {Int(42), "<5n", "42   "},
      {Int(5), ".2f", "5.00"},
      {Int(65), "c", "A"},
      {Int(65), "3c", "A  "},
      {Int(65), ">3c", "  A"},
      {Int(0x1F600), "c", "\U0001F600"},
      {Int(1), "1048577d", "1.0"},  // the width is too large, so the float repr
      {Int(std::numeric_limits<std::int64_t>::min()), "x", "-8000000000000000"},
      {Int(3), "e", "3.000000e+00"},
  });
}

TEST(FormatValue, BigIntegers) {
  // Big integers take the same specs as Int. Binary '_' grouping splits 2^64's 65 digits into
  // fours from the right, and ".2f" prints the exact digits. The hex text of 10^400 is checked
  // against GMP's own base-16 conversion.
  expect_formatted({
      {Big(power(2, 64)), "", "18446744073709551616"},
      {Big(power(2, 64)), "d", "18446744073709551616"},
      {Big(power(2, 64)), ",", "18,446,744,073,709,551,616"},
      {Big(power(2, 64)), "x", "10000000000000000"},
      {Big(power(2, 64)), "#_b", "0b1_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000"},
      {Big(power(2, 64)), ".2f", "18446744073709551616.00"},
      {Big(power(10, 400)), "x", power(10, 400).get_str(16)},
  });
}

TEST(FormatValue, Floats) {
  // Rounding works on the exact binary value, with ties to even. 2.5 gives "2", and 0.125 and
  // 0.375 are exact binary ties that round to "0.12" and "0.38". Infinities and NaN keep their
  // sign and take '%'. A precision of 99999999999 with 'g' prints all 55 significant digits of the
  // double 0.1, and ".1100e" pads these with zeros. 5e-324 prints as 4.941e-324.
  expect_formatted({
      {Flt(0.1), "", "0.1"},
      {Flt(1e16), "", "1e+16"},
      {Flt(1.0 / 3.0), ".12g", "0.333333333333"},
      {Flt(1.0 / 3.0), "-", "0.333333333333"},  // an empty type means 12 significant digits
      {Flt(123456789.0), ",", "123,456,789"},
      {Flt(2.5), ".0f", "2"},
      {Flt(0.125), ".2f", "0.12"},
      {Flt(0.375), ".2f", "0.38"},
      {Flt(-0.001), ".2f", "-0.00"},
      {Flt(123.45), ".2e", "1.23e+02"},
      {Flt(1.2345e-7), ".2e", "1.23e-07"},
      {Flt(1.5), "E", "1.500000e+00"},
      {Flt(1e300), ".1e", "1.0e+300"},
      {Flt(1.5), "n", "1.5"},
      {Flt(1.5), "fx", "1.5"},
      {Flt(inf_value), "f", "inf"},
      {Flt(inf_value), "+f", "+inf"},
      {Flt(inf_value), "%", "inf%"},
      {Flt(-inf_value), "E", "-inf"},
      {Flt(nan_value), "F", "nan"},
      {Flt(0.5), "%", "50.000000%"},
      {Flt(0.5), ".1%", "50.0%"},
      {Flt(3.14159), "+.2f", "+3.14"},
      {Flt(-3.14159), "+.2f", "-3.14"},
      {Flt(3.14159), " .2f", " 3.14"},
      {Flt(-3.14159), "07.2f", "-003.14"},
      {Flt(3.14159), "^9.2f", "  3.14   "},
      {Flt(3.14159), "*<8.3f", "3.142***"},
      {Flt(3.14159), "-.2f", "3.141590"},  // the short form knows no '-', '#' or '_'
      {Flt(3.14159), "#.2f", "3.141590"},
      {Flt(3.14159), "_.2f", "3.141590"},
      {Flt(1e6 + 0.25), ",.2f", "1,000,000.25"},
      {Flt(1e6 + 0.25), "+,.2f", "+1,000,000.25"},
      {Flt(1234.5), ",g", "1,234.5"},
      {Flt(1234.5), ">12,.1f", "     1,234.5"},
      {Flt(0.1), ".+3f", "0.100"},
      {Flt(0.1), ".30g", "0.100000000000000005551115123126"},
      {Flt(0.1), ".99999999999g", "0.1000000000000000055511151231257827021181583404541015625"},
      {Flt(0.1), ".1100e", "1." + std::string("000000000000000055511151231257827021181583404541015625") +
                             std::string(1100 - 54, '0') + "e-01"},
      {Flt(0.1), ".65536f", "0.1"},  // beyond the float-to-text range: the repr
      {Flt(5e-324), ".3e", "4.941e-324"},
  });
}

TEST(FormatValue, FractionsAndComplexNumbers) {
  // Fractions are rounded from their exact value, ties to even: 5/2 gives 2, 7/2 gives 4 and -5/2
  // gives -2. The empty spec gives "1/3", and a spec without a type gives decimal digits. A
  // complex value applies the spec to each part: ">6.1f" pads the real part and the imaginary part
  // separately to width 6. The empty spec gives the parenthesised form.
  expect_formatted({
      {Frac(1, 8), ".2f", "0.12"},
      {Frac(3, 8), ".2f", "0.38"},
      {Frac(5, 2), ".0f", "2"},
      {Frac(7, 2), ".0f", "4"},
      {Frac(-5, 2), ".0f", "-2"},
      {Frac(-1, 1000), ".2f", "-0.00"},
      {Frac(1, 3), ".20f", "0.33333333333333333333"},  // exact, not through a double
      {Frac(1, 3), ">6.2f", "  0.33"},
      {Frac(1, 3), "", "1/3"},
      {Frac(1, 3), ".3", "0.333"},
      {Cx(1, 2), ".1f", "1.0+2.0j"},
      {Cx(1, -2), ".1f", "1.0-2.0j"},
      {Cx(1, 2), "+.1f", "+1.0+2.0j"},
      {Cx(1, 2), ">6.1f", "   1.0+   2.0j"},
      {Cx(1, 2), "", "(1+2j)"},
  });
}

TEST(FormatValue, OtherKindsTakeOnlyTheEmptySpecification) {
  // Strings, None and lists format only under the empty spec. Any other spec is refused with an
  // Unsupported error that quotes the spec.
  expect_formatted({
      {Str("abc"), "", "abc"},
      {None(), "", "None"},
      {List({Int(1), Str("a")}), "", "[1, 'a']"},
  });
  EXPECT_EQ(pyfmt::format_value(Str("abc"), ">5").error(), PyError::unsupported("format spec >5 for this value"));
  EXPECT_EQ(pyfmt::format_value(None(), "d").error(), PyError::unsupported("format spec d for this value"));
}

TEST(FormatValue, Errors) {
  const std::string digit_limit =
      "Exceeds the limit (4300 digits) for integer string conversion; use                          "
      "sys.set_int_max_str_digits() to increase the limit";
  struct ErrorCase {
    PyValue value;
    const char* spec;
    PyError expected;
  };
  // Each row must fail with exactly this error. ',' is refused with the x and b types, and any
  // precision is refused with an integer type. 'c' takes no negative value, no surrogate such as
  // 0xD800 and nothing from 0x110000 up. 10^4300 has 4301 digits, over the 4300-digit limit.
  // 10^400 with ".2f" overflows.
  const ErrorCase cases[] = {
      {Int(255), ",x", PyError::value("Cannot specify ',' with 'x'.")},
      {Int(255), ",b", PyError::value("Cannot specify ',' with 'b'.")},
      {Int(5), ".2", PyError::value("Precision not allowed in integer format specifier")},
      {Int(5), ".2d", PyError::value("Precision not allowed in integer format specifier")},
      {Int(-1), "c", PyError::value("%c arg not in range(0x110000)")},
      {Int(0xD800), "c", PyError::value("%c arg not in range(0x110000)")},
      {Int(0x110000), "c", PyError::value("%c arg not in range(0x110000)")},
      {Big(power(10, 4300)), "_", PyError::value(digit_limit)},
      {Big(power(10, 4300)), "+d", PyError::value(digit_limit)},
      {Big(power(10, 400)), ".2f", PyError::overflow()},
  };
  // ASSERT_FALSE stops the test before error() is read from a successful result, and prints the
  // unexpected text instead.
  for (const ErrorCase& c : cases) {
    py::Result<std::string> text = pyfmt::format_value(c.value, c.spec);
    ASSERT_FALSE(text.ok()) << "'" << c.spec << "' gave " << text.value();
    EXPECT_EQ(text.error(), c.expected) << "'" << c.spec << "'";
  }
  // One digit fewer passes the limit check.
  EXPECT_TRUE(pyfmt::format_value(Big(power(10, 4299)), "+d").ok());
  // The plain decimal forms of a big integer report the text conversion's own error.
  EXPECT_EQ(pyfmt::format_value(Big(power(10, 4300)), ",").error().kind(), py::ErrorKind::Value);
}

TEST(FormatHelpers, CommasAndPadding) {
  // insert_commas groups only the digits before the point, leaving the sign, fraction and exponent
  // alone. Text with no digit run longer than three, such as "inf" or "-", comes back unchanged.
  EXPECT_EQ(pyfmt::insert_commas("-1234567.891e+05"), "-1,234,567.891e+05");
  EXPECT_EQ(pyfmt::insert_commas("123"), "123");
  EXPECT_EQ(pyfmt::insert_commas("inf"), "inf");
  EXPECT_EQ(pyfmt::insert_commas("-"), "-");
  pyfmt::FormatSpec spec;
  spec.width = 6;
  spec.fill = U'·';
  // With '=' alignment the fill goes between the sign and prefix and the body: "-" + "0x" + two
  // fills + "f" makes width 6. A body already longer than the width is returned unpadded.
  EXPECT_EQ(pyfmt::pad(spec, "-", "0x", "f", '='), "-0x··f");
  EXPECT_EQ(pyfmt::pad(spec, "", "", "abcdefg", '<'), "abcdefg");
  // Wide padding, centred: the fill split in two, the odd one after.
  spec.width = 100'002;
  std::string half;
  for (int i = 0; i < 50'000; ++i) half += "·";
  EXPECT_EQ(pyfmt::pad(spec, "", "", "x", '^'), half + "x" + half + "·");
  // A width of 810085 is within the 1048576 limit. A number defaults to right alignment, so 810084
  // spaces come before the "1".
  py::Result<std::string> wide = pyfmt::format_value(Int(1), "810085");
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(wide.value(), std::string(810'084, ' ') + "1");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
