// Evaluation of formula trees; the complex functions it applies are in
// expr_eval_complex.cpp.
//
//   1. Lambert W             start values, Halley iteration, residual check
//   2. Complex evaluation    eval_complex by node form
//   3. Error bounds          eval by node form
//   4. Estimates             leaf checks, is_reliable, log10_magnitude, sign, has_log1p,
//                            sum_with
//
// Operations follow the written formulas operand by operand: results depend on the
// order of floating-point operations.

#include "zelq/model/expr_eval.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zelq/model/messages.hpp"
#include "zelq/runtime/math.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/platform/msg.hpp"

namespace expr {

namespace {

// The bound given when no finite bound can be derived.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double unit_roundoff = 2.220446049250313e-16;  // 2^-52
constexpr double smallest_normal = 2.2250738585072014e-308;  // 2^-1022
constexpr double ln_10 = 2.302585092994046;

using zelq::error_text;
namespace text = model::text;

// hypot avoids the overflow that squaring large parts would cause.
double modulus(Complex z) { return hypot(z.re, z.im); }

// min() that keeps its first operand when the second is NaN.
double min_first(double first, double second) { return second < first ? second : first; }
// max() that keeps its second operand when the first is NaN.
double max_or_second(double first, double second) { return first > second ? first : second; }

// Null for a function node without arguments, which the evaluators turn into a "without argument"
// failure.
const ExprNode* first_argument(const Func& func) { return func.args.empty() ? nullptr : &func.args.front(); }

}  // namespace

// ---------------------------------------------------------------------------------
// 1. Lambert W

namespace {

// W near the branch point -1/e as a series in q = ±√(2(ex + 1)).
double branch_point_series(double q) {
  // The sign of q selects the branch: positive for the principal branch, negative for the lower
  // one.
  const double q2 = q * q;
  const double q3 = q2 * q;
  const double q4 = q2 * q2;
  return -1.0 + q - q2 / 3.0 + 0.1527777777777778 * q3 - 0.07962962962962963 * q4;
}

// The asymptotic start L1 − L2 + L2/L1.
double asymptotic_start(double L1, double L2) { return L2 / L1 + (L1 - L2); }

}  // namespace

// The checks run in order: NaN, below the branch point, the lower branch's domain, zero and then
// infinity. Thus W_-1(0) is refused rather than given 0, and -inf fails as below the branch point
// because t is then negative.
Result<double> lambert_w(double x, WBranch branch) {
  const bool lower = branch == WBranch::Lower;
  if (std::isnan(x)) return error_text(text::lambert_w_of_nan);
  // e·x + 1 with e carried in two parts (the double nearest e and the rest), so that t is
  // accurate near the branch point.
  const double t = 1.4456468917292502e-16 * x + (pymath::e * x + 1.0);
  // Rounding can put t slightly below zero even at x = -1/e, so a small negative t is taken as the
  // branch point itself.
  if (t < 0.0) {
    if (t >= -1.7763568394002505e-15) return -1.0;  // within 2^-49 of the branch point
    return error_text(text::lambert_w_below_branch_point);
  }
  // The lower branch exists only for x < 0.
  if (lower && x >= 0.0) return error_text(text::lower_lambert_w_domain);
  if (x == 0.0) return 0.0;
  if (x == infinity) return infinity;

  // p measures the distance from the branch point. Below 0.5 the series serves as the start value
  // for Halley's iteration, and below 0.001 it is returned without any iteration.
  const double p = std::sqrt(2.0 * t);
  double w;
  if (p < 0.5) {
    const double series = branch_point_series(lower ? -p : p);
    if (p < 0.001) return series;
    w = series;
  } else if (lower) {
    const double L1 = std::log(-x);
    w = asymptotic_start(L1, std::log(-L1));
  } else if (x < 3.0) {
    // For a moderate principal argument, log(1 + x) is the start. For x = 1 it starts at about
    // 0.693 and converges toward W(1) ≈ 0.567.
    w = std::log(1.0 + x);
  } else {
    const double L1 = std::log(x);
    w = asymptotic_start(L1, std::log(L1));
  }

  // Halley's step is taken up to 64 times, stopping once the step is small relative to |w| + 1.
  for (int round = 0; round < 64; ++round) {
    const double ew = std::exp(w);
    const double D = ew * (w + 1.0) - (w + 2.0) * (w * ew - x) / (2.0 * (w + 1.0));
    // A zero or non-finite denominator would make the step meaningless, so the loop leaves for the
    // residual check below.
    if (D == 0.0 || !std::isfinite(D)) break;
    const double delta = (w * ew - x) / D;
    w = w - delta;
    if ((std::fabs(w) + 1.0) * 8.881784197001252e-16 >= std::fabs(delta)) return w;
  }
  // Halley stopped early (a zero or non-finite step): accept w only if it solves.
  if (std::isfinite(w) && std::fabs(std::exp(w) * w - x) <= std::fmax(std::fabs(x), 1e-300) * 1e-13) return w;
  return error_text(text::lambert_w_not_converged);
}

// ---------------------------------------------------------------------------------
// 2. Complex evaluation

namespace {

// A symbol without a value fails with "no value for" and its name.
Result<double> symbol_value(const Symbol& symbol, const SymbolValues& values) {
  auto found = values.find(symbol.name);
  if (found == values.end()) return error_text(msg::fill(text::no_value_for, symbol.name));
  return found->second;
}

// For example, 8^(1/3) gives exactly 2 and 8^(-1/3) gives 0.5. A base of -8 goes through cpow and
// yields its complex root.
Result<Complex> eval_power(const Power& power, const SymbolValues& values) {
  // A cube root keeps the real root of a non-negative real base exact.
  if (const auto* q = std::get_if<Rational>(&power.exponent->form);
      q && q->denominator == 3.0 && (q->numerator == 1.0 || q->numerator == -1.0)) {
    const Complex base = TRY(eval_complex(*power.base, values));
    if (base.im == 0.0 && base.re >= 0.0) {
      const double root = std::cbrt(base.re);
      return Complex{q->numerator == 1.0 ? root : 1.0 / root, 0.0};
    }
    return cpow(base, {q->numerator / 3.0, 0.0});
  }
  const Complex base = TRY(eval_complex(*power.base, values));
  const Complex exponent = TRY(eval_complex(*power.exponent, values));
  return cpow(base, exponent);
}

Result<Complex> eval_func(const Func& func, const SymbolValues& values) {
  const ExprNode* argument = first_argument(func);
  // A function node without arguments fails instead of evaluating.
  if (!argument) return error_text(msg::fill(text::without_argument, func_name(func.kind)));

  // log(b^x) is x·log(b) for a positive real b, finite where b^x itself overflows.
  if (func.kind == FuncKind::Log) {
    // For example, log(10^400) gives 400·ln 10 even though 10^400 overflows a double.
    if (const auto* power = std::get_if<Power>(&argument->form)) {
      const Complex B = TRY(eval_complex(*power->base, values));
      const Complex X = TRY(eval_complex(*power->exponent, values));
      if (B.re > 0.0 && B.im == 0.0 && X.im == 0.0) return Complex{X.re * std::log(B.re), 0.0};
      // Any other base or exponent takes the plain path of log applied to the power.
      return clog(cpow(B, X));
    }
  }

  const Complex z = TRY(eval_complex(*argument, values));
  const double x = z.re, y = z.im;
  switch (func.kind) {
    case FuncKind::Sin: return csin(z);
    case FuncKind::Cos: return ccos(z);
    case FuncKind::Tan: return ctan(z);
    case FuncKind::Asin: return casin(z);
    case FuncKind::Acos: return cacos(z);
    case FuncKind::Atan:
      // atan accepts only a real argument.
      if (y != 0.0) return error_text(text::complex_atan);
      return Complex{std::atan(x), 0.0};
    case FuncKind::Exp: return cexp(z);
    case FuncKind::Expm1:
      // Subtracting one from the real part of e^z gives e^z - 1 for a complex z.
      if (y != 0.0) {
        Complex e = cexp(z);
        e.re = e.re - 1.0;
        return e;
      }
      return Complex{std::expm1(x), 0.0};
    case FuncKind::Log: return clog(z);
    case FuncKind::Log1p:
      // num::log1p keeps small x accurate. At x ≤ -1 the complex log is used instead, so x = -2
      // gives log(-1), which is iπ.
      if (x > -1.0 && y == 0.0) return Complex{num::log1p(x), 0.0};
      return clog({1.0 + x, y});
    case FuncKind::Abs: return Complex{hypot(x, y), 0.0};
    // A complex argument keeps its imaginary part: dropping it would give the value at
    // another point altogether.
    case FuncKind::Sinh: return csinh(z);
    case FuncKind::Cosh: return ccosh(z);
    case FuncKind::Tanh: return ctanh(z);
    case FuncKind::LambertW:
    case FuncKind::LambertWLower: {
      // An imaginary part up to 1e-12 times max(|x|, 1) is treated as rounding and dropped.
      // Anything larger is refused.
      if (std::fabs(y) > std::fmax(std::fabs(x), 1.0) * 1e-12) return error_text(text::lambert_w_of_complex);
      const WBranch branch = func.kind == FuncKind::LambertWLower ? WBranch::Lower : WBranch::Principal;
      return Complex{TRY(lambert_w(x, branch)), 0.0};
    }
  }
  return error_text(text::unknown_function_kind);
}

}  // namespace

// Sums add terms in their written order, starting from 0, and products multiply left to right,
// starting from 1. Thus an empty Sum evaluates to 0 and an empty Product to 1.
Result<Complex> eval_complex(const ExprNode& node, const SymbolValues& values) {
  const ExprNode::Form& form = node.form;
  if (const auto* n = std::get_if<Number>(&form)) return Complex{n->value, 0.0};
  // A zero denominator gives an infinite value, or NaN for 0/0.
  if (const auto* q = std::get_if<Rational>(&form)) return Complex{q->numerator / q->denominator, 0.0};
  if (const auto* c = std::get_if<Complex>(&form)) return *c;
  if (const auto* s = std::get_if<Symbol>(&form)) return Complex{TRY(symbol_value(*s, values)), 0.0};
  if (const auto* sum = std::get_if<Sum>(&form)) {
    Complex total{0.0, 0.0};
    for (const ExprNode& term : sum->terms) {
      const Complex v = TRY(eval_complex(term, values));
      total.re = total.re + v.re;
      total.im = total.im + v.im;
    }
    return total;
  }
  if (const auto* product = std::get_if<Product>(&form)) {
    Complex running{1.0, 0.0};
    for (const ExprNode& factor : product->factors) running = cmul(running, TRY(eval_complex(factor, values)));
    return running;
  }
  if (const auto* power = std::get_if<Power>(&form)) return eval_power(*power, values);
  return eval_func(std::get<Func>(form), values);
}

// ---------------------------------------------------------------------------------
// 3. Error bounds

namespace {

// Even an exact leaf carries one rounding unit of its modulus, so a symbol's value is assumed to
// hold that much error.
ErrValue exact_leaf(double re, double im) { return {{re, im}, hypot(re, im) * unit_roundoff}; }

// The bound is the sum of the terms' bounds plus one rounding unit for each term's modulus, with
// each term measured before cancellation.
Result<ErrValue> eval_sum(const Sum& sum, const SymbolValues& values) {
  ErrValue out{{0.0, 0.0}, 0.0};
  double bounds = 0.0, moduli = 0.0;
  for (const ExprNode& term : sum.terms) {
    const ErrValue v = TRY(eval(term, values));
    out.re = out.re + v.re;
    out.im = out.im + v.im;
    bounds = bounds + v.err;
    moduli = moduli + hypot(v.re, v.im);
  }
  out.err = bounds + unit_roundoff * moduli;
  return out;
}

Result<ErrValue> eval_product(const Product& product, const SymbolValues& values) {
  std::vector<ErrValue> factors;
  factors.reserve(product.factors.size());
  Complex z{1.0, 0.0};
  for (const ExprNode& node : product.factors) {
    factors.push_back(TRY(eval(node, values)));
    z = cmul(z, factors.back());
  }
  // Relative bounds add up over the non-zero factors; a zero factor contributes its
  // absolute bound times the other factors' moduli.
  double relative = 0.0, from_zeros = 0.0;
  // For factors 2 and 3 with bounds e1 and e2, relative is e1/2 + e2/3, and the bound becomes
  // 6·(relative + unit_roundoff).
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const double m = hypot(factors[i].re, factors[i].im);
    if (m > 0.0) {
      relative = relative + factors[i].err / m;
      continue;
    }
    // The product of the other factors' moduli. With factors 0 (bound e) and 5, the zero factor
    // adds 5e.
    double others = 1.0;
    for (std::size_t j = 0; j < factors.size(); ++j) {
      if (j != i) others = others * hypot(factors[j].re, factors[j].im);
    }
    from_zeros = from_zeros + factors[i].err * others;
  }
  return ErrValue{z, modulus(z) * (relative + unit_roundoff) + from_zeros};
}

Result<ErrValue> eval_power_bound(const Power& power, const SymbolValues& values) {
  const ErrValue B = TRY(eval(*power.base, values));
  const ErrValue X = TRY(eval(*power.exponent, values));
  const Complex z = cpow(B, X);
  const double base_modulus = hypot(B.re, B.im);
  // A negative power of a base that may be zero has no bound.
  if (X.re < 0.0 && base_modulus <= B.err) return ErrValue{z, infinity};
  const double zm = modulus(z);
  double err = zm * unit_roundoff;
  if (base_modulus > 0.0) {
    const double exponent_modulus = hypot(X.re, X.im);
    // The exponent's error is scaled by |log|B||, and the base's error by |X|/|B|. Both are then
    // taken relative to the result's modulus.
    err = err + zm * (X.err * std::fabs(std::log(base_modulus)) + B.err * exponent_modulus / base_modulus);
  } else if (base_modulus == 0.0 && B.err > 0.0) {
    // An exactly zero base with a non-zero bound contributes bound^Re(X), with a negative real
    // part counted as zero.
    err = err + std::pow(B.err, std::fmax(X.re, 0.0));
  }
  return ErrValue{z, err};
}

// The argument's bound carried through the function's derivative.
double propagated_bound(FuncKind kind, const ErrValue& A, Complex z) {
  const double eA = A.err, a = A.re;
  const double zm = modulus(z);
  switch (kind) {
    case FuncKind::Sin:
    case FuncKind::Cos:
    // These derivatives have modulus at most 1 for a real argument, so the argument's bound passes
    // through unchanged.
    case FuncKind::Abs: return eA;
    case FuncKind::Tanh: {
      // tanh' = 1 - tanh^2, at most 1 on the real line but unbounded near the poles of
      // a complex argument.
      if (A.im == 0.0) return eA;
      const Complex slope{1.0 - (z.re * z.re - z.im * z.im), -(2.0 * z.re * z.im)};
      return eA * std::fmax(1.0, modulus(slope));
    }
    // tan' = 1 + tan², estimated from the result's modulus.
    case FuncKind::Tan: return eA * (zm * zm + 1.0);
    case FuncKind::Asin:
    case FuncKind::Acos:
      // Only the real part is used. Near ±1 the division would blow up, so the bound is capped at
      // sqrt(2·eA).
      return min_first(eA / max_or_second(std::sqrt(std::fabs(1.0 - a * a)), smallest_normal), std::sqrt(2.0 * eA));
    case FuncKind::Atan: return eA / (a * a + 1.0);
    case FuncKind::Exp: return eA * zm;
    case FuncKind::Expm1: return eA * max_or_second(std::exp(a), zm + 1.0);
    // log' = 1/z, so the bound is divided by the argument's modulus; a zero argument gives an
    // infinite bound.
    case FuncKind::Log: return eA / hypot(A.re, A.im);
    case FuncKind::Log1p: return eA / max_or_second(std::fabs(a + 1.0), smallest_normal);
    case FuncKind::Sinh:
    // cosh(a) bounds both derivatives on the real line.
    case FuncKind::Cosh: return eA * std::cosh(a);
    case FuncKind::LambertW:
    case FuncKind::LambertWLower: {
      const double w = z.re;
      // Near the branch point (w + 1)·e^w approaches zero, so the bound is capped by a square-root
      // term instead.
      return min_first(eA / max_or_second(std::fabs((w + 1.0) * std::exp(w)), smallest_normal),
                       std::sqrt(eA * 5.43656365691809));
    }
  }
  // Reached only for a kind outside the enumeration.
  return infinity;
}

Result<ErrValue> eval_func_bound(const ExprNode& node, const Func& func, const SymbolValues& values) {
  const ExprNode* argument = first_argument(func);
  if (!argument) return error_text(msg::fill(text::without_argument, func_name(func.kind)));
  const ErrValue A = TRY(eval(*argument, values));
  // The whole node is evaluated again to get the function's value, so its argument is evaluated
  // twice.
  const Complex z = TRY(eval_complex(node, values));
  const double d = propagated_bound(func.kind, A, z);
  // A fixed multiple of the result's modulus is added for the function's own rounding.
  return ErrValue{z, d + modulus(z) * 4.440892098500626e-16};
}

}  // namespace

