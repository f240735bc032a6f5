#pragma once
// Numeric value of an expression.

#include <functional>
#include <optional>
#include <string_view>

#include "zelq/sym/expr.hpp"

namespace sym {

// The value of a symbol by name, or none.
using SymbolLookup = std::function<std::optional<double>(std::string_view name)>;

// The numeric value of an expression, or none. Numbers, pi, E and symbols (through the
// lookup) evaluate; zoo and nan do not. Sums, products, powers and functions need the
// symbolic evaluator, which is not built yet: see evaluable().
std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup);

// Whether eval_f64 and expr_to_string can treat the expression: false for sums,
// products, powers and functions until the symbolic algebra is built.
bool evaluable(const SymExpr& expr);

}  // namespace sym
