#pragma once
// Integer powers of sums of monomials multiplied out.
//
// (t1 + ... + tm)**n is the sum, over every way of writing n = k1 + ... + km, of
// n!/(k1! ... km!) * t1**k1 * ... * tm**km. When there are no more such products than
// the result may have nodes, each is formed once, on the terms' exponents and
// coefficients (zelq/sym/monomials.hpp), and collected with the products like it. With
// more of them, the power is formed as repeated multiplication forms it, the sum times
// itself n times over, again on the exponents, each step refused before it is taken when
// it would pair more products than the bound, and after, when its terms would surely
// hold more nodes than that. Only the result is written as an expression.
//
// It serves sums whose terms are monomials (see monomials.hpp). Other sums are left to
// repeated multiplication of expressions, whose canonical products can merge in other
// ways.

#include <cstddef>
#include <variant>

#include "zelq/sym/expr.hpp"

namespace sym {

// The largest power of a sum that expand multiplies out; the binomial coefficients of its
// powers fit 64 bits.
inline constexpr long max_expanded_power = 64;

enum class MultinomialRefusal {
  Repeat,    // the caller multiplies repeatedly: not a sum of monomials
  TooLarge,  // the result, or a partial product on the way, would pass max_nodes nodes
};

// sum**n multiplied out, for an Add `sum` and n from 1 to max_expanded_power (another n
// stops the thread), within max_nodes nodes.
std::variant<SymExpr, MultinomialRefusal> multinomial_power(const SymExpr& sum, long n, std::size_t max_nodes);

}  // namespace sym
