#include <gtest/gtest.h>

#include "support/sym_shape.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/arith.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

TEST(MakeAdd, CollectsLikeTermsAndOrders) {
  expect_shapes({
      {"empty", add({}), "0"},
      {"one term", add({x()}), "x"},
      {"zero dropped", add({x(), n(0)}), "x"},
      {"cancelling", add({x(), mul({n(-1), x()})}), "0"},
      {"number first", add({x(), mul({n(2), x()}), n(3)}), "Add[3, Mul[3, x]]"},
      {"sorted", add({y(), x(), pi()}), "Add[pi, x, y]"},
      {"like products", add({mul({x(), y()}), mul({n(2), y(), x()})}), "Mul[3, x, y]"},
      {"nested sums flattened", add({add({x(), n(1)}), add({y(), n(2)})}), "Add[3, x, y]"},
      {"zoo absorbs", add({zoo(), x(), n(1)}), "zoo"},
      {"two zoo", add({zoo(), zoo()}), "nan"},
      {"nan before zoo", add({nan(), zoo()}), "nan"},
  });
}

TEST(MakeMul, JoinsBasesAndFoldsNumbers) {
  const SymExpr sqrt_xy = pw(mul({x(), y()}), q(1, 2));
  expect_shapes({
      {"empty", mul({}), "1"},
      {"one factor", mul({x()}), "x"},
      {"numbers", mul({n(2), n(3)}), "6"},
      {"coefficient 1", mul({n(2), q(1, 2), x()}), "x"},
      {"zero", mul({n(0), x()}), "0"},
      {"zero times zoo", mul({n(0), zoo()}), "nan"},
      {"two times zoo", mul({n(2), zoo()}), "zoo"},
      {"nan", mul({x(), nan()}), "nan"},
      {"like bases", mul({x(), x()}), "Pow(x, 2)"},
      {"cancelling powers", mul({pw(x(), n(2)), pw(x(), n(-2))}), "1"},
      {"sorted", mul({y(), n(3), x()}), "Mul[3, x, y]"},
      {"exp joins exp", mul({fn(FuncKind::Exp, x()), fn(FuncKind::Exp, mul({n(-1), x()}))}), "1"},
      {"E joins exp", mul({e(), fn(FuncKind::Exp, x())}), "exp(Add[1, x])"},
      {"distributed over one sum", mul({n(2), add({x(), y()})}), "Add[Mul[2, x], Mul[2, y]]"},
      {"sum kept beside a symbol", mul({n(2), add({x(), y()}), z()}), "Mul[2, z, Add[x, y]]"},
      {"roots joined", mul({pw(n(2), q(1, 2)), pw(n(2), q(1, 2))}), "2"},
      // A power that re-raises into other bases appends them unjoined.
      {"re-raised factors", mul({x(), sqrt_xy, sqrt_xy}), "Mul[x, x, y]"},
      {"Abs squared", mul({x(), fn(FuncKind::Abs, x()), fn(FuncKind::Abs, x())}), "Mul[x, Pow(x, 2)]"},
      {"exponents summing to nan", mul({pw(x(), zoo()), pw(x(), zoo()), y()}), "Mul[y, nan]"},
  });
}

// Products that the constructors build keep to the runtime's integer limit: one past it
// is refused as nan marked oversized, and the mark stays on whatever is built from it.
TEST(NumberLimit, RefusedProductsAreMarkedAndTheMarkKept) {
  const std::uint64_t limit = py::max_integer_bits;
  const SymExpr widest = big(pytest::two_to(limit - 1));  // limit bits
  const SymExpr half = big(pytest::two_to(limit - 2));
  const SymExpr over = mul({widest, n(2)});
  struct Case {
    const char* label;
    SymExpr expr;
    bool oversized;
  };
  const Case cases[] = {
      {"product at the limit", mul({half, n(2)}), false},
      {"product past it", over, true},
      // limit / 2 and limit / 2 + 1 bits, all ones: a product of limit + 1 bits.
      {"product one bit past it from factors that may just fit",
       mul({big(mpz_class(pytest::two_to(limit / 2) - 1)), big(mpz_class(pytest::two_to(limit / 2 + 1) - 1))}), true},
      {"product by -1 of a number past it", mul({n(-1), add({widest, widest})}), true},
      {"kept by a sum", add({over, x()}), true},
      {"kept before zoo", add({over, zoo()}), true},
      {"kept before zero", mul({n(0), over}), true},
      {"kept by a power of it", pw(over, n(0)), true},
      {"kept by a power to it", pw(x(), over), true},
      {"kept by a function", fn(FuncKind::Sin, over), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expr.holds_oversized_number(), c.oversized) << c.label;
    if (!c.oversized) {
      EXPECT_TRUE(c.expr.is_number()) << c.label;
    }
  }
  EXPECT_FALSE(nan().holds_oversized_number());
}

