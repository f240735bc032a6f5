#include "zelq/sym/functions.hpp"

#include <iterator>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

// Sections: exact values and the sign rule; one rule per function kind, in a table;
// apply_function; the shared helpers.

namespace sym {
namespace {

py::Rational ratio(long numerator, long denominator) { return py::Rational::from_parts(numerator, denominator); }

bool is_number_equal(const SymExpr& x, long value) {
  return x.is_number() && x.as_number() == py::Rational::from_i64(value);
}

bool is_zero(const SymExpr& x) { return is_number_equal(x, 0); }

bool is_func(const SymExpr& x, FuncKind kind) { return x.is(ExprKind::Func) && x.as_func().kind == kind; }

SymExpr pi_over(long denominator) { return mul2(SymExpr::number(ratio(1, denominator)), SymExpr::pi()); }

// (1/2)*n**(1/2), the exact sines of pi/4 and pi/3.
SymExpr half_root(long n) { return mul2(sqrt(SymExpr::integer(n)), pow(SymExpr::integer(2), SymExpr::integer(-1))); }

// k for pi itself, k*pi in canonical form and the number 0; none for anything else.
std::optional<py::Rational> pi_coefficient(const SymExpr& argument) {
  if (argument.is(ExprKind::Pi)) return py::Rational::from_i64(1);
  if (is_zero(argument)) return py::Rational();
  if (argument.is(ExprKind::Mul)) {
    const std::vector<SymExpr>& factors = *argument.as_mul().factors;
    if (factors.size() == 2 && factors[0].is_number() && factors[1].is(ExprKind::Pi)) return factors[0].as_number();
  }
  return std::nullopt;
}

enum class Parity { Even, Odd };

// f(-x) = f(x) for an even f and -f(x) for an odd one, applied when the argument's sign
// can be taken out; otherwise the function stays unevaluated.
SymExpr sign_rule(FuncKind kind, SymExpr argument, Parity parity) {
  std::optional<SymExpr> positive = take_minus_sign(argument);
  if (!positive) return func_node(kind, std::move(argument));
  SymExpr value = apply_function(kind, std::move(*positive));
  return parity == Parity::Even ? value : neg(std::move(value));
}

// sin, cos, tan, sec, csc, cot: exact at the multiples of pi/6 and pi/4 (with zoo at
// the poles), else the sign rule.
SymExpr circular(FuncKind kind, SymExpr argument) {
  if (std::optional<py::Rational> k = pi_coefficient(argument)) {
    std::optional<SymExpr> s = sin_pi_multiple(*k);
    std::optional<SymExpr> c = sin_pi_multiple(*k + ratio(1, 2));  // cos(k*pi) = sin((k + 1/2)*pi)
    if (s && c) {
      switch (kind) {
        case FuncKind::Sin: return std::move(*s);
        case FuncKind::Cos: return std::move(*c);
        case FuncKind::Tan: return is_zero(*c) ? SymExpr::zoo() : div(std::move(*s), std::move(*c));
        case FuncKind::Sec: return is_zero(*c) ? SymExpr::zoo() : div(SymExpr::integer(1), std::move(*c));
        case FuncKind::Csc: return is_zero(*s) ? SymExpr::zoo() : div(SymExpr::integer(1), std::move(*s));
        default: return is_zero(*s) ? SymExpr::zoo() : div(std::move(*c), std::move(*s));  // cot
      }
    }
  }
  const bool even = kind == FuncKind::Cos || kind == FuncKind::Sec;
  return sign_rule(kind, std::move(argument), even ? Parity::Even : Parity::Odd);
}

// asin and atan: 0 at 0, pi/d at 1 and -pi/d at -1, odd elsewhere.
SymExpr odd_inverse(FuncKind kind, SymExpr argument, long d) {
  if (is_zero(argument)) return SymExpr::integer(0);
  if (is_number_equal(argument, 1)) return pi_over(d);
  if (is_number_equal(argument, -1)) return neg(pi_over(d));
  return sign_rule(kind, std::move(argument), Parity::Odd);
}

SymExpr asin_of(FuncKind kind, SymExpr argument) { return odd_inverse(kind, std::move(argument), 2); }

// acos has no sign rule: only the numbers 0, 1 and -1 are simplified.
SymExpr acos_of(FuncKind kind, SymExpr argument) {
  if (is_zero(argument)) return pi_over(2);
  if (is_number_equal(argument, 1)) return SymExpr::integer(0);
  if (is_number_equal(argument, -1)) return SymExpr::pi();
  return func_node(kind, std::move(argument));
}

SymExpr atan_of(FuncKind kind, SymExpr argument) { return odd_inverse(kind, std::move(argument), 4); }

// sinh and tanh.
SymExpr odd_hyperbolic(FuncKind kind, SymExpr argument) {
  if (is_zero(argument)) return SymExpr::integer(0);
  return sign_rule(kind, std::move(argument), Parity::Odd);
}

SymExpr cosh_of(FuncKind kind, SymExpr argument) {
  if (is_zero(argument)) return SymExpr::integer(1);
  return sign_rule(kind, std::move(argument), Parity::Even);
}

SymExpr exp_of(FuncKind kind, SymExpr argument) {
  if (is_zero(argument)) return SymExpr::integer(1);
  if (is_number_equal(argument, 1)) return SymExpr::e();
  if (is_func(argument, FuncKind::Log)) return *argument.as_func().argument;
  return func_node(kind, std::move(argument));
}

// Negative numbers, fractions and powers are not rewritten: log(-3), log(x**2) stay.
SymExpr log_of(FuncKind kind, SymExpr argument) {
  if (is_number_equal(argument, 1)) return SymExpr::integer(0);
  if (is_zero(argument)) return SymExpr::zoo();
  if (argument.is(ExprKind::E)) return SymExpr::integer(1);
  if (is_func(argument, FuncKind::Exp)) return *argument.as_func().argument;
  return func_node(kind, std::move(argument));
}

SymExpr abs_of(FuncKind kind, SymExpr argument) {
  if (argument.is_number()) return SymExpr::number(rat_abs(argument.as_number()));
  if (std::optional<SymExpr> positive = take_minus_sign(argument)) return apply_function(kind, std::move(*positive));
  const bool even_power = argument.is(ExprKind::Pow) && argument.as_pow().exponent->is_number() &&
                          argument.as_pow().exponent->as_number().is_integer() &&
                          mpz_even_p(argument.as_pow().exponent->as_number().numerator().get_mpz_t());
  if (even_power || is_func(argument, FuncKind::Abs)) return argument;
  return func_node(kind, std::move(argument));
}

using Rule = SymExpr (*)(FuncKind, SymExpr);

// The rules by FuncKind, in its order.
constexpr Rule rules[] = {
    circular, circular, circular, circular, circular, circular,  // sin cos tan sec csc cot
    asin_of,  acos_of,  atan_of,                                 // asin acos atan
    odd_hyperbolic, cosh_of, odd_hyperbolic,                     // sinh cosh tanh
    exp_of,   log_of,   abs_of,                                  // exp log Abs
};
static_assert(std::size(rules) == static_cast<std::size_t>(FuncKind::Abs) + 1);

}  // namespace

SymExpr apply_function(FuncKind kind, SymExpr argument) {
  if (argument.is(ExprKind::Zoo)) {
    return kind == FuncKind::Log || kind == FuncKind::Abs ? SymExpr::zoo() : SymExpr::nan();
  }
  if (argument.is(ExprKind::Nan)) return nan_of({&argument});
  return rules[static_cast<std::size_t>(kind)](kind, std::move(argument));
}

std::optional<SymExpr> sin_pi_multiple(const py::Rational& k) {
  const py::Rational one = py::Rational::from_i64(1), two = py::Rational::from_i64(2);
  // k modulo 2 in [0, 2): the remainder carries k's sign, so a negative one moves up by 2.
  py::Rational r = k - two * (k / two).truncate();
  if (r.sign() < 0) r = r + two;
  const bool upper_half = r >= one;  // sin is negative on (pi, 2*pi)
  if (upper_half) r = r - one;
  if (r > ratio(1, 2)) r = one - r;

  std::optional<SymExpr> value;
  if (r.is_zero()) value = SymExpr::integer(0);
  if (r == ratio(1, 6)) value = SymExpr::number(ratio(1, 2));
  if (r == ratio(1, 4)) value = half_root(2);
  if (r == ratio(1, 3)) value = half_root(3);
  if (r == ratio(1, 2)) value = SymExpr::integer(1);
  if (!value) return std::nullopt;
  return mul2(SymExpr::integer(upper_half ? -1 : 1), std::move(*value));
}

SymExpr div(SymExpr a, SymExpr b) { return mul2(std::move(a), pow(std::move(b), SymExpr::integer(-1))); }

SymExpr neg(SymExpr x) { return make_neg(std::move(x)); }

SymExpr sqrt(SymExpr x) { return pow(std::move(x), SymExpr::number(ratio(1, 2))); }

SymExpr add2(SymExpr a, SymExpr b) {
  std::vector<SymExpr> terms;
  terms.push_back(std::move(a));
  terms.push_back(std::move(b));
  return make_add(std::move(terms));
}

SymExpr sub2(SymExpr a, SymExpr b) { return add2(std::move(a), neg(std::move(b))); }

SymExpr multiply_operands(SymExpr a, SymExpr b) {
  if (!a.is_number() || !b.is_number()) return mul2(std::move(a), std::move(b));
  py::Rational product = a.as_number();
  if (!multiply_within_limit(product, b.as_number())) return SymExpr::oversized_number();
  return SymExpr::number(std::move(product));
}

py::Rational rat_abs(const py::Rational& r) { return r.abs(); }

bool has_minus_sign(const SymExpr& x) {
  if (split_coeff(x).first.sign() < 0) return true;
  if (!x.is(ExprKind::Add)) return false;
  for (const SymExpr& term : *x.as_add().terms) {
    if (!term.is_number()) return split_coeff(term).first.sign() < 0;
  }
  return false;
}

std::optional<SymExpr> take_minus_sign(const SymExpr& x) {
  if (!has_minus_sign(x)) return std::nullopt;
  SymExpr negated = neg(x);
  if (has_minus_sign(negated) && expr_order(negated, x) > 0) return std::nullopt;
  return negated;
}

}  // namespace sym
