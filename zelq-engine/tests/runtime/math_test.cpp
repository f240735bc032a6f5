#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zelq/runtime/num.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/math.hpp"
#include "support/test_values.hpp"

namespace {

using pytest::power;

using py::PyError;
using py::PyValue;
using pytest::expect_same;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

PyValue big(const mpz_class& n) { return py::from_bigint(n); }
PyValue fraction(long numerator, long denominator) {
  return py::new_fraction(py::Rational::from_parts(numerator, denominator));
}
PyValue real(double x) { return PyValue::from_float(x); }
PyValue integer(std::int64_t n) { return PyValue::integer(n); }

const PyError domain = PyError::value("math domain error");

struct Case {
  const char* name;
  PyValue argument;
  py::Result<PyValue> expected;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    expect_same(pymath::call(c.name, c.argument), c.expected, std::string(c.name) + " of a " + c.argument.type_name());
  }
}

TEST(MathModule, DomainsAndOverflow) {
  run({
      {"sqrt", integer(-1), domain},
      {"sqrt", real(-0.0), real(-0.0)},
      {"sqrt", integer(4), real(2.0)},
      {"sqrt", real(inf), real(inf)},
      {"log", integer(0), domain},
      {"log", real(nan), real(nan)},
      {"log2", real(-0.0), domain},
      {"log2", integer(8), real(3.0)},
      {"log10", integer(-1), domain},
      {"log10", integer(1000), real(3.0)},
      {"log10", real(inf), real(inf)},
      {"log1p", integer(-1), domain},
      {"log1p", real(-0.0), real(-0.0)},
      {"asin", integer(2), domain},
      {"asin", real(nan), domain},
      {"acos", real(-1.5), domain},
      {"acos", real(nan), domain},
      {"acosh", real(nan), real(nan)},
      {"acosh", real(0.5), domain},
      {"atanh", real(nan), real(nan)},
      {"atanh", integer(1), domain},
      {"atanh", real(-1.0), domain},
      {"exp", integer(1000), PyError::overflow()},
      {"exp", real(-inf), real(0.0)},
      {"exp", real(inf), real(inf)},
      {"expm1", integer(1000), PyError::overflow()},
      {"expm1", real(-inf), real(-1.0)},
      {"cosh", integer(1000), PyError::overflow()},
      {"sinh", real(-inf), real(-inf)},
      {"sinh", integer(-1000), PyError::overflow()},
      {"tanh", real(inf), real(1.0)},
      {"sin", real(inf), domain},
      {"cos", real(-inf), domain},
      {"tan", real(inf), domain},
      {"sin", real(nan), real(nan)},
      {"atan", real(inf), real(std::atan(inf))},
      {"erf", real(inf), real(1.0)},
      {"erfc", real(inf), real(0.0)},
      {"fabs", real(-0.0), real(0.0)},
      {"radians", integer(180), real(3.141592653589793)},
      {"degrees", integer(1), real(57.29577951308232)},
      {"isnan", real(nan), PyValue::boolean(true)},
      {"isinf", real(-inf), PyValue::boolean(true)},
      {"isinf", real(nan), PyValue::boolean(false)},
      {"isfinite", PyValue::boolean(true), PyValue::boolean(true)},
      {"isfinite", real(nan), PyValue::boolean(false)},
  });
}

TEST(MathModule, ArgumentErrorsAndUnknownNames) {
  run({
      {"isnan", py::new_str("x"), PyError::type("a number is required")},
      {"sinh", PyValue::complex(0.0, 1.0), PyError::type("a number is required")},
      {"sqrt", py::new_list({}), PyError::type("a number is required")},
      {"cbrt", real(8.0), PyError::unsupported("math.cbrt")},
      {"pow", integer(2), PyError::unsupported("math.pow")},
      // The argument is read first, so its error wins over the unknown name.
      {"cbrt", PyValue::none(), PyError::type("a number is required")},
  });
}