Result<ErrValue> eval(const ExprNode& node, const SymbolValues& values) {
  const ExprNode::Form& form = node.form;
  if (const auto* n = std::get_if<Number>(&form)) return exact_leaf(n->value, 0.0);
  if (const auto* q = std::get_if<Rational>(&form)) return exact_leaf(q->numerator / q->denominator, 0.0);
  if (const auto* c = std::get_if<Complex>(&form)) return exact_leaf(c->re, c->im);
  if (const auto* s = std::get_if<Symbol>(&form)) return exact_leaf(TRY(symbol_value(*s, values)), 0.0);
  if (const auto* sum = std::get_if<Sum>(&form)) return eval_sum(*sum, values);
  if (const auto* product = std::get_if<Product>(&form)) return eval_product(*product, values);
  if (const auto* power = std::get_if<Power>(&form)) return eval_power_bound(*power, values);
  return eval_func_bound(node, std::get<Func>(form), values);
}

// ---------------------------------------------------------------------------------
// 4. Estimates

bool leaf_reliable(const ExprNode& node, const SymbolValues& values) {
  // Reliable means the bound is at most half the modulus. An exact zero with a zero bound passes,
  // but a zero with any positive bound fails.
  const Result<ErrValue> v = eval(node, values);
  if (!v.ok()) return false;
  const ErrValue& e = v.value();
  if (!std::isfinite(e.re) || !std::isfinite(e.im) || !std::isfinite(e.err)) return false;
  return e.err <= hypot(e.re, e.im) * 0.5;
}

