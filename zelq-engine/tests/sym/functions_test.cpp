/*
 * Checks how the sym layer simplifies function applications and a few expression helpers,
 * comparing each result's printed shape with an expected string. Most cases go through
 * expect_shapes as a label, a built expression and its shape, so the simplification shows in what
 * fn, sym::div, minus or sym::sqrt return. The remaining tests call take_minus_sign,
 * has_minus_sign, sin_pi_multiple and the rational helpers directly, checking an optional result
 * against a text or "none".
 */
#include <gtest/gtest.h>

#include "support/sym_shape.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

// Local helpers so cases read as sin(...) and cos(...); each moves its argument into an fn node of
// the matching kind.
SymExpr sin(SymExpr a) { return fn(FuncKind::Sin, std::move(a)); }
SymExpr cos(SymExpr a) { return fn(FuncKind::Cos, std::move(a)); }
// k*pi for k = numerator/denominator.
SymExpr pi_times(long numerator, long denominator) { return mul({q(numerator, denominator), pi()}); }

// Exact values come only for rational multiples of pi with a known denominator: sin(-7pi) gives 0,
// while sin(pi/5) and cos(pi/12) stay unevaluated. An argument that is not a rational times pi,
// such as 1 or x + pi, is kept, with the sum's terms put in order.
TEST(ApplyFunction, CircularFunctionsAtMultiplesOfPi) {
  expect_shapes({
      {"sin(-7pi)", sin(pi_times(-7, 1)), "0"},
      {"sin(pi)", sin(pi()), "0"},
      {"cos(pi)", cos(pi()), "-1"},
      {"cos(0)", cos(n(0)), "1"},
      {"cos(2pi)", cos(pi_times(2, 1)), "1"},
      {"sin(5pi/6)", sin(pi_times(5, 6)), "1/2"},
      {"sin(7pi/6)", sin(pi_times(7, 6)), "-1/2"},
      {"sin(-pi/6)", sin(pi_times(-1, 6)), "-1/2"},
      {"cos(2pi/3)", cos(pi_times(2, 3)), "-1/2"},
      {"sin(3pi/2)", sin(pi_times(3, 2)), "-1"},
      {"sin(pi/4)", sin(pi_times(1, 4)), "Mul[1/2, Pow(2, 1/2)]"},
      {"cos(pi/4)", cos(pi_times(1, 4)), "Mul[1/2, Pow(2, 1/2)]"},
      {"sin(pi/3)", sin(pi_times(1, 3)), "Mul[1/2, Pow(3, 1/2)]"},
      {"tan(pi/2)", fn(FuncKind::Tan, pi_times(1, 2)), "zoo"},
      {"sec(pi/2)", fn(FuncKind::Sec, pi_times(1, 2)), "zoo"},
      {"csc(0)", fn(FuncKind::Csc, n(0)), "zoo"},
      {"cot(pi)", fn(FuncKind::Cot, pi()), "zoo"},
      {"cot(pi/2)", fn(FuncKind::Cot, pi_times(1, 2)), "0"},
      {"tan(pi)", fn(FuncKind::Tan, pi()), "0"},
      {"sec(pi/3)", fn(FuncKind::Sec, pi_times(1, 3)), "2"},
      {"tan(pi/3)", fn(FuncKind::Tan, pi_times(1, 3)), "Pow(3, 1/2)"},
      {"csc(pi/6)", fn(FuncKind::Csc, pi_times(1, 6)), "2"},
      {"cot(pi/4)", fn(FuncKind::Cot, pi_times(1, 4)), "1"},
      {"sin(pi/5)", sin(pi_times(1, 5)), "sin(Mul[1/5, pi])"},
      {"cos(pi/12)", cos(pi_times(1, 12)), "cos(Mul[1/12, pi])"},
      {"sin(1)", sin(n(1)), "sin(1)"},
      {"sin(x + pi)", sin(add({x(), pi()})), "sin(Add[pi, x])"},
  });
}

