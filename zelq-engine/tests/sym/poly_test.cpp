#include <gtest/gtest.h>

#include "support/sym_shape.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/sym/poly.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;

const sym::Shared<std::string> gen_x(std::string("x"));

// The bound of polynomial work in these tests, unless a test sets its own.
constexpr std::size_t ample = 1000000;

std::string coefficients_text(const pysym::Coefficients& coefficients) {
  std::string text = "[";
  for (std::size_t k = 0; k < coefficients.size(); ++k) text += (k ? ", " : "") + rational_text(coefficients[k]);
  return text + "]";
}

// A polynomial's coefficients as text, or the reason it was refused.
std::string poly_text(const pysym::PolyOutcome& outcome) {
  if (const pysym::Poly* poly = std::get_if<pysym::Poly>(&outcome)) return coefficients_text(poly->coefficients);
  switch (std::get<pysym::PolyRefusal>(outcome)) {
    case pysym::PolyRefusal::NotPolynomial: return "not a polynomial";
    case pysym::PolyRefusal::IrrationalCoefficient: return "irrational";
    case pysym::PolyRefusal::TooLarge: return "too large";
    case pysym::PolyRefusal::OversizedNumber: return "oversized number";
  }
  return "?";
}

// The reading of an expression as a polynomial in x, as text.
std::string read_in_x(const SymExpr& expr, std::size_t max_terms = ample) {
  return poly_text(pysym::expr_to_poly(expr, gen_x, max_terms));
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

  pysym::PolyOutcome high = pysym::expr_to_poly(pw(x(), n(512)), gen_x, ample);
  ASSERT_TRUE(std::holds_alternative<pysym::Poly>(high));
  EXPECT_EQ(std::get<pysym::Poly>(high).coefficients.size(), 513u);

  // Coefficient expressions of a*x + 1 in x: [1, y].
  auto exprs = pysym::poly_coeff_exprs(add({mul({y(), x()}), n(1)}), "x", ample);
  ASSERT_TRUE(std::holds_alternative<pysym::CoefficientExprs>(exprs));
  ASSERT_EQ(std::get<pysym::CoefficientExprs>(exprs).size(), 2u);
  EXPECT_EQ(shape(std::get<pysym::CoefficientExprs>(exprs)[1]), "y");
}

TEST(Poly, Arithmetic) {
  const pysym::Poly p = poly_of({1, 1});  // x + 1
  auto value_at = [](const pysym::Poly& q, const py::Rational& point) {
    std::optional<py::Rational> value = pysym::poly_eval_rational(q.coefficients, point);
    return value ? rational_text(*value) : "oversized number";
  };
  EXPECT_EQ(coefficients_text(pysym::poly_add(p, poly_of({-1, -1}).coefficients).coefficients), "[]");
  EXPECT_EQ(coefficients_text(pysym::poly_add(p, poly_of({0, 0, 3}).coefficients).coefficients), "[1, 1, 3]");
  EXPECT_EQ(coefficients_text(pysym::poly_neg(p).coefficients), "[-1, -1]");
  EXPECT_EQ(poly_text(pysym::poly_mul(p, poly_of({-1, 1}).coefficients, ample)), "[-1, 0, 1]");
  EXPECT_EQ(poly_text(pysym::poly_mul(p, {}, ample)), "[]");
  EXPECT_EQ(poly_text(pysym::poly_pow(p, 0, ample)), "[1]");
  EXPECT_EQ(poly_text(pysym::poly_pow(p, 4, ample)), "[1, 4, 6, 4, 1]");
  EXPECT_EQ(poly_text(pysym::poly_diff(poly_of({1, 2, 3}))), "[2, 6]");
  EXPECT_EQ(poly_text(pysym::poly_diff(poly_of({7}))), "[]");
  EXPECT_EQ(poly_text(pysym::poly_monic(poly_of({4, 2}))), "[2, 1]");
  EXPECT_EQ(poly_text(pysym::poly_monic(poly_of({}))), "[]");
  EXPECT_EQ(poly_text(pysym::poly_monic(poly_of({1, 3}))), "[1/3, 1]");
  EXPECT_EQ(value_at(poly_of({1, 0, 1}), py::Rational::from_parts(1, 2)), "5/4");
  EXPECT_EQ(value_at(poly_of({}), py::Rational::from_i64(3)), "0");
}