TEST(MathModule, IntegerRounding) {
  const mpz_class two100 = power(2, 100);
  run({
      {"floor", real(2.5), integer(2)},
      {"ceil", real(2.1), integer(3)},
      {"trunc", real(-2.9), integer(-2)},
      {"floor", real(-2.5), integer(-3)},
      {"ceil", real(-0.5), integer(0)},
      {"floor", integer(5), integer(5)},
      {"floor", integer(std::numeric_limits<std::int64_t>::max()), integer(std::numeric_limits<std::int64_t>::max())},
      {"ceil", PyValue::boolean(true), integer(1)},
      {"floor", big(two100), big(two100)},
      {"trunc", big(-two100), big(-two100)},
      {"floor", fraction(-7, 2), integer(-4)},
      {"ceil", fraction(-7, 2), integer(-3)},
      {"trunc", fraction(-7, 2), integer(-3)},
      {"trunc", fraction(7, 2), integer(3)},
      {"floor", py::new_fraction(py::Rational::from_parts(two100 + 1, 2)), big(two100 / 2)},
      {"floor", real(1e300), big(mpz_class(1e300))},
      {"floor", real(-9223372036854775808.0), integer(std::numeric_limits<std::int64_t>::min())},
      {"ceil", real(9223372036854775808.0), big(power(2, 63))},
      {"floor", real(nan), PyError::value("cannot convert float NaN to integer")},
      {"floor", real(inf), PyError::overflow()},
      {"trunc", real(-inf), PyError::overflow()},
  });
}

TEST(MathModule, LogarithmsOfHugeIntegers) {
  const mpz_class ten400 = power(10, 400);
  const mpz_class two2000 = power(2, 2000);
  run({
      {"log2", big(two2000), real(2000.0)},
      {"log2", big(two2000 - 1), real(2000.0)},  // rounds up to the next power of two
      {"log", big(-ten400), domain},
      {"log10", big(-ten400), domain},
      {"sqrt", big(ten400), PyError::overflow()},
      {"isfinite", big(ten400), PyError::overflow()},
      {"exp", big(ten400), PyError::overflow()},
      {"log10", big(power(10, 20)), real(20.0)},  // within the double range: the usual row
      {"log", big(-power(10, 20)), domain},
  });
  const double log10_of_ten400 = pymath::call("log10", big(ten400)).value().as_float();
  EXPECT_DOUBLE_EQ(log10_of_ten400, 400.0);
  const double log_of_two1024 = pymath::call("log", big(power(2, 1024))).value().as_float();
  EXPECT_DOUBLE_EQ(log_of_two1024, 1024 * std::log(2.0));
  const double log_of_ten400 = pymath::call("log", big(ten400 * 3)).value().as_float();
  EXPECT_DOUBLE_EQ(log_of_ten400, 400 * std::log(10.0) + std::log(3.0));
}

