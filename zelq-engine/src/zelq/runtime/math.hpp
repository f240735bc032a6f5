#pragma once
// The math module: Python's math functions of one argument, called by name.
//
// Big integers and fractions take exact paths where Python has them (floor, ceil,
// trunc, and the logarithms of integers beyond the double range); everything else is
// computed on the argument read as a double. gamma and lgamma use the Lanczos
// approximation with CPython's coefficients, so their bits do not depend on the C
// library. Nothing here counts work.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "zelq/platform/result.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/runtime/value.hpp"

namespace pymath {

// The doubles nearest to π and e (Python's math.pi and math.e), for every layer that
// names them: the gamma functions here, the symbolic constants, the model's formula
// constants, the procedure bodies and the figures.
inline constexpr double pi = 3.141592653589793;
inline constexpr double e = 2.718281828459045;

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

// ---------------------------------------------------------------------------------
// On a Float
//
// What call does with a Float argument, for the functions that give a Float: the value
// on its double, or the fault that call raises (Domain is Value "math domain error",
// Range an Overflow). Inline, so that code which names the function when it is compiled
// (the procedure bodies) computes it without the table's dispatch; call itself uses the
// same functions, so both give the same bits.

namespace on_float {

// A result r computed from the argument: NaN from a finite argument is outside the
// domain, an infinity from a finite argument an overflow.
inline MathResult checked(double r, bool argument_finite) {
  if (std::isnan(r) && argument_finite) return MathFault::Domain;
  if (std::isinf(r) && argument_finite) return MathFault::Range;
  return r;
}

inline MathResult sqrt(double d) {
  if (d < 0) return MathFault::Domain;
  return std::sqrt(d);
}
inline MathResult exp(double d) { return checked(std::exp(d), std::isfinite(d)); }
inline MathResult expm1(double d) { return checked(std::expm1(d), std::isfinite(d)); }
inline MathResult log(double d) {
  if (d <= 0) return MathFault::Domain;
  return std::log(d);
}
inline MathResult log2(double d) {
  if (d <= 0) return MathFault::Domain;
  return std::log2(d);
}
inline MathResult log10(double d) {
  if (d <= 0) return MathFault::Domain;
  return num::log10(d);
}
inline MathResult log1p(double d) {
  if (d <= -1) return MathFault::Domain;
  return num::log1p(d);
}
// The periodic functions have no value at the infinities; NaN passes through.
inline MathResult sin(double d) {
  if (std::isinf(d)) return MathFault::Domain;
  return std::sin(d);
}
inline MathResult cos(double d) {
  if (std::isinf(d)) return MathFault::Domain;
  return std::cos(d);
}
inline MathResult tan(double d) {
  if (std::isinf(d)) return MathFault::Domain;
  return std::tan(d);
}
// Python refuses NaN for asin and acos although the C functions accept it.
inline MathResult asin(double d) {
  if (std::isnan(d) || std::fabs(d) > 1) return MathFault::Domain;
  return std::asin(d);
}
inline MathResult acos(double d) {
  if (std::isnan(d) || std::fabs(d) > 1) return MathFault::Domain;
  return std::acos(d);
}
inline MathResult atan(double d) { return std::atan(d); }
inline MathResult sinh(double d) { return checked(std::sinh(d), std::isfinite(d)); }
inline MathResult cosh(double d) { return checked(std::cosh(d), std::isfinite(d)); }
inline MathResult tanh(double d) { return std::tanh(d); }
inline MathResult asinh(double d) { return std::asinh(d); }
inline MathResult acosh(double d) {
  if (d < 1) return MathFault::Domain;
  return std::acosh(d);
}
inline MathResult atanh(double d) {
  if (std::fabs(d) >= 1) return MathFault::Domain;
  return std::atanh(d);
}
inline MathResult erf(double d) { return std::erf(d); }
inline MathResult erfc(double d) { return std::erfc(d); }
inline MathResult gamma(double d) { return pymath::gamma(d); }
inline MathResult lgamma(double d) { return pymath::lgamma(d); }
inline MathResult fabs(double d) { return std::fabs(d); }
inline MathResult radians(double d) { return d * (pi / 180); }
inline MathResult degrees(double d) { return d * (180 / pi); }

}  // namespace on_float

using FloatFunction = MathResult (*)(double);

// The function's form on a Float; none for isnan, isinf and isfinite (a Bool) and for
// floor, ceil and trunc (an integer).
// The functions with a form on a Float, by name. Whether one has a form is asked of the
// names: g++ does not take the comparison of a function's address with null as a
// constant when the sanitizers instrument the program.
inline constexpr std::string_view float_form_names[] = {
    "sqrt", "exp",   "expm1", "log",  "log2",  "log10", "log1p", "sin",    "cos",  "tan",     "asin",    "acos", "atan",
    "sinh", "cosh",  "tanh",  "asinh", "acosh", "atanh", "erf",  "erfc",   "gamma", "lgamma", "fabs", "radians", "degrees",
};

constexpr bool has_float_form(Function function) {
  for (std::string_view name : float_form_names) {
    if (name == function_names[function.index]) return true;
  }
  return false;
}

constexpr FloatFunction float_function(Function function) {
  constexpr std::pair<std::string_view, FloatFunction> forms[] = {
      {"sqrt", on_float::sqrt},       {"exp", on_float::exp},     {"expm1", on_float::expm1},
      {"log", on_float::log},         {"log2", on_float::log2},   {"log10", on_float::log10},
      {"log1p", on_float::log1p},     {"sin", on_float::sin},     {"cos", on_float::cos},
      {"tan", on_float::tan},         {"asin", on_float::asin},   {"acos", on_float::acos},
      {"atan", on_float::atan},       {"sinh", on_float::sinh},   {"cosh", on_float::cosh},
      {"tanh", on_float::tanh},       {"asinh", on_float::asinh}, {"acosh", on_float::acosh},
      {"atanh", on_float::atanh},     {"erf", on_float::erf},     {"erfc", on_float::erfc},
      {"gamma", on_float::gamma},     {"lgamma", on_float::lgamma}, {"fabs", on_float::fabs},
      {"radians", on_float::radians}, {"degrees", on_float::degrees},
  };
  for (const auto& [name, form] : forms) {
    if (name == function_names[function.index]) return form;
  }
  return nullptr;
}

// The rational Lanczos sum for x > 0.
double lanczos_sum(double x);

// sin(pi * x) for a finite x, exact at the integers and half-integers.
double sinpi(double x);

// The logarithm "log10", "log" or "log2" (any other name is log2) of t in [0.5, 1).
double log_by_name(std::string_view name, double t);

}  // namespace pymath
