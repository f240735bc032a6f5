#pragma once
// Integer powers of sums of monomials multiplied out.
//
// (t1 + ... + tm)**n is the sum, over every way of writing n = k1 + ... + km, of
// n!/(k1! ... km!) * t1**k1 * ... * tm**km. Multiplying by the sum n times forms the same
// products a factor at a time and sorts every partial sum again; here each product is
// formed once, equal monomials are collected in a hash map, and the terms are sorted once.
// When so many products coincide that there are more of them than the result may have
// nodes, the power is instead formed step by step in the same form, each partial
// product collected before the next.
//
// It serves sums whose terms are monomials: a rational coefficient times powers, with
// rational exponents, of bases that multiply only by adding exponents (symbols, pi, the
// functions other than exp and Abs). Any product of such terms is then, in canonical
// form, fixed by the product of the coefficients and the total exponent of each base, so
// the result is term for term the one that repeated multiplication gives. Other sums (a
// root of a number, a power of a sum, exp, Abs, a symbolic exponent) are left to
// repeated multiplication, whose canonical products can merge in other ways.

#include <cstddef>
#include <variant>

#include "zelq/sym/expr.hpp"

namespace sym {

enum class MultinomialRefusal {
  Unfit,     // not a sum of monomials: the caller multiplies repeatedly
  TooLarge,  // the result, or a partial product, would be a tree of more than max_nodes nodes
};

// sum**n multiplied out, for an Add `sum` and n from 1 to 64, within max_nodes nodes.
std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes);

}  // namespace sym
