#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"

namespace {

using py::ErrorKind;
using py::PyError;
using py::PyValue;
using pympf::MpFloat;

const double inf = std::numeric_limits<double>::infinity();

MpFloat number(const char* text, mpfr_prec_t bits = 64) {
  std::optional<MpFloat> value = pympf::float_from_text(text, bits);
  if (!value) ADD_FAILURE() << "not a number text: " << text;
  return value ? *value : MpFloat(bits);
}

// An Mpf value of 64 bits, which the runtime itself never makes at 53 bits.
PyValue mpf(const char* text) { return pympf::new_mpf(number(text)); }

PyValue big(const char* decimal) { return py::from_bigint(mpz_class(decimal)); }

PyValue fraction(long numerator, long denominator) {
  return py::new_fraction(py::Rational::from_parts(mpz_class(numerator), mpz_class(denominator)));
}

bool same_double(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Sets the thread's precision for one test and puts 53 back.
struct PrecisionScope {
  explicit PrecisionScope(mpfr_prec_t bits) { pympf::set_precision(bits); }
  ~PrecisionScope() { pympf::set_precision(53); }
};

TEST(Mpf, HandlerDeclinesWithoutAnMpfOrWithAComplex) {
  struct Case {
    PyValue a, b;
  };
  const Case cases[] = {
      {PyValue::from_float(1.5), PyValue::from_float(2.0)},
      {PyValue::integer(1), py::new_str("x")},
      {mpf("1"), PyValue::complex(1.0, 0.0)},
      {PyValue::complex(0.0, 1.0), mpf("1")},
  };
  for (const Case& c : cases)
    for (const char* op : {"+", "**"}) EXPECT_FALSE(pympf::binary_op(c.a, c.b, op).has_value()) << c.a.type_name();
}

TEST(Mpf, ResultsAtDoublePrecisionAreFloats) {
  struct Case {
    PyValue a, b;
    const char* op;
    double expected;
  };
  const Case cases[] = {
      {mpf("1"), PyValue::integer(1), "+", 2.0},
      {PyValue::integer(1), mpf("3"), "-", -2.0},
      {mpf("10"), PyValue::boolean(true), "-", 9.0},
      {mpf("1"), mpf("3"), "/", 1.0 / 3.0},
      {mpf("0.1"), PyValue::from_float(3.0), "*", 0.3},  // 0.1 held to 64 bits, not as a double
      {big("1180591620717411303424"), mpf("1"), "+", 0x1p70},
      {fraction(1, 3), mpf("0"), "+", 1.0 / 3.0},
      {mpf("-2"), PyValue::integer(3), "**", -8.0},
      {mpf("2"), PyValue::integer(-2), "**", 0.25},
      {mpf("2"), PyValue::from_float(0.5), "**", std::sqrt(2.0)},
      {mpf("0"), PyValue::from_float(0.5), "**", 0.0},
      {mpf("0"), PyValue::from_float(inf), "**", 0.0},
      {mpf("-0"), PyValue::integer(0), "**", 1.0},
      {mpf("@Inf@"), PyValue::integer(-1), "**", 0.0},
  };
  for (const Case& c : cases) {
    std::optional<py::Result<PyValue>> answer = pympf::binary_op(c.a, c.b, c.op);
    ASSERT_TRUE(answer.has_value()) << c.op;
    ASSERT_TRUE(answer->ok()) << answer->error().debug();
    const PyValue& result = answer->value();
    ASSERT_TRUE(result.is_float()) << result.type_name();
    EXPECT_TRUE(same_double(result.as_float(), c.expected)) << c.op << " gave " << result.as_float();
  }
}

TEST(Mpf, OperatorErrors) {
  const PyError complex_power = PyError::unsupported("a complex power (mpc) of a negative mpf");
  struct Case {
    PyValue a, b;
    const char* op;
    PyError expected;
  };
  const Case cases[] = {
      {mpf("1"), py::new_str("x"), "+", PyError::type("unsupported operand type(s) for +")},
      {mpf("2"), py::new_str("x"), "**", PyError::type("unsupported operand type(s) for **")},
      {PyValue::none(), mpf("2"), "*", PyError::type("unsupported operand type(s) for *")},
      {mpf("1"), mpf("0"), "/", PyError::zero_division()},
      {PyValue::integer(1), mpf("-0"), "/", PyError::zero_division()},
      {mpf("0"), PyValue::integer(-1), "**", PyError::zero_division()},
      {mpf("0"), PyValue::from_float(-0.5), "**", PyError::zero_division()},
      {mpf("0"), PyValue::from_float(-inf), "**", PyError::zero_division()},
      {mpf("-2"), PyValue::from_float(0.5), "**", complex_power},
      {mpf("-2"), PyValue::integer(1000000000), "**", complex_power},
      {mpf("-0"), PyValue::from_float(0.5), "**", complex_power},
      {mpf("-@Inf@"), PyValue::from_float(inf), "**", complex_power},
  };
  for (const Case& c : cases) {
    std::optional<py::Result<PyValue>> answer = pympf::binary_op(c.a, c.b, c.op);
    ASSERT_TRUE(answer.has_value()) << c.op;
    ASSERT_FALSE(answer->ok()) << c.op;
    EXPECT_EQ(answer->error(), c.expected) << answer->error().debug();
  }
}

TEST(Mpf, RoundingToADouble) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"0x1.00000000000008p0", 1.0},                          // 1 + 2^-53: a tie kept even
      {"0x1.0000000000000800000000001p0", 1.0 + 0x1p-52},       // 1 + 2^-53 + 2^-100
      {"0x1.00000000000018p0", 1.0 + 0x1p-51},                // a tie rounded up to even
      {"-0", 0.0},                                             // a zero loses its sign
      {"0x1p2000", inf},
      {"-0x1p-2000", -0.0},
      // Rounded to 53 bits first (2^-1075), then a tie at the subnormal limit: zero. A
      // single rounding would give the smallest subnormal.
      {"0x1.000000000000001p-1075", 0.0},
      {"@NaN@", std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    const double result = pympf::mpf_to_f64(number(c.text, 128));
    EXPECT_TRUE(same_double(result, c.expected)) << c.text << " gave " << result;
  }
}

