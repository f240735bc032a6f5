#pragma once
// Small builders of runtime values and a one-line text of a result, for table-driven tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/text.hpp"
#include "zelq/runtime/value.hpp"

namespace test_values {

inline py::PyValue F(double x) { return py::PyValue::from_float(x); }
inline py::PyValue I(std::int64_t n) { return py::PyValue::integer(n); }
inline py::PyValue B(bool flag) { return py::PyValue::boolean(flag); }
inline py::PyValue S(std::string_view text) { return py::new_str(text); }
inline py::PyValue None() { return py::PyValue::none(); }
inline py::PyValue T(std::initializer_list<py::PyValue> items) { return py::new_tuple(std::vector<py::PyValue>(items)); }
inline py::PyValue L(std::initializer_list<py::PyValue> items) { return py::new_list(std::vector<py::PyValue>(items)); }

// The repr of a value ("0.5", "[1.0, 'a']"), or "error " and the error's debug text.
inline std::string describe(const py::Result<py::PyValue>& result) {
  if (!result.ok()) return "error " + result.error().debug();
  return py::repr(result.value());
}

}  // namespace test_values
