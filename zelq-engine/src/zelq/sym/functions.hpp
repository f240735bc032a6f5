#pragma once
// The elementary functions and the small expression helpers their rules share.
//
//   apply_function    kind(argument), automatically simplified; the only maker of Func
//   div, neg, sqrt    a / b, -x and x**(1/2) in canonical form
//   add2, sub2        a + b and a - b in canonical form
//   multiply_operands a * b as the operator "*" forms it
//   rat_abs           |r| of a rational
//   has_minus_sign, take_minus_sign   the sign test and extraction of odd/even functions
//   sin_pi_multiple   the exact value of sin(k*pi) for the multiples of pi/6 and pi/4

#include <optional>

#include "zelq/runtime/frac.hpp"
#include "zelq/sym/expr.hpp"

namespace sym {

SymExpr apply_function(FuncKind kind, SymExpr argument);

SymExpr div(SymExpr a, SymExpr b);
SymExpr neg(SymExpr x);
SymExpr sqrt(SymExpr x);
SymExpr add2(SymExpr a, SymExpr b);
SymExpr sub2(SymExpr a, SymExpr b);
// a * b in canonical form, two numbers multiplied as the runtime's "*" multiplies them:
// refused (SymExpr::oversized_number()) when the product passes the integer limit,
// whatever the factors, so that P * 1 is refused where P is past the limit. Inside the
// constructors a factor 1 is no multiplication (make_mul).
SymExpr multiply_operands(SymExpr a, SymExpr b);

py::Rational rat_abs(const py::Rational& r);

// A negative coefficient, or, for a sum, a negative coefficient of its first term that is
// not a number.
bool has_minus_sign(const SymExpr& x);
// -x when x has a minus sign and -x does not (or, when both have one, -x when it does
// not come after x); otherwise none. So exactly one of x and -x reduces to the other.
std::optional<SymExpr> take_minus_sign(const SymExpr& x);

// sin(k*pi) exactly, or none outside the multiples of pi/6 and pi/4.
std::optional<SymExpr> sin_pi_multiple(const py::Rational& k);

}  // namespace sym
