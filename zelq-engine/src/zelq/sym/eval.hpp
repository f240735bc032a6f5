#pragma once
// The numeric value of an expression as a double.
//
// Evaluation gives a finite double or fails (no message: the caller words it). The one
// infinity it gives comes from an integer power that overflows, returned as is; inside
// a sum, product or function it makes that level fail. An expression deeper than
// max_depth levels fails too.

#include <functional>
#include <optional>
#include <string_view>

#include "zelq/sym/expr.hpp"

namespace sym {

// The value of a symbol by name, or none.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;

std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup);

}  // namespace sym