TEST(MathModule, GammaEdges) {
  run({
      {"gamma", integer(5), real(24.0)},
      {"gamma", integer(23), real(1124000727777607680000.0)},
      {"gamma", integer(1), real(1.0)},
      {"gamma", integer(0), domain},
      {"gamma", real(-0.0), domain},
      {"gamma", integer(-2), domain},
      {"gamma", real(-inf), domain},
      {"gamma", real(inf), real(inf)},
      {"gamma", real(nan), real(nan)},
      {"gamma", real(171.7), PyError::overflow()},
      {"gamma", integer(250), PyError::overflow()},
      {"gamma", real(1e-30), real(1.0 / 1e-30)},
      {"gamma", real(-1e-30), real(-1.0 / 1e-30)},
      {"gamma", real(1e-310), PyError::overflow()},
      // Below -200 the value underflows to a zero with the sign of gamma on (-n-1, -n).
      {"gamma", real(-250.5), real(-0.0)},
      {"gamma", real(-251.5), real(0.0)},
      {"lgamma", integer(1), real(0.0)},
      {"lgamma", integer(2), real(0.0)},
      {"lgamma", integer(0), domain},
      {"lgamma", integer(-3), domain},
      {"lgamma", real(inf), real(inf)},
      {"lgamma", real(-inf), real(inf)},
      {"lgamma", real(nan), real(nan)},
      {"lgamma", real(1e308), PyError::overflow()},
  });
  const double root_pi = std::sqrt(3.141592653589793);
  EXPECT_NEAR(pymath::gamma(0.5).value(), root_pi, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(pymath::gamma(-0.5).value(), -2 * root_pi, 8 * std::numeric_limits<double>::epsilon());
  EXPECT_DOUBLE_EQ(pymath::lgamma(0.5).value(), std::log(root_pi));
  EXPECT_DOUBLE_EQ(pymath::lgamma(1e-30).value(), -std::log(1e-30));
}

// The Lanczos approximation against the C library over the whole range: a wrong
// coefficient or a mis-ordered step shows up as an error far beyond rounding.
TEST(MathModule, GammaAgreesWithTheCLibrary) {
  double worst_gamma = 0.0;
  double worst_lgamma = 0.0;
  for (double x = -170.93; x < 171.6; x += 0.3717) {
    double expected = std::tgamma(x);
    worst_gamma = std::max(worst_gamma, std::fabs(pymath::gamma(x).value() - expected) / std::fabs(expected));
    double expected_log = std::lgamma(x);
    double error = std::fabs(pymath::lgamma(x).value() - expected_log) / std::max(1.0, std::fabs(expected_log));
    worst_lgamma = std::max(worst_lgamma, error);
  }
  EXPECT_LT(worst_gamma, 1e-13);
  EXPECT_LT(worst_lgamma, 1e-14);
}

TEST(MathModule, Sinpi) {
  struct SinpiCase {
    double x, expected;
  };
  const SinpiCase cases[] = {{0.5, 1.0}, {1.5, -1.0}, {-0.5, -1.0}, {-1.5, 1.0}, {2.0, 0.0}, {0.25, std::sin(0.25 * M_PI)},
                             {1.75, -std::sin(0.25 * M_PI)}, {-3.25, std::sin(0.25 * M_PI)}};
  for (const SinpiCase& c : cases) EXPECT_NEAR(pymath::sinpi(c.x), c.expected, 3e-16) << c.x;
}

// ---------------------------------------------------------------------------------
// num::log10 and num::log1p

double ulps_apart(double a, double b) {
  if (a == b) return 0;
  return std::fabs(a - b) / (std::nextafter(std::fabs(b), inf) - std::fabs(b));
}

TEST(NumLog, SpecialValues) {
  struct Special {
    double (*function)(double);
    const char* name;
    double x, expected;
  };
  const Special cases[] = {
      {num::log10, "log10", 0.0, -inf},   {num::log10, "log10", -0.0, -inf}, {num::log10, "log10", -1.0, nan},
      {num::log10, "log10", inf, inf},    {num::log10, "log10", nan, nan},   {num::log10, "log10", 1.0, 0.0},
      {num::log1p, "log1p", -1.0, -inf},  {num::log1p, "log1p", -2.0, nan},  {num::log1p, "log1p", -inf, nan},
      {num::log1p, "log1p", inf, inf},    {num::log1p, "log1p", nan, nan},   {num::log1p, "log1p", 0.0, 0.0},
      {num::log1p, "log1p", -0.0, -0.0},  {num::log1p, "log1p", 1e-300, 1e-300},
  };
  for (const Special& c : cases) {
    double actual = c.function(c.x);
    EXPECT_TRUE(pytest::same_float(actual, c.expected)) << c.name << "(" << c.x << ") = " << actual;
  }
}

TEST(NumLog, PowersOfTenAreExact) {
  double x = 1.0;
  for (int k = 0; k <= 22; ++k, x *= 10) EXPECT_EQ(num::log10(x), k) << x;
}

// Every branch of the two methods (subnormals, below and above one, the tiny, small and
// scaled paths of log1p, beyond 2^53) stays within one unit in the last place of the C
// library's correctly rounded results.
TEST(NumLog, AgreesWithTheCLibrary) {
  std::vector<double> samples = {5e-324, 1e-310, 2.2250738585072014e-308, 1e-200, 3e-20, 2e-9, 1e-5, 0.2928, 0.3,
                                 0.4142, 0.4143, 0.7, 0.99999, 1.0000001, 2.5, 7.0, 1e15, 9007199254740993.0,
                                 1e100, 1.7976931348623157e308};
  for (double x = 1e-12; x < 1e12; x *= 1.37) samples.push_back(x);
  for (double x : samples) {
    EXPECT_LE(ulps_apart(num::log10(x), std::log10(x)), 1.0) << "log10(" << x << ")";
    EXPECT_LE(ulps_apart(num::log1p(x), std::log1p(x)), 1.0) << "log1p(" << x << ")";
    double below = -x / (1 + x);  // covers (-1, 0)
    EXPECT_LE(ulps_apart(num::log1p(below), std::log1p(below)), 1.0) << "log1p(" << below << ")";
  }
  EXPECT_LE(ulps_apart(num::log1p(-0.9999999999), std::log1p(-0.9999999999)), 1.0);
  EXPECT_LE(ulps_apart(num::log1p(-2e-29), std::log1p(-2e-29)), 1.0);
}

}  // namespace
