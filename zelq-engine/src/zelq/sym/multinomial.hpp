#pragma once
// Integer powers of sums of monomials multiplied out.
//
// (t1 + ... + tm)**n is the sum, over every way of writing n = k1 + ... + km, of
// n!/(k1! ... km!) * t1**k1 * ... * tm**km. Multiplying by the sum n times forms the same
// products a factor at a time and sorts every partial sum again; here each product is
// formed once, by make_mul, and make_add collects them.
//
// It serves sums whose terms are monomials: a rational coefficient times powers, with
// rational exponents, of bases that multiply only by adding exponents (symbols, pi, the
// functions other than exp and Abs), and E and exp(a) with no logarithm in a, as powers
// of E. The canonical product of such terms is fixed by the product of their
// coefficients and the total exponent of each base, however it is grouped, so the
// result is term for term the one that repeated multiplication gives. Other sums (a
// root of a number, a power of a sum, Abs, a symbolic exponent, exp of a logarithm) are
// left to repeated multiplication, whose canonical products can merge in other ways.
//
// With more products than the result may have nodes, the power is not formed here: when
// no two products coincide, each is a term of the result, which is then refused; when
// they coincide, repeated multiplication merges them step by step, and the steps are
// first run on the exponents alone to refuse a power that would surely grow too large.

#include <cstddef>
#include <variant>

#include "zelq/sym/expr.hpp"

namespace sym {

enum class MultinomialRefusal {
  Repeat,    // the caller multiplies repeatedly: not a sum of monomials, or too many products
  TooLarge,  // the result, or a partial product on the way, would pass max_nodes nodes
};

// sum**n multiplied out, for an Add `sum` and n from 1 to 64, within max_nodes nodes.
std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes);

}  // namespace sym
