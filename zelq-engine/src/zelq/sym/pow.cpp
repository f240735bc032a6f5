#include "zelq/sym/pow.hpp"

#include <gmpxx.h>

#include <array>
#include <optional>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/order.hpp"

namespace sym {
namespace {

static_assert(sizeof(long) == 8, "exponents are read as 64-bit longs");

// The largest trial divisor of the perfect-power extraction.
constexpr unsigned long max_trial_divisor = 99'999;

bool is_even_integer(const py::Rational& r) { return r.is_integer() && mpz_even_p(r.numerator().get_mpz_t()); }

// |n| of a 64-bit integer, without overflow for the most negative one.
std::uint64_t magnitude(long n) { return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n); }

// base**k for a non-zero base and a 64-bit k of either sign (the reciprocal for k < 0),
// or none where the runtime's "**" refuses the same exact power. Bases 1 and -1 never
// grow, so they fold by parity whatever k is.
std::optional<py::Rational> signed_power(const py::Rational& base, long k) {
  if (base.abs() == py::Rational::from_i64(1)) {
    return py::Rational::from_i64(base.sign() < 0 && magnitude(k) % 2 == 1 ? -1 : 1);
  }
  if (!py::exact_power_within_limits(base, k)) return std::nullopt;
  return k < 0 ? base.reciprocal().pow(magnitude(k)) : base.pow(magnitude(k));
}

// Whether n (a trial divisor at most) is composite, from a sieve made on first use (a
// constant expression of this size exceeds some compilers' evaluation limits).
const std::array<bool, max_trial_divisor + 1>& composite_sieve() {
  static const std::array<bool, max_trial_divisor + 1> composite = [] {
    std::array<bool, max_trial_divisor + 1> marked{};
    for (unsigned long p = 2; p * p <= max_trial_divisor; ++p) {
      if (marked[p]) continue;
      for (unsigned long multiple = p * p; multiple <= max_trial_divisor; multiple += p) marked[multiple] = true;
    }
    return marked;
  }();
  return composite;
}

// The work that pulling the perfect powers out of one root may take, in operations on
// single limbs (64-bit words) of the numbers: a few hundredths of a second. A trial
// divisor costs a pass over the rest; a root test or the removal of a divisor's powers,
// a few multiplications of the rest's size. A root whose extraction would cost more stays
// unevaluated: a number of a million bits or more with a prime factor of 3 or more, or
// none below 100000, is past it.
constexpr std::uint64_t max_extraction_work = std::uint64_t{1} << 24;
constexpr std::uint64_t multiplication_work_per_limb = 1024;

std::uint64_t limbs(const mpz_class& n) { return mpz_size(n.get_mpz_t()); }

class ExtractionWork {
 public:
  // False, and nothing spent, when the work would pass the bound.
  bool spend(std::uint64_t work) {
    if (work > max_extraction_work - spent_) return false;
    spent_ += work;
    return true;
  }