// Odd functions pull a factor -1 out of a negative argument and even ones (cos, sec, cosh) drop
// it; acos has neither. For sin(1 - x) the leading term -x is negative, so the sum is negated to
// -1 + x and the result is -sin(-1 + x).
TEST(ApplyFunction, SignRules) {
  const SymExpr minus_x = minus(x());
  expect_shapes({
      {"sin(-pi/5)", sin(pi_times(-1, 5)), "Mul[-1, sin(Mul[1/5, pi])]"},
      {"cos(-pi/5)", cos(pi_times(-1, 5)), "cos(Mul[1/5, pi])"},
      {"sin(-x)", sin(minus_x), "Mul[-1, sin(x)]"},
      {"cos(-x)", cos(minus_x), "cos(x)"},
      {"tan(-x)", fn(FuncKind::Tan, minus_x), "Mul[-1, tan(x)]"},
      {"sec(-x)", fn(FuncKind::Sec, minus_x), "sec(x)"},
      {"csc(-x)", fn(FuncKind::Csc, minus_x), "Mul[-1, csc(x)]"},
      {"cot(-x)", fn(FuncKind::Cot, minus_x), "Mul[-1, cot(x)]"},
      {"sinh(-x)", fn(FuncKind::Sinh, minus_x), "Mul[-1, sinh(x)]"},
      {"cosh(-x)", fn(FuncKind::Cosh, minus_x), "cosh(x)"},
      {"tanh(-x)", fn(FuncKind::Tanh, minus_x), "Mul[-1, tanh(x)]"},
      {"atan(-x)", fn(FuncKind::Atan, minus_x), "Mul[-1, atan(x)]"},
      {"asin(-1/2)", fn(FuncKind::Asin, q(-1, 2)), "Mul[-1, asin(1/2)]"},
      {"acos(-x) has no sign rule", fn(FuncKind::Acos, minus_x), "acos(Mul[-1, x])"},
      // The sign of a sum is its first non-number term's, a symbol before a product.
      {"sin(x - y)", sin(add({x(), minus(y())})), "sin(Add[x, Mul[-1, y]])"},
      {"sin(y - x)", sin(add({y(), minus_x})), "sin(Add[y, Mul[-1, x]])"},
      {"sin(-x - y)", sin(add({minus_x, minus(y())})), "Mul[-1, sin(Add[x, y])]"},
      {"cos(-x - y)", cos(add({minus_x, minus(y())})), "cos(Add[x, y])"},
      {"sin(1 - x)", sin(add({n(1), minus_x})), "Mul[-1, sin(Add[-1, x])]"},
  });
}

// exp and log cancel when nested either way. Abs drops the bars from even integer powers, so
// Abs(x**-2) is x**-2, but keeps them for odd or fractional powers and for pi.
TEST(ApplyFunction, InverseExpLogAndAbs) {
  expect_shapes({
      {"asin(0)", fn(FuncKind::Asin, n(0)), "0"},
      {"asin(1)", fn(FuncKind::Asin, n(1)), "Mul[1/2, pi]"},
      {"asin(-1)", fn(FuncKind::Asin, n(-1)), "Mul[-1/2, pi]"},
      {"asin(1/2)", fn(FuncKind::Asin, q(1, 2)), "asin(1/2)"},
      {"acos(0)", fn(FuncKind::Acos, n(0)), "Mul[1/2, pi]"},
      {"acos(1)", fn(FuncKind::Acos, n(1)), "0"},
      {"acos(-1)", fn(FuncKind::Acos, n(-1)), "pi"},
      {"acos(1/2)", fn(FuncKind::Acos, q(1, 2)), "acos(1/2)"},
      {"atan(1)", fn(FuncKind::Atan, n(1)), "Mul[1/4, pi]"},
      {"atan(-1)", fn(FuncKind::Atan, n(-1)), "Mul[-1/4, pi]"},
      {"sinh(0)", fn(FuncKind::Sinh, n(0)), "0"},
      {"cosh(0)", fn(FuncKind::Cosh, n(0)), "1"},
      {"exp(0)", fn(FuncKind::Exp, n(0)), "1"},
      {"exp(1)", fn(FuncKind::Exp, n(1)), "E"},
      {"exp(2)", fn(FuncKind::Exp, n(2)), "exp(2)"},
      {"exp(log(x))", fn(FuncKind::Exp, fn(FuncKind::Log, x())), "x"},
      {"log(1)", fn(FuncKind::Log, n(1)), "0"},
      {"log(0)", fn(FuncKind::Log, n(0)), "zoo"},
      {"log(E)", fn(FuncKind::Log, e()), "1"},
      {"log(exp(x))", fn(FuncKind::Log, fn(FuncKind::Exp, x())), "x"},
      {"log(-1)", fn(FuncKind::Log, n(-1)), "log(-1)"},
      {"log(x**2)", fn(FuncKind::Log, pw(x(), n(2))), "log(Pow(x, 2))"},
      {"Abs(-3/4)", fn(FuncKind::Abs, q(-3, 4)), "3/4"},
      {"Abs(-x)", fn(FuncKind::Abs, minus(x())), "Abs(x)"},
      {"Abs(-2x)", fn(FuncKind::Abs, mul({n(-2), x()})), "Abs(Mul[2, x])"},
      {"Abs(Abs(x))", fn(FuncKind::Abs, fn(FuncKind::Abs, x())), "Abs(x)"},
      {"Abs(x**2)", fn(FuncKind::Abs, pw(x(), n(2))), "Pow(x, 2)"},
      {"Abs(x**-2)", fn(FuncKind::Abs, pw(x(), n(-2))), "Pow(x, -2)"},
      {"Abs(x**3)", fn(FuncKind::Abs, pw(x(), n(3))), "Abs(Pow(x, 3))"},
      {"Abs(x**(1/2))", fn(FuncKind::Abs, pw(x(), q(1, 2))), "Abs(Pow(x, 1/2))"},
      {"Abs(pi)", fn(FuncKind::Abs, pi()), "Abs(pi)"},
  });
}

