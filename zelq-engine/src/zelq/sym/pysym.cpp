#include "zelq/sym/pysym.hpp"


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