// Sums and negations are exact past the limit, as the runtime's "+" and unary minus are;
// a factor 1 that the constructors meet is no product (the operator "*" of two numbers
// is bounded as the runtime's, see the symbolic values' tests).
TEST(NumberLimit, SumsAndNegationsAreExactPastIt) {
  const std::uint64_t limit = py::max_integer_bits;
  const SymExpr widest = big(pytest::two_to(limit - 1));
  const SymExpr past = big(pytest::two_to(limit));
  EXPECT_TRUE(sym::expr_eq(add({widest, widest}), past));
  EXPECT_TRUE(sym::expr_eq(add({past, widest, mul({n(-1), widest})}), past));
  EXPECT_TRUE(sym::expr_eq(minus(past), big(-pytest::two_to(limit))));
  EXPECT_TRUE(sym::expr_eq(minus(add({past, x()})), add({big(-pytest::two_to(limit)), minus(x())})));
  EXPECT_TRUE(sym::expr_eq(sym::sub2(past, past), n(0)));
  EXPECT_TRUE(sym::expr_eq(mul({n(1), past}), past));
  // Fractions whose denominators multiply past the limit: 1/a + 1/b is (a + b)/(a*b) for
  // a power of 3 and a power of 2, already in lowest terms.
  const mpz_class three_power = pytest::power(3, limit / 3 + 2), two_power = pytest::two_to(limit / 2 + 2);
  const SymExpr fractions = add({SymExpr::number(py::Rational::from_parts(1, three_power)),
                                 SymExpr::number(py::Rational::from_parts(1, two_power)), x()});
  ASSERT_TRUE(fractions.is(sym::ExprKind::Add));
  const SymExpr& number = fractions.as_add().terms->front();
  ASSERT_TRUE(number.is_number());
  EXPECT_TRUE(number.as_number().numerator() == three_power + two_power);
  EXPECT_TRUE(number.as_number().denominator() == three_power * two_power);
  // Exponents that sum past it.
  EXPECT_TRUE(sym::expr_eq(mul({pw(x(), widest), pw(x(), widest), y()}), mul({pw(x(), past), y()})));
}

TEST(SplitCoeff, SeparatesTheNumber) {
  struct Case {
    SymExpr term;
    const char* coefficient;
    const char* rest;
  };
  const Case cases[] = {
      {mul({n(3), x(), y()}), "3", "Mul[x, y]"},
      {mul({n(3), x()}), "3", "x"},
      {mul({x(), y()}), "1", "Mul[x, y]"},
      {n(5), "5", "1"},
      {q(-1, 2), "-1/2", "1"},
      {pw(x(), n(2)), "1", "Pow(x, 2)"},
  };
  for (const Case& c : cases) {
    auto [coefficient, rest] = sym::split_coeff(c.term);
    EXPECT_EQ(rational_text(coefficient), c.coefficient) << shape(c.term);
    EXPECT_EQ(shape(rest), c.rest) << shape(c.term);
  }
}

TEST(ScaleTerm, PlacesTheCoefficient) {
  auto scale = [](long c, SymExpr e) { return sym::scale_term(py::Rational::from_i64(c), std::move(e)); };
  expect_shapes({
      {"zero", scale(0, x()), "0"},
      {"times one", scale(4, n(1)), "4"},
      {"coefficient one", scale(1, mul({x(), y()})), "Mul[x, y]"},
      {"over a sum", scale(2, add({x(), y()})), "Add[Mul[2, x], Mul[2, y]]"},
      {"before a product", scale(-2, mul({x(), y()})), "Mul[-2, x, y]"},
      {"before one factor", scale(3, pi()), "Mul[3, pi]"},
  });
  EXPECT_EQ(shape(sym::mul2(x(), x())), "Pow(x, 2)");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
