#include "zelq/sym/pysym.hpp"

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/sym/messages.hpp"

// Sections: values and conversions; the operators; the tables of the Expr and Poly kinds
// and their registration with the runtime.

namespace pysym {
namespace {

// A Poly raised to an exact integer from 0 up to this stays a Poly.
constexpr long max_poly_power = 512;

bool is_number_zero(const sym::SymExpr& expr) { return expr.is_number() && expr.as_number().is_zero(); }

// Hands the tables of Expr and Poly to the runtime, once (at the end of this file).
void register_tables();

}  // namespace

py::PyValue new_sym(sym::SymExpr expr) {
  register_tables();
  return py::PyValue::from_block(py::Kind::Expr, new py::ExprBlock(std::move(expr)));
}

py::PyValue new_poly(Poly poly) {
  register_tables();
  return py::PyValue::from_block(py::Kind::Poly, new py::PolyBlock(std::move(poly)));
}

py::Result<py::PyValue> expr_result(sym::SymExpr expr) {
  if (expr.holds_oversized_number()) return py::integer_beyond_64_bits();
  return new_sym(std::move(expr));
}

py::Result<py::PyValue> poly_result(PolyOutcome outcome) {
  if (Poly* poly = std::get_if<Poly>(&outcome)) return new_poly(std::move(*poly));
  switch (std::get<PolyRefusal>(outcome)) {
    case PolyRefusal::TooLarge: return expression_too_large();
    case PolyRefusal::OversizedNumber: return py::integer_beyond_64_bits();
    default: break;
  }
  zelq::stop_thread(sym::text::polynomial_arithmetic_refused);
}

const sym::SymExpr& expr_of(const py::PyValue& value) {
  if (!value.is_expr()) zelq::stop_thread(msg::fill(sym::text::expr_required, value.type_name()));
  return value.payload<py::ExprBlock>().expr;
}

const Poly& poly_of(const py::PyValue& value) {
  if (!value.is_poly()) zelq::stop_thread(msg::fill(sym::text::poly_required, value.type_name()));
  return value.payload<py::PolyBlock>().poly;
}

std::optional<sym::SymExpr> exact_expr(const py::PyValue& value) {
  if (value.is_float()) {
    py::Result<py::Rational> exact = pyfrac::float_to_ratio(value.as_float());
    if (!exact.ok()) return std::nullopt;  // NaN and the infinities have no exact value
    return sym::SymExpr::number(std::move(exact).value());
  }
  if (std::optional<py::Rational> exact = py::to_rational(value)) return sym::SymExpr::number(std::move(*exact));
  if (value.is_expr()) return sym::expr_clone(expr_of(value));
  return std::nullopt;
}

py::Result<sym::SymExpr> to_expr(const py::PyValue& value) {
  if (value.is_poly()) return poly_to_expr(poly_of(value));
  if (std::optional<sym::SymExpr> expr = exact_expr(value)) return std::move(*expr);
  return type_error(msg::fill(sym::text::cannot_use_as_expression, value.type_name()));
}

std::optional<Poly> to_poly(const sym::Shared<std::string>& generator, const py::PyValue& value) {
  if (value.is_poly()) {
    const Poly& poly = poly_of(value);
    // Rational arithmetic would see an irrational polynomial as zero, and one in another
    // generator as a polynomial in this one: both are left to expression arithmetic.
    if (poly.is_irrational() || *poly.generator != *generator) return std::nullopt;
    return poly;
  }
  std::optional<sym::SymExpr> expr = exact_expr(value);
  if (!expr) return std::nullopt;
  // A reading refused for its work or its numbers is left to expression arithmetic too.
  PolyOutcome read = expr_to_poly(*expr, generator, max_walk_nodes);
  if (Poly* poly = std::get_if<Poly>(&read)) return std::move(*poly);
  return std::nullopt;
}

py::Result<sym::Shared<std::string>> generator_name(const py::PyValue& value) {
  if (value.is_str()) return sym::Shared<std::string>(value.as_str());
  if (value.is_expr() && expr_of(value).is(sym::ExprKind::Symbol)) return expr_of(value).as_symbol().name;
  return type_error(sym::text::variable_expected);
}

py::PyError type_error(std::string_view message) { return py::PyError::type(message); }

py::Result<py::PyValue> first_arg(std::span<const py::PyValue> args, std::string_view function_name) {
  if (args.empty()) return type_error(msg::fill(sym::text::missing_function_argument, function_name));
  return args.front();
}

std::optional<py::PyError> walk_error(const sym::SymExpr& expr) {
  if (expr.depth() > sym::max_depth) return py::PyError::unsupported(sym::text::too_deeply_nested);
  if (expr.tree_size() > max_walk_nodes) return expression_too_large();
  return std::nullopt;
}

py::PyError expression_too_large() { return py::PyError::unsupported(sym::text::too_large); }

bool expr_truthy(const py::PyValue& value) { return !is_number_zero(expr_of(value)); }

bool poly_truthy(const py::PyValue& value) {
  const Poly& poly = poly_of(value);
  return !poly.coefficients.empty() || (poly.symbolic_coefficients && !(*poly.symbolic_coefficients)->empty());
}

py::Result<double> expr_to_f64(const py::PyValue& value) {
  std::optional<double> x = sym::eval_f64(expr_of(value), sym::SymbolLookup{});
  if (!x) return py::PyError::type(sym::text::not_convertible_to_float);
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

// ---------------------------------------------------------------------------------
// The operators

namespace {

sym::SymExpr expression_op(sym::SymExpr a, sym::SymExpr b, py::BinaryOp op) {
  switch (op) {
    case py::BinaryOp::Add: return sym::add2(std::move(a), std::move(b));
    case py::BinaryOp::Sub: return sym::sub2(std::move(a), std::move(b));
    case py::BinaryOp::Mul: return sym::multiply_operands(std::move(a), std::move(b));
    // Division by the exact zero is complex infinity, whatever the dividend.
    case py::BinaryOp::Div: return is_number_zero(b) ? sym::SymExpr::zoo() : sym::div(std::move(a), std::move(b));
    case py::BinaryOp::Pow: return sym::pow(std::move(a), std::move(b));
  }
  return sym::pow(std::move(a), std::move(b));
}

// The exponent of a Poly power that keeps it a Poly: an exact integer from 0 to 512.
std::optional<std::uint32_t> poly_power_exponent(const py::PyValue& value) {
  std::optional<sym::SymExpr> expr = exact_expr(value);
  if (!expr || !expr->is_number() || !expr->as_number().is_integer()) return std::nullopt;
  const mpz_class& n = expr->as_number().numerator();
  if (n < 0 || n > max_poly_power) return std::nullopt;
  return static_cast<std::uint32_t>(n.get_ui());
}

std::optional<PolyOutcome> poly_arithmetic(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op) {
  using py::BinaryOp;
  const sym::Shared<std::string>& generator = a.is_poly() ? poly_of(a).generator : poly_of(b).generator;
  if (op == BinaryOp::Add || op == BinaryOp::Sub || op == BinaryOp::Mul) {
    std::optional<Poly> left = to_poly(generator, a);
    if (!left) return std::nullopt;
    std::optional<Poly> right = to_poly(generator, b);
    if (!right) return std::nullopt;
    if (op == BinaryOp::Add) return poly_add(*left, right->coefficients);
    if (op == BinaryOp::Sub) return poly_add(*left, poly_neg(*right).coefficients);
    return poly_mul(*left, right->coefficients, max_walk_nodes);
  }
  if (op == BinaryOp::Pow && a.is_poly() && !poly_of(a).is_irrational()) {
    if (std::optional<std::uint32_t> n = poly_power_exponent(b)) return poly_pow(poly_of(a), *n, max_walk_nodes);
  }
  return std::nullopt;
}

py::Result<py::PyValue> poly_operation(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op) {
  if (std::optional<PolyOutcome> poly = poly_arithmetic(a, b, op)) return poly_result(std::move(*poly));
  sym::SymExpr left = TRY(pysym::to_expr(a));
  sym::SymExpr right = TRY(pysym::to_expr(b));
  return expr_result(expression_op(std::move(left), std::move(right), op));
}

}  // namespace

HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op) {
  if (a.is_poly() || b.is_poly()) return poly_operation(a, b, op);
  if (!a.is_expr() && !b.is_expr()) return std::nullopt;
  std::optional<sym::SymExpr> left = exact_expr(a);
  std::optional<sym::SymExpr> right = exact_expr(b);
  if (!left || !right) return py::Result<py::PyValue>(py::unsupported_operand(py::operator_symbol(op)));
  return expr_result(expression_op(std::move(*left), std::move(*right), op));
}

}  // namespace pysym