std::optional<double> leaf_log10(const ExprNode& node, const SymbolValues& values) {
  const Result<Complex> v = eval_complex(node, values);
  if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return std::nullopt;
  const double m = modulus(v.value());
  // A zero modulus has no logarithm, so a zero value gives none.
  if (!(m > 0.0)) return std::nullopt;
  return num::log10(m);
}

std::optional<double> leaf_sign(const ExprNode& node, const SymbolValues& values) {
  const Result<Complex> v = eval_complex(node, values);
  if (!v.ok() || v.value().im != 0.0) return std::nullopt;
  const double re = v.value().re;
  // Zero has no sign, so it gives none like a complex value does.
  if (!std::isfinite(re) || re == 0.0) return std::nullopt;
  return re > 0.0 ? 1.0 : -1.0;
}

namespace {

// A real, finite exponent or exponential argument: its value, or none.
std::optional<double> real_value(const ExprNode& node, const SymbolValues& values) {
  // Used where an exponent or an exp argument must be a real number to give a decimal exponent.
  const Result<Complex> v = eval_complex(node, values);
  if (!v.ok() || v.value().im != 0.0 || !std::isfinite(v.value().re)) return std::nullopt;
  return v.value().re;
}

bool is_exp(const Func* func) { return func && func->kind == FuncKind::Exp; }

}  // namespace

