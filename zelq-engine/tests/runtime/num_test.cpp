/*
 * Checks the number helpers in num: float_repr writes doubles in the style of Python's repr,
 * format_sig writes n significant digits as printf %g does, and gcd works on the magnitudes of
 * 64-bit integers. Each test runs a table of inputs through the function under test and names the
 * failing input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/non_finite.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/platform/result.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using non_finite::infinity;
using non_finite::not_a_number;

// Positional form is used for decimal exponents from -4 to 15 and exponent form outside, so 1e15
// prints in full and 1e16 as 1e+16; the exponent gets at least two digits, as in 1e-05.
TEST(FloatRepr, WritesPythonsRepr) {
  struct Case {
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {123456789012345.6, "123456789012345.6"},
      {1e-4, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e-5, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {2.5e16, "2.5e+16"},
      {1e100, "1e+100"},
      {100.0, "100.0"},
      {123.45, "123.45"},
      {1.0, "1.0"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {1.0 / 3.0, "0.3333333333333333"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {not_a_number, "nan"},
      {-not_a_number, "nan"},  // the sign of a NaN is not shown
  };
  for (const Case& c : cases) EXPECT_EQ(num::float_repr(c.x), c.expected) << c.expected;
}

// Exponent form is chosen when the decimal exponent after rounding is below -4 or at least n:
// 1234567 at n = 6 rounds to 1.23457e+06, exponent 6. Trailing zeros are dropped, and 99.9 at two
// digits rounds to 1.0e2, so it prints as 1e+02.
TEST(FormatSig, WritesPercentG) {
  struct Case {
    double x;
    unsigned n;
    const char* expected;
  };
  const Case cases[] = {
      {0.1, 12, "0.1"},
      {1.0 / 3.0, 12, "0.333333333333"},
      {2.0 / 3.0, 12, "0.666666666667"},
      {1e20, 12, "1e+20"},
      {1.5e14, 12, "1.5e+14"},
      {1.5e-7, 12, "1.5e-07"},
      {0.0001, 12, "0.0001"},
      {0.00123, 12, "0.00123"},
      {0.00001, 12, "1e-05"},
      {100.0, 12, "100"},
      {12.75, 12, "12.75"},
      {2.5, 12, "2.5"},
      {-0.0, 12, "-0"},
      {0.0, 12, "0"},
      {-1234.5678, 6, "-1234.57"},
      {123456.0, 6, "123456"},
      {1234567.0, 6, "1.23457e+06"},
      // Ties go to even on the exact binary value.
      {2.5, 1, "2"},
      {3.5, 1, "4"},
      {25.0, 1, "2e+01"},
      {35.0, 1, "4e+01"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.675, 3, "2.67"},  // the double lies below 2.675
      // Rounding can raise the exponent.
      {99.9, 2, "1e+02"},
      {9.99, 2, "10"},
      {0.000099999, 2, "0.0001"},
      {2.5, 0, "2"},  // n = 0 counts as 1
      {not_a_number, 12, "nan"},
      {infinity, 12, "inf"},
      {-infinity, 3, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(num::format_sig(c.x, c.n), c.expected) << c.x << " n=" << c.n;
}

TEST(FormatSig, LongPrecisionGivesTheExactDigits) {
  // 0.1 is 0.1000000000000000055511151231257827021181583404541015625 exactly.
  EXPECT_EQ(num::format_sig(0.1, 60), "0.1000000000000000055511151231257827021181583404541015625");
  // The smallest subnormal has 751 significant digits; more digits only add zeros,
  // which are then dropped.
  std::string text = num::format_sig(5e-324, 2000);
  EXPECT_TRUE(text.starts_with("4.940656458412465441765687928682213723")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with("e-324"));
  EXPECT_EQ(text, num::format_sig(5e-324, 65536));
  // 65536 digits is the upper limit; asking for more throws a ProgrammingError instead of
  // formatting.
  EXPECT_THROW(num::format_sig(1.0, 65537), zelq::ProgrammingError);
}

TEST(Gcd, OfMagnitudes) {
  struct Case {
    std::int64_t a, b, expected;
  };
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {
      {-12, 18, 6}, {0, 5, 5}, {5, 0, 5}, {0, 0, 0}, {-7, 0, 7}, {17, 5, 1}, {min, -1, 1}, {min, 6, 2},
  };
  // Signs are ignored and gcd(0, 0) is 0. The most negative int64 works whenever the result fits:
  // with -1 or 6 the gcd is 1 or 2.
  for (const Case& c : cases) EXPECT_EQ(num::gcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
  EXPECT_THROW(num::gcd(min, 0), zelq::ProgrammingError);  // 2^63 has no signed form
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
