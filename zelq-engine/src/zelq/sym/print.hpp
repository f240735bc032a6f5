#pragma once
// The text of an expression.

#include <string>

#include "zelq/sym/expr.hpp"

namespace sym {

// The text of an expression: "3", "-3/4", "pi", "E", "zoo", "nan", a symbol's name.
std::string expr_to_string(const SymExpr& expr);

// The text written in place of an expression that needs the symbolic algebra.
inline constexpr const char* algebra_unavailable = "symbolic algebra is not available";

}  // namespace sym
