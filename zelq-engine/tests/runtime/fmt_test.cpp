#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/fmt.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/value.hpp"
#include "support/test_values.hpp"

namespace {

using py::PyError;
using py::PyValue;

constexpr double kInf = std::numeric_limits<double>::infinity();

PyValue i(std::int64_t n) { return PyValue::integer(n); }
PyValue f(double x) { return PyValue::from_float(x); }
PyValue frac(long n, long d) { return py::new_fraction(py::Rational::from_parts(n, d)); }
PyValue power(unsigned long base, unsigned long exponent) { return py::from_bigint(pytest::power(base, exponent)); }

struct Case {
  PyValue value;
  const char* spec;
  std::string expected;
};

void expect_texts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    py::Result<std::string> text = pyfmt::format_value(c.value, c.spec);
    ASSERT_TRUE(text.ok()) << c.value.type_name() << " '" << c.spec << "': " << text.error().debug();
    EXPECT_EQ(text.value(), c.expected) << c.value.type_name() << " '" << c.spec << "'";
  }
}

TEST(FormatSpec, ReadsEveryField) {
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
  const char* invalid[] = {"1048577", "99999999999999999999", ".", ".x", "dd", ".99999999999999999999f", "5.2ff"};
  for (const char* text : invalid) EXPECT_FALSE(pyfmt::parse_spec(text).has_value()) << text;
  const char* valid[] = {"", "1048576", "<", "x<", "é", ".0", " ", "z"};
  for (const char* text : valid) EXPECT_TRUE(pyfmt::parse_spec(text).has_value()) << text;
}

TEST(FormatValue, Integers) {
  expect_texts({
      {PyValue::boolean(true), "", "True"},
      {PyValue::boolean(true), "d", "1"},
      {PyValue::boolean(false), ">3", "  0"},
      {PyValue::boolean(true), ".2f", "1.00"},
      {i(-42), "", "-42"},
      {i(1234567), ",", "1,234,567"},
      {i(-1234567), "_d", "-1_234_567"},
      {i(1048575), "_x", "f_ffff"},
      {i(255), "#X", "0XFF"},
      {i(255), "#o", "0o377"},
      {i(5), "#010b", "0b00000101"},
      {i(-5), "#010b", "-0b0000101"},
      {i(0), "+d", "+0"},
      {i(7), " d", " 7"},
      {i(42), "*^7", "**42***"},
      {i(-42), "=+6", "-   42"},
      {i(42), "<5n", "42   "},
      {i(5), ".2f", "5.00"},
      {i(65), "c", "A"},
      {i(65), "3c", "A  "},
      {i(65), ">3c", "  A"},
      {i(0x1F600), "c", "\U0001F600"},
      {i(1), "1048577d", "1.0"},  // the width is too large, so the float repr
      {i(std::numeric_limits<std::int64_t>::min()), "x", "-8000000000000000"},
      {i(3), "e", "3.000000e+00"},
  });
}

TEST(FormatValue, BigIntegers) {
  expect_texts({
      {power(2, 64), "", "18446744073709551616"},
      {power(2, 64), "d", "18446744073709551616"},
      {power(2, 64), ",", "18,446,744,073,709,551,616"},
      {power(2, 64), "x", "10000000000000000"},
      {power(2, 64), "#_b", "0b1_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000_0000"},
      {power(2, 64), ".2f", "18446744073709551616.00"},
      {power(10, 400), "x", power(10, 400).as_bigint().get_str(16)},
  });
}

TEST(FormatValue, Floats) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expect_texts({
      {f(0.1), "", "0.1"},
      {f(1e16), "", "1e+16"},
      {f(1.0 / 3.0), ".12g", "0.333333333333"},
      {f(1.0 / 3.0), "-", "0.333333333333"},  // an empty type means 12 significant digits
      {f(123456789.0), ",", "123,456,789"},
      {f(2.5), ".0f", "2"},
      {f(0.125), ".2f", "0.12"},
      {f(0.375), ".2f", "0.38"},
      {f(-0.001), ".2f", "-0.00"},
      {f(123.45), ".2e", "1.23e+02"},
      {f(1.2345e-7), ".2e", "1.23e-07"},
      {f(1.5), "E", "1.500000e+00"},
      {f(1e300), ".1e", "1.0e+300"},
      {f(1.5), "n", "1.5"},
      {f(1.5), "fx", "1.5"},
      {f(kInf), "f", "inf"},
      {f(kInf), "+f", "+inf"},
      {f(kInf), "%", "inf%"},
      {f(-kInf), "E", "-inf"},
      {f(nan), "F", "nan"},
      {f(0.5), "%", "50.000000%"},
      {f(0.5), ".1%", "50.0%"},
      {f(3.14159), "+.2f", "+3.14"},
      {f(-3.14159), "+.2f", "-3.14"},
      {f(3.14159), " .2f", " 3.14"},
      {f(-3.14159), "07.2f", "-003.14"},
      {f(3.14159), "^9.2f", "  3.14   "},
      {f(3.14159), "*<8.3f", "3.142***"},
      {f(3.14159), "-.2f", "3.141590"},  // the short form knows no '-', '#' or '_'
      {f(3.14159), "#.2f", "3.141590"},
      {f(3.14159), "_.2f", "3.141590"},
      {f(1e6 + 0.25), ",.2f", "1,000,000.25"},
      {f(1e6 + 0.25), "+,.2f", "+1,000,000.25"},
      {f(1234.5), ",g", "1,234.5"},
      {f(1234.5), ">12,.1f", "     1,234.5"},
      {f(0.1), ".+3f", "0.100"},
      {f(0.1), ".30g", "0.100000000000000005551115123126"},
      {f(0.1), ".99999999999g", "0.1000000000000000055511151231257827021181583404541015625"},
      {f(0.1), ".1100e", "1." + std::string("000000000000000055511151231257827021181583404541015625") +
                             std::string(1100 - 54, '0') + "e-01"},
      {f(0.1), ".65536f", "0.1"},  // beyond the float-to-text range: the repr
      {f(5e-324), ".3e", "4.941e-324"},
  });
}