TEST(Mpf, RoundingToPrecision) {
  struct Case {
    const char* text;
    mpfr_prec_t bits;
    const char* expected;
  };
  const Case cases[] = {
      {"0b11111", 4, "32"},           // every kept bit set and the round bit set: 2^5
      {"0b10101", 4, "20"},           // a tie with an even lowest kept bit stays
      {"0b10111", 4, "24"},           // a tie with an odd lowest kept bit goes up
      {"0b101011", 4, "44"},          // round and sticky bits go up
      {"0b101001", 4, "40"},          // round bit clear goes down
      {"-0b11111", 4, "-32"},
      {"0b11111", 0, "31"},           // no bits asked: unchanged
      {"0b11111", 64, "31"},          // not below the width: unchanged
      {"0b0.11111p2147483647", 4, "@Inf@"},  // a carry past the largest exponent
      {"-0b0.11111p2147483647", 4, "-@Inf@"},
  };
  for (const Case& c : cases) {
    const MpFloat rounded = pympf::round_to_precision(number(c.text), c.bits);
    EXPECT_TRUE(mpfr_equal_p(rounded.get(), number(c.expected).get())) << c.text << " to " << c.bits;
  }
  const MpFloat carried = pympf::round_to_precision(number("0b11111"), 4);
  EXPECT_EQ(mpfr_get_exp(carried.get()), mpfr_get_exp(number("0b11111").get()) + 1);
  EXPECT_TRUE(mpfr_nan_p(pympf::round_to_precision(number("@NaN@"), 4).get()));
}

