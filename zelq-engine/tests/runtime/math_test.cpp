/*
 * Tests the math module. pymath::call looks up a function by name and applies it to one value, and
 * the result is compared with an expected value or PyError. Further tests call gamma, lgamma and
 * sinpi directly. num::log10 and num::log1p are checked against the C library to within one unit
 * in the last place. Invalid arguments give the "math domain error" ValueError, results too large
 * for a double give PyError::overflow(), and non-numbers give a TypeError.
 */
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
namespace VELMOR_TEST_FILE {

using namespace pytest;

// The ValueError expected for every argument outside a function's domain.
const PyError domain = PyError::value("math domain error");

struct MathCase {
  const char* name;
  PyValue argument;
  py::Result<PyValue> expected;
};

// expect_same compares value or error. Its message names the function and the argument's type
// name.
void expect_math_results(const std::vector<MathCase>& cases) {
  for (const MathCase& c : cases) {
    expect_same(pymath::call(c.name, c.argument), c.expected, std::string(c.name) + " of a " + c.argument.type_name());
  }
}

TEST(MathModule, DomainsAndOverflow) {
  // Signed zeros pass through where the C functions keep them, as in sqrt(-0.0) and log1p(-0.0).
  // log, acosh and atanh return a NaN argument as NaN, while asin and acos give a domain error.
  // exp, expm1, cosh and sinh report overflow for ±1000 instead of returning infinity. sin, cos
  // and tan of an infinity are domain errors. isfinite accepts a Bool.
  expect_math_results({
      {"sqrt", Int(-1), domain},
      {"sqrt", Flt(-0.0), Flt(-0.0)},
      {"sqrt", Int(4), Flt(2.0)},
      {"sqrt", Flt(inf_value), Flt(inf_value)},
      {"log", Int(0), domain},
      {"log", Flt(nan_value), Flt(nan_value)},
      {"log2", Flt(-0.0), domain},
      {"log2", Int(8), Flt(3.0)},
      {"log10", Int(-1), domain},
      {"log10", Int(1000), Flt(3.0)},
      {"log10", Flt(inf_value), Flt(inf_value)},
      {"log1p", Int(-1), domain},
      {"log1p", Flt(-0.0), Flt(-0.0)},
      {"asin", Int(2), domain},
      {"asin", Flt(nan_value), domain},
      {"acos", Flt(-1.5), domain},
      {"acos", Flt(nan_value), domain},
      {"acosh", Flt(nan_value), Flt(nan_value)},
      {"acosh", Flt(0.5), domain},
      {"atanh", Flt(nan_value), Flt(nan_value)},
      {"atanh", Int(1), domain},
      {"atanh", Flt(-1.0), domain},
      {"exp", Int(1000), PyError::overflow()},
      {"exp", Flt(-inf_value), Flt(0.0)},
      {"exp", Flt(inf_value), Flt(inf_value)},
      {"expm1", Int(1000), PyError::overflow()},
      {"expm1", Flt(-inf_value), Flt(-1.0)},
      {"cosh", Int(1000), PyError::overflow()},
      {"sinh", Flt(-inf_value), Flt(-inf_value)},
      {"sinh", Int(-1000), PyError::overflow()},
      {"tanh", Flt(inf_value), Flt(1.0)},
      {"sin", Flt(inf_value), domain},
      {"cos", Flt(-inf_value), domain},
      {"tan", Flt(inf_value), domain},
      {"sin", Flt(nan_value), Flt(nan_value)},
      {"atan", Flt(inf_value), Flt(std::atan(inf_value))},
      {"erf", Flt(inf_value), Flt(1.0)},
      {"erfc", Flt(inf_value), Flt(0.0)},
      {"fabs", Flt(-0.0), Flt(0.0)},
      {"radians", Int(180), Flt(3.141592653589793)},
      {"degrees", Int(1), Flt(57.29577951308232)},
      {"isnan", Flt(nan_value), Bool(true)},
      {"isinf", Flt(-inf_value), Bool(true)},
      {"isinf", Flt(nan_value), Bool(false)},
      {"isfinite", Bool(true), Bool(true)},
      {"isfinite", Flt(nan_value), Bool(false)},
  });
}

TEST(MathModule, ArgumentErrorsAndUnknownNames) {
  // Strings, complex numbers and lists all give the TypeError "a number is required". cbrt and pow
  // are refused with Unsupported errors naming math.cbrt and math.pow.
  expect_math_results({
      {"isnan", Str("x"), PyError::type("a number is required")},
      {"sinh", Cx(0.0, 1.0), PyError::type("a number is required")},
      {"sqrt", List({}), PyError::type("a number is required")},
      {"cbrt", Flt(8.0), PyError::unsupported("math.cbrt")},
      {"pow", Int(2), PyError::unsupported("math.pow")},
      // The argument is read first, so its error wins over the unknown name.
      {"cbrt", None(), PyError::type("a number is required")},
  });
}

TEST(MathModule, IntegerRounding) {
  const mpz_class two100 = power(2, 100);
  // floor, ceil and trunc return an Int when the result fits in int64 and a Big otherwise.
  // floor(-2^63) is exactly the int64 minimum and stays an Int, while ceil(2^63) is one past the
  // maximum and becomes Big. A Frac rounds exactly: -7/2 floors to -4 and truncates to -3, and
  // (2^100+1)/2 floors to 2^99. NaN gives a ValueError and infinities give an overflow error.
  expect_math_results({
      {"floor", Flt(2.5), Int(2)},
      {"ceil", Flt(2.1), Int(3)},
      {"trunc", Flt(-2.9), Int(-2)},
      {"floor", Flt(-2.5), Int(-3)},
      {"ceil", Flt(-0.5), Int(0)},
      {"floor", Int(5), Int(5)},
      {"floor", Int(std::numeric_limits<std::int64_t>::max()), Int(std::numeric_limits<std::int64_t>::max())},
      {"ceil", Bool(true), Int(1)},
      {"floor", Big(two100), Big(two100)},
      {"trunc", Big(-two100), Big(-two100)},
      {"floor", Frac(-7, 2), Int(-4)},
      {"ceil", Frac(-7, 2), Int(-3)},
      {"trunc", Frac(-7, 2), Int(-3)},
      {"trunc", Frac(7, 2), Int(3)},
      {"floor", Frac(two100 + 1, 2), Big(two100 / 2)},
      {"floor", Flt(1e300), Big(mpz_class(1e300))},
      {"floor", Flt(-9223372036854775808.0), Int(std::numeric_limits<std::int64_t>::min())},
      {"ceil", Flt(9223372036854775808.0), Big(power(2, 63))},
      {"floor", Flt(nan_value), PyError::value("cannot convert float NaN to integer")},
      {"floor", Flt(inf_value), PyError::overflow()},
      {"trunc", Flt(-inf_value), PyError::overflow()},
  });
}

TEST(MathModule, LogarithmsOfHugeIntegers) {
  const mpz_class ten400 = power(10, 400);
  const mpz_class two2000 = power(2, 2000);
  // Big integers beyond the double range still have logarithms, and negative ones give a domain
  // error. sqrt, isfinite and exp need the value as a double, so they overflow. A Big within the
  // double range, such as 10^20, takes the ordinary path.
  expect_math_results({
      {"log2", Big(two2000), Flt(2000.0)},
      {"log2", Big(two2000 - 1), Flt(2000.0)},  // rounds up to the next power of two
      {"log", Big(-ten400), domain},
      {"log10", Big(-ten400), domain},
      {"sqrt", Big(ten400), PyError::overflow()},
      {"isfinite", Big(ten400), PyError::overflow()},
      {"exp", Big(ten400), PyError::overflow()},
      {"log10", Big(power(10, 20)), Flt(20.0)},  // within the double range: the usual row
      {"log", Big(-power(10, 20)), domain},
  });
  // EXPECT_DOUBLE_EQ allows 4 units in the last place. log(3 × 10^400) must match 400·ln 10 + ln 3
  // even though the argument has no double form.
  const double log10_of_ten400 = pymath::call("log10", Big(ten400)).value().as_float();
  EXPECT_DOUBLE_EQ(log10_of_ten400, 400.0);
  const double log_of_two1024 = pymath::call("log", Big(power(2, 1024))).value().as_float();
  EXPECT_DOUBLE_EQ(log_of_two1024, 1024 * std::log(2.0));
  const double log_of_ten400 = pymath::call("log", Big(ten400 * 3)).value().as_float();
  EXPECT_DOUBLE_EQ(log_of_ten400, 400 * std::log(10.0) + std::log(3.0));
}

TEST(MathModule, GammaEdges) {
  // gamma gives exact factorials at positive integers, for example gamma(23) = 22!. Zero
  // (including -0.0), negative integers and -inf are domain errors. Near zero, gamma(x) ≈ 1/x, so
  // 1e-30 gives 1e30, but 1/1e-310 exceeds the largest double and overflows, as does gamma(171.7).
  // lgamma is 0 at 1 and 2 and +inf at both infinities.
  expect_math_results({
      {"gamma", Int(5), Flt(24.0)},
      {"gamma", Int(23), Flt(1124000727777607680000.0)},
      {"gamma", Int(1), Flt(1.0)},
      {"gamma", Int(0), domain},
      {"gamma", Flt(-0.0), domain},
      {"gamma", Int(-2), domain},
      {"gamma", Flt(-inf_value), domain},
      {"gamma", Flt(inf_value), Flt(inf_value)},
      {"gamma", Flt(nan_value), Flt(nan_value)},
      {"gamma", Flt(171.7), PyError::overflow()},
      {"gamma", Int(250), PyError::overflow()},
      {"gamma", Flt(1e-30), Flt(1.0 / 1e-30)},
      {"gamma", Flt(-1e-30), Flt(-1.0 / 1e-30)},
      {"gamma", Flt(1e-310), PyError::overflow()},
      // Below -200 the value underflows to a zero with the sign of gamma on (-n-1, -n).
      {"gamma", Flt(-250.5), Flt(-0.0)},
      {"gamma", Flt(-251.5), Flt(0.0)},
      {"lgamma", Int(1), Flt(0.0)},
      {"lgamma", Int(2), Flt(0.0)},
      {"lgamma", Int(0), domain},
      {"lgamma", Int(-3), domain},
      {"lgamma", Flt(inf_value), Flt(inf_value)},
      {"lgamma", Flt(-inf_value), Flt(inf_value)},
      {"lgamma", Flt(nan_value), Flt(nan_value)},
      {"lgamma", Flt(1e308), PyError::overflow()},
  });
  // gamma(0.5) = √π and gamma(-0.5) = -2√π are checked within a few epsilons, and lgamma(1e-30) ≈
  // -ln(1e-30).
  const double root_pi = std::sqrt(3.141592653589793);
  EXPECT_NEAR(pymath::gamma(0.5).value(), root_pi, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(pymath::gamma(-0.5).value(), -2 * root_pi, 8 * std::numeric_limits<double>::epsilon());
  EXPECT_DOUBLE_EQ(pymath::lgamma(0.5).value(), std::log(root_pi));
  EXPECT_DOUBLE_EQ(pymath::lgamma(1e-30).value(), -std::log(1e-30));
}

// The Lanczos approximation against the C library over the whole range: a wrong
// coefficient or a mis-ordered step shows up as an error far beyond rounding.
TEST(MathModule, GammaAgreesWithTheCLibrary) {
  // gamma is checked by relative error. For lgamma the error is divided by max(1, |expected|), so
  // near the zeros of lgamma it becomes an absolute error.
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
  // sinpi(x) = sin(πx) at quarter and half points, including negative arguments and arguments past
  // one period, to within 3e-16.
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
  // Equal values return 0 directly, which also covers matching infinities, where the difference
  // would be NaN. Otherwise the difference is divided by the gap from |b| to the next double up;
  // for b = 1 the gap is 2^-52.
  if (a == b) return 0;
  return std::fabs(a - b) / (std::nextafter(std::fabs(b), inf_value) - std::fabs(b));
}

// Each expectation is checked with pytest::same_float rather than ==, since NaN never equals
// itself under ==.
TEST(NumLog, SpecialValues) {
  struct Special {
    double (*function)(double);
    const char* name;
    double x, expected;
  };
  const Special cases[] = {
      {num::log10, "log10", 0.0, -inf_value},       {num::log10, "log10", -0.0, -inf_value},
      {num::log10, "log10", -1.0, nan_value},       {num::log10, "log10", inf_value, inf_value},
      {num::log10, "log10", nan_value, nan_value},  {num::log10, "log10", 1.0, 0.0},
      {num::log1p, "log1p", -1.0, -inf_value},      {num::log1p, "log1p", -2.0, nan_value},
      {num::log1p, "log1p", -inf_value, nan_value}, {num::log1p, "log1p", inf_value, inf_value},
      {num::log1p, "log1p", nan_value, nan_value},  {num::log1p, "log1p", 0.0, 0.0},
      {num::log1p, "log1p", -0.0, -0.0},            {num::log1p, "log1p", 1e-300, 1e-300},
  };
  for (const Special& c : cases) {
    double actual = c.function(c.x);
    EXPECT_TRUE(pytest::same_float(actual, c.expected)) << c.name << "(" << c.x << ") = " << actual;
  }
}

// Every 10^k up to 10^22 is an exact double, so log10 must return exactly k.
TEST(NumLog, PowersOfTenAreExact) {
  double x = 1.0;
  for (int k = 0; k <= 22; ++k, x *= 10) EXPECT_EQ(num::log10(x), k) << x;
}

// Every branch of the two methods (subnormals, below and above one, the tiny, small and
// scaled paths of log1p, beyond 2^53) stays within one unit in the last place of the C
// library's correctly rounded results.
TEST(NumLog, AgreesWithTheCLibrary) {
  // Fixed samples reach the subnormals, the smallest normal, the points around 0.2928 and 0.4142,
  // 2^53+1 and the largest double.
  std::vector<double> samples = {5e-324, 1e-310, 2.2250738585072014e-308, 1e-200, 3e-20, 2e-9, 1e-5, 0.2928, 0.3,
                                 0.4142, 0.4143, 0.7, 0.99999, 1.0000001, 2.5, 7.0, 1e15, 9007199254740993.0,
                                 1e100, 1.7976931348623157e308};
  // A geometric sweep by a factor of 1.37 from 1e-12 to 1e12, about 176 more points.
  for (double x = 1e-12; x < 1e12; x *= 1.37) samples.push_back(x);
  for (double x : samples) {
    EXPECT_LE(ulps_apart(num::log10(x), std::log10(x)), 1.0) << "log10(" << x << ")";
    EXPECT_LE(ulps_apart(num::log1p(x), std::log1p(x)), 1.0) << "log1p(" << x << ")";
    // -x/(1+x) maps (0, ∞) onto (-1, 0); for example, x = 1 gives -0.5.
    double below = -x / (1 + x);  // covers (-1, 0)
    EXPECT_LE(ulps_apart(num::log1p(below), std::log1p(below)), 1.0) << "log1p(" << below << ")";
  }
  // An argument very close to -1 and a tiny negative argument.
  EXPECT_LE(ulps_apart(num::log1p(-0.9999999999), std::log1p(-0.9999999999)), 1.0);
  EXPECT_LE(ulps_apart(num::log1p(-2e-29), std::log1p(-2e-29)), 1.0);
}

// The names that say which functions have a form on a Float agree with the forms.
TEST(MathModule, FloatFormNamesAgreeWithTheForms) {
  // function_names is indexed by Function value, so each index is cast to the uint8_t that
  // Function holds.
  for (std::size_t index = 0; index < std::size(pymath::function_names); ++index) {
    const pymath::Function function{static_cast<std::uint8_t>(index)};
    EXPECT_EQ(pymath::has_float_form(function), pymath::float_function(function) != nullptr)
        << pymath::function_names[index];
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