TEST(FormatValue, FractionsAndComplexNumbers) {
  expect_texts({
      {frac(1, 8), ".2f", "0.12"},
      {frac(3, 8), ".2f", "0.38"},
      {frac(5, 2), ".0f", "2"},
      {frac(7, 2), ".0f", "4"},
      {frac(-5, 2), ".0f", "-2"},
      {frac(-1, 1000), ".2f", "-0.00"},
      {frac(1, 3), ".20f", "0.33333333333333333333"},  // exact, not through a double
      {frac(1, 3), ">6.2f", "  0.33"},
      {frac(1, 3), "", "1/3"},
      {frac(1, 3), ".3", "0.333"},
      {PyValue::complex(1, 2), ".1f", "1.0+2.0j"},
      {PyValue::complex(1, -2), ".1f", "1.0-2.0j"},
      {PyValue::complex(1, 2), "+.1f", "+1.0+2.0j"},
      {PyValue::complex(1, 2), ">6.1f", "   1.0+   2.0j"},
      {PyValue::complex(1, 2), "", "(1+2j)"},
  });
}

TEST(FormatValue, OtherKindsTakeOnlyTheEmptySpecification) {
  expect_texts({
      {py::new_str("abc"), "", "abc"},
      {PyValue::none(), "", "None"},
      {py::new_list({i(1), py::new_str("a")}), "", "[1, 'a']"},
  });
  EXPECT_EQ(pyfmt::format_value(py::new_str("abc"), ">5").error(), PyError::unsupported("format spec >5 for this value"));
  EXPECT_EQ(pyfmt::format_value(PyValue::none(), "d").error(), PyError::unsupported("format spec d for this value"));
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
  const ErrorCase cases[] = {
      {i(255), ",x", PyError::value("Cannot specify ',' with 'x'.")},
      {i(255), ",b", PyError::value("Cannot specify ',' with 'b'.")},
      {i(5), ".2", PyError::value("Precision not allowed in integer format specifier")},
      {i(5), ".2d", PyError::value("Precision not allowed in integer format specifier")},
      {i(-1), "c", PyError::value("%c arg not in range(0x110000)")},
      {i(0xD800), "c", PyError::value("%c arg not in range(0x110000)")},
      {i(0x110000), "c", PyError::value("%c arg not in range(0x110000)")},
      {power(10, 4300), "_", PyError::value(digit_limit)},
      {power(10, 4300), "+d", PyError::value(digit_limit)},
      {power(10, 400), ".2f", PyError::overflow()},
  };
  for (const ErrorCase& c : cases) {
    py::Result<std::string> text = pyfmt::format_value(c.value, c.spec);
    ASSERT_FALSE(text.ok()) << "'" << c.spec << "' gave " << text.value();
    EXPECT_EQ(text.error(), c.expected) << "'" << c.spec << "'";
  }
  // One digit fewer passes the limit check.
  EXPECT_TRUE(pyfmt::format_value(power(10, 4299), "+d").ok());
  // The plain decimal forms of a big integer report the text conversion's own error.
  EXPECT_EQ(pyfmt::format_value(power(10, 4300), ",").error().kind(), py::ErrorKind::Value);
}

TEST(FormatHelpers, CommasAndPadding) {
  EXPECT_EQ(pyfmt::insert_commas("-1234567.891e+05"), "-1,234,567.891e+05");
  EXPECT_EQ(pyfmt::insert_commas("123"), "123");
  EXPECT_EQ(pyfmt::insert_commas("inf"), "inf");
  EXPECT_EQ(pyfmt::insert_commas("-"), "-");
  pyfmt::FormatSpec spec;
  spec.width = 6;
  spec.fill = U'·';
  EXPECT_EQ(pyfmt::pad(spec, "-", "0x", "f", '='), "-0x··f");
  EXPECT_EQ(pyfmt::pad(spec, "", "", "abcdefg", '<'), "abcdefg");
}

}  // namespace
