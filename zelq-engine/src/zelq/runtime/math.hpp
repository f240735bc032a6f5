#pragma once
// The math module: Python's math functions of one argument, called by name.
//
// Big integers and fractions take exact paths where Python has them (floor, ceil,
// trunc, and the logarithms of integers beyond the double range); everything else is
// computed on the argument read as a double. gamma and lgamma use the Lanczos
// approximation with CPython's coefficients, so their bits do not depend on the C
// library. Nothing here counts work.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "zelq/platform/result.hpp"
#include "zelq/runtime/value.hpp"

namespace pymath {

// math.<name>(x): a Float, Int, BigInt or Bool value, or Value "math domain error",
// Overflow, or Unsupported "math.{}" for a name outside the module.
py::Result<py::PyValue> call(std::string_view name, const py::PyValue& x);

// The module's functions in the order of its table.
inline constexpr std::string_view function_names[] = {
    "sqrt",  "exp",   "expm1", "log",    "log2", "log10", "log1p", "sin",     "cos",     "tan",   "asin",
    "acos",  "atan",  "sinh",  "cosh",   "tanh", "asinh", "acosh", "atanh",   "erf",     "erfc",  "gamma",
    "lgamma", "fabs", "radians", "degrees", "isnan", "isinf", "isfinite", "floor", "ceil", "trunc",
};

// One function of the module, found by its name once, for callers that call it often:
// call(function, x) is call(name, x) without looking the name up.
struct Function {
  std::uint8_t index = 0;
};

constexpr bool find_function(std::string_view name, Function& found) {
  for (std::size_t i = 0; i < std::size(function_names); ++i) {
    if (function_names[i] == name) {
      found.index = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}

py::Result<py::PyValue> call(Function function, const py::PyValue& x);

// How gamma and lgamma fail: outside the domain, or a finite argument whose result
// overflows.
enum class MathFault : std::uint8_t { Domain, Range };
using MathResult = zelq::Result<double, MathFault>;

MathResult gamma(double x);
MathResult lgamma(double x);

// The rational Lanczos sum for x > 0.
double lanczos_sum(double x);

// sin(pi * x) for a finite x, exact at the integers and half-integers.
double sinpi(double x);

// The logarithm "log10", "log" or "log2" (any other name is log2) of t in [0.5, 1).
double log_by_name(std::string_view name, double t);

// A result r of a function computed on a double: NaN from a finite argument is a domain
// error, infinity from a finite argument an Overflow; anything else is the Float r.
py::Result<py::PyValue> float_result(double r, bool argument_finite);

}  // namespace pymath
