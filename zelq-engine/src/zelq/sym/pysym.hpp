#pragma once
// The runtime's side of symbolic algebra: the Expr and Poly kinds.
//
//   Poly, ExprBlock, PolyBlock   the payloads of Expr and Poly values
//   new_sym, new_poly            wrapping a payload into a value
//   binary_op                    the symbolic handler of the arithmetic operators
//   truth value, float value, equality and text of the payloads
//
// The arithmetic operators on symbolic values are not built yet: they answer Unsupported
// "symbolic algebra is not available".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/sym/sym.hpp"

namespace pysym {

// A polynomial in one generator. coefficients[k] is the coefficient of generator**k;
// the last one is never zero (the zero polynomial has none). The symbolic coefficient
// list is present only for a polynomial whose coefficients are not all rational; then
// the rational list is empty.
struct Poly {
  std::vector<py::Rational> coefficients;
  sym::Shared<std::string> generator;
  std::optional<sym::Shared<std::vector<sym::SymExpr>>> symbolic_coefficients;
};

// A new Expr / Poly value that takes over the payload.
py::PyValue new_sym(sym::SymExpr expr);
py::PyValue new_poly(Poly poly);

// The payload of an Expr / Poly value (a wrong kind stops the thread).
const sym::SymExpr& expr_of(const py::PyValue& value);
const Poly& poly_of(const py::PyValue& value);

using HandlerAnswer = std::optional<py::Result<py::PyValue>>;

// "+", "-", "*", "/" or "**"; declines unless an operand is an Expr or a Poly.
HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, std::string_view op);

// An Expr is false only when it is the number zero; a Poly only when it has no
// coefficients.
bool expr_truthy(const py::PyValue& value);
bool poly_truthy(const py::PyValue& value);

// The numeric value of an Expr with no symbol bound; Type "Cannot convert expression
// to float" when it has none (a symbol, zoo, nan, a value out of a function's domain, a
// non-finite step).
py::Result<double> expr_to_f64(const py::PyValue& value);

// Same generator bytes, pairwise equal rational coefficients, and symbolic coefficient
// lists both absent, one shared list, or pairwise structurally equal.
bool poly_eq(const Poly& a, const Poly& b);

// The polynomial as an expression: the sum of c_k * generator**k over the non-zero
// coefficients (the symbolic ones when the polynomial has them); 0 for none.
sym::SymExpr poly_to_expr(const Poly& poly);

// The text of the polynomial as an expression ("3*x**2 + 1", "0").
std::string poly_text(const Poly& poly);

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
