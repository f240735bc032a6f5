/*
 * Tests of the expression evaluator on small ExprNode trees built by local helpers. The file
 * covers complex evaluation and its error texts, the Lambert W and hypot primitives, and
 * error-bound propagation in eval. It also covers the structural estimates (log10 magnitude, sign,
 * reliability, log1p search, sum_with) that apply when plain double values overflow or cancel.
 * Results are compared with close. It is exact, sign of zero included, when the tolerance is 0 or
 * the expected value is infinite. It matches NaN only with NaN, and otherwise allows a tolerance
 * relative to max(1, |expected|).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/non_finite.hpp"
#include "zelq/model/expr.hpp"
#include "zelq/model/expr_eval.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using expr::Complex;
using expr::ExprNode;
using expr::SymbolValues;
using non_finite::infinity;
using ExprFunc = expr::FuncKind;

// 2^-52, the spacing of doubles at 1. The expected bounds in the Eval tests are multiples of it.
constexpr double u = 0x1p-52;

// ---------------------------------------------------------------------------------
// Small trees

ExprNode num(double x) { return {expr::Number{x}}; }
ExprNode rat(double p, double q) { return {expr::Rational{p, q}}; }
ExprNode cplx(double re, double im) { return {expr::Complex{re, im}}; }
ExprNode sym(const char* name) { return {expr::Symbol{name}}; }
ExprNode sum(std::vector<ExprNode> terms) { return {expr::Sum{std::move(terms)}}; }
ExprNode prod(std::vector<ExprNode> factors) { return {expr::Product{std::move(factors)}}; }
// Power holds its base and exponent through shared pointers to const nodes, so each operand is
// moved into its own allocation.
ExprNode pow(ExprNode base, ExprNode exponent) {
  return {expr::Power{std::make_shared<const ExprNode>(std::move(base)),
                      std::make_shared<const ExprNode>(std::move(exponent))}};
}
ExprNode func(ExprFunc kind, std::vector<ExprNode> args) { return {expr::Func{kind, std::move(args)}}; }
// Single-argument form, for the common one-argument functions.
ExprNode func(ExprFunc kind, ExprNode arg) { return func(kind, std::vector<ExprNode>{std::move(arg)}); }

// Equal within a few units in the last place; exact where the tolerance is 0.
bool close(double actual, double expected, double tolerance) {
  // NaN compares unequal to itself, so it is matched by isnan.
  if (std::isnan(expected)) return std::isnan(actual);
  // Equality plus the sign bit, so -0.0 and 0.0 differ, and so do +inf and -inf.
  if (std::isinf(expected) || tolerance == 0.0) return actual == expected && std::signbit(actual) == std::signbit(expected);
  // Scaling by max(1, |expected|) makes this an absolute tolerance near zero: with expected 1e-20
  // and tolerance 4e-16, any result within 4e-16 of it passes.
  return std::fabs(actual - expected) <= tolerance * std::fmax(1.0, std::fabs(expected));
}

// ---------------------------------------------------------------------------------
// Complex evaluation

TEST(EvalComplex, ValuesOfSmallTrees) {
  struct Case {
    const char* label;
    ExprNode node;
    Complex expected;
    double tolerance;  // 0: exact, signs of zero included
  };
  // x = -4 makes fractional powers of x complex, and zero reaches division by zero through a
  // symbol.
  const SymbolValues values = {{"x", -4.0}, {"zero", 0.0}};
  // IEEE rules carry through the tree: 1/0 gives infinity, 0·inf gives NaN, and the empty sum and
  // product give 0 and 1. A positive base with a rational exponent gives the real root, while
  // -8^(1/3) gives the principal root 1 + i√3. Log of 10^400 is finite (921.03…) although 10^400
  // overflows, so the result comes from the power's form rather than its overflowed value. The
  // lower W case shows its unbound second argument is never evaluated.
  const Case cases[] = {
      {"rational", rat(1, 4), {0.25, 0}, 0},
      {"rational over zero", rat(1, 0), {infinity, 0}, 0},
      {"sum", sum({num(1), cplx(0.5, -2), sym("x")}), {-2.5, -2}, 0},
      {"empty sum", sum({}), {0, 0}, 0},
      {"empty product", prod({}), {1, 0}, 0},
      {"complex product", prod({cplx(1, 2), cplx(3, -1)}), {5, 5}, 0},
      {"zero times infinity", prod({num(0), num(infinity)}), {NAN, 0}, 0},
      {"real cube root", pow(num(8), rat(1, 3)), {2, 0}, 0},
      {"reciprocal cube root", pow(num(8), rat(-1, 3)), {0.5, 0}, 0},
      {"principal cube root of -8", pow(num(-8), rat(1, 3)), {1, 1.7320508075688772}, 4e-16},
      {"square root of -2", pow(num(-2), num(0.5)), {0, 1.4142135623730951}, 4e-16},
      {"whole power of a negative base", pow(num(-2), num(2)), {4, 0}, 0},
      {"square root of x = -4", pow(sym("x"), rat(1, 2)), {0, 2}, 4e-16},
      {"zero to a negative power", pow(sym("zero"), num(-1)), {infinity, 0}, 0},
      {"zero to a complex power", pow(num(0), cplx(1, 1)), {0, 0}, 0},
      {"zero to a non-positive complex power", pow(num(0), cplx(-1, 1)), {NAN, 0}, 0},
      {"log of an overflowing power", func(ExprFunc::Log, pow(num(10), num(400))), {921.0340371976183, 0}, 0},
      {"log of a negative power", func(ExprFunc::Log, pow(num(-2), num(2))), {std::log(4.0), 0}, 0},
      {"log of a negative number", func(ExprFunc::Log, num(-1)), {0, M_PI}, 0},
      {"log1p", func(ExprFunc::Log1p, num(1e-20)), {1e-20, 0}, 0},
      {"log1p below -1", func(ExprFunc::Log1p, num(-2)), {0, M_PI}, 0},
      {"tan", func(ExprFunc::Tan, num(0.5)), {std::tan(0.5), 0}, 4e-16},
      {"sin of a complex number", func(ExprFunc::Sin, cplx(1, 1)), {1.2984575814159773, 0.6349639147847361}, 4e-16},
      {"cos of a complex number", func(ExprFunc::Cos, cplx(1, 1)), {0.8337300251311491, -0.9888977057628651}, 4e-16},
      {"asin beyond 1", func(ExprFunc::Asin, num(2)), {M_PI / 2, -1.3169578969248166}, 4e-16},
      {"acos beyond 1", func(ExprFunc::Acos, num(2)), {0, 1.3169578969248166}, 4e-16},
      {"asin within 1", func(ExprFunc::Asin, num(0.5)), {std::asin(0.5), 0}, 0},
      {"expm1 of a complex number", func(ExprFunc::Expm1, cplx(0, M_PI)), {-2, 1.2246467991473532e-16}, 4e-16},
      {"Abs", func(ExprFunc::Abs, cplx(3, -4)), {5, 0}, 0},
      {"cosh of an imaginary number", func(ExprFunc::Cosh, cplx(0, 5)), {0.28366218546322625, 0}, 4e-16},
      {"sinh of a complex number", func(ExprFunc::Sinh, cplx(1, 1)), {0.6349639147847361, 1.2984575814159773}, 4e-16},
      {"tanh of a complex number", func(ExprFunc::Tanh, cplx(1, 1)), {1.0839233273386946, 0.2717525853195117}, 4e-16},
      {"tanh of a real number", func(ExprFunc::Tanh, num(0.5)), {std::tanh(0.5), 0}, 0},
      {"W(0)", func(ExprFunc::LambertW, num(0)), {0, 0}, 0},
      {"W(e)", func(ExprFunc::LambertW, num(M_E)), {1, 0}, 0},
      {"W below the tolerance of its imaginary part", func(ExprFunc::LambertW, cplx(M_E, 1e-13)), {1, 0}, 2.3e-16},
      {"lower W keeps its branch node unevaluated", func(ExprFunc::LambertWLower, {num(-0.1), sym("unbound")}),
       {-3.577152063957297, 0}, 4e-16},
  };
  for (const Case& c : cases) {
    const expr::Result<Complex> result = expr::eval_complex(c.node, values);
    ASSERT_TRUE(result.ok()) << c.label << ": " << result.error().text;
    EXPECT_TRUE(close(result.value().re, c.expected.re, c.tolerance)) << c.label << ": re " << result.value().re;
    EXPECT_TRUE(close(result.value().im, c.expected.im, c.tolerance)) << c.label << ": im " << result.value().im;
  }
}

TEST(EvalComplex, Failures) {
  struct Case {
    ExprNode node;
    std::string error;
  };
  // Each failure has a fixed text. Unbound symbols, complex atan, W outside its real domain, W of
  // a value with a non-negligible imaginary part, W of NaN and a function with no argument all
  // fail. The last case shows children are evaluated in order and the first error is returned.
  const Case cases[] = {
      {sum({num(1), sym("y")}), "no value for y"},
      {func(ExprFunc::Atan, cplx(1, 1)), "complex atan"},
      {func(ExprFunc::LambertW, cplx(1, 1e-9)), "LambertW of a complex number"},
      {func(ExprFunc::LambertW, num(-1)), "LambertW below -1/e has no real value"},
      {func(ExprFunc::LambertWLower, num(1)), "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {func(ExprFunc::LambertW, num(NAN)), "LambertW of NaN"},
      {func(ExprFunc::Sin, std::vector<ExprNode>{}), "sin without an argument"},
      // The first failing child ends the evaluation.
      {prod({func(ExprFunc::Atan, cplx(0, 1)), sym("y")}), "complex atan"},
  };
  for (const Case& c : cases) {
    const expr::Result<Complex> result = expr::eval_complex(c.node, {});
    ASSERT_FALSE(result.ok()) << c.error;
    EXPECT_EQ(result.error().text, c.error);
  }
}

TEST(LambertW, BothBranchesAroundTheBranchPoint) {
  struct Case {
    double x;
    expr::WBranch branch;
    double w;
  };
  // The branch point, where both branches meet at W = -1.
  const double minus_one_over_e = -1 / M_E;
  // Both branches are checked at and near -1/e and near 0, and the principal branch at 1, 1e300
  // and infinity.
  const Case cases[] = {
      {minus_one_over_e, expr::WBranch::Principal, -1},
      {minus_one_over_e, expr::WBranch::Lower, -1},
      {-0.1, expr::WBranch::Lower, -3.577152063957297},
      {-0.1, expr::WBranch::Principal, -0.11183255915896297},
      {-1e-300, expr::WBranch::Lower, -697.3227762954601},
      {1.0, expr::WBranch::Principal, 0.5671432904097838},
      {1e300, expr::WBranch::Principal, 684.2472086297608},
      {infinity, expr::WBranch::Principal, infinity},
  };
  for (const Case& c : cases) {
    const expr::Result<double> w = expr::lambert_w(c.x, c.branch);
    ASSERT_TRUE(w.ok()) << c.x << ": " << w.error().text;
    EXPECT_TRUE(close(w.value(), c.w, 4e-16)) << c.x << " gives " << w.value();
    // Besides the tabled value, the identity W·e^W = x is checked to a relative 1e-13, except at
    // the branch point and for infinity.
    if (std::isfinite(c.x) && c.x != minus_one_over_e) {
      EXPECT_NEAR(w.value() * std::exp(w.value()), c.x, 1e-13 * std::fabs(c.x)) << c.x;
    }
  }
}

TEST(Hypot, NeitherOverflowsNorUnderflows) {
  struct Case {
    double a, b, modulus;
    double relative_tolerance;  // the scaled paths are within one unit in the last place
  };
  // Squaring (3e300, 4e300) directly would overflow, and squaring (3e-300, 4e-300) would underflow
  // to zero, yet both give 5 times the scale. An infinite part wins over NaN, but NaN with a
  // finite part stays NaN.
  const Case cases[] = {
      {3, 4, 5, 0},
      {-3e300, 4e300, 5e300, 0x1p-52},
      {3e-300, -4e-300, 5e-300, 0x1p-52},
      {1e308, 1e308, 1.4142135623730951e308, 0x1p-52},
      {1, 1e-30, 1, 0},
      {0, -0.0, 0, 0},
      {infinity, NAN, infinity, 0},
      {NAN, -infinity, infinity, 0},
      {NAN, 1, NAN, 0},
  };
  for (const Case& c : cases) {
    const double h = expr::hypot(c.a, c.b);
    // Equality is tried first because for an infinite expected value the difference inf - inf is
    // NaN and would never pass.
    const bool ok = std::isnan(c.modulus) ? std::isnan(h)
                                          : h == c.modulus || std::fabs(h - c.modulus) <= c.relative_tolerance * c.modulus;
    EXPECT_TRUE(ok) << c.a << ", " << c.b << " gives " << h;
  }
}

// ---------------------------------------------------------------------------------
// Error bounds

TEST(Eval, BoundsPropagateThroughEveryForm) {
  struct Case {
    const char* label;
    ExprNode node;
    double re, im, err;
  };
  // x = 0 makes x^-1 unbounded, so both its value and its bound are infinite.
  const SymbolValues values = {{"x", 0.0}};
  const double ln2 = std::log(2.0);
  // Each ErrValue carries re, im and an absolute bound err. A number starts at |x|·u and a complex
  // leaf at |3+4i|·u = 5u. A sum adds its terms' bounds plus rounding: u + 2u + 3u = 6u. The
  // product 2·4 gets 8 times (u + u + u): two relative bounds plus rounding. The power 2^3 gets
  // rounding 8u plus 8 times (the exponent's bound 3u times ln 2, plus the base's relative bound
  // 2u/2 times the exponent 3).
  const Case cases[] = {
      {"number", num(1), 1, 0, u},
      {"complex leaf", cplx(3, 4), 3, 4, 5 * u},
      {"sum", sum({num(1), num(2)}), 3, 0, 6 * u},
      {"empty product", prod({}), 1, 0, u},
      {"product", prod({num(2), num(4)}), 8, 0, 8 * (u + u + u)},
      // A zero factor (1 - 1, bound 4u) contributes its bound times the other moduli.
      {"product with a zero factor", prod({sum({num(1), num(-1)}), num(3)}), 0, 0, 12 * u},
      {"power", pow(num(2), num(3)), 8, 0, 8 * u + 8 * (3 * u * ln2 + 2 * u * 3 / 2)},
      {"negative power of a possible zero", pow(sym("x"), num(-1)), infinity, 0, infinity},
      {"exp overflowing", func(ExprFunc::Exp, num(1000)), infinity, 0, infinity},
      {"sin", func(ExprFunc::Sin, num(1)), std::sin(1.0), 0, u + std::sin(1.0) * 2 * u},
      {"log", func(ExprFunc::Log, num(2)), ln2, 0, u + ln2 * 2 * u},
      {"atan", func(ExprFunc::Atan, num(1)), M_PI / 4, 0, u / 2 + M_PI / 4 * 2 * u},
  };
  for (const Case& c : cases) {
    const expr::Result<expr::ErrValue> v = expr::eval(c.node, values);
    ASSERT_TRUE(v.ok()) << c.label << ": " << v.error().text;
    EXPECT_TRUE(close(v.value().re, c.re, 4e-16)) << c.label << ": re " << v.value().re;
    EXPECT_TRUE(close(v.value().im, c.im, 0)) << c.label << ": im " << v.value().im;
    EXPECT_TRUE(close(v.value().err, c.err, 1e-15)) << c.label << ": err " << v.value().err << " vs " << c.err;
  }
}

TEST(Eval, FailsAsTheComplexEvaluationDoes) {
  // Uses the same error texts as the complex evaluator.
  const expr::Result<expr::ErrValue> v = expr::eval(func(ExprFunc::Sin, sym("y")), {});
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().text, "no value for y");
}

// ---------------------------------------------------------------------------------
// Structural estimates

TEST(Log10Magnitude, FromTheStructureBeyondTheFloatRange) {
  struct Case {
    const char* label;
    ExprNode node;
    std::optional<double> magnitude;
  };
  // When a value overflows, its magnitude comes from its form. exp(1000) gives 1000/ln 10, a sum
  // gives the magnitude of a single dominant term, and a product adds its factors' magnitudes: 2 +
  // (-400) = -398. 10^400 does not dominate 10^390, two equal largest terms give no estimate, and
  // neither does an empty sum or zero. A complex leaf uses its modulus, so -1000i gives 3.
  const Case cases[] = {
      {"exp overflowing", func(ExprFunc::Exp, num(1000)), 1000 / 2.302585092994046},
      {"one dominant term", sum({pow(num(10), num(400)), num(1)}), 400},
      {"no dominant term", sum({pow(num(10), num(400)), pow(num(10), num(390))}), std::nullopt},
      {"two equal largest terms", sum({pow(num(10), num(400)), pow(num(10), num(400))}), std::nullopt},
      {"empty sum", sum({}), std::nullopt},
      {"product", prod({num(100), pow(num(10), num(-400))}), -398},
      {"empty product", prod({}), 0},
      {"zero has none", num(0), std::nullopt},
      {"complex leaf", cplx(0, -1000), 3},
  };
  for (const Case& c : cases) {
    const std::optional<double> m = expr::log10_magnitude(c.node, {});
    ASSERT_EQ(m.has_value(), c.magnitude.has_value()) << c.label;
    if (m) {
      EXPECT_TRUE(close(*m, *c.magnitude, 4e-16)) << c.label << ": " << *m;
    }
  }
}

TEST(Sign, DecidedFromTheStructure) {
  struct Case {
    const char* label;
    ExprNode node;
    std::optional<double> sign;
  };
  // Signs multiply through products, and the parity of a whole exponent decides the sign of a
  // negative base's power. exp is positive whatever its argument, even an unbound one, and a sum
  // takes the sign of its dominant term. Zero, complex values and non-whole powers of a negative
  // base have no sign, and the empty product gives +1.
  const Case cases[] = {
      {"negative times an overflowing power", prod({num(-2), pow(num(10), num(400))}), -1},
      {"odd power of a negative base", pow(num(-2), num(3)), -1},
      {"even power of a negative base", pow(num(-2), num(4)), 1},
      {"non-whole power of a negative base", pow(num(-2), num(0.5)), std::nullopt},
      {"zero", num(0), std::nullopt},
      {"exp of anything", func(ExprFunc::Exp, sym("unbound")), 1},
      {"sum led by its dominant term", sum({num(5), prod({num(-1), pow(num(10), num(400))})}), -1},
      {"complex value", cplx(1, 1), std::nullopt},
      {"empty product", prod({}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(expr::sign(c.node, {}), c.sign) << c.label;
}

TEST(IsReliable, ByNodeForm) {
  struct Case {
    const char* label;
    ExprNode node;
    bool reliable;
  };
  const SymbolValues values = {{"x", 2.0}};
  // A sum that cancels to zero, or a product with such a factor, is unreliable. Overflowing forms
  // that the structural estimates cover are reliable. Complex exponents, unbound symbols and
  // functions with no argument are not.
  const Case cases[] = {
      {"cancelling sum", sum({num(1), num(-1)}), false},
      {"plain sum", sum({num(1), sym("x")}), true},
      {"overflowing sum with a dominant term", sum({pow(num(10), num(400)), num(1)}), true},
      {"exp overflowing", func(ExprFunc::Exp, num(1000)), true},
      {"product with a cancelling factor", prod({num(3), sum({num(1), num(-1)})}), false},
      {"power with a known decimal exponent", pow(num(10), num(400)), true},
      {"power of a complex exponent", pow(num(10), cplx(1, 1)), false},
      {"unbound symbol", sym("y"), false},
      {"function without an argument", func(ExprFunc::Exp, std::vector<ExprNode>{}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(expr::is_reliable(c.node, values), c.reliable) << c.label;
}

TEST(HasLog1p, SearchesEveryChild) {
  struct Case {
    ExprNode node;
    bool found;
  };
  // The search goes through function arguments, power exponents, sums and products at any depth.
  const Case cases[] = {
      {func(ExprFunc::Log1p, sym("x")), true},
      {pow(num(2), sum({num(1), func(ExprFunc::Log1p, num(1))})), true},
      {func(ExprFunc::Sin, prod({func(ExprFunc::Log1p, num(1))})), true},
      {func(ExprFunc::Log, sum({num(1), sym("x")})), false},
      {sum({}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(expr::has_log1p(c.node), c.found);
}

TEST(SumWith, SetsTheTrialValueOnACopy) {
  const SymbolValues values = {{"x", 5.0}};
  const std::vector<ExprNode> terms = {sym("x"), num(1)};
  // With x set to the trial value 2, the terms give 2 + 1 = 3 with bound 3u, and the caller's x
  // keeps its value 5. An empty list gives (0, 0), and a term with no finite real value, such as
  // 1/0 or √-1, gives nullopt.
  const auto total = expr::sum_with(terms, values, "x", 2.0);
  ASSERT_TRUE(total.has_value());
  EXPECT_EQ(total->first, 3.0);
  EXPECT_EQ(total->second, 3 * u);
  EXPECT_EQ(values.at("x"), 5.0);

  EXPECT_EQ(expr::sum_with({}, values, "x", 2.0), (std::pair{0.0, 0.0}));
  const std::vector<ExprNode> reciprocal = {pow(sym("t"), num(-1))};
  EXPECT_FALSE(expr::sum_with(reciprocal, values, "t", 0.0).has_value());
  const std::vector<ExprNode> imaginary = {pow(sym("t"), num(0.5))};
  EXPECT_FALSE(expr::sum_with(imaginary, values, "t", -1.0).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
