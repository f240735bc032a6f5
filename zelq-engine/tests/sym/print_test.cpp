/*
 * Checks the text that expr_to_string gives for atoms, functions, sums, products with
 * denominators, powers and long integers. Also checks poly_text for rational and symbolic
 * coefficients, and the elision of parts deeper than sym::max_depth. Each table of cases is
 * checked in turn, and a failure shows the expression's shape.
 */
#include <gtest/gtest.h>

#include "support/sym_shape.hpp"
#include "support/test_values.hpp"
#include "zelq/sym/pysym.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using sym::FuncKind;

struct PrintCase {
  SymExpr expr;
  const char* text;
};

// The shape printed on failure shows the canonical structure behind a wrong text.
void expect_printed(const std::vector<PrintCase>& cases) {
  for (const PrintCase& c : cases) EXPECT_EQ(sym::expr_to_string(c.expr), c.text) << shape(c.expr);
}

// An exponent of -1 prints as a denominator, as in "1/x".
SymExpr inverse(SymExpr a) { return pw(std::move(a), n(-1)); }

TEST(ExprToString, AtomsAndFunctions) {
  expect_printed({
      {n(5), "5"},
      {n(-7), "-7"},
      {q(3, 4), "3/4"},
      {q(-1, 2), "-1/2"},
      {pi(), "pi"},
      {e(), "E"},
      {zoo(), "zoo"},
      {nan(), "nan"},
      {x(), "x"},
      {fn(FuncKind::Sin, x()), "sin(x)"},
      {fn(FuncKind::Abs, add({x(), n(1)})), "Abs(x + 1)"},
      {fn(FuncKind::Exp, mul({n(2), x()})), "exp(2*x)"},
      {fn(FuncKind::Sin, mul({q(1, 5), pi()})), "sin(pi/5)"},
  });
}

// A negative term's sign becomes the separator, as in "x - 1", and only a leading one keeps "-".
// Lower degrees follow: sqrt(x) after x, and 1/x, of degree -1, after the number.
TEST(ExprToString, SumsHighestDegreeFirstNumberLast) {
  expect_printed({
      {add({n(1), mul({n(2), x()}), pw(x(), n(2))}), "x**2 + 2*x + 1"},
      {add({n(-1), x()}), "x - 1"},
      {add({n(1), minus(x())}), "-x + 1"},
      {add({x(), minus(y())}), "x - y"},
      {add({minus(x()), minus(y())}), "-x - y"},
      {add({x(), q(-1, 2)}), "x - 1/2"},
      {add({n(3), pi()}), "pi + 3"},
      {add({n(2), pi(), e()}), "pi + E + 2"},
      {add({n(1), fn(FuncKind::Sin, x())}), "sin(x) + 1"},
      {add({n(1), inverse(x())}), "1 + 1/x"},
      {add({pw(x(), q(1, 2)), x()}), "x + sqrt(x)"},
      // Degree 3 before degree 2; inside the product, factors keep the canonical order.
      {add({mul({pw(x(), n(2)), y()}), pw(x(), n(2))}), "y*x**2 + x**2"},
  });
}

// A fractional coefficient keeps its numerator in front and sends its denominator below. Factors
// with negative exponents share one denominator, which is put in parentheses when it has more than
// one factor: 1/2 with x**-1 gives "1/(2*x)".
TEST(ExprToString, ProductsWithDenominators) {
  expect_printed({
      {mul({n(2), x()}), "2*x"},
      {minus(x()), "-x"},
      {mul({n(-2), x(), y()}), "-2*x*y"},
      {mul({q(3, 4), x()}), "3*x/4"},
      {mul({q(1, 2), pi()}), "pi/2"},
      {mul({q(-1, 4), pi()}), "-pi/4"},
      {sym::sqrt(n(2)) /* 2**(1/2) */, "sqrt(2)"},
      {mul({q(1, 2), sym::sqrt(n(2))}), "sqrt(2)/2"},
      {mul({n(2), sym::sqrt(n(3))}), "2*sqrt(3)"},
      {mul({x(), inverse(y())}), "x/y"},
      {mul({x(), pw(y(), n(-2))}), "x/y**2"},
      {mul({x(), inverse(y()), inverse(z())}), "x/(y*z)"},
      {mul({q(1, 2), inverse(x())}), "1/(2*x)"},
      {minus(inverse(x())), "-1/x"},
      {mul({n(3), inverse(x())}), "3/x"},
      {sym::mul2(x(), add({x(), n(1)})), "x*(x + 1)"},
      {mul({x(), inverse(add({y(), n(1)}))}), "x/(y + 1)"},
      {mul({y(), pw(x(), q(-1, 2))}), "y/sqrt(x)"},
      {pw(q(3, 2), q(1, 2)), "sqrt(3)/sqrt(2)"},
  });
}

