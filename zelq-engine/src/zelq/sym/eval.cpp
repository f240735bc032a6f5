#include "zelq/sym/eval.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "zelq/runtime/math.hpp"

namespace sym {
namespace {

using Value = std::variant<double, EvalFailure>;

bool failed(const Value& v) { return std::holds_alternative<EvalFailure>(v); }
double number(const Value& v) { return std::get<double>(v); }

// The one walk. Where the two policies part:
//                                Fail                     PassOn
//   the result of a level        must be finite           passes on as it is
//   a number beyond the doubles  has no value             NaN
//   a sum                        0.0 + each term          the first term + each further one
//   an integer exponent          beyond 32 bits: fails    clamped to 32 bits
// The tests of poles and domains are the same under both: where Fail's float functions
// would give an infinity or a NaN (csc and cot of a zero sine, log(0)), the level's
// result fails its finiteness test anyway.
template <NonFinite policy>
class Walk {
 public:
  explicit Walk(const SymbolLookup& lookup) : lookup_(lookup) {}

  Value value(const SymExpr& x) const {
    switch (x.kind()) {
      case ExprKind::Number: return number_value(x.as_number());
      case ExprKind::Pi: return pymath::pi;
      case ExprKind::E: return pymath::e;
      case ExprKind::Symbol: {
        std::optional<double> bound = lookup_ ? lookup_(*x.as_symbol().name) : std::nullopt;
        if (!bound) return EvalFailure::NoValue;
        return level(*bound);
      }
      case ExprKind::Add: return fold(*x.as_add().terms, 0.0, std::plus<double>());
      case ExprKind::Mul: return fold(*x.as_mul().factors, 1.0, std::multiplies<double>());
      case ExprKind::Pow: return power(*x.as_pow().base, *x.as_pow().exponent);
      case ExprKind::Func: return function(x.as_func());
      default: return EvalFailure::NoValue;  // zoo and nan have no value
    }
  }

 private:
  static Value level(double result) {
    if constexpr (policy == NonFinite::Fail) {
      if (!std::isfinite(result)) return EvalFailure::NoValue;
    }
    return result;
  }

  static Value number_value(const py::Rational& r) {
    const double nearest = r.to_double();  // infinite beyond the double range
    if constexpr (policy == NonFinite::PassOn) {
      if (std::isinf(nearest)) return std::numeric_limits<double>::quiet_NaN();
    }
    return level(nearest);
  }

  // Members in stored order; the first that fails makes the whole fail. Starting a sum
  // from 0.0 differs from starting it from its first term for a sum of negative zeros
  // only, which Fail gives as 0.0 and PassOn as -0.0.
  template <class Combine>
  Value fold(const std::vector<SymExpr>& members, double identity, Combine combine) const {
    auto member = members.begin();
    double total = identity;
    if constexpr (policy == NonFinite::PassOn) {
      const Value first = value(*member++);
      if (failed(first)) return first;
      total = number(first);
    }
    for (; member != members.end(); ++member) {
      const Value v = value(*member);
      if (failed(v)) return v;
      total = combine(total, number(v));
    }
    return level(total);
  }

  // n as a double; none (Fail) or the nearest end (PassOn) beyond the signed 32-bit range.
  static std::optional<double> integer_exponent(const mpz_class& n) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    if (n < lowest || n > highest) {
      if constexpr (policy == NonFinite::Fail) return std::nullopt;
      return n < lowest ? lowest : highest;
    }
    return static_cast<double>(n.get_si());
  }

  Value power(const SymExpr& base, const SymExpr& exponent) const {
    const Value b = value(base);
    if (failed(b)) return b;
    const double t = number(b);
    if (exponent.is_number() && exponent.as_number().is_integer()) {
      const std::optional<double> n = integer_exponent(exponent.as_number().numerator());
      if (!n) return EvalFailure::NoValue;
      if (t == 0 && *n < 0) return EvalFailure::Pole;
      return std::pow(t, *n);  // an overflow to infinity is kept under either policy
    }
    if (exponent.is_number() && exponent.as_number() == py::Rational::from_parts(1, 2)) {
      if (t < 0) return EvalFailure::DomainError;
      return std::sqrt(t);
    }
    const Value x = value(exponent);
    if (failed(x)) return x;
    const double u = number(x);
    if (t == 0 && u < 0) return EvalFailure::Pole;
    if (std::isfinite(u) && u != std::trunc(u) && t < 0) return EvalFailure::DomainError;
    return level(std::pow(t, u));
  }

  Value function(const Func& func) const {
    const Value a = value(*func.argument);
    if (failed(a)) return a;
    const double t = number(a);
    switch (func.kind) {
      case FuncKind::Sin: return level(std::sin(t));
      case FuncKind::Cos: return level(std::cos(t));
      case FuncKind::Tan: return level(std::tan(t));
      case FuncKind::Sec: return level(1 / std::cos(t));
      case FuncKind::Csc:
        if (std::sin(t) == 0) return EvalFailure::Pole;
        return level(1 / std::sin(t));
      case FuncKind::Cot:
        if (std::sin(t) == 0) return EvalFailure::Pole;
        return level(std::cos(t) / std::sin(t));
      case FuncKind::Asin:
      case FuncKind::Acos:
        if (std::fabs(t) > 1) return EvalFailure::DomainError;
        return level(func.kind == FuncKind::Asin ? std::asin(t) : std::acos(t));
      case FuncKind::Atan: return level(std::atan(t));
      case FuncKind::Sinh: return level(std::sinh(t));
      case FuncKind::Cosh: return level(std::cosh(t));
      case FuncKind::Tanh: return level(std::tanh(t));
      case FuncKind::Exp: return level(std::exp(t));
      case FuncKind::Log:
        if (t < 0) return EvalFailure::DomainError;
        if (t == 0) return level(-std::numeric_limits<double>::infinity());
        return level(std::log(t));
      case FuncKind::Abs: return level(std::fabs(t));
    }
    return EvalFailure::NoValue;
  }

  const SymbolLookup& lookup_;
};

}  // namespace

std::variant<double, EvalFailure> evaluate(const SymExpr& expr, const SymbolLookup& lookup, NonFinite policy) {
  // The depth is known up front, so the walk never recurses deeper than this.
  if (expr.depth() > max_depth) return EvalFailure::NoValue;
  if (policy == NonFinite::Fail) return Walk<NonFinite::Fail>(lookup).value(expr);
  return Walk<NonFinite::PassOn>(lookup).value(expr);
}

std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup) {
  const std::variant<double, EvalFailure> value = evaluate(expr, lookup, NonFinite::Fail);
  if (const double* x = std::get_if<double>(&value)) return *x;
  return std::nullopt;
}

}  // namespace sym
