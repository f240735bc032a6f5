#pragma once
// Numeric evaluation with a resolver of symbol values, for the module functions "N" and
// "sign" and the method evalf.
//
// Unlike sym::eval_f64 (the runtime's float conversion), an integer exponent beyond 32
// bits is clamped to that range instead of failing, a pole, a missing value and a domain
// error are told apart, log(0) is -inf, and results are not required to be finite: an
// infinity or a NaN passes on. A number beyond the double range is NaN.

#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "zelq/sym/expr.hpp"

namespace pysym {

enum class NumberFailure {
  Pole,         // a division by zero
  NoValue,      // a Symbol without a value, zoo, nan (or nesting beyond sym::max_depth)
  DomainError,  // no real result
};

using SymbolResolver = std::function<std::optional<double>(std::string_view name)>;

std::variant<double, NumberFailure> eval_number(const sym::SymExpr& expr, const SymbolResolver& resolver);

}  // namespace pysym