TEST(ApplyFunction, ZooAndNan) {
  // Steps through the enumerator values 0 up to Abs as ints, so a kind declared after Abs in the
  // enum would not be covered.
  for (int k = 0; k <= static_cast<int>(FuncKind::Abs); ++k) {
    const auto kind = static_cast<FuncKind>(k);
    // Only log and Abs keep zoo as zoo; every other kind turns it into nan, and a nan argument
    // gives nan for every kind.
    const bool keeps_infinity = kind == FuncKind::Log || kind == FuncKind::Abs;
    EXPECT_EQ(shape(fn(kind, zoo())), keeps_infinity ? "zoo" : "nan") << sym::func_name(kind);
    EXPECT_EQ(shape(fn(kind, nan())), "nan") << sym::func_name(kind);
  }
}

TEST(MinusSign, ExactlyOneOfXAndMinusXReduces) {
  // Both -a*b + 2*c*d and its negation -2*c*d + a*b lead with a negative term; only the
  // one that comes later in the order gives up its sign.
  const SymExpr later = add({minus(mul({sy("a"), sy("b")})), mul({n(2), sy("c"), sy("d")})});
  // earlier is the negation of later; both lead with a negative term, yet only one may give up its
  // sign, so repeated sign stripping cannot swing back and forth.
  const SymExpr earlier = minus(later);
  struct Case {
    SymExpr x;
    // A null pointer means the expected printout is "none".
    const char* taken;  // nullptr: nothing taken
  };
  const Case cases[] = {
      {minus(x()), "x"},
      {q(-3, 2), "3/2"},
      {x(), nullptr},
      {add({n(-1), x()}), nullptr},
      {add({n(1), minus(x())}), "Add[-1, x]"},
      {add({minus(x()), minus(y())}), "Add[x, y]"},
      {later, "Add[Mul[-2, c, d], Mul[a, b]]"},
      {earlier, nullptr},
  };
  for (const Case& c : cases) {
    // Returns the negated expression when the sign is taken, otherwise an empty optional; a
    // leading negative number alone, as in -1 + x, does not count.
    std::optional<SymExpr> taken = sym::take_minus_sign(c.x);
    EXPECT_EQ(taken ? shape(*taken) : "none", c.taken ? c.taken : "none") << shape(c.x);
  }
  // has_minus_sign still reports the leading negative term of earlier, though take_minus_sign
  // declines it, so the two calls do not always agree.
  EXPECT_TRUE(sym::has_minus_sign(earlier));
  EXPECT_FALSE(sym::has_minus_sign(add({n(-1), x()})));
}

// sin(r*pi) for a rational r after reducing r modulo 2: 7/6 reduces to -5/6, whose sine is -1/2,
// and -3/2 becomes 1/2, giving 1. Denominators without a known value, such as 5 and 12, give none.
TEST(SinPiMultiple, ReducesModuloTwo) {
  struct Case {
    long numerator, denominator;
    const char* value;
  };
  const Case cases[] = {
      {0, 1, "0"},       {1, 6, "1/2"},  {-1, 6, "-1/2"}, {7, 6, "-1/2"}, {5, 2, "1"},
      {-3, 2, "1"},      {-7, 4, "Mul[1/2, Pow(2, 1/2)]"}, {2, 3, "Mul[1/2, Pow(3, 1/2)]"},
      {1, 5, nullptr},   {1, 12, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<SymExpr> value = sym::sin_pi_multiple(py::Rational::from_parts(c.numerator, c.denominator));
    EXPECT_EQ(value ? shape(*value) : "none", c.value ? c.value : "none") << c.numerator << "/" << c.denominator;
  }
}

// A quotient is stored as a product with a -1 power, and a numeric divisor folds into a rational
// coefficient. sqrt pulls square factors out, 8 = 4*2 giving 2*sqrt(2), and minus distributes over
// a sum.
TEST(ExpressionHelpers, QuotientNegationRoot) {
  expect_shapes({
      {"x / y", sym::div(x(), y()), "Mul[x, Pow(y, -1)]"},
      {"x / 2", sym::div(x(), n(2)), "Mul[1/2, x]"},
      {"-(x + 1)", minus(add({x(), n(1)})), "Add[-1, Mul[-1, x]]"},
      {"sqrt(8)", sym::sqrt(n(8)), "Mul[2, Pow(2, 1/2)]"},
  });
  EXPECT_TRUE(sym::is_one(n(1)));
  EXPECT_FALSE(sym::is_one(q(1, 2)));
  EXPECT_EQ(rational_text(sym::rat_abs(py::Rational::from_parts(-3, 4))), "3/4");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
