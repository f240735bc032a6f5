#pragma once
// Test support for symbolic runtime values: the Expr constructor beside the other short
// constructors of test_values.hpp. Kept apart because the symbolic module's headers are
// large and most tests of values never build an expression.

#include <utility>

#include "support/test_values.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/sym/pysym.hpp"
#include "zelq/sym/sym.hpp"

namespace pytest {

inline PyValue Expr(sym::SymExpr expr) { return pysym::new_sym(std::move(expr)); }

}  // namespace pytest
