// The methods of Expr values (has, subs, diff, evalf, expand) and of Poly values
// (degree, monic, diff, eval).

#include <cmath>
#include <limits>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/sym/messages.hpp"
#include "zelq/sym/pysym.hpp"

namespace pysym {
namespace {

using py::MethodArgs;
using py::PyError;
using py::PyValue;
using py::Result;

// Methods that take any number of arguments see up to this many.
constexpr std::uint8_t many = 255;

// The receiver followed by the arguments.
std::vector<PyValue> with_receiver(const PyValue& receiver, std::span<const PyValue> args) {
  // The receiver goes first, so a module function given this vector reads the expression as its
  // first argument; expr_diff relies on this when it forwards to diff.
  std::vector<PyValue> all{receiver};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// ---------------------------------------------------------------------------------
// Expr

Result<PyValue> expr_has(const PyValue& receiver, const MethodArgs& args) {
  // True as soon as one Expr argument occurs in the receiver; arguments that are not Expr values
  // are skipped, and no arguments at all gives false.
  for (const PyValue& arg : args.args) {
    if (arg.is_expr() && sym::has(expr_of(receiver), expr_of(arg))) return PyValue::boolean(true);
  }
  return PyValue::boolean(false);
}

Result<std::vector<sym::SubsPair>> substitution_pairs(const MethodArgs& args) {
  // With two arguments they are a name and its value, giving one pair; with one, that argument
  // must be a dict of such pairs.
  if (args.count() >= 2) {
    sym::Shared<std::string> name = TRY(generator_name(args.args[0]));
    sym::SymExpr value = TRY(pysym::to_expr(args.args[1]));
    return std::vector<sym::SubsPair>{{std::move(name), std::move(value)}};
  }
  const PyValue& mapping = args.args[0];
  if (!mapping.is_dict()) return type_error(sym::text::subs_arguments);
  py::DictEntries entries;
  {
    py::SharedAccess read(mapping.access());
    entries = py::dict_copy_entries(mapping.dict_entries());
  }
  return subs_pairs(entries);
}

Result<PyValue> expr_subs(const PyValue& receiver, const MethodArgs& args) {
  std::vector<sym::SubsPair> pairs = TRY(substitution_pairs(args));
  // A receiver that walk_error rejects returns that error before any substitution is tried.
  if (std::optional<PyError> error = walk_error(expr_of(receiver))) return *error;
  return expr_result(sym::subs(expr_of(receiver), pairs));
}

Result<PyValue> expr_diff(const PyValue& receiver, const MethodArgs& args) {
  return call("diff", with_receiver(receiver, args.args));
}

// evalf passes a one-element span holding the receiver to N, so x.evalf() and N(x) give the same
// value.
Result<PyValue> expr_evalf(const PyValue& receiver, const MethodArgs&) { return call("N", {&receiver, 1}); }

Result<PyValue> expr_expand(const PyValue& receiver, const MethodArgs&) {
  if (std::optional<PyError> error = walk_error(expr_of(receiver))) return *error;
  // Expansion is bounded by max_walk_nodes; an empty result means the expansion grew past that
  // bound.
  std::optional<sym::SymExpr> expanded = sym::expand(expr_of(receiver), max_walk_nodes);
  if (!expanded) return expression_too_large();
  return expr_result(std::move(*expanded));
}

// Each entry gives the name, the least and the most argument counts, and the handler.
constexpr py::MethodDef expr_method_defs[] = {
    {"has", 0, many, expr_has},
    {"subs", 1, 2, expr_subs},
    {"diff", 0, many, expr_diff},
    {"evalf", 0, 0, expr_evalf},
    {"expand", 0, 0, expr_expand},
};

constexpr py::MethodFamily expr_methods{expr_method_defs, sym::text::unknown_expression_method,
                                         sym::text::missing_expression_argument};

// ---------------------------------------------------------------------------------
// Poly

// The nearest double of a coefficient; NaN beyond the double range.
double coefficient_double(const py::Rational& c) {
  const double d = c.to_double();
  // An infinite double becomes NaN, so a coefficient past the double range makes the Horner sum
  // NaN rather than infinite.
  return std::isinf(d) ? std::numeric_limits<double>::quiet_NaN() : d;
}

Result<PyValue> poly_degree(const PyValue& receiver, const MethodArgs&) {
  const Poly& poly = poly_of(receiver);
  // A polynomial with irrational coefficients keeps them in symbolic_coefficients, so the count is
  // taken from there.
  const std::size_t count =
      poly.is_irrational() ? (*poly.symbolic_coefficients)->size() : poly.coefficients.size();
  // An empty coefficient list is the zero polynomial, whose degree is reported as the float
  // negative infinity.
  if (count == 0) return PyValue::from_float(-std::numeric_limits<double>::infinity());
  return PyValue::integer(static_cast<std::int64_t>(count) - 1);
}

Result<PyValue> poly_monic_method(const PyValue& receiver, const MethodArgs&) {
  return poly_result(poly_monic(poly_of(receiver)));
}

Result<PyValue> poly_diff_method(const PyValue& receiver, const MethodArgs&) {
  return poly_result(poly_diff(poly_of(receiver)));
}

// Exact at an exact number that is not a Float; Horner's rule in doubles elsewhere.
Result<PyValue> poly_eval(const PyValue& receiver, const MethodArgs& args) {
  const Coefficients& coefficients = poly_of(receiver).coefficients;
  const PyValue& point = args.args[0];
  std::optional<sym::SymExpr> exact = exact_expr(point);
  // A Float point is kept out of the exact branch even when exact_expr gives a number, so it is
  // evaluated in doubles.
  if (exact && exact->is_number() && !point.is_float()) {
    std::optional<py::Rational> value = poly_eval_rational(coefficients, exact->as_number());
    // An empty result from the exact evaluation is reported as an integer beyond 64 bits.
    if (!value) return py::integer_beyond_64_bits();
    return new_sym(sym::SymExpr::number(std::move(*value)));
  }
  const double v = TRY(py::to_f64(point));
  double t = 0.0;
  // The coefficients are stored lowest degree first, so the reverse walk starts at the leading
  // one: [1, 2, 3] at v = 2 gives t = 3, then 8, then 17.
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) t = t * v + coefficient_double(*c);
  return PyValue::from_float(t);
}

constexpr py::MethodDef poly_method_defs[] = {
    {"degree", 0, 0, poly_degree},
    {"monic", 0, 0, poly_monic_method},
    {"diff", 0, 0, poly_diff_method},
    {"eval", 1, 1, poly_eval, sym::text::eval_needs_point},
};

constexpr py::MethodFamily poly_methods{poly_method_defs, sym::text::unknown_polynomial_method,
                                         py::text::missing_an_argument};

}  // namespace

Result<PyValue> call_expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  return py::dispatch(expr_methods, receiver, name, args);
}

Result<PyValue> call_poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  // Only the degree is known of a polynomial with irrational coefficients.
  if (poly_of(receiver).is_irrational() && name != "degree") {
    return PyError::unsupported(msg::fill(sym::text::irrational_polynomial_method, name));
  }
  return py::dispatch(poly_methods, receiver, name, args);
}

}  // namespace pysym
