#include "zelq/sym/pysym.hpp"

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/procargs.hpp"

namespace pysym {
namespace {

// The arithmetic of symbolic values is not built yet.
py::PyError algebra_unavailable() { return py::PyError::unsupported("symbolic algebra is not available"); }

}  // namespace

py::PyValue new_sym(sym::SymExpr expr) {
  return py::PyValue::from_block(py::Kind::Expr, new py::ExprBlock(std::move(expr)));
}

py::PyValue new_poly(Poly poly) { return py::PyValue::from_block(py::Kind::Poly, new py::PolyBlock(std::move(poly))); }

const sym::SymExpr& expr_of(const py::PyValue& value) {
  if (!value.is_expr()) zelq::stop_thread(std::string("expected an Expr value, got ") + value.type_name());
  return value.payload<py::ExprBlock>().expr;
}

const Poly& poly_of(const py::PyValue& value) {
  if (!value.is_poly()) zelq::stop_thread(std::string("expected a Poly value, got ") + value.type_name());
  return value.payload<py::PolyBlock>().poly;
}

HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, std::string_view) {
  if (!a.is_expr() && !a.is_poly() && !b.is_expr() && !b.is_poly()) return std::nullopt;
  return py::Result<py::PyValue>(algebra_unavailable());
}

bool expr_truthy(const py::PyValue& value) {
  const sym::SymExpr& expr = expr_of(value);
  return !(expr.is_number() && expr.as_number().is_zero());
}

bool poly_truthy(const py::PyValue& value) { return !poly_of(value).coefficients.empty(); }

py::Result<double> expr_to_f64(const py::PyValue& value) {
  std::optional<double> x = sym::eval_f64(expr_of(value), sym::SymbolLookup{});
  if (!x) return py::PyError::type("Cannot convert expression to float");
  return *x;
}

bool poly_eq(const Poly& a, const Poly& b) {
  if (!a.generator.same(b.generator) && *a.generator != *b.generator) return false;
  if (a.coefficients != b.coefficients) return false;
  const auto &x = a.symbolic_coefficients, &y = b.symbolic_coefficients;
  if (!x || !y) return !x && !y;
  if (x->same(*y)) return true;
  if ((*x)->size() != (*y)->size()) return false;
  for (std::size_t i = 0; i < (*x)->size(); ++i) {
    if (!sym::expr_eq((**x)[i], (**y)[i])) return false;
  }
  return true;
}

sym::SymExpr poly_to_expr(const Poly& poly) {
  const sym::SymExpr generator(sym::Symbol{poly.generator});
  std::vector<sym::SymExpr> terms;
  auto add_term = [&](sym::SymExpr coefficient, std::int64_t k) {
    if (coefficient.is_number() && coefficient.as_number().is_zero()) return;
    terms.push_back(sym::mul2(std::move(coefficient), sym::pow(generator, sym::SymExpr::integer(k))));
  };
  if (poly.symbolic_coefficients) {
    const std::vector<sym::SymExpr>& coefficients = **poly.symbolic_coefficients;
    for (std::size_t k = 0; k < coefficients.size(); ++k) add_term(coefficients[k], static_cast<std::int64_t>(k));
  } else {
    for (std::size_t k = 0; k < poly.coefficients.size(); ++k) {
      add_term(sym::SymExpr::number(poly.coefficients[k]), static_cast<std::int64_t>(k));
    }
  }
  return sym::make_add(std::move(terms));
}

std::string poly_text(const Poly& poly) { return sym::expr_to_string(poly_to_expr(poly)); }

}  // namespace pysym

// ---------------------------------------------------------------------------------
// The tables of the Expr and Poly kinds: the symbolic hook of the operators, equality,
// and the services of one value.

namespace pysym {
namespace {

// The Expr and Poly methods are not built yet: every name is refused with the family's
// Unsupported text.
constexpr py::MethodFamily expr_methods{{}, "expression method .{}", ""};
constexpr py::MethodFamily poly_methods{{}, "polynomial method .{}", ""};

// The canonical negation of an expression is its product with -1, and a polynomial
// times -1 has every coefficient negated.
py::Result<py::PyValue> negate(const py::PyValue& value) {
  if (auto answer = binary_op(py::PyValue::integer(-1), value, "*")) return std::move(*answer);
  return py::unsupported_operand("unary -");
}

bool expr_value_eq(const py::PyValue& a, const py::PyValue& b) {
  std::optional<sym::SymExpr> x = py::to_expr(a);
  std::optional<sym::SymExpr> y = py::to_expr(b);
  return x && y && sym::expr_eq(*x, *y);
}

// A Poly equals only a Poly.
bool poly_value_eq(const py::PyValue& a, const py::PyValue& b) {
  return a.is_poly() && b.is_poly() && poly_eq(poly_of(a), poly_of(b));
}

py::Result<py::PyValue> expr_to_int(const py::PyValue& value) {
  const sym::SymExpr& expr = expr_of(value);
  if (expr.is_number()) return py::from_bigint(expr.as_number().truncate().numerator());
  double d = TRY(expr_to_f64(value));
  return py::int_of_double(d);
}

std::string poly_repr(const py::PyValue& value) {
  const Poly& poly = poly_of(value);
  return msg::fill("Poly({}, {}, domain='QQ')", poly_text(poly), *poly.generator);
}

// With a lookup that binds nothing, an expression holding a symbol has no value: its
// text stands instead.
json::Value expr_json(const py::PyValue& value) {
  const sym::SymExpr& expr = expr_of(value);
  if (std::optional<double> x = sym::eval_f64(expr, sym::SymbolLookup{})) return py::float_json(*x);
  return sym::expr_to_string(expr);
}

}  // namespace
}  // namespace pysym

namespace py {

constinit const KindOps expr_ops{
    .binary = pysym::binary_op,
    .eq = pysym::expr_value_eq,
    .truthy = pysym::expr_truthy,
    .to_f64 = pysym::expr_to_f64,
    .to_expr = [](const PyValue& v) -> std::optional<sym::SymExpr> { return sym::expr_clone(pysym::expr_of(v)); },
    .neg = pysym::negate,
    .to_int = pysym::expr_to_int,
    .repr = [](const PyValue& v) { return sym::expr_to_string(pysym::expr_of(v)); },
    .to_json = pysym::expr_json,
    .call_method = [](const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
      return dispatch(pysym::expr_methods, receiver, name, args);
    },
};

constinit const KindOps poly_ops{
    .binary = pysym::binary_op,
    .eq = pysym::poly_value_eq,
    .truthy = pysym::poly_truthy,
    .neg = pysym::negate,
    .repr = pysym::poly_repr,
    .to_json = [](const PyValue& v) -> json::Value { return pysym::poly_text(pysym::poly_of(v)); },
    .call_method = [](const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
      return dispatch(pysym::poly_methods, receiver, name, args);
    },
};

}  // namespace py