// Exponents 1/2, -1 and -1/2 print as sqrt, 1/... and 1/sqrt. Other negative exponents, and
// compound bases or exponents, go in parentheses, even a function exponent, though a function base
// does not.
TEST(ExprToString, Powers) {
  expect_printed({
      {pw(x(), n(2)), "x**2"},
      {pw(x(), q(1, 2)), "sqrt(x)"},
      {pw(add({x(), n(1)}), q(1, 2)), "sqrt(x + 1)"},
      {inverse(x()), "1/x"},
      {inverse(add({x(), n(1)})), "1/(x + 1)"},
      {pw(x(), q(-1, 2)), "1/sqrt(x)"},
      {pw(q(1, 2), q(1, 2)), "1/sqrt(2)"},
      {pw(x(), q(3, 2)), "x**(3/2)"},
      {pw(x(), n(-2)), "x**(-2)"},
      {pw(add({x(), n(1)}), n(-2)), "(x + 1)**(-2)"},
      {pw(mul({n(2), x()}), y()), "(2*x)**y"},
      {pw(pw(x(), n(2)), y()), "(x**2)**y"},
      {pw(n(2), x()), "2**x"},
      {pw(q(1, 2), x()), "(1/2)**x"},
      {pw(n(-2), x()), "(-2)**x"},
      {pw(x(), pi()), "x**pi"},
      {pw(x(), add({y(), n(1)})), "x**(y + 1)"},
      {pw(x(), mul({n(2), y()})), "x**(2*y)"},
      {pw(x(), fn(FuncKind::Sin, y())), "x**(sin(y))"},
      {pw(fn(FuncKind::Sin, x()), n(2)), "sin(x)**2"},
  });
}

TEST(ExprToString, LongIntegersAndPolynomials) {
  // All 5001 digits are printed, with no shortening of long integers.
  const std::string digits = sym::expr_to_string(big(pytest::ten_to(5000)));
  EXPECT_EQ(digits, "1" + std::string(5000, '0'));

  auto poly = [](std::vector<py::Rational> coefficients) {
    // std::nullopt leaves no symbolic coefficients, so the text comes from the rational list.
    return pysym::Poly{std::move(coefficients), sym::Shared<std::string>("x"), std::nullopt};
  };
  const py::Rational zero, one = py::Rational::from_i64(1), three = py::Rational::from_i64(3);
  EXPECT_EQ(pysym::poly_text(poly({one, zero, three})), "3*x**2 + 1");
  EXPECT_EQ(pysym::poly_text(poly({})), "0");
  EXPECT_EQ(pysym::poly_text(poly({py::Rational::from_parts(-1, 2)})), "-1/2");
  pysym::Poly symbolic = poly({});
  // Once symbolic coefficients are set, they give the text even though the rational list is empty.
  symbolic.symbolic_coefficients = sym::Shared<std::vector<SymExpr>>({n(1), sy("a")});
  EXPECT_EQ(pysym::poly_text(symbolic), "a*x + 1");
}

TEST(ExprToString, DeepPartsAreElided) {
  SymExpr tower = x();
  // Ten levels past max_depth, so the innermost x falls in the elided part and "(...)" stands in
  // its place.
  for (std::uint32_t i = 0; i < sym::max_depth + 10; ++i) tower = fn(FuncKind::Sin, std::move(tower));
  const std::string text = sym::expr_to_string(tower);
  EXPECT_TRUE(text.starts_with("sin(sin(")) << text.substr(0, 20);
  EXPECT_TRUE(text.find("(...)") != std::string::npos);
  EXPECT_EQ(text.find('x'), std::string::npos);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
