#pragma once
// The runtime's side of symbolic algebra: the Expr and Poly kinds and the sympy-like
// module.
//
//   ExprBlock, PolyBlock         the payloads of Expr and Poly values
//   new_sym, new_poly            wrapping a payload into a value
//   expr_result, poly_result     an operation's result as a value, or why it was refused
//   exact_expr, to_expr, to_poly runtime values read as an expression / a polynomial
//   generator_name, first_arg    argument readers of the module functions and methods
//   binary_op                    the symbolic handler of the arithmetic operators
//   call                         the module functions by name ("S", "N", "diff", ...)
//   subs_pairs                   a Dict's entries as substitution pairs
//   call_expr_method, call_poly_method   the methods of Expr and Poly values
//   truth value, float value, equality and text of the payloads

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/sym/calculus.hpp"
#include "zelq/sym/numeric.hpp"
#include "zelq/sym/poly.hpp"
#include "zelq/sym/sym.hpp"

namespace pysym {

// A new Expr / Poly value that takes over the payload.
py::PyValue new_sym(sym::SymExpr expr);
py::PyValue new_poly(Poly poly);

// The result of a symbolic operation as a new Expr value, or the runtime's error for an
// integer past its limit when the operation refused to build such a number.
py::Result<py::PyValue> expr_result(sym::SymExpr expr);

// The result of polynomial arithmetic as a new Poly value, or the error of its refusal:
// "expression too large" for work past the bound, the integer error for a coefficient
// past the limit.
py::Result<py::PyValue> poly_result(PolyOutcome outcome);

// The payload of an Expr / Poly value (a wrong kind stops the thread).
const sym::SymExpr& expr_of(const py::PyValue& value);
const Poly& poly_of(const py::PyValue& value);

// Bool, Int, BigInt, a finite Float (its exact binary value), Fraction and Expr as an
// expression; none for every other value.
std::optional<sym::SymExpr> exact_expr(const py::PyValue& value);

// A Poly as its expression, any other value as exact_expr reads it; Type "cannot use
// {} as an expression" with the type name for what it refuses.
py::Result<sym::SymExpr> to_expr(const py::PyValue& value);

// The value as a rational polynomial in the generator: a Poly in that generator as it is,
// any other value through exact_expr and expr_to_poly. None for a Poly in another
// generator or with irrational coefficients, and for everything that does not read so.
std::optional<Poly> to_poly(const sym::Shared<std::string>& generator, const py::PyValue& value);

// A Str's text or the name of an Expr holding one Symbol; else Type "a variable is
// expected".
py::Result<sym::Shared<std::string>> generator_name(const py::PyValue& value);

py::PyError type_error(std::string_view message);

// Copy of the first argument, or Type "sympy.{}() missing an argument" with the name.
py::Result<py::PyValue> first_arg(std::span<const py::PyValue> args, std::string_view function_name);

// Why the recursive walks (derivative, substitution, expansion) do not take an
// expression: Unsupported "expression too deeply nested" beyond sym::max_depth levels,
// and expression_too_large() beyond max_walk_nodes nodes counted as a tree (shared parts
// once per occurrence, as the walks visit them). None for an expression they take.
std::optional<py::PyError> walk_error(const sym::SymExpr& expr);

// The bound of the walks' operands, and of the results that the derivative and the
// expansion build on the way.
inline constexpr std::size_t max_walk_nodes = 50000;

// Unsupported "expression too large".
py::PyError expression_too_large();

using HandlerAnswer = std::optional<py::Result<py::PyValue>>;

// Declines unless an operand is an Expr or a Poly.
HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op);

// The module function of that name (matched exactly); Unsupported "sympy.{}" for a name
// it does not have.
py::Result<py::PyValue> call(std::string_view name, std::span<const py::PyValue> args);

// Each key by generator_name, each value by to_expr, in the entries' order; the first
// error instead.
py::Result<std::vector<sym::SubsPair>> subs_pairs(const py::DictEntries& entries);

py::Result<py::PyValue> call_expr_method(const py::PyValue& receiver, std::string_view name,
                                         std::span<const py::PyValue> args);
py::Result<py::PyValue> call_poly_method(const py::PyValue& receiver, std::string_view name,
                                         std::span<const py::PyValue> args);

// An Expr is false only when it is the number zero; a Poly only when it has neither
// rational nor symbolic coefficients.
bool expr_truthy(const py::PyValue& value);
bool poly_truthy(const py::PyValue& value);

// The numeric value of an Expr with no symbol bound; Type "Cannot convert expression
// to float" when it has none (a symbol, zoo, nan, a value out of a function's domain, a
// non-finite step).
py::Result<double> expr_to_f64(const py::PyValue& value);

// Same generator bytes, pairwise equal rational coefficients, and symbolic coefficient
// lists both absent, one shared list, or pairwise structurally equal.
bool poly_eq(const Poly& a, const Poly& b);

}  // namespace pysym

namespace py {

struct ExprBlock : Block {
  explicit ExprBlock(sym::SymExpr expr) : expr(std::move(expr)) {}
  sym::SymExpr expr;
};

struct PolyBlock : Block {
  explicit PolyBlock(pysym::Poly poly) : poly(std::move(poly)) {}
  pysym::Poly poly;
};

}  // namespace py