// Products of coefficient lists pair only non-zero entries and are refused before they
// are formed past the bound; a power also for its products in all. Coefficients keep to
// the runtime's integer limit.
TEST(Poly, WorkAndCoefficientsAreBounded) {
  const pysym::Poly sparse = poly_of({1, 0, 0, 0, 0, 0, 0, 0, 0, 1});  // x**9 + 1: 2 non-zero of 10
  const pysym::Poly dense = poly_of({1, 1, 1, 1});                      // 4 non-zero
  EXPECT_EQ(poly_text(pysym::poly_mul(sparse, sparse.coefficients, 19)),
            "[1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1]");
  EXPECT_EQ(poly_text(pysym::poly_mul(sparse, sparse.coefficients, 18)), "too large");  // 19 entries
  EXPECT_EQ(poly_text(pysym::poly_mul(dense, dense.coefficients, 15)), "too large");    // 16 pairs
  EXPECT_EQ(poly_text(pysym::poly_pow(dense, 3, 28)), "[1, 3, 6, 10, 12, 12, 10, 6, 3, 1]");
  EXPECT_EQ(poly_text(pysym::poly_pow(dense, 3, 27)), "too large");  // its last step pairs 7 with 4
  // The steps of (x + 1)**20 pair 2 + 4 + ... + 40 = 420 entries and fill lists of
  // 2 + 3 + ... + 21 = 230: 650 in all, within 8 * 82, not 8 * 81.
  static_assert(pysym::power_products_per_term == 8);
  const pysym::PolyOutcome twentieth = pysym::poly_pow(poly_of({1, 1}), 20, 82);
  ASSERT_TRUE(std::holds_alternative<pysym::Poly>(twentieth));
  EXPECT_EQ(rational_text(std::get<pysym::Poly>(twentieth).coefficients[10]), "184756");
  EXPECT_EQ(poly_text(pysym::poly_pow(poly_of({1, 1}), 20, 81)), "too large");
  EXPECT_EQ(poly_text(pysym::poly_pow(sparse, 3, 27)), "too large");  // 28 entries
  EXPECT_EQ(read_in_x(pw(add({x(), n(1)}), n(3)), 6), "[1, 3, 3, 1]");
  EXPECT_EQ(read_in_x(pw(add({x(), n(1)}), n(4)), 6), "too large");  // 4 entries paired with 2
  // (x + y + 1)**8 in x: its steps pair 2 + 4 + ... + 16 entries and fill 2 + 3 + ... + 9,
  // 116 in all, within 8 * 15, but its coefficients hold 1184 nodes as trees, within
  // 64 * 19, not 64 * 18.
  static_assert(pysym::coefficient_nodes_per_term == 64);
  const SymExpr eighth = pw(add({x(), y(), n(1)}), n(8));
  EXPECT_EQ(read_in_x(eighth, 19), "irrational");
  EXPECT_EQ(read_in_x(eighth, 18), "too large");

  const py::Rational widest = py::Rational::from_integer(pytest::two_to(py::max_integer_bits - 1));
  const pysym::Poly wide = pysym::poly_from_coeffs({py::Rational::from_i64(1), widest}, gen_x);
  EXPECT_EQ(poly_text(pysym::poly_mul(wide, poly_of({2}).coefficients, ample)), "oversized number");
  EXPECT_EQ(poly_text(pysym::poly_diff(pysym::poly_from_coeffs({py::Rational(), py::Rational(), widest}, gen_x))),
            "oversized number");
  EXPECT_FALSE(pysym::poly_eval_rational(wide.coefficients, py::Rational::from_i64(3)).has_value());
  EXPECT_EQ(read_in_x(mul({SymExpr::number(widest), pw(add({x(), n(1)}), n(2))})), "oversized number");
  // Sums are exact past the limit, as the runtime's are: only a product past it is refused.
  const py::Rational past = py::Rational::from_integer(pytest::two_to(py::max_integer_bits));
  EXPECT_TRUE(pysym::poly_add(wide, wide.coefficients).coefficients.back() == past);
  const pysym::PolyOutcome spread =
      pysym::poly_mul(pysym::poly_from_coeffs({widest, widest}, gen_x), poly_of({1, 1}).coefficients, ample);
  ASSERT_TRUE(std::holds_alternative<pysym::Poly>(spread));
  EXPECT_TRUE(std::get<pysym::Poly>(spread).coefficients[1] == past);
  EXPECT_TRUE(pysym::poly_eval_rational({widest, widest}, py::Rational::from_i64(1)) == past);
}

TEST(Poly, ItsExpressionAndText) {
  EXPECT_EQ(pysym::poly_text(poly_of({1, 0, 3})), "3*x**2 + 1");
  EXPECT_EQ(pysym::poly_text(poly_of({})), "0");
  // An irrational polynomial is its coefficient expressions, and negates them.
  pysym::Poly irrational{{}, gen_x, sym::Shared<pysym::CoefficientExprs>(pysym::CoefficientExprs{n(1), y()})};
  EXPECT_EQ(pysym::poly_text(irrational), "x*y + 1");
  EXPECT_EQ(pysym::poly_text(pysym::poly_neg(irrational)), "-x*y - 1");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
