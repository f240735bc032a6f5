#pragma once
// Canonical sums and products: the only makers of Add and Mul nodes.
//
//   make_add, make_mul   a list of operands -> the canonical sum / product
//   make_neg             -x, the canonical product negated
//   mul2                 the product of two expressions
//   split_coeff          a term -> (rational coefficient, rest)
//   scale_term           coefficient times expression, distributed over a sum
//
// A sum holds at most one number, first; its other terms have distinct rests and are in
// ascending expression order. A product holds at most one number (never 1), first; its
// other factors are in ascending order, with like bases joined into one power. zoo and
// nan absorb as complex infinity and undefined values do: zoo + zoo and 0 * zoo are nan.
//
// Numbers are summed and negated as exactly as the runtime's "+", "-" and unary minus do
// it, whatever their size; the numbers of a product are refused where the runtime's "*"
// refuses them, past its integer limit (SymExpr::oversized_number()).

#include <gmpxx.h>

#include <utility>
#include <vector>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"

namespace sym {

SymExpr make_add(std::vector<SymExpr> terms);
SymExpr make_mul(std::vector<SymExpr> factors);
// The product -1 * x, but with its sign taken as a negation, never a factor: the number
// of x, or of each term of a sum, changes its sign and never its size, so no negation is
// refused for size.
SymExpr make_neg(SymExpr x);
SymExpr mul2(SymExpr a, SymExpr b);

// A number n gives (n, 1); a product whose first factor is a number c gives c and the
// other factors (the one factor itself when there is only one); anything else (1, term).
std::pair<py::Rational, SymExpr> split_coeff(const SymExpr& term);

// The constructors' arithmetic on numbers: sum += term and product *= factor, computed in
// place. A sum is exact whatever its size, as the runtime's "+" is (it grows by a bit at
// most, so no sum of bounded work can grow large). A product is false, with the operand
// unchanged or past the limit, when it would pass the integer limit (a product of whole
// numbers is bounded as the runtime's "*" bounds it); a factor 1 leaves the other as it
// is, unchecked, since the coefficients that the constructors multiply by 1 are no
// product that anyone wrote. Terms collected outside the constructors are added and
// multiplied by these rules too, so that the same numbers are refused.
void add_number(mpz_class& sum, const mpz_class& term);
bool multiply_number(mpz_class& product, const mpz_class& factor);
// The same for fractions; two whole ones take the two rules above.
void add_number(py::Rational& sum, const py::Rational& term);
bool multiply_number(py::Rational& product, const py::Rational& factor);
// product *= factor as the runtime's "*" bounds it: false when the product passes the
// integer limit, whatever the factors (P * 1 is refused where P is past the limit): the
// rule of the numbers that a product's factors hold.
bool multiply_within_limit(py::Rational& product, const py::Rational& factor);

// Whether a number keeps to the runtime's integer limit, numerator and denominator: the
// products that the symbolic operations build do. An exact power keeps to the runtime's
// limits of exact powers instead (pow.hpp), as the runtime's "**" does, and so may pass
// it, as may the sums and negations of such powers.
bool within_integer_limit(const py::Rational& r);

// c * e for a rest e as split_coeff gives it (no numeric factor of its own): 0 when c is
// 0, the number c when e is 1, e when c is 1, the distributed sum when e is a sum, else
// the product with c as first factor.
SymExpr scale_term(py::Rational c, SymExpr e);

}  // namespace sym