bool is_reliable(const ExprNode& node, const SymbolValues& values) {
  const ExprNode::Form& form = node.form;
  if (const auto* sum = std::get_if<Sum>(&form)) {
    if (leaf_reliable(node, values)) return true;
    // A sum whose value is lost can still be known by its one dominant term.
    if (!log10_magnitude(node, values)) return false;
    for (const ExprNode& term : sum->terms) {
      if (!is_reliable(term, values)) return false;
    }
    return true;
  }
  if (const auto* product = std::get_if<Product>(&form)) {
    for (const ExprNode& factor : product->factors) {
      if (!is_reliable(factor, values)) return false;
    }
    return true;
  }
  if (const auto* power = std::get_if<Power>(&form)) {
    // The decimal exponent y·M of the result must be known to half a unit, or to nine
    // significant digits.
    const Result<ErrValue> X = eval(*power->exponent, values);
    if (!X.ok() || X.value().im != 0.0 || !std::isfinite(X.value().re) || !std::isfinite(X.value().err)) return false;
    if (!is_reliable(*power->base, values)) return false;
    const double y = X.value().re, ey = X.value().err;
    const double M = log10_magnitude(*power->base, values).value_or(0.0);
    // For y = 2 and a base near 1000 (M = 3), the test is 0.5 ≥ 3·ey, so the exponent's bound must
    // stay below about 0.17.
    return std::fmax(0.5, 1e-9 * std::fabs(y * M)) >= ey * std::fabs(M);
  }
  if (const auto* func = std::get_if<Func>(&form); is_exp(func)) {
    const ExprNode* argument = first_argument(*func);
    if (!argument) return false;
    const Result<ErrValue> A = eval(*argument, values);
    if (!A.ok() || !std::isfinite(A.value().re) || !std::isfinite(A.value().err) || A.value().im != 0.0) return false;
    // exp(a) has the decimal exponent a/ln 10, so the argument's bound is tested in those units.
    return std::fmax(0.5, 1e-9 * std::fabs(A.value().re / ln_10)) >= A.value().err / ln_10;
  }
  return leaf_reliable(node, values);
}