// ---------------------------------------------------------------------------------
// The tables of the Expr and Poly kinds: the symbolic hook of the operators, equality,
// and the services of one value.

namespace pysym {
namespace {

py::Result<py::PyValue> negate_expr(const py::PyValue& value) { return expr_result(sym::neg(expr_of(value))); }

py::Result<py::PyValue> negate_poly(const py::PyValue& value) { return new_poly(poly_neg(poly_of(value))); }

bool expr_value_eq(const py::PyValue& a, const py::PyValue& b) {
  std::optional<sym::SymExpr> x = exact_expr(a);
  std::optional<sym::SymExpr> y = exact_expr(b);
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
    .neg = pysym::negate_expr,
    .to_int = pysym::expr_to_int,
    .repr = [](const PyValue& v) { return sym::expr_to_string(pysym::expr_of(v)); },
    .to_json = pysym::expr_json,
    .call_method = pysym::call_expr_method,
};

constinit const KindOps poly_ops{
    .binary = pysym::binary_op,
    .eq = pysym::poly_value_eq,
    .truthy = pysym::poly_truthy,
    .neg = pysym::negate_poly,
    .repr = pysym::poly_repr,
    .to_json = [](const PyValue& v) -> json::Value { return pysym::poly_text(pysym::poly_of(v)); },
    .call_method = pysym::call_poly_method,
};

}  // namespace py

namespace pysym {
namespace {

// The runtime looks the tables of Expr and Poly up only for values of those kinds, and
// new_sym and new_poly make every such value: registering there puts the tables in place
// before the first look-up, with no object that the static linker could leave out.
void register_tables() {
  static const bool registered = [] {
    py::register_kind_ops(py::Kind::Expr, py::expr_ops);
    py::register_kind_ops(py::Kind::Poly, py::poly_ops);
    return true;
  }();
  (void)registered;
}

}  // namespace
}  // namespace pysym