 private:
  std::uint64_t spent_ = 0;
};

// m = outside**q * rest with every q-th power that the trial divisors find (and a rest
// that is itself a q-th power) moved outside; none when that would cost more work than
// is left. Only prime divisors are tried: once every p**q of the primes below t is out
// of the rest, no multiple of them to the q-th power divides it, so the composite trials
// would find nothing. A divisor of the rest has all its powers removed at once, and
// the q-th powers among them taken out.
std::optional<std::pair<mpz_class, mpz_class>> extract_perfect_power(const mpz_class& m, unsigned long q,
                                                                     ExtractionWork& work) {
  mpz_class outside = 1, rest = m, quotient, power;
  for (unsigned long t = 2; t <= max_trial_divisor && mpz_cmp_ui(rest.get_mpz_t(), t * t) >= 0; ++t) {
    // t**q >= 2**(q * floor(log2 t)); once that reaches the size of the rest, t**q cannot
    // divide it, nor can any later t.
    if ((py::bit_length(mpz_class(t)) - 1) * q >= py::bit_length(rest)) break;
    if (composite_sieve()[t]) continue;
    if (!work.spend(limbs(rest))) return std::nullopt;
    if (!mpz_divisible_ui_p(rest.get_mpz_t(), t)) continue;
    // Powers of two come out by a shift; those of another prime by divisions.
    if (!work.spend(t == 2 ? limbs(rest) : limbs(rest) * multiplication_work_per_limb)) return std::nullopt;
    const mp_bitcnt_t count = mpz_remove(quotient.get_mpz_t(), rest.get_mpz_t(), mpz_class(t).get_mpz_t());
    if (count < q) continue;
    mpz_ui_pow_ui(power.get_mpz_t(), t, count % q);
    rest = quotient * power;
    mpz_ui_pow_ui(power.get_mpz_t(), t, count / q);
    outside *= power;
  }
  // A rest of 2 or more below 2**q has the q-th root 1 and is no q-th power.
  if (rest > 1 && q < py::bit_length(rest)) {
    if (!work.spend(limbs(rest) * multiplication_work_per_limb)) return std::nullopt;
    mpz_class root;
    if (mpz_root(root.get_mpz_t(), rest.get_mpz_t(), q) != 0) {
      outside *= root;
      rest = 1;
    }
  }
  return std::pair{outside, rest};
}

std::optional<SymExpr> integer_power(const py::Rational& base, const mpz_class& n) {
  if (!n.fits_slong_p()) return std::nullopt;
  const long k = n.get_si();
  if (base.is_zero()) return k >= 1 ? SymExpr::integer(0) : SymExpr::zoo();
  std::optional<py::Rational> value = signed_power(base, k);
  if (!value) return std::nullopt;
  return SymExpr::number(std::move(*value));
}

// (a/b)**(p/q) = C * s_a**(r/q) * s_b**(-r/q) with the whole part C exact and the roots
// s_a, s_b free of the q-th powers that the extraction finds.
std::optional<SymExpr> fractional_power(const py::Rational& base, const py::Rational& exponent) {
  if (base.is_zero()) return exponent.sign() > 0 ? SymExpr::integer(0) : SymExpr::zoo();
  if (base.sign() < 0) return std::nullopt;
  const mpz_class& q = exponent.denominator();
  if (py::bit_length(q) > 32) return std::nullopt;
  const mpz_class k = exponent.floor();
  if (!k.fits_slong_p()) return std::nullopt;
  const mpz_class r = exponent.numerator() - k * q;
  std::optional<py::Rational> whole = signed_power(base, k.get_si());
  if (!whole) return std::nullopt;

  const unsigned long degree = q.get_ui();
  ExtractionWork work;
  const auto numerator = extract_perfect_power(base.numerator(), degree, work);
  if (!numerator) return std::nullopt;
  const auto denominator = extract_perfect_power(base.denominator(), degree, work);
  if (!denominator) return std::nullopt;
  const auto& [outside_a, rest_a] = *numerator;
  const auto& [outside_b, rest_b] = *denominator;
  // outside**r divides the base's own parts (r < q), so it is no larger than they are
  // and keeps to the bound of exact powers unless they pass it; the whole part times it
  // is a product of the constructors, refused where they refuse one.
  const py::Rational outside = py::Rational::from_parts(outside_a, outside_b);
  py::Rational c = std::move(*whole);
  if (outside != py::Rational::from_i64(1) &&
      (!py::power_within_integer_limit(outside, r.get_ui()) || !multiply_number(c, outside.pow(r.get_ui())))) {
    return std::nullopt;
  }

  const py::Rational root = py::Rational::from_parts(r, q);
  std::vector<SymExpr> roots;
  if (rest_a != 1) roots.push_back(pow_node(SymExpr::number(py::Rational::from_integer(rest_a)), SymExpr::number(root)));
  if (rest_b != 1) roots.push_back(pow_node(SymExpr::number(py::Rational::from_integer(rest_b)), SymExpr::number(-root)));
  if (roots.empty()) return SymExpr::number(std::move(c));
  // Two roots keep this order (numerator's first); they are not re-sorted.
  SymExpr rest = roots.size() == 1 ? std::move(roots.front()) : mul_node(std::move(roots));
  return scale_term(std::move(c), std::move(rest));
}

std::optional<SymExpr> numeric_power(const py::Rational& base, const py::Rational& exponent) {
  if (exponent.is_integer()) return integer_power(base, exponent.numerator());
  return fractional_power(base, exponent);
}

// The rules for a number exponent e once the general ones have not applied.
SymExpr power_to_number(SymExpr base, SymExpr exponent) {
  const py::Rational& e = exponent.as_number();
  if (base.is(ExprKind::Func) && base.as_func().kind == FuncKind::Abs && is_even_integer(e)) {
    return pow(*base.as_func().argument, std::move(exponent));
  }
  if (base.is(ExprKind::Pow) && e == py::Rational::from_parts(1, 2)) {
    const Pow& inner = base.as_pow();
    if (inner.exponent->is_number() && inner.exponent->as_number().sign() > 0 &&
        is_even_integer(inner.exponent->as_number()) && has_symbols(*inner.base)) {
      return pow(apply_function(FuncKind::Abs, *inner.base),
                 SymExpr::number(inner.exponent->as_number() / py::Rational::from_i64(2)));
    }
  }
  if (base.is_number()) {
    if (std::optional<SymExpr> value = numeric_power(base.as_number(), e)) return std::move(*value);
    if (base.as_number().is_zero()) return e.sign() > 0 ? SymExpr::integer(0) : SymExpr::zoo();
  }
  if (e.is_integer()) {
    if (base.is(ExprKind::Func) && base.as_func().kind == FuncKind::Exp) {
      return apply_function(FuncKind::Exp, mul2(*base.as_func().argument, std::move(exponent)));
    }
    if (base.is(ExprKind::Pow)) return pow(*base.as_pow().base, mul2(*base.as_pow().exponent, std::move(exponent)));
    if (base.is(ExprKind::Mul)) {
      std::vector<SymExpr> factors;
      for (const SymExpr& factor : *base.as_mul().factors) factors.push_back(pow(factor, exponent));
      return make_mul(std::move(factors));
    }
  }
  return pow_node(std::move(base), std::move(exponent));
}

}  // namespace

SymExpr pow(SymExpr base, SymExpr exponent) {
  if (base.is(ExprKind::Nan) || exponent.is(ExprKind::Nan)) return nan_of({&base, &exponent});
  if (exponent.is_number() && exponent.as_number().is_zero()) return SymExpr::integer(1);
  if (is_one(exponent)) return base;
  if (is_one(base)) return SymExpr::integer(1);
  if (base.is(ExprKind::E)) return apply_function(FuncKind::Exp, std::move(exponent));
  if (base.is(ExprKind::Zoo)) {
    if (!exponent.is_number()) return nan_of({&exponent});
    return exponent.as_number().sign() > 0 ? SymExpr::zoo() : SymExpr::integer(0);
  }
  if (!exponent.is_number()) return pow_node(std::move(base), std::move(exponent));
  return power_to_number(std::move(base), std::move(exponent));
}

}  // namespace sym