std::optional<double> log10_magnitude(const ExprNode& node, const SymbolValues& values) {
  const ExprNode::Form& form = node.form;
  if (const auto* sum = std::get_if<Sum>(&form)) {
    if (std::optional<double> whole = leaf_log10(node, values)) return whole;
    // One term must stand more than 17 decades above every other.
    if (sum->terms.empty()) return std::nullopt;
    // The loop tracks the largest magnitude, the next smaller one and how often the largest
    // occurs. A tie at the top gives none.
    double largest = -infinity, second = -infinity;
    int at_largest = 0;
    for (const ExprNode& term : sum->terms) {
      const std::optional<double> m = log10_magnitude(term, values);
      if (!m) return std::nullopt;
      if (*m > largest) {
        // Before the first term there is no earlier largest, so second stays at -infinity.
        if (at_largest > 0) second = largest;
        largest = *m;
        at_largest = 1;
      } else if (*m == largest) {
        ++at_largest;
      } else if (*m > second) {
        second = *m;
      }
    }
    // Terms near 1e20 and 1 differ by 20 decades and give 20. Terms near 1e5 and 1 give none.
    if (at_largest == 1 && largest - second > 17.0) return largest;
    return std::nullopt;
  }
  if (const auto* product = std::get_if<Product>(&form)) {
    double total = 0.0;
    for (const ExprNode& factor : product->factors) {
      const std::optional<double> m = log10_magnitude(factor, values);
      if (!m) return std::nullopt;
      total = total + *m;
    }
    // An empty product gives 0, the logarithm of 1.
    return total;
  }
  if (const auto* power = std::get_if<Power>(&form)) {
    const std::optional<double> y = real_value(*power->exponent, values);
    if (!y) return std::nullopt;
    const std::optional<double> M = log10_magnitude(*power->base, values);
    if (!M) return std::nullopt;
    // The decimal exponent of b^y is y times that of b.
    return *y * *M;
  }
  if (const auto* func = std::get_if<Func>(&form); is_exp(func)) {
    const ExprNode* argument = first_argument(*func);
    if (!argument) return std::nullopt;
    const std::optional<double> x = real_value(*argument, values);
    if (!x) return std::nullopt;
    // The decimal exponent of exp(x) is x/ln 10.
    return *x / ln_10;
  }
  return leaf_log10(node, values);
}

