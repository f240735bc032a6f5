#pragma once
// Multi-precision floats: the Mpf kind and the handler that the operators ask first.

#include <optional>
#include <string_view>

#include "py/value.hpp"

namespace pympf {

// What a handler answers: not applicable (the operator tries its next handler), or the
// operator's final result.
using HandlerAnswer = std::optional<py::Result<py::PyValue>>;

// "+", "-", "*", "/" or "**"; declines unless an operand is an Mpf.
HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, std::string_view op);

// Truth value and nearest double of an Mpf value.
bool mpf_truthy(const py::PyValue& value);
double mpf_value_to_f64(const py::PyValue& value);

}  // namespace pympf

namespace pympf {

// The order of two values as real numbers when either is an Mpf: none when either does
// not convert or is NaN.
std::optional<py::Ordering> compare(const py::PyValue& a, const py::PyValue& b);

}  // namespace pympf
