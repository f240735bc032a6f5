#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "support/sym_shape.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"
#include "zelq/sym/pysym.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

std::optional<double> eval(const SymExpr& expr) { return sym::eval_f64(expr, sym::SymbolLookup{}); }

SymExpr pi_to(long k) { return pw(pi(), n(k)); }
SymExpr minus_pi() { return sym::neg(pi()); }

TEST(EvalF64, Values) {
  struct Case {
    SymExpr expr;
    double value;
  };
  const Case cases[] = {
      {q(1, 3), 0.3333333333333333},
      {sym::sqrt(n(2)), 1.4142135623730951},
      {add({pi(), e()}), 5.859874482048838},
      {mul({q(1, 2), pi()}), 1.5707963267948966},
      {pi_to(-1), 0.3183098861837907},
      {pw(n(0), pi()), 0.0},
      // A negative base with an integer exponent.
      {pw(add({n(-4), pi()}), n(2)), 0.736863172371013},
      {fn(FuncKind::Sec, n(1)), 1 / std::cos(1.0)},
      {fn(FuncKind::Cot, n(1)), std::cos(1.0) / std::sin(1.0)},
      {fn(FuncKind::Log, q(1, 2)), std::log(0.5)},
      {fn(FuncKind::Acos, q(1, 3)), std::acos(1.0 / 3.0)},
      // An integer power that overflows is the one infinity, also under a root.
      {pi_to(1000), pytest::inf_value},
      {pw(pi_to(1000), q(1, 2)), pytest::inf_value},
  };
  for (const Case& c : cases) {
    std::optional<double> value = eval(c.expr);
    ASSERT_TRUE(value) << shape(c.expr);
    EXPECT_EQ(*value, c.value) << shape(c.expr);
  }
}

TEST(EvalF64, Failures) {
  const SymExpr failing[] = {
      x(),
      mul({n(2), x()}),
      zoo(),
      nan(),
      pw(n(-8), q(1, 2)),                // a negative base under a square root
      pw(n(-2), q(1, 3)),                // a negative base with a fractional exponent
      pw(n(0), minus_pi()),              // zero to a negative power
      add({pi_to(1000), n(1)}),          // an infinite sum
      pw(pi(), big(pytest::two_to(31))),  // an integer exponent beyond 32 bits
      fn(FuncKind::Log, n(-1)),
      fn(FuncKind::Log, add({pi(), n(-4)})),
      fn(FuncKind::Asin, n(2)),
      fn(FuncKind::Exp, n(1000)),        // overflows
      fn(FuncKind::Sin, pi_to(1000)),    // an infinite argument
  };
  for (const SymExpr& expr : failing) EXPECT_FALSE(eval(expr)) << shape(expr);
}

TEST(EvalF64, SymbolsThroughTheLookup) {
  const sym::SymbolLookup lookup = [](std::string_view name) -> std::optional<double> {
    if (name == "x") return 2.0;
    if (name == "big") return pytest::inf_value;
    return std::nullopt;
  };
  EXPECT_EQ(sym::eval_f64(add({mul({n(3), x()}), n(1)}), lookup), 7.0);
  EXPECT_FALSE(sym::eval_f64(add({x(), y()}), lookup));
  EXPECT_FALSE(sym::eval_f64(sy("big"), lookup));
}

// Evaluation recurses, so it refuses expressions nested deeper than it may follow.
TEST(EvalF64, DepthLimit) {
  SymExpr nested = n(1);
  while (nested.depth() < sym::max_depth) nested = fn(FuncKind::Sin, std::move(nested));
  EXPECT_TRUE(eval(nested));
  EXPECT_FALSE(eval(fn(FuncKind::Sin, nested)));
}

// Both entry points of the one walk, with x and y at the given value: where the float
// conversion fails ("none") and where the numeric value passes on or gives its reason.
TEST(EvalPolicies, FloatConversionBesideNumericValue) {
  struct Case {
    const char* label;
    SymExpr expr;
    double at;
    const char* f64;
    const char* number;
  };
  const Case cases[] = {
      {"1/3", q(1, 3), 0.0, "0.33333333333333331", "0.33333333333333331"},
      {"x**3 + 1 at 2", add({pw(x(), n(3)), n(1)}), 2.0, "9", "9"},
      {"pi**1000", pi_to(1000), 0.0, "inf", "inf"},
      {"pi**1000 + 1", add({pi_to(1000), n(1)}), 0.0, "none", "inf"},
      {"x**(2**31) at 1", pw(x(), big(pytest::two_to(31))), 1.0, "none", "1"},
      {"10**400", big(pytest::ten_to(400)), 0.0, "none", "nan"},
      {"x at nan", x(), pytest::nan_value, "none", "nan"},
      {"exp(x) at 1000", fn(FuncKind::Exp, x()), 1000.0, "none", "inf"},
      {"log(x) at 0", fn(FuncKind::Log, x()), 0.0, "none", "-inf"},
      {"csc(x) at 0", fn(FuncKind::Csc, x()), 0.0, "none", "pole"},
      {"x**-1 at 0", pw(x(), n(-1)), 0.0, "none", "pole"},
      {"x**(1/2) at -1", pw(x(), q(1, 2)), -1.0, "none", "domain error"},
      {"-x - y at 0: a sum from 0.0, or from its first term", add({minus(x()), minus(y())}), 0.0, "0", "-0"},
      {"zoo", zoo(), 0.0, "none", "no value"},
  };
  for (const Case& c : cases) {
    const double at = c.at;
    const sym::SymbolLookup lookup = [at](std::string_view name) -> std::optional<double> {
      if (name == "x" || name == "y") return at;
      return std::nullopt;
    };
    const std::optional<double> f64 = sym::eval_f64(c.expr, lookup);
    EXPECT_EQ(f64 ? evaluation_text(*f64) : "none", c.f64) << c.label;
    EXPECT_EQ(evaluation_text(pysym::eval_number(c.expr, lookup)), c.number) << c.label;
  }
}

TEST(ExprToFloat, FailuresAreTypeErrors) {
  EXPECT_EQ(pysym::expr_to_f64(pytest::Expr(pi_to(1000))).value(), pytest::inf_value);
  EXPECT_EQ(pysym::expr_to_f64(pytest::Expr(add({pi(), e()}))).value(), 5.859874482048838);
  for (const SymExpr& expr : {add({x(), n(1)}), fn(FuncKind::Asin, n(2)), zoo()}) {
    EXPECT_EQ(pysym::expr_to_f64(pytest::Expr(expr)).error(), py::PyError::type("Cannot convert expression to float"))
        << shape(expr);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
