#pragma once
// Tables of results of the symbolic kinds, each checked as its kind and repr (or its
// error), for the tests of the Expr and Poly values and their methods.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/test_values.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/pysym.hpp"

namespace symcases {

using py::PyError;
using py::PyValue;
using py::Result;

inline Result<PyValue> call(std::string_view name, std::vector<PyValue> args) { return pysym::call(name, args); }

// The kind and repr of a result, or the error.
inline std::string show(const Result<PyValue>& result) {
  if (!result.ok()) return result.error().debug();
  return std::string(result.value().type_name()) + " " + py::repr(result.value());
}

struct Case {
  const char* label;
  Result<PyValue> result;
  std::string expected;
};

inline void expect_shown(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(show(c.result), c.expected) << c.label;
}

inline std::string type_error(const char* message) { return PyError::type(message).debug(); }
inline std::string unsupported(const char* message) { return PyError::unsupported(message).debug(); }

}  // namespace symcases
