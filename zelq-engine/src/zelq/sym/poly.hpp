#pragma once
// Polynomials in one generator with exact rational coefficients: the payload of Poly
// values.
//
//   Poly                     dense coefficients (constant first), generator, and the
//                            coefficient expressions of a polynomial that is not rational
//   poly_add ... poly_monic  arithmetic, derivative and monic form (never irrational)
//   poly_eval_rational       the exact value at a rational point
//   has_symbol               whether a symbol occurs in an expression
//   poly_coeff_exprs         an expression read as coefficient expressions in a generator
//   expr_to_poly             an expression read as a rational polynomial, or why not
//   poly_to_expr, poly_text  the polynomial as an expression and as text
//
// The work is bounded. A product of two coefficient lists (in arithmetic, and in reading a
// product or power) is refused before it is formed when it would pair more non-zero
// coefficients, or give a longer list, than max_terms. A power, in arithmetic and in reading
// alike, is refused ahead when its list would be longer than max_terms, and at the step whose
// pairs and filled entries would bring its steps past power_products_per_term times max_terms
// in all. A reading is also refused at the product that makes, or at its end when it has,
// coefficient expressions of more than coefficient_nodes_per_term times max_terms nodes
// counted as trees (shared parts once per occurrence, as their text writes them): products
// share their parts, so that a few steps of work can make coefficients whose text no memory
// holds. The numbers are summed exactly, as the runtime's "+" sums them, and their products
// keep to the runtime's integer limit, as its "*" does: a product whose coefficient products
// pass it is refused, a derivative or monic form with a coefficient past it once formed, an
// exact value at a point at the step that passes it, and a reading in which the symbolic
// constructors refused such a number (OversizedNumber).
//
// A polynomial whose coefficients are not all rational keeps them only as expressions;
// such a value is what that list says: it prints, converts, negates and compares by it,
// and the arithmetic, which is rational, refuses it (the operators then work on its
// expression).

#include <cstddef>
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

// Why a polynomial was not formed: the expression is not one, a coefficient is not
// rational (reading only), the work would pass its bound, or a coefficient the
// runtime's integer limit.
enum class PolyRefusal { NotPolynomial, IrrationalCoefficient, TooLarge, OversizedNumber };
using PolyOutcome = std::variant<Poly, PolyRefusal>;

// The products that one power may form, as a multiple of max_terms.
inline constexpr std::uint64_t power_products_per_term = 8;

// The nodes, counted as trees, that the coefficient expressions of a reading may hold, as
// a multiple of max_terms: at the engine's 50,000 about 3.2 million, whose text of some
// 7 MB is written in a fraction of a second, so that only readings whose text no memory
// could hold are refused ((x + y + 1)**18 in x reads, (x + y + 1)**20 does not).
inline constexpr std::uint64_t coefficient_nodes_per_term = 64;

// Trailing zeros dropped; no symbolic list.
Poly poly_from_coeffs(Coefficients coefficients, sym::Shared<std::string> generator);

// a + b and a * b in a's generator; -p and p**n in p's.
Poly poly_add(const Poly& a, const Coefficients& b);
Poly poly_neg(const Poly& p);
PolyOutcome poly_mul(const Poly& a, const Coefficients& b, std::size_t max_terms);
// Repeated multiplication; callers keep n at most 512.
PolyOutcome poly_pow(const Poly& p, std::uint32_t n, std::size_t max_terms);
PolyOutcome poly_diff(const Poly& p);
// Every coefficient times 1 / the leading one; the zero polynomial is returned as it is.
PolyOutcome poly_monic(const Poly& p);

// Horner's rule from the highest coefficient; 0 for no coefficients. None when a product
// on the way would pass the integer limit, which is told before it is formed.
std::optional<py::Rational> poly_eval_rational(const Coefficients& coefficients, const py::Rational& x);

// Whether a Symbol with exactly this name occurs in the expression.
bool has_symbol(const sym::SymExpr& expr, std::string_view name);

// The dense coefficient expressions of the expression in the generator (entry k that of
// generator**k, never empty), or NotPolynomial when it is not a polynomial in it: a
// negative, fractional, symbolic or larger than 512 power of a part holding the
// generator, or a function of it. Expressions nested deeper than sym::max_depth are not
// read. TooLarge as for the arithmetic, and for coefficients of more than
// coefficient_nodes_per_term times max_terms nodes as trees; OversizedNumber as for the arithmetic.
std::variant<CoefficientExprs, PolyRefusal> poly_coeff_exprs(const sym::SymExpr& expr, std::string_view generator,
                                                             std::size_t max_terms);

PolyOutcome expr_to_poly(const sym::SymExpr& expr, const sym::Shared<std::string>& generator, std::size_t max_terms);

// The sum of c_k * generator**k over the non-zero coefficients (the symbolic ones when
// the polynomial has them); 0 for none.
sym::SymExpr poly_to_expr(const Poly& poly);

// The text of the polynomial as an expression ("3*x**2 + 1", "0").
std::string poly_text(const Poly& poly);

}  // namespace pysym
