// The sympy-like module's functions by name, and the substitution pairs of a Dict.

#include <cmath>
#include <cstdint>
#include <limits>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/sym/messages.hpp"
#include "zelq/sym/pysym.hpp"
#include "zelq/sym/symparse.hpp"

namespace pysym {
namespace {

using py::PyError;
using py::PyValue;
using py::Result;
using Args = std::span<const PyValue>;

// Repeated derivatives stop early once the sequence settles (0, a fixed point such as
// exp(x), or a cycle such as sin, cos, -sin, -cos); past this many rounds without
// settling they are refused.
constexpr std::uint64_t max_derivative_rounds = 1000;
// How many of the latest derivatives a new one is compared with to find a cycle.
constexpr std::size_t cycle_window = 4;

std::optional<sym::FuncKind> function_kind(std::string_view name) {
  for (int k = 0; k <= static_cast<int>(sym::FuncKind::Abs); ++k) {
    const auto kind = static_cast<sym::FuncKind>(k);
    if (name == sym::func_name(kind)) return kind;
  }
  return std::nullopt;
}

// The resolver of "N" and "sign": no symbol has a value.
const SymbolResolver no_symbols{};

bool is_number_zero(const sym::SymExpr& expr) { return expr.is_number() && expr.as_number().is_zero(); }

Result<PyValue> module_s(Args args) {
  PyValue x = TRY(first_arg(args, "S"));
  if (x.is_str()) {
    symparse::ParseResult parsed = symparse::parse_expr(x.as_str());
    if (std::string* message = std::get_if<std::string>(&parsed)) return PyError::value(std::move(*message));
    return expr_result(std::move(std::get<sym::SymExpr>(parsed)));
  }
  if (x.is_poly()) return x;
  return new_sym(TRY(pysym::to_expr(x)));
}

Result<PyValue> module_n(Args args) {
  PyValue x = TRY(first_arg(args, "N"));
  if (x.is_int() || x.is_float()) return PyValue::from_float(TRY(py::to_f64(x)));
  sym::SymExpr expr = TRY(pysym::to_expr(x));
  std::variant<double, NumberFailure> value = eval_number(expr, no_symbols);
  if (const double* d = std::get_if<double>(&value)) return PyValue::from_float(*d);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (std::get<NumberFailure>(value) == NumberFailure::DomainError) return PyValue::complex(nan, nan);
  return PyValue::from_float(nan);
}

Result<PyValue> module_function(sym::FuncKind kind, Args args) {
  PyValue x = TRY(first_arg(args, sym::func_name(kind)));
  return expr_result(sym::apply_function(kind, TRY(pysym::to_expr(x))));
}

Result<PyValue> module_sqrt(Args args) {
  PyValue x = TRY(first_arg(args, "sqrt"));
  return expr_result(sym::sqrt(TRY(pysym::to_expr(x))));
}

// A derivative count: truncated toward zero, negative values and NaN giving 0, values of
// 2**64 and more the largest count.
Result<std::uint64_t> derivative_count(const PyValue& value) {
  const double d = TRY(py::to_f64(value));
  if (!(d > 0)) return std::uint64_t{0};
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

// D applied `count` times. The result is exact: once a derivative repeats one of the
// latest few, the rest of the sequence is periodic and its end is read off the cycle.
Result<sym::SymExpr> repeated_derivative(sym::SymExpr expr, std::string_view variable, std::uint64_t count) {
  std::vector<sym::SymExpr> latest{expr};  // the last derivatives, the current one last
  for (std::uint64_t done = 0; done < count; ++done) {
    if (is_number_zero(expr)) return expr;
    if (done == max_derivative_rounds) return PyError::unsupported(sym::text::diff_count_too_large);
    if (std::optional<PyError> error = walk_error(expr)) return *error;
    std::optional<sym::SymExpr> derivative = sym::diff(expr, variable, max_walk_nodes);
    if (!derivative) return expression_too_large();
    if (derivative->holds_oversized_number()) return py::integer_beyond_64_bits();
    sym::SymExpr next = std::move(*derivative);
    for (std::size_t back = 1; back <= latest.size(); ++back) {
      if (!sym::expr_eq(next, latest[latest.size() - back])) continue;
      // next (round done + 1) equals round done + 1 - back: the period is `back`.
      const std::uint64_t remaining = count - (done + 1);
      return latest[latest.size() - back + remaining % back];
    }
    latest.push_back(next);
    if (latest.size() > cycle_window) latest.erase(latest.begin());
    expr = std::move(next);
  }
  return expr;
}

Result<PyValue> module_diff(Args args) {
  PyValue f = TRY(first_arg(args, "diff"));
  sym::SymExpr expr = TRY(pysym::to_expr(f));
  if (args.size() < 2) return type_error(sym::text::diff_needs_variable);
  for (std::size_t i = 1; i < args.size(); ++i) {
    sym::Shared<std::string> variable = TRY(generator_name(args[i]));
    std::uint64_t count = 1;
    if (i + 1 < args.size() && (args[i + 1].is_int() || args[i + 1].is_float())) {
      count = TRY(derivative_count(args[i + 1]));
      ++i;
    }
    expr = TRY(repeated_derivative(std::move(expr), *variable, count));
  }
  return new_sym(std::move(expr));
}

Result<PyValue> module_poly(Args args) {
  PyValue x = TRY(first_arg(args, "Poly"));
  if (args.size() < 2) return PyError::unsupported(sym::text::poly_without_generator);
  sym::Shared<std::string> generator = TRY(generator_name(args[1]));
  if (x.is_poly()) {
    // The same coefficients under the new generator, irrational ones included.
    const Poly& poly = poly_of(x);
    Poly renamed = poly_from_coeffs(poly.coefficients, generator);
    renamed.symbolic_coefficients = poly.symbolic_coefficients;
    return new_poly(std::move(renamed));
  }
  sym::SymExpr expr = TRY(pysym::to_expr(x));
  PolyOutcome read = expr_to_poly(expr, generator, max_walk_nodes);
  if (std::holds_alternative<Poly>(read)) return poly_result(std::move(read));
  const PolyRefusal refusal = std::get<PolyRefusal>(read);
  if (refusal == PolyRefusal::NotPolynomial) return PyError::other(sym::text::not_a_polynomial);
  if (refusal != PolyRefusal::IrrationalCoefficient) return poly_result(std::move(read));
  CoefficientExprs exprs = std::get<CoefficientExprs>(poly_coeff_exprs(expr, *generator, max_walk_nodes));
  while (is_number_zero(exprs.back())) exprs.pop_back();
  return new_poly(Poly{{}, generator, sym::Shared<CoefficientExprs>(std::move(exprs))});
}

Result<PyValue> module_sign(Args args) {
  PyValue x = TRY(first_arg(args, "sign"));
  std::optional<sym::SymExpr> expr = exact_expr(x);
  if (!expr) return type_error(sym::text::sign_of_value);
  if (expr->is_number()) return new_sym(sym::SymExpr::integer(expr->as_number().sign()));
  std::variant<double, NumberFailure> value = eval_number(*expr, no_symbols);
  const double* d = std::get_if<double>(&value);
  if (!d) return PyError::unsupported(sym::text::sign_undecided);
  return new_sym(sym::SymExpr::integer(*d > 0 ? 1 : *d < 0 ? -1 : 0));
}

Result<PyValue> module_prod(Args args) {
  PyValue iterable = TRY(first_arg(args, "prod"));
  std::vector<PyValue> items = TRY(py::iterate(iterable));
  PyValue product = new_sym(sym::SymExpr::integer(1));
  for (const PyValue& item : items) product = TRY(py::mul(product, item));
  return product;
}

}  // namespace

Result<PyValue> call(std::string_view name, std::span<const PyValue> args) {
  if (name == "S") return module_s(args);
  if (name == "N") return module_n(args);
  if (std::optional<sym::FuncKind> kind = function_kind(name)) return module_function(*kind, args);
  if (name == "sqrt") return module_sqrt(args);
  if (name == "diff") return module_diff(args);
  if (name == "Poly") return module_poly(args);
  if (name == "sign") return module_sign(args);
  if (name == "prod") return module_prod(args);
  return PyError::unsupported(msg::fill(sym::text::unknown_function, name));
}

Result<std::vector<sym::SubsPair>> subs_pairs(const py::DictEntries& entries) {
  std::vector<sym::SubsPair> pairs;
  for (const auto& [key, value] : entries) {
    // Both read before the pair is made: an error return must not leave a pair half built.
    sym::Shared<std::string> name = TRY(generator_name(key));
    sym::SymExpr expr = TRY(pysym::to_expr(value));
    pairs.push_back({std::move(name), std::move(expr)});
  }
  return pairs;
}

}  // namespace pysym
