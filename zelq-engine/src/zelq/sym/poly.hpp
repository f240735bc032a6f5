#pragma once
// Polynomials in one generator with exact rational coefficients: the payload of Poly
// values.
//
//   Poly                     dense coefficients (constant first), generator, and the
//                            coefficient expressions of a polynomial that is not rational
//   poly_add ... poly_monic  arithmetic, derivative and monic form (never irrational)
//   poly_eval_rational       the exact value at a rational point
//   poly_coeff_exprs         an expression read as coefficient expressions in a generator
//   expr_to_poly             an expression read as a rational polynomial, or why not
//   poly_to_expr, poly_text  the polynomial as an expression and as text
//
// A polynomial whose coefficients are not all rational keeps them only as expressions;
// such a value is what that list says: it prints, converts, negates and compares by it,
// and the arithmetic, which is rational, refuses it (the operators then work on its
// expression).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"

namespace pysym {

using Coefficients = std::vector<py::Rational>;
using CoefficientExprs = std::vector<sym::SymExpr>;

// coefficients[k] is the coefficient of generator**k; the last one is never zero (the
// zero polynomial has none). The symbolic coefficient list is present only for a
// polynomial whose coefficients are not all rational; then the rational list is empty
// and the symbolic one has no trailing number 0.
struct Poly {
  Coefficients coefficients;
  sym::Shared<std::string> generator;
  std::optional<sym::Shared<CoefficientExprs>> symbolic_coefficients;

  bool is_irrational() const { return symbolic_coefficients.has_value(); }
};

// Trailing zeros dropped; no symbolic list.
Poly poly_from_coeffs(Coefficients coefficients, sym::Shared<std::string> generator);

// a + b and a * b in a's generator; -p and p**n in p's.
Poly poly_add(const Poly& a, const Coefficients& b);
Poly poly_neg(const Poly& p);
Poly poly_mul(const Poly& a, const Coefficients& b);
// Repeated multiplication; callers keep n at most 512.
Poly poly_pow(const Poly& p, std::uint32_t n);
Poly poly_diff(const Poly& p);
// Every coefficient times 1 / the leading one; the zero polynomial is returned as it is.
Poly poly_monic(const Poly& p);

// Horner's rule from the highest coefficient; 0 for no coefficients.
py::Rational poly_eval_rational(const Coefficients& coefficients, const py::Rational& x);

// Whether a Symbol with exactly this name occurs in the expression.
bool has_symbol(const sym::SymExpr& expr, std::string_view name);

// The dense coefficient expressions of the expression in the generator (entry k that of
// generator**k, never empty), or none when it is not a polynomial in it: a negative,
// fractional, symbolic or larger than 512 power of a part holding the generator, or a
// function of it. Expressions nested deeper than sym::max_depth are not read.
std::optional<CoefficientExprs> poly_coeff_exprs(const sym::SymExpr& expr, std::string_view generator);

// The product of two coefficient-expression lists.
CoefficientExprs coeff_list_mul(const CoefficientExprs& a, const CoefficientExprs& b);

enum class PolyRefusal { NotPolynomial, IrrationalCoefficient };

std::variant<Poly, PolyRefusal> expr_to_poly(const sym::SymExpr& expr, const sym::Shared<std::string>& generator);

// The sum of c_k * generator**k over the non-zero coefficients (the symbolic ones when
// the polynomial has them); 0 for none.
sym::SymExpr poly_to_expr(const Poly& poly);

// The text of the polynomial as an expression ("3*x**2 + 1", "0").
std::string poly_text(const Poly& poly);

}  // namespace pysym
