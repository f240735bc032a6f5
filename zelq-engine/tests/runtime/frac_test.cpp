/*
 * Tests the exact conversions from a double to a rational. float_to_ratio gives the exact binary
 * value, failing on NaN and infinities. from_decimal gives the short decimal fraction, or nothing
 * for non-finite input. A Fraction value is kept reduced, with the sign on the numerator, even
 * when its value is integral.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "zelq/runtime/text.hpp"
#include "zelq/runtime/frac.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

using py::Rational;

// The binary value is exact: 0.1 is 3602879701896397 / 2^55, not 1/10. Both signed zeros map to
// the zero rational. Subnormals and the largest double come out exactly, and each result converts
// back to the same double.
TEST(FloatToRatio, IsTheExactBinaryValue) {
  struct Case {
    double x;
    Rational expected;
  };
  const Case cases[] = {
      {0.5, Rational::from_parts(1, 2)},
      {-0.0, Rational()},
      {0.0, Rational()},
      {-3.0, Rational::from_i64(-3)},
      {0.1, Rational::from_parts(mpz_class(3602879701896397), power(2, 55))},
      {std::ldexp(1.0, 60), Rational::from_integer(power(2, 60))},
      {5e-324, Rational::from_parts(1, power(2, 1074))},  // the smallest subnormal
      {-std::ldexp(3.0, -1074), Rational::from_parts(-3, power(2, 1074))},
      {std::numeric_limits<double>::min(), Rational::from_parts(1, power(2, 1022))},
      {std::numeric_limits<double>::max(), Rational::from_integer(power(2, 1024) - power(2, 971))},
  };
  for (const Case& c : cases) {
    Rational q = pyfrac::float_to_ratio(c.x).value();
    EXPECT_EQ(q, c.expected) << c.x;
    EXPECT_EQ(q.to_double(), c.x);  // and it reads back
  }
  // NaN fails with a ValueError, and either infinity fails with an overflow error.
  EXPECT_EQ(pyfrac::float_to_ratio(nan_value).error(), py::PyError::value("cannot convert NaN to integer ratio"));
  EXPECT_EQ(pyfrac::float_to_ratio(-inf_value).error(), py::PyError::overflow());
  EXPECT_EQ(pyfrac::float_to_ratio(inf_value).error(), py::PyError::overflow());
}

// The fraction follows the double's short decimal digits, not its binary value. 0.1 gives 1/10,
// 5e-324 gives 5/10^324, and the largest double gives 17976931348623157 × 10^292. Infinities and
// NaN give no value.
TEST(FromDecimal, IsTheShortDecimalFraction) {
  struct Case {
    double x;
    std::optional<Rational> expected;
  };
  const Case cases[] = {
      {0.1, Rational::from_parts(1, 10)},
      {1e-7, Rational::from_parts(1, power(10, 7))},
      {1e-3, Rational::from_parts(1, 1000)},
      {2.5e16, Rational::from_integer(25 * power(10, 15))},
      {-1.5, Rational::from_parts(-3, 2)},
      {0.0, Rational()},
      {-0.0, Rational()},
      {100.0, Rational::from_i64(100)},
      {5e-324, Rational::from_parts(5, power(10, 324))},
      {std::numeric_limits<double>::max(), Rational::from_integer(17976931348623157 * power(10, 292))},
      {inf_value, std::nullopt},
      {-inf_value, std::nullopt},
      {nan_value, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pyfrac::from_decimal(c.x), c.expected) << c.x;
}

// 4/2 is reduced to 2/1 but stays a Fraction, so the repr shows Fraction(2, 1). 6/-4 becomes -3/2,
// with the sign moved to the numerator.
TEST(Fraction, HoldsAReducedRationalAndStaysAFraction) {
  py::PyValue value = py::new_fraction(Rational::from_parts(4, 2));
  EXPECT_TRUE(value.is_fraction());
  EXPECT_EQ(py::repr(value), "Fraction(2, 1)");
  EXPECT_EQ(py::repr(py::new_fraction(Rational::from_parts(6, -4))), "Fraction(-3, 2)");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
