#include "zelq/sym/eval.hpp"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "zelq/runtime/math.hpp"

namespace sym {
namespace {

std::optional<double> finite(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

struct FuncEval {
  double (*apply)(double);
  bool (*outside_domain)(double);
};

bool nowhere(double) { return false; }
bool beyond_one(double v) { return std::fabs(v) > 1; }
bool not_positive(double v) { return v <= 0; }

// By FuncKind, in its order.
const FuncEval function_evals[] = {
    {[](double v) { return std::sin(v); }, nowhere},
    {[](double v) { return std::cos(v); }, nowhere},
    {[](double v) { return std::tan(v); }, nowhere},
    {[](double v) { return 1 / std::cos(v); }, nowhere},
    {[](double v) { return 1 / std::sin(v); }, nowhere},
    {[](double v) { return std::cos(v) / std::sin(v); }, nowhere},
    {[](double v) { return std::asin(v); }, beyond_one},
    {[](double v) { return std::acos(v); }, beyond_one},
    {[](double v) { return std::atan(v); }, nowhere},
    {[](double v) { return std::sinh(v); }, nowhere},
    {[](double v) { return std::cosh(v); }, nowhere},
    {[](double v) { return std::tanh(v); }, nowhere},
    {[](double v) { return std::exp(v); }, nowhere},
    {[](double v) { return std::log(v); }, not_positive},
    {[](double v) { return std::fabs(v); }, nowhere},
};
static_assert(std::size(function_evals) == static_cast<std::size_t>(FuncKind::Abs) + 1);

class Evaluator {
 public:
  explicit Evaluator(const SymbolLookup& lookup) : lookup_(lookup) {}

  std::optional<double> value(const SymExpr& x) const {
    switch (x.kind()) {
      case ExprKind::Number: return finite(x.as_number().to_double());
      case ExprKind::Pi: return pymath::pi;
      case ExprKind::E: return pymath::e;
      case ExprKind::Symbol: {
        std::optional<double> bound = lookup_ ? lookup_(*x.as_symbol().name) : std::nullopt;
        if (!bound) return std::nullopt;
        return finite(*bound);
      }
      case ExprKind::Add: return fold(*x.as_add().terms, 0.0, [](double a, double b) { return a + b; });
      case ExprKind::Mul: return fold(*x.as_mul().factors, 1.0, [](double a, double b) { return a * b; });
      case ExprKind::Pow: return power(*x.as_pow().base, *x.as_pow().exponent);
      case ExprKind::Func: return function(x.as_func());
      default: return std::nullopt;  // zoo and nan have no value
    }
  }

 private:
  // Members in stored order; the first that fails makes the whole fail.
  template <class Combine>
  std::optional<double> fold(const std::vector<SymExpr>& members, double start, Combine combine) const {
    double total = start;
    for (const SymExpr& member : members) {
      std::optional<double> v = value(member);
      if (!v) return std::nullopt;
      total = combine(total, *v);
    }
    return finite(total);
  }

  std::optional<double> power(const SymExpr& base, const SymExpr& exponent) const {
    std::optional<double> v = value(base);
    if (!v) return std::nullopt;
    if (exponent.is_number()) {
      const py::Rational& e = exponent.as_number();
      if (e.is_integer()) {
        const mpz_class& n = e.numerator();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
          return std::nullopt;
        }
        if (*v == 0 && n < 0) return std::nullopt;
        return std::pow(*v, static_cast<double>(n.get_si()));  // an overflow to infinity is kept
      }
      if (e == py::Rational::from_parts(1, 2)) {
        if (*v < 0) return std::nullopt;
        return std::sqrt(*v);
      }
    }
    std::optional<double> w = value(exponent);
    if (!w) return std::nullopt;
    if (*v < 0 && *w != std::trunc(*w)) return std::nullopt;
    if (*v == 0 && *w < 0) return std::nullopt;
    return finite(std::pow(*v, *w));
  }

  std::optional<double> function(const Func& func) const {
    std::optional<double> v = value(*func.argument);
    if (!v) return std::nullopt;
    const FuncEval& eval = function_evals[static_cast<std::size_t>(func.kind)];
    if (eval.outside_domain(*v)) return std::nullopt;
    return finite(eval.apply(*v));
  }

  const SymbolLookup& lookup_;
};

}  // namespace

std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup) {
  // The depth is known up front, so the recursion below never goes deeper than this.
  if (expr.depth() > max_depth) return std::nullopt;
  return Evaluator(lookup).value(expr);
}

}  // namespace sym