TEST(Mpf, ResultsAbovePrecision53AreMpfValues) {
  PrecisionScope scope(100);
  std::optional<py::Result<PyValue>> third = pympf::binary_op(PyValue::integer(1), mpf("3"), "/");
  ASSERT_TRUE(third && third->ok());
  const PyValue& value = third->value();
  ASSERT_TRUE(value.is_mpf());
  EXPECT_EQ(pympf::mpf_value(value).bits(), 100);
  EXPECT_TRUE(mpfr_equal_p(pympf::mpf_value(value).get(), number("1", 100).get()) == 0);
  // 1/3 at 100 bits, checked by multiplying back with one rounding at a wider precision.
  MpFloat product(300);
  mpfr_mul_ui(product.get(), pympf::mpf_value(value).get(), 3, MPFR_RNDN);
  mpfr_ui_sub(product.get(), 1, product.get(), MPFR_RNDN);
  EXPECT_LT(std::fabs(mpfr_get_d(product.get(), MPFR_RNDN)), 0x1p-99);
  EXPECT_GT(std::fabs(mpfr_get_d(product.get(), MPFR_RNDN)), 0.0);
  EXPECT_EQ(pympf::conversion_precision(), 100);
  EXPECT_EQ(pympf::working_precision(), 164);
}

TEST(Mpf, Comparison) {
  using py::Ordering;
  struct Case {
    PyValue a, b;
    std::optional<Ordering> expected;
  };
  const Case cases[] = {
      {mpf("1"), PyValue::integer(2), Ordering::Less},
      {mpf("1"), fraction(1, 3), Ordering::Greater},
      {mpf("-0"), PyValue::from_float(0.0), Ordering::Equal},
      {mpf("@Inf@"), big("1267650600228229401496703205376"), Ordering::Greater},
      {PyValue::from_float(-inf), mpf("-@Inf@"), Ordering::Equal},
      {mpf("@NaN@"), PyValue::integer(1), std::nullopt},
      {mpf("1"), PyValue::from_float(std::nan("")), std::nullopt},
      {mpf("1"), py::new_str("1"), std::nullopt},
      {mpf("1"), PyValue::complex(1.0, 0.0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pympf::compare(c.a, c.b), c.expected) << c.a.type_name() << c.b.type_name();
}

TEST(Mpf, ValueServices) {
  EXPECT_FALSE(py::truthy(mpf("-0")));
  EXPECT_TRUE(py::truthy(mpf("@NaN@")));
  EXPECT_TRUE(py::truthy(mpf("0x1p-100")));
  EXPECT_EQ(py::to_f64(mpf("0.1")).value(), 0.1);
  EXPECT_TRUE(same_double(pympf::mpf_negate(mpf("2")).as_float(), -2.0));
  EXPECT_TRUE(same_double(pympf::mpf_negate(mpf("0")).as_float(), 0.0));
  EXPECT_TRUE(same_double(pympf::mpf_abs(mpf("-@Inf@")).as_float(), inf));
  EXPECT_TRUE(same_double(pympf::mpf_to_f64(pympf::parse_decimal("-12345678901234567890123", 64)), -12345678901234567890123.0));
  EXPECT_FALSE(pympf::float_from_text("1x", 64).has_value());
}

TEST(Mpf, ConversionsRoundOperandsAtTheConversionPrecision) {
  // 2^70 + 1 needs 71 bits: at 64 it rounds to 2^70, so adding -2^70 gives 0.
  std::optional<MpFloat> converted = pympf::to_mpf(big("1180591620717411303425"));
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->bits(), 64);
  EXPECT_TRUE(mpfr_equal_p(converted->get(), number("0x1p70").get()));
  EXPECT_FALSE(pympf::to_mpf(py::new_tuple({})).has_value());
  // An Mpf operand is copied, not rounded to the conversion precision.
  std::optional<MpFloat> wide = pympf::to_mpf(pympf::new_mpf(number("0x1.00000000000000000001p0", 128)));
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->bits(), 128);
}

}  // namespace
