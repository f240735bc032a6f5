#pragma once
// The text of an expression, as the sympy-like module writes it:
// 'x**2 + 2*x + 1', 'sqrt(2)/2', '-x/(2*y)', '1/sqrt(3)', 'sin(pi/5)'.
//
// Sums print their highest printing degree first and their number last; products put
// negative powers under a fraction bar; a power 1/2 prints as sqrt. Parts nested deeper
// than max_depth levels print as "...".

#include <string>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"

namespace sym {

std::string expr_to_string(const SymExpr& expr);

// 1 for a symbol, e for symbol**e with a number e, the sum over the factors for a
// product, 0 for everything else.
py::Rational print_degree(const SymExpr& term);

// Whether term a prints before term b in a sum: a higher printing degree, or the same
// degree with a not a number while b is one.
bool print_before(const SymExpr& a, const SymExpr& b);

}  // namespace sym
