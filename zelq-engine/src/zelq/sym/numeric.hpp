#pragma once
// Numeric evaluation with a resolver of symbol values, for the module functions "N" and
// "sign" and the method evalf: the walk of eval.hpp under its PassOn policy.
//
// Unlike sym::eval_f64 (the runtime's float conversion), an integer exponent beyond 32
// bits is clamped to that range instead of failing, log(0) is -inf, and results are not
// required to be finite: an infinity or a NaN passes on. A number beyond the double
// range is NaN. A pole, a missing value and a domain error are told apart.

#include <variant>

#include "zelq/sym/eval.hpp"
#include "zelq/sym/expr.hpp"

namespace pysym {

using NumberFailure = sym::EvalFailure;
using SymbolResolver = sym::SymbolLookup;

inline std::variant<double, NumberFailure> eval_number(const sym::SymExpr& expr, const SymbolResolver& resolver) {
  return sym::evaluate(expr, resolver, sym::NonFinite::PassOn);
}

}  // namespace pysym
