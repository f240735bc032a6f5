/*
 * Turns an expression into a double by a recursive walk. Numbers, pi and E map straight to
 * doubles, and symbols are asked of the resolver. Sums and products fold their members in stored
 * order, while powers and functions evaluate their operands first, then check for poles and domain
 * errors before calling the cmath function. The first failure met is returned at once, and nothing
 * after it is evaluated.
 */
#include "zelq/sym/numeric.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "zelq/runtime/math.hpp"

namespace pysym {
namespace {

using Value = std::variant<double, NumberFailure>;


// number may only be read after failed has said no, since std::get throws std::bad_variant_access
// on a failure.
bool failed(const Value& v) { return std::holds_alternative<NumberFailure>(v); }
double number(const Value& v) { return std::get<double>(v); }

// The nearest double, or NaN for a value beyond the double range.
double nearest_double(const py::Rational& r) {
  // A magnitude past the double range converts to an infinity, which is how it is told apart here;
  // a finite result is returned unchanged.
  const double d = r.to_double();
  return std::isinf(d) ? std::numeric_limits<double>::quiet_NaN() : d;
}

// An integer exponent clamped to the signed 32-bit range.
double clamped_exponent(const mpz_class& n) {
  // For example an exponent of 2**40 becomes 2147483647; get_si is reached only once n is known to
  // fit, so it cannot truncate.
  if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<double>(n.get_si());
}

class NumberEvaluator {
 public:
  explicit NumberEvaluator(const SymbolResolver& resolver) : resolver_(resolver) {}

  Value value(const sym::SymExpr& x) const {
    switch (x.kind()) {
      case sym::ExprKind::Number: return nearest_double(x.as_number());
      case sym::ExprKind::Pi: return pymath::pi;
      case sym::ExprKind::E: return pymath::e;
      case sym::ExprKind::Symbol: {
        // With an empty resolver every symbol fails with NoValue, and a resolver that returns
        // nothing for a name fails the same way.
        std::optional<double> bound = resolver_ ? resolver_(*x.as_symbol().name) : std::nullopt;
        if (!bound) return NumberFailure::NoValue;
        return *bound;
      }
      case sym::ExprKind::Add: return fold(*x.as_add().terms, [](double a, double b) { return a + b; });
      case sym::ExprKind::Mul: return fold(*x.as_mul().factors, [](double a, double b) { return a * b; });
      case sym::ExprKind::Pow: return power(*x.as_pow().base, *x.as_pow().exponent);
      case sym::ExprKind::Func: return function(x.as_func());
      default: return NumberFailure::NoValue;  // zoo, nan
    }
  }

 private:
  // The first member's value, then each further one combined in, in stored order.
  template <class Combine>
  Value fold(const std::vector<sym::SymExpr>& members, Combine combine) const {
    // Reading front() needs at least one member. A failing member is returned as it is and the
    // later members are not evaluated; a non-finite partial sum or product carries on.
    Value total = value(members.front());
    if (failed(total)) return total;
    for (std::size_t i = 1; i < members.size(); ++i) {
      Value v = value(members[i]);
      if (failed(v)) return v;
      total = combine(number(total), number(v));
    }
    return total;
  }

  Value power(const sym::SymExpr& base, const sym::SymExpr& exponent) const {
    Value b = value(base);
    if (failed(b)) return b;
    const double t = number(b);
    // An integer exponent is used without evaluating it as a double: 2**(2**40) becomes pow(2,
    // 2147483647), an infinity that passes on rather than a failure.
    if (exponent.is_number() && exponent.as_number().is_integer()) {
      const double n = clamped_exponent(exponent.as_number().numerator());
      // Zero to a negative integer power, such as 0**-2, is a pole; 0**0 falls through to pow and
      // gives 1.
      if (t == 0 && n < 0) return NumberFailure::Pole;
      return std::pow(t, n);
    }
    // An exact 1/2 takes the square root, which refuses negative bases; a base of -0.0 is not
    // below zero, so it gives sqrt(-0.0) = -0.0.
    if (exponent.is_number() && exponent.as_number() == py::Rational::from_parts(1, 2)) {
      if (t < 0) return NumberFailure::DomainError;
      return std::sqrt(t);
    }
    // Any other exponent, symbolic or rational, is evaluated now, and its failure is returned
    // before the base is examined further.
    Value x = value(exponent);
    if (failed(x)) return x;
    const double u = number(x);
    if (t == 0 && u < 0) return NumberFailure::Pole;
    // A negative base with a finite non-integer exponent, such as (-8)**(1/3) evaluated as pow(-8,
    // 0.333...), is a domain error; an infinite or NaN exponent goes to std::pow unchecked.
    if (std::isfinite(u) && u != std::trunc(u) && t < 0) return NumberFailure::DomainError;
    return std::pow(t, u);
  }

  Value function(const sym::Func& f) const {
    Value a = value(*f.argument);
    if (failed(a)) return a;
    const double t = number(a);
    switch (f.kind) {
      case sym::FuncKind::Sin: return std::sin(t);
      case sym::FuncKind::Cos: return std::cos(t);
      case sym::FuncKind::Tan: return std::tan(t);
      case sym::FuncKind::Sec: return 1 / std::cos(t);
      case sym::FuncKind::Csc:
        // Only an exact zero sine is a pole, as for csc(0); a sine that is merely tiny gives a
        // large finite value.
        if (std::sin(t) == 0) return NumberFailure::Pole;
        return 1 / std::sin(t);
      case sym::FuncKind::Cot:
        if (std::sin(t) == 0) return NumberFailure::Pole;
        return std::cos(t) / std::sin(t);
      case sym::FuncKind::Asin:
      case sym::FuncKind::Acos:
        if (std::fabs(t) > 1) return NumberFailure::DomainError;
        return f.kind == sym::FuncKind::Asin ? std::asin(t) : std::acos(t);
      case sym::FuncKind::Atan: return std::atan(t);
      case sym::FuncKind::Sinh: return std::sinh(t);
      case sym::FuncKind::Cosh: return std::cosh(t);
      case sym::FuncKind::Tanh: return std::tanh(t);
      case sym::FuncKind::Exp: return std::exp(t);
      case sym::FuncKind::Log:
        if (t < 0) return NumberFailure::DomainError;
        // log(0) is minus infinity rather than a failure; a NaN argument is neither below nor
        // equal to zero and reaches std::log, which gives NaN.
        if (t == 0) return -std::numeric_limits<double>::infinity();
        return std::log(t);
      case sym::FuncKind::Abs: return std::fabs(t);
    }
    // Reached only for a function kind that the switch above does not list.
    return NumberFailure::NoValue;
  }

  // Held by reference, so the evaluator must not outlive the resolver passed to its constructor.
  const SymbolResolver& resolver_;
};

}  // namespace

std::variant<double, NumberFailure> eval_number(const sym::SymExpr& expr, const SymbolResolver& resolver) {
  // The evaluation recurses once per level.
  if (expr.depth() > sym::max_depth) return NumberFailure::NoValue;
  // The evaluator is a temporary of this call, which keeps its resolver reference valid for the
  // whole walk.
  return NumberEvaluator(resolver).value(expr);
}

}  // namespace pysym
