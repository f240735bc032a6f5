/*
 * Tests the MPFR-backed multi-precision float side of the runtime: how binary_op takes up
 * operations with an mpf operand, rounds results to a double or keeps them as mpf values depending
 * on the thread's precision, reports errors, compares, and converts numbers to MpFloat. mpf_number
 * parses test values at a chosen width, and PrecisionScope raises the thread precision for one
 * test and resets it to 53, the width at which results come back as floats. Most tests run a table
 * of cases through the function in a loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;
using py::BinaryOp;
using py::ErrorKind;
using pympf::MpFloat;

// Mpf values of 64 bits, above a double's 53, which the runtime itself never makes.
constexpr mpfr_prec_t wide = 64;

// Parses text at the given number of bits. A text that does not parse records a test failure but
// still returns an MpFloat of that width, so the calling test runs on.
MpFloat mpf_number(const char* text, mpfr_prec_t bits = wide) {
  std::optional<MpFloat> value = pympf::float_from_text(text, bits);
  if (!value) ADD_FAILURE() << "not a number text: " << text;
  return value ? *value : MpFloat(bits);
}

// Sets the thread's precision for one test and puts 53 back.
struct PrecisionScope {
  // The precision is thread state, so a test that raises it must put 53 back for the tests that
  // follow; the destructor does that even when an assertion returns early.
  explicit PrecisionScope(mpfr_prec_t bits) { pympf::set_precision(bits); }
  ~PrecisionScope() { pympf::set_precision(53); }
};

// binary_op returns no value at all, rather than an error, when neither side is an mpf or when the
// other side is complex, leaving those pairs to other handlers; this holds for both + and **.
TEST(Mpf, HandlerDeclinesWithoutAnMpfOrWithAComplex) {
  struct Case {
    PyValue a, b;
  };
  const Case cases[] = {
      {Flt(1.5), Flt(2.0)},
      {Int(1), Str("x")},
      {Mpf("1", wide), Cx(1.0, 0.0)},
      {Cx(0.0, 1.0), Mpf("1", wide)},
  };
  for (const Case& c : cases)
    for (BinaryOp op : {BinaryOp::Add, BinaryOp::Pow})
      EXPECT_FALSE(pympf::binary_op(c.a, c.b, op).has_value()) << c.a.type_name();
}

// At precision 53 every result is rounded to a double, while operands keep their own width until
// then: 0.1 held at 64 bits times 3.0 gives the double 0.3. 2^70 plus 1 rounds back to 2^70, and a
// Fraction is converted before adding. Zero to a positive power, even infinity, is 0, negative
// zero to the power 0 is 1, and infinity to the power -1 is 0.
TEST(Mpf, ResultsAtDoublePrecisionAreFloats) {
  struct Case {
    PyValue a, b;
    BinaryOp op;
    double expected;
  };
  const Case cases[] = {
      {Mpf("1", wide), Int(1), BinaryOp::Add, 2.0},
      {Int(1), Mpf("3", wide), BinaryOp::Sub, -2.0},
      {Mpf("10", wide), Bool(true), BinaryOp::Sub, 9.0},
      {Mpf("1", wide), Mpf("3", wide), BinaryOp::Div, 1.0 / 3.0},
      {Mpf("0.1", wide), Flt(3.0), BinaryOp::Mul, 0.3},  // 0.1 held to 64 bits, not as a double
      {Big(mpz_class("1180591620717411303424")), Mpf("1", wide), BinaryOp::Add, 0x1p70},
      {Frac(1, 3), Mpf("0", wide), BinaryOp::Add, 1.0 / 3.0},
      {Mpf("-2", wide), Int(3), BinaryOp::Pow, -8.0},
      {Mpf("2", wide), Int(-2), BinaryOp::Pow, 0.25},
      {Mpf("2", wide), Flt(0.5), BinaryOp::Pow, std::sqrt(2.0)},
      {Mpf("0", wide), Flt(0.5), BinaryOp::Pow, 0.0},
      {Mpf("0", wide), Flt(inf_value), BinaryOp::Pow, 0.0},
      {Mpf("-0", wide), Int(0), BinaryOp::Pow, 1.0},
      {Mpf("@Inf@", wide), Int(-1), BinaryOp::Pow, 0.0},
  };
  for (const Case& c : cases) {
    std::optional<py::Result<PyValue>> answer = pympf::binary_op(c.a, c.b, c.op);
    ASSERT_TRUE(answer.has_value()) << py::operator_symbol(c.op);
    ASSERT_TRUE(answer->ok()) << answer->error().debug();
    const PyValue& result = answer->value();
    ASSERT_TRUE(result.is_float()) << result.type_name();
    EXPECT_TRUE(same_float(result.as_float(), c.expected))
        << py::operator_symbol(c.op) << " gave " << result.as_float();
  }
}

// Zero raised to any negative power, finite or infinite, is a zero division. A negative base,
// negative zero or negative infinity under a non-integer exponent is reported as an unsupported
// complex power, and the rows expect that same error for -2 to the integer power 1000000000.
TEST(Mpf, OperatorErrors) {
  const PyError complex_power = PyError::unsupported("a complex power (mpc) of a negative mpf");
  struct Case {
    PyValue a, b;
    BinaryOp op;
    PyError expected;
  };
  const Case cases[] = {
      {Mpf("1", wide), Str("x"), BinaryOp::Add, PyError::type("unsupported operand type(s) for +")},
      {Mpf("2", wide), Str("x"), BinaryOp::Pow, PyError::type("unsupported operand type(s) for **")},
      {None(), Mpf("2", wide), BinaryOp::Mul, PyError::type("unsupported operand type(s) for *")},
      {Mpf("1", wide), Mpf("0", wide), BinaryOp::Div, PyError::zero_division()},
      {Int(1), Mpf("-0", wide), BinaryOp::Div, PyError::zero_division()},
      {Mpf("0", wide), Int(-1), BinaryOp::Pow, PyError::zero_division()},
      {Mpf("0", wide), Flt(-0.5), BinaryOp::Pow, PyError::zero_division()},
      {Mpf("0", wide), Flt(-inf_value), BinaryOp::Pow, PyError::zero_division()},
      {Mpf("-2", wide), Flt(0.5), BinaryOp::Pow, complex_power},
      {Mpf("-2", wide), Int(1000000000), BinaryOp::Pow, complex_power},
      {Mpf("-0", wide), Flt(0.5), BinaryOp::Pow, complex_power},
      {Mpf("-@Inf@", wide), Flt(inf_value), BinaryOp::Pow, complex_power},
  };
  for (const Case& c : cases) {
    std::optional<py::Result<PyValue>> answer = pympf::binary_op(c.a, c.b, c.op);
    ASSERT_TRUE(answer.has_value()) << py::operator_symbol(c.op);
    ASSERT_FALSE(answer->ok()) << py::operator_symbol(c.op);
    EXPECT_EQ(answer->error(), c.expected) << answer->error().debug();
  }
}

// Inputs are parsed at 128 bits and then converted. The first row rests on the value lying exactly
// halfway between two doubles, and the second shows that a set bit far below the tie still decides
// it upward. Values beyond the double range go to infinity, tiny negatives to -0.0, and NaN stays
// NaN.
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
      {"0x1p2000", inf_value},
      {"-0x1p-2000", -0.0},
      // Rounded to 53 bits first (2^-1075), then a tie at the subnormal limit: zero. A
      // single rounding would give the smallest subnormal.
      {"0x1.000000000000001p-1075", 0.0},
      {"@NaN@", std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    const double result = pympf::mpf_to_f64(mpf_number(c.text, 128));
    EXPECT_TRUE(same_float(result, c.expected)) << c.text << " gave " << result;
  }
}

// Worked at 4 bits: 0b10111 is 23, its kept bits 1011 are odd and the dropped bits make a tie, so
// it rounds up to 1100 shifted once, 24. A width of 0, or one not below the value's own width,
// returns it unchanged.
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
    const MpFloat rounded = pympf::round_to_precision(mpf_number(c.text), c.bits);
    EXPECT_TRUE(mpfr_equal_p(rounded.get(), mpf_number(c.expected).get())) << c.text << " to " << c.bits;
  }
  // 31 rounded to 4 bits carries into a new leading bit, so 32 has an exponent one above that of
  // 31.
  const MpFloat carried = pympf::round_to_precision(mpf_number("0b11111"), 4);
  EXPECT_EQ(mpfr_get_exp(carried.get()), mpfr_get_exp(mpf_number("0b11111").get()) + 1);
  // NaN passes through rounding as NaN.
  EXPECT_TRUE(mpfr_nan_p(pympf::round_to_precision(mpf_number("@NaN@"), 4).get()));
}

// Above precision 53 the result stays an mpf, made at the thread's precision of 100 bits rather
// than the operand's 64.
TEST(Mpf, ResultsAbovePrecision53AreMpfValues) {
  PrecisionScope scope(100);
  std::optional<py::Result<PyValue>> third = pympf::binary_op(Int(1), Mpf("3", wide), BinaryOp::Div);
  ASSERT_TRUE(third && third->ok());
  const PyValue& value = third->value();
  ASSERT_TRUE(value.is_mpf());
  EXPECT_EQ(pympf::mpf_value(value).bits(), 100);
  EXPECT_TRUE(mpfr_equal_p(pympf::mpf_value(value).get(), mpf_number("1", 100).get()) == 0);
  // 1/3 at 100 bits, checked by multiplying back with one rounding at a wider precision.
  MpFloat product(300);
  // 3 times a 100-bit value needs at most 102 bits and 1 minus it fits in 300, so both steps are
  // exact and the remainder measures the quotient's own error.
  mpfr_mul_ui(product.get(), pympf::mpf_value(value).get(), 3, MPFR_RNDN);
  mpfr_ui_sub(product.get(), 1, product.get(), MPFR_RNDN);
  // A correctly rounded 1/3 at 100 bits is within 2^-102 of it, so 1 - 3x stays below 2^-99 in
  // size, yet it is not zero, since 1/3 has no finite binary form.
  EXPECT_LT(std::fabs(mpfr_get_d(product.get(), MPFR_RNDN)), 0x1p-99);
  EXPECT_GT(std::fabs(mpfr_get_d(product.get(), MPFR_RNDN)), 0.0);
  // Both precisions follow the thread setting: the conversion precision equals it, and the working
  // precision is wider, 164 for 100.
  EXPECT_EQ(pympf::conversion_precision(), 100);
  EXPECT_EQ(pympf::working_precision(), 164);
}

TEST(Mpf, Comparison) {
  using py::Ordering;
  struct Case {
    PyValue a, b;
    std::optional<Ordering> expected;
  };
  // compare gives no ordering when a NaN is involved or when the other side is not a real number,
  // such as a string or a complex; negative zero equals 0.0, and an mpf infinity is above 2^100.
  const Case cases[] = {
      {Mpf("1", wide), Int(2), Ordering::Less},
      {Mpf("1", wide), Frac(1, 3), Ordering::Greater},
      {Mpf("-0", wide), Flt(0.0), Ordering::Equal},
      {Mpf("@Inf@", wide), Big(mpz_class("1267650600228229401496703205376")), Ordering::Greater},
      {Flt(-inf_value), Mpf("-@Inf@", wide), Ordering::Equal},
      {Mpf("@NaN@", wide), Int(1), std::nullopt},
      {Mpf("1", wide), Flt(std::nan("")), std::nullopt},
      {Mpf("1", wide), Str("1"), std::nullopt},
      {Mpf("1", wide), Cx(1.0, 0.0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pympf::compare(c.a, c.b), c.expected) << c.a.type_name() << c.b.type_name();
}

TEST(Mpf, ValueServices) {
  // Truth follows the value: only zero is false, while NaN and 2^-100 are true.
  EXPECT_FALSE(py::truthy(Mpf("-0", wide)));
  EXPECT_TRUE(py::truthy(Mpf("@NaN@", wide)));
  EXPECT_TRUE(py::truthy(Mpf("0x1p-100", wide)));
  EXPECT_EQ(py::to_f64(Mpf("0.1", wide)).value(), 0.1);
  EXPECT_TRUE(same_float(pympf::mpf_negate(Mpf("2", wide)).as_float(), -2.0));
  // Negating zero gives the double 0.0 back at precision 53.
  EXPECT_TRUE(same_float(pympf::mpf_negate(Mpf("0", wide)).as_float(), 0.0));
  EXPECT_TRUE(same_float(pympf::mpf_abs(Mpf("-@Inf@", wide)).as_float(), inf_value));
  EXPECT_TRUE(
      same_float(pympf::mpf_to_f64(pympf::parse_decimal("-12345678901234567890123", 64)), -12345678901234567890123.0));
  EXPECT_FALSE(pympf::float_from_text("1x", 64).has_value());
}

TEST(Mpf, ConversionsRoundOperandsAtTheConversionPrecision) {
  // 2^70 + 1 needs 71 bits: at 64 it rounds to 2^70, so adding -2^70 gives 0.
  std::optional<MpFloat> converted = pympf::to_mpf(Big(mpz_class("1180591620717411303425")));
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->bits(), 64);
  EXPECT_TRUE(mpfr_equal_p(converted->get(), mpf_number("0x1p70").get()));
  // A tuple has no mpf form, so to_mpf returns no value.
  EXPECT_FALSE(pympf::to_mpf(Tuple({})).has_value());
  // An Mpf operand is copied, not rounded to the conversion precision.
  std::optional<MpFloat> wide = pympf::to_mpf(Mpf("0x1.00000000000000000001p0", 128));
  ASSERT_TRUE(wide.has_value());
  // The 128-bit width is kept, so the low set bit of the input is not rounded away.
  EXPECT_EQ(wide->bits(), 128);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
