#pragma once
// The helper layer for writing procedure bodies: runtime values with C++ operators that
// keep the runtime's operand order and work counting, so that a body reads like its
// algorithm text. The one header a topic includes:
//
//   body_values.hpp      values, expressions and operators
//   body_functions.hpp   math functions, built-ins and eager helpers
//   body_blocks.hpp      blocks of statements over Floats computed in one pass
//   body_checks.hpp      checks, constants and the formulas that topics share
//   body.hpp             result cleaning, entry points and PROCEDURE
//
// A BODY
//   is a function of V values, one per input in the order of its dispatch entry, that
//   checks first, then computes, then returns its output dictionary through
//   clean_result. It lives in the file of its topic, named after its capability key, and
//   is bound to its inputs in the topic's table at the end of that file (how:
//   procedures/dispatch.cpp):
//
//     V elx_example(V R1, V R2, V Vin) {
//       CHECK_POSITIVE(R1, R2, Vin);
//       V Rp = R1 * R2 / (R1 + R2);
//       require(Vin > Rp, "Vin must exceed Rp");
//       return clean_result(dict({{"Rp", Rp}, {"I", Vin / Rp}}));
//     }
//     ...
//     PROCEDURE(elx_example, {"R1", "R2", "Vin"}),
//
// VALUES AND LITERALS
//   V holds one py::PyValue (None when default-made). Literals become runtime values as
//   in Python source: an integer literal an Int (2), a floating literal a Float (2.0), a
//   text a Str ("half-wave"). V::boolean(b) and V::none() make the others; V(pyvalue)
//   wraps a runtime value and .value() reads it.
//
// OPERATORS (each the runtime's operation on the operands in source order)
//   a + b  py::add      a - b  py::sub      a * b  py::mul      a / b  py::truediv
//   -a     py::neg      a % b  py::modulo   pow(a, b) py::pow   floordiv(a, b)
//   a < b  py::lt(a, b)     a > b  py::lt(b, a)     a <= b  py::le(a, b)
//   a >= b py::le(b, a)     a == b py::eq(a, b)     a != b  not py::eq(a, b)
//   x += y py::iadd, x -= y / x *= y / x /= y as x = x op y;  x[k] py::getitem
//   if (x) / !x  py::truthy
//   Comparisons give a C++ bool, so && and || short-circuit as Python's "and" and "or"
//   do in a condition.
//
// FUNCTIONS
//   sqrt exp expm1 log log10 log1p sin cos tan asin acos atan sinh cosh asinh acosh
//   degrees radians floor ceil isfinite (pymath::call);  abs (py::builtin_abs), float_,
//   int_, min(a, b) / max(a, b) / min(xs) / max(xs) (py::min_max, ties keep the first),
//   len, zip, contains(c, x), format(x, spec), str_(x), call(x, "method", {args}),
//   for (V item : each(xs)) { ... }, unpack<N>(tuple), tuple({...}), list({...}),
//   dict({{"key", value}, ...}) (entries in the order written: the order of the model
//   data's outputs).
//   Formulas that bodies of several topics share (the layer is an inline namespace, so
//   they are also procedures::parallel and so on): parallel, db, hybrid_pi, code_bits,
//   thermal_voltage; constants ln2, ln3, pi, two_pi, q_e, k_b, eps0, t0c (numbers, read as
//   literals are) and rectifier_circuits() (each thread keeps its own copy).
//   Checks: CHECK_POSITIVE(a, b, c) and CHECK_NONNEGATIVE (the refusal names the values
//   as written: "a, b and c must be a positive number"), check_positive(text, {values})
//   and check_nonnegative for a refusal worded otherwise, check_finite({values}),
//   check_beta(x), check_active(VCE), require(condition, message).
//
// ORDER OF EVALUATION
//   C++ leaves the order of the operands of + - * / unspecified. Expressions here are
//   therefore built first and computed when they become a value (a V, a comparison, a
//   check's argument, a dict entry), the left operand fully before the right one, each
//   operation after its operands: exactly Python's order, so the error that ends a body
//   and the work counted up to it are Python's. Consequences for authors:
//   - write `V x = ...`, never `auto x = ...` (an unevaluated expression kept in a
//     variable does not compile when used);
//   - an expression reads the named values it uses where it is computed, so a function
//     that gives an unevaluated expression (returns auto) builds it only from its own
//     operands, never from its local variables or by-value parameters;
//   - the arguments of the functions that take V (checks, dict, tuple, list, call,
//     unpack, each, parallel with braces, clean_result) are computed when the call is
//     made; when an expression holds two such calls whose arguments compute and could
//     fail, name the arguments first;
//   - braced lists ({a, b, c}) are computed left to right.
//
// ERRORS
//   An operation's error ends the body: it is carried out as a C++ exception internal to
//   this layer and returned as the body's py::PyError by the entry point, so a refusal
//   is a Value error (require, the checks, or refuse("message")) and nothing escapes the
//   procedures module. attempt() runs a piece of a body the same way outside an entry
//   point. Programming errors (zelq::stop_thread) pass through unchanged.

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "electronics_engineering/procedures/body_blocks.hpp"
#include "electronics_engineering/procedures/body_checks.hpp"
#include "electronics_engineering/procedures/body_functions.hpp"
#include "electronics_engineering/procedures/body_values.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/runtime/value.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Result cleaning

// A new Dict with the same keys in the same order and every value cleaned.
V clean_result(const V& d);
// The same for a Dict made for the call (clean_result(dict({...}))): held by nothing
// else, it cannot be told from a new one, so its values are cleaned in place.
V clean_result(V&& d);
// A finite, non-zero Float rounded to 12 significant digits; a zero becomes 0.0; NaN and
// the infinities, integers, Bools, texts and None unchanged; a List or Tuple becomes a
// List of cleaned items.
V clean_value(const V& v);

// ---------------------------------------------------------------------------------
// Entry points and procedure declarations

template <class... Parameters>
constexpr std::size_t arity_of(V (*)(Parameters...)) {
  static_assert((std::is_same_v<Parameters, V> && ...), "a body takes its inputs as V values");
  return sizeof...(Parameters);
}

// Runs a piece of a body, a function of no arguments, as an entry point does: its value
// (None when it gives none), or the error that ended it.
template <class Piece>
py::Result<py::PyValue> attempt(Piece&& piece) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Piece&>>) {
      piece();
      return py::PyValue::none();
    } else {
      return V(piece()).take();
    }
  } catch (BodyError& failure) {
    return std::move(failure.error);
  }
}

// The entry point of a body written with this layer.
template <auto Function>
py::Result<py::PyValue> call_body(std::span<py::PyValue> args) {
  constexpr std::size_t count = arity_of(Function);
  if (args.size() != count) zelq::stop_thread("a procedure body called with the wrong number of arguments");
  return attempt([&] {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Function(V(std::move(args[I]))...);
    }(std::make_index_sequence<count>{});
  });
}

// A capability's dispatch entry: its key, its inputs named in the order of the body's
// parameters (an optional one with its default), and its body.
template <auto Function, std::size_t N>
consteval Entry procedure(std::string_view key, const InputSpec (&inputs)[N]) {
  static_assert(N == arity_of(Function), "a procedure names one input for each parameter of its body");
  return entry(key, inputs, &call_body<Function>);
}

}  // namespace procedures::body

// PROCEDURE(elx_key, {inputs}): the entry of the body elx_key under its own name as the
// capability key, so that a body cannot be bound to another capability's key.
#define PROCEDURE(key, ...) ::procedures::body::procedure<&key>(#key, __VA_ARGS__)