std::optional<double> sign(const ExprNode& node, const SymbolValues& values) {
  const ExprNode::Form& form = node.form;
  if (const auto* sum = std::get_if<Sum>(&form)) {
    if (std::optional<double> whole = leaf_sign(node, values)) return whole;
    // The dominant term decides.
    const std::optional<double> M = log10_magnitude(node, values);
    if (!M) return std::nullopt;
    for (const ExprNode& term : sum->terms) {
      const std::optional<double> m = log10_magnitude(term, values);
      // Picks the first term whose magnitude equals the sum's dominant magnitude and takes that
      // term's sign.
      if (m && *m == *M) return sign(term, values);
    }
    return std::nullopt;
  }
  if (const auto* product = std::get_if<Product>(&form)) {
    double total = 1.0;
    for (const ExprNode& factor : product->factors) {
      const std::optional<double> s = sign(factor, values);
      if (!s) return std::nullopt;
      total = total * *s;
    }
    return total;
  }
  if (const auto* power = std::get_if<Power>(&form)) {
    const std::optional<double> base_sign = sign(*power->base, values);
    if (!base_sign) return std::nullopt;
    // A positive base gives a positive power whatever the exponent.
    if (*base_sign > 0.0) return 1.0;
    // A negative base has a real sign only under a whole exponent.
    const std::optional<double> y = real_value(*power->exponent, values);
    if (!y || *y != std::trunc(*y)) return std::nullopt;
    // An exponent of 3 gives -1. An exponent of -2 gives fmod -0.0, which equals 0, so the result
    // is 1.
    return std::fmod(*y, 2.0) == 0.0 ? 1.0 : -1.0;
  }
  // An exp node counts as positive without being evaluated.
  if (is_exp(std::get_if<Func>(&form))) return 1.0;
  return leaf_sign(node, values);
}

