#include <gtest/gtest.h>

#include "support/sym_shape.hpp"
#include "zelq/sym/poly.hpp"

namespace {

using namespace symtest;

const sym::Shared<std::string> gen_x(std::string("x"));

std::string coefficients_text(const pysym::Coefficients& coefficients) {
  std::string text = "[";
  for (std::size_t k = 0; k < coefficients.size(); ++k) text += (k ? ", " : "") + rational_text(coefficients[k]);
  return text + "]";
}

// The reading of an expression as a polynomial in x, as text.
std::string read_in_x(const SymExpr& expr) {
  std::variant<pysym::Poly, pysym::PolyRefusal> read = pysym::expr_to_poly(expr, gen_x);
  if (const pysym::Poly* poly = std::get_if<pysym::Poly>(&read)) return coefficients_text(poly->coefficients);
  return std::get<pysym::PolyRefusal>(read) == pysym::PolyRefusal::NotPolynomial ? "not a polynomial" : "irrational";
}

pysym::Poly poly_of(std::vector<long> coefficients) {
  pysym::Coefficients rationals;
  for (long c : coefficients) rationals.push_back(py::Rational::from_i64(c));
  return pysym::poly_from_coeffs(std::move(rationals), gen_x);
}

TEST(Poly, ReadingExpressionsInAGenerator) {
  struct Case {
    SymExpr expr;
    const char* expected;
  };
  const Case cases[] = {
      {add({pw(x(), n(2)), mul({n(2), x()}), n(1)}), "[1, 2, 1]"},
      {sym::div(x(), n(2)), "[0, 1/2]"},
      {n(5), "[5]"},
      {n(0), "[]"},
      {pw(add({x(), n(1)}), n(3)), "[1, 3, 3, 1]"},
      // An unexpanded product whose middle coefficient cancels keeps the 0 entry.
      {mul({add({x(), n(1)}), add({x(), n(-1)})}), "[-1, 0, 1]"},
      {pw(x(), n(-1)), "not a polynomial"},
      {pw(x(), q(1, 2)), "not a polynomial"},
      {pw(x(), y()), "not a polynomial"},
      {fn(sym::FuncKind::Sin, x()), "not a polynomial"},
      {pw(x(), n(513)), "not a polynomial"},
      {add({mul({y(), x()}), n(1)}), "irrational"},
      {fn(sym::FuncKind::Sin, y()), "irrational"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_in_x(c.expr), c.expected) << shape(c.expr);

  std::variant<pysym::Poly, pysym::PolyRefusal> high = pysym::expr_to_poly(pw(x(), n(512)), gen_x);
  ASSERT_TRUE(std::holds_alternative<pysym::Poly>(high));
  EXPECT_EQ(std::get<pysym::Poly>(high).coefficients.size(), 513u);

  // Coefficient expressions of a*x + 1 in x: [1, y].
  std::optional<pysym::CoefficientExprs> exprs = pysym::poly_coeff_exprs(add({mul({y(), x()}), n(1)}), "x");
  ASSERT_TRUE(exprs);
  ASSERT_EQ(exprs->size(), 2u);
  EXPECT_EQ(shape((*exprs)[1]), "y");
}

TEST(Poly, Arithmetic) {
  const pysym::Poly p = poly_of({1, 1});  // x + 1
  EXPECT_EQ(coefficients_text(pysym::poly_add(p, poly_of({-1, -1}).coefficients).coefficients), "[]");
  EXPECT_EQ(coefficients_text(pysym::poly_add(p, poly_of({0, 0, 3}).coefficients).coefficients), "[1, 1, 3]");
  EXPECT_EQ(coefficients_text(pysym::poly_neg(p).coefficients), "[-1, -1]");
  EXPECT_EQ(coefficients_text(pysym::poly_mul(p, poly_of({-1, 1}).coefficients).coefficients), "[-1, 0, 1]");
  EXPECT_EQ(coefficients_text(pysym::poly_mul(p, {}).coefficients), "[]");
  EXPECT_EQ(coefficients_text(pysym::poly_pow(p, 0).coefficients), "[1]");
  EXPECT_EQ(coefficients_text(pysym::poly_pow(p, 4).coefficients), "[1, 4, 6, 4, 1]");
  EXPECT_EQ(coefficients_text(pysym::poly_diff(poly_of({1, 2, 3})).coefficients), "[2, 6]");
  EXPECT_EQ(coefficients_text(pysym::poly_diff(poly_of({7})).coefficients), "[]");
  EXPECT_EQ(coefficients_text(pysym::poly_monic(poly_of({4, 2})).coefficients), "[2, 1]");
  EXPECT_EQ(coefficients_text(pysym::poly_monic(poly_of({})).coefficients), "[]");
  EXPECT_EQ(coefficients_text(pysym::poly_monic(poly_of({1, 3})).coefficients), "[1/3, 1]");
  EXPECT_EQ(rational_text(pysym::poly_eval_rational(poly_of({1, 0, 1}).coefficients, py::Rational::from_parts(1, 2))),
            "5/4");
  EXPECT_EQ(rational_text(pysym::poly_eval_rational({}, py::Rational::from_i64(3))), "0");
}

TEST(Poly, ItsExpressionAndText) {
  EXPECT_EQ(pysym::poly_text(poly_of({1, 0, 3})), "3*x**2 + 1");
  EXPECT_EQ(pysym::poly_text(poly_of({})), "0");
  // An irrational polynomial is its coefficient expressions, and negates them.
  pysym::Poly irrational{{}, gen_x, sym::Shared<pysym::CoefficientExprs>(pysym::CoefficientExprs{n(1), y()})};
  EXPECT_EQ(pysym::poly_text(irrational), "x*y + 1");
  EXPECT_EQ(pysym::poly_text(pysym::poly_neg(irrational)), "-x*y - 1");
}

}  // namespace
