#pragma once
// The runtime's side of symbolic algebra: the Expr and Poly kinds.

#include <optional>
#include <string_view>

#include "py/value.hpp"

namespace pysym {

using HandlerAnswer = std::optional<py::Result<py::PyValue>>;

// "+", "-", "*", "/" or "**"; declines unless an operand is an Expr or a Poly.
HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, std::string_view op);

bool expr_truthy(const py::PyValue& value);
bool poly_truthy(const py::PyValue& value);
// The numeric value of an Expr with no symbol bound, or none.
std::optional<double> expr_to_f64(const py::PyValue& value);

}  // namespace pysym
