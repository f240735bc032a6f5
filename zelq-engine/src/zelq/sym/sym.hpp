#pragma once
// Symbolic algebra: everything a user of expressions needs, in one include.
//
//   expr.hpp       the expression value, its nodes and depth
//   order.hpp      the total order, equality, sorting, symbol names, term maps
//   add_mul.hpp    canonical sums and products
//   pow.hpp        canonical powers
//   functions.hpp  elementary functions and the sign and quotient helpers
//   print.hpp      the text of an expression
//   eval.hpp       the numeric value of an expression
//   calculus.hpp   derivative, substitution, expansion and containment
//
// The runtime's side (Expr and Poly values, the module functions, polynomials, numeric
// evaluation with a resolver) is in pysym.hpp; the reader of expression text in
// symparse.hpp.

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/calculus.hpp"
#include "zelq/sym/eval.hpp"
#include "zelq/sym/expr.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"
#include "zelq/sym/print.hpp"