bool has_log1p(const ExprNode& node) {
  const ExprNode::Form& form = node.form;
  auto any_of = [](const std::vector<ExprNode>& nodes) {
    for (const ExprNode& child : nodes) {
      if (has_log1p(child)) return true;
    }
    return false;
  };
  if (const auto* sum = std::get_if<Sum>(&form)) return any_of(sum->terms);
  if (const auto* product = std::get_if<Product>(&form)) return any_of(product->factors);
  if (const auto* power = std::get_if<Power>(&form)) return has_log1p(*power->base) || has_log1p(*power->exponent);
  // The arguments searched include LambertW's branch node.
  if (const auto* func = std::get_if<Func>(&form)) return func->kind == FuncKind::Log1p || any_of(func->args);
  return false;
}

std::optional<std::pair<double, double>> sum_with(std::span<const ExprNode> terms, const SymbolValues& values,
                                                   std::string_view name, double trial) {
  // The trial value replaces the symbol only in a copy, so the caller's values stay unchanged.
  SymbolValues trial_values = values;
  trial_values.insert_or_assign(std::string(name), trial);
  double total = 0.0, bounds = 0.0;
  for (const ExprNode& term : terms) {
    const Result<ErrValue> v = eval(term, trial_values);
    // Any failing, non-finite or complex term makes the whole trial unusable rather than partly
    // summed.
    if (!v.ok() || !std::isfinite(v.value().re) || v.value().im != 0.0) return std::nullopt;
    total = total + v.value().re;
    bounds = bounds + v.value().err;
  }
  return std::pair{total, bounds};
}

}  // namespace expr
