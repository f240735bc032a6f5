#pragma once
// Canonical powers: the only maker of Pow nodes.
//
// pow(base, exponent) applies the automatic simplifications in a fixed order (nan, the
// exponents 0 and 1, the base 1, E**x as exp(x), zoo, Abs and square roots of even
// powers, exact powers of numbers, integer powers of exp, powers and products) and
// otherwise builds the Pow node.
//
// Exact powers of numbers keep to the runtime's limits of exact powers
// (py::exact_power_within_limits), so that they are refused where its "**" refuses the
// same power: a power past them is not formed and stays unevaluated, as one whose
// exponent lies outside 64 bits does. A fractional power of a fraction pulls perfect
// powers out of the root: 8**(1/2) is 2*2**(1/2), (2/3)**(1/2) is 2**(1/2)*3**(-1/2).

#include "zelq/sym/expr.hpp"

namespace sym {

SymExpr pow(SymExpr base, SymExpr exponent);

}  // namespace sym
