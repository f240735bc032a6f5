// The operators "**", "//" and "%".
//
//   Float and complex powers     Python's float power, square-and-multiply for small
//                                integer complex exponents, polar form otherwise
//   Exact powers                 64-bit, big-integer and Fraction powers with their guards
//   pow                          the order of steps of "**"
//   Floor division and modulo    the sign of the result follows the divisor
#include "zelq/runtime/powmod.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/kind_ops.hpp"

namespace py {
namespace {

// Both operands count as finite only when all four parts are finite; complex_pow reports a
// non-finite result as Overflow only in that case, so inf or NaN already in an input passes
// through unchanged.
bool all_finite(Complex x, Complex y) {
  return std::isfinite(x.re) && std::isfinite(x.im) && std::isfinite(y.re) && std::isfinite(y.im);
}

PyValue complex_value(Complex z) { return PyValue::complex(z.re, z.im); }

}  // namespace

// ---------------------------------------------------------------------------------
// Float and complex powers

Result<PyValue> float_pow(double x, double y) {
  if (y == 0.0) return PyValue::from_float(1.0);  // also for a NaN base
  // Any other exponent keeps a NaN base as the result.
  if (std::isnan(x)) return PyValue::from_float(x);
  // A NaN exponent gives 1 only for base 1.0; every other base returns the NaN exponent.
  if (std::isnan(y)) return PyValue::from_float(x == 1.0 ? 1.0 : y);
  // Only a finite negative exponent raises here. With -inf, the case goes on to std::pow, and
  // since y is not finite the overflow check below does not apply.
  if (std::isfinite(y) && y < 0.0 && x == 0.0) return PyError::zero_division();
  // A negative base with a finite fractional exponent has a complex result. For example, (-8.0) **
  // 0.5 takes the polar path: length √8 ≈ 2.83 and phase π·0.5, giving about 2.83j.
  if (x < 0.0 && std::isfinite(y) && y != std::floor(y)) {
    Complex z = TRY(complex_pow(Complex{x, 0.0}, Complex{y, 0.0}));
    return complex_value(z);
  }
  double result = std::pow(x, y);
  // An infinite result from finite inputs is Overflow, such as 10.0 ** 400. inf ** 2 returns inf.
  if (std::isfinite(x) && std::isfinite(y) && std::isinf(result)) return PyError::overflow();
  return PyValue::from_float(result);
}

namespace {

// Square-and-multiply for an exponent of at most 100 in magnitude.
Result<Complex> complex_integer_pow(Complex base, int n) {
  // The caller keeps |n| ≤ 100, so the negation cannot overflow. For n = 5 (bits 101), result
  // picks up base and base⁴, giving base⁵.
  unsigned bits = static_cast<unsigned>(n < 0 ? -n : n);
  Complex result{1.0, 0.0};
  Complex power = base;
  for (; bits != 0; bits >>= 1) {
    if (bits & 1u) result = complex_multiply(result, power);
    power = complex_multiply(power, power);
  }
  // With n = 0 the loop never runs and the division below gives 1 / 1. A negative n takes the
  // reciprocal, and complex_divide's error, if any, propagates.
  if (n > 0) return result;
  return complex_divide(Complex{1.0, 0.0}, result);
}

// Writes the base as r·e^{iθ}, so z^(c+id) has length r^c·e^{−dθ} and phase cθ + d·ln r.
Result<Complex> complex_polar_pow(Complex base, Complex exponent) {
  const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
  // A zero exponent gives 1 even for a zero base.
  if (c == 0.0 && d == 0.0) return Complex{1.0, 0.0};
  // A zero base to a negative real part or any imaginary part is ZeroDivision; otherwise the
  // result is 0.
  if (a == 0.0 && b == 0.0) {
    if (c < 0.0 || d != 0.0) return PyError::zero_division();
    return Complex{0.0, 0.0};
  }
  double v = std::hypot(a, b);
  double len = std::pow(v, c);
  double at = std::atan2(b, a);
  double phase = at * c;
  if (d != 0.0) {
    len = len / std::exp(at * d);
    phase = phase + d * std::log(v);
  }
  return Complex{len * std::cos(phase), len * std::sin(phase)};
}

}  // namespace

Result<Complex> complex_pow(Complex x, Complex y) {
  // Exponents with no imaginary part, a whole real part and |re| ≤ 100 use square-and-multiply: 3
  // does, while 2.5 or 101 go polar.
  bool small_integer_exponent = y.im == 0.0 && std::fabs(y.re) <= 100.0 && y.re == std::floor(y.re);
  Complex result = small_integer_exponent ? TRY(complex_integer_pow(x, static_cast<int>(y.re)))
                                          : TRY(complex_polar_pow(x, y));
  bool finite = std::isfinite(result.re) && std::isfinite(result.im);
  if (!finite && all_finite(x, y)) return PyError::overflow();
  return result;
}

// ---------------------------------------------------------------------------------
// Exact powers

Result<PyValue> bigint_pow(const mpz_class& base, std::uint64_t exponent) {
  // The bound is checked before mpz_pow_ui, so a result that is too large is never computed.
  if (!power_within_integer_limit(base, exponent)) return integer_beyond_64_bits();
  mpz_class result;
  mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), exponent);
  return from_bigint(result);
}

namespace {

bool within_exponent_limit(std::int64_t exponent) {
  return exponent >= -max_exact_exponent && exponent <= max_exact_exponent;
}

// |n| of an exponent within the limit.
std::uint64_t magnitude(std::int64_t exponent) { return static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent); }

}  // namespace

// The checks run in order: first the exponent limit, then ZeroDivision, then the size bound. As a
// result, 0 ** -200000 reports the exponent limit, not ZeroDivision.
Result<PyValue> rational_pow(const Rational& base, std::int64_t exponent) {
  if (!within_exponent_limit(exponent)) return PyError::unsupported(text::exact_power_too_large);
  // The zero test comes before the size bound, so 0 to a negative power is always ZeroDivision
  // within the limit.
  if (exponent < 0 && base.is_zero()) return PyError::zero_division();
  // The bound of integer powers, on the numerator and the denominator: the exponent
  // limit alone would still let a fraction of large terms grow beyond any memory.
  if (!power_within_integer_limit(base, magnitude(exponent))) return integer_beyond_64_bits();
  // A negative exponent raises the reciprocal to |n|. For example, (2/3) ** -2 becomes (3/2) ** 2
  // = 9/4.
  return new_fraction(exponent < 0 ? base.reciprocal().pow(magnitude(exponent)) : base.pow(magnitude(exponent)));
}

bool exact_power_within_limits(const Rational& base, std::int64_t exponent) {
  // A whole base to an exponent of 0 or more follows the integer path of "**", so only the integer
  // bound applies and the ±100000 limit does not.
  if (base.is_integer() && exponent >= 0) return power_within_integer_limit(base.numerator(), magnitude(exponent));
  return within_exponent_limit(exponent) && power_within_integer_limit(base, magnitude(exponent));
}

namespace {

// Both operands go to doubles; a failing conversion returns its error before any power is taken.
Result<PyValue> as_floats_pow(const PyValue& base, const PyValue& exponent) {
  double x = TRY(to_f64(base));
  double y = TRY(to_f64(exponent));
  return float_pow(x, y);
}

PyValue sign_by_parity(bool odd) { return PyValue::integer(odd ? -1 : 1); }

Result<PyValue> small_pow(std::int64_t base, std::int64_t exponent) {
  // Int to a negative Int is a Float: 2 ** -2 gives 0.25, and 0 ** -1 is ZeroDivision.
  if (exponent < 0) {
    if (base == 0) return PyError::zero_division();
    return float_pow(static_cast<double>(base), static_cast<double>(exponent));
  }
  // Bases −1, 0 and 1 have a fixed answer for any exponent, so the exponent cap below does not
  // apply to them.
  if (base == -1) return sign_by_parity(exponent & 1);
  if (base == 0) return PyValue::integer(exponent == 0 ? 1 : 0);
  if (base == 1) return PyValue::integer(1);
  if (exponent >= max_small_exponent) return integer_beyond_64_bits();
  // Square-and-multiply in 64 bits; the first overflow hands over to the big integers
  // (once the square leaves 64 bits, so does the result).
  std::int64_t result = 1, power = base;
  // Take base 3 with exponent 5. result becomes 3, power becomes 9 and then 81, and result becomes
  // 3·81 = 243. Once bits reaches 0, the loop returns without squaring again.
  for (std::uint64_t bits = static_cast<std::uint64_t>(exponent);;) {
    if ((bits & 1) && __builtin_mul_overflow(result, power, &result)) break;
    bits >>= 1;
    if (bits == 0) return PyValue::integer(result);
    if (__builtin_mul_overflow(power, power, &power)) break;
  }
  // After an overflow, result or power may hold a wrapped value, so the big-integer power starts
  // again from the original base and exponent.
  return bigint_pow(mpz_class(static_cast<long>(base)), static_cast<std::uint64_t>(exponent));
}

Result<PyValue> big_pow(const PyValue& base_value, const PyValue& exponent_value, const mpz_class& base,
                        const mpz_class& exponent) {
  // A negative exponent falls back to a float power whatever the sizes involved.
  if (exponent < 0) return as_floats_pow(base_value, exponent_value);
  if (base == 0) return PyValue::integer(0);
  if (base == 1) return PyValue::integer(1);
  if (base == -1) return sign_by_parity(mpz_odd_p(exponent.get_mpz_t()));
  // An exponent past unsigned long is refused before the bound check, since mpz_pow_ui takes an
  // unsigned long.
  if (!mpz_fits_ulong_p(exponent.get_mpz_t())) return integer_beyond_64_bits();
  return bigint_pow(base, mpz_get_ui(exponent.get_mpz_t()));
}

// An integer exponent is read from a Bool, an Int, or a Fraction whose denominator is 1;
// none for any other exponent.
std::optional<Result<std::int64_t>> integer_exponent(const PyValue& exponent) {
  // A Bool exponent reads as 0 or 1.
  if (exponent.is_bool()) return std::int64_t{exponent.as_bool()};
  if (exponent.is_int()) return exponent.as_int();
  if (!exponent.is_fraction()) return std::nullopt;
  const Rational& r = exponent.payload<FractionBlock>().value;
  if (!r.is_integer()) return std::nullopt;
  // A whole Fraction too large for 64 bits yields an error inside the optional, not an empty
  // optional, so the caller reports it instead of trying a float power.
  if (!mpz_fits_slong_p(r.numerator().get_mpz_t())) return Result<std::int64_t>(integer_beyond_64_bits());
  return std::int64_t{mpz_get_si(r.numerator().get_mpz_t())};
}

Result<PyValue> fraction_pow(const PyValue& base, const PyValue& exponent) {
  auto integer = integer_exponent(exponent);
  // A non-integer exponent with a real base gives a float power: Fraction(1, 4) ** 0.5 gives 0.5.
  if (!integer) {
    bool real_base = is_number_kind(base) || base.is_fraction();
    if (!real_base) return unsupported_operand(operator_symbol(BinaryOp::Pow));
    return as_floats_pow(base, exponent);
  }
  std::int64_t n = TRY(std::move(*integer));
  if (is_integer_kind(base)) {
    // Here the exponent is an Int and the base is not a Fraction, so pow takes the Int or
    // big-integer path and does not come back.
    if (n >= 0) return pow(base, PyValue::integer(n));
    // An integer base to a negative whole exponent stays exact: 2 ** Fraction(-3) gives Fraction
    // 1/8.
    return rational_pow(Rational::from_integer(big_integer(base)), n);
  }
  if (base.is_fraction()) return rational_pow(base.payload<FractionBlock>().value, n);
  // A Float or Mpf base to a whole Fraction exponent is a float power.
  if (base.is_float() || base.is_mpf()) return as_floats_pow(base, exponent);
  return unsupported_operand(operator_symbol(BinaryOp::Pow));
}

}  // namespace

// ---------------------------------------------------------------------------------
// pow

Result<PyValue> pow(const PyValue& base, const PyValue& exponent) {
  // A hook that gives no answer lets the number paths below run.
  if (has_hook_operand(base, exponent)) {
    if (auto answer = ask_binary_hooks(base, exponent, BinaryOp::Pow)) return std::move(*answer);
  }
  // Complex is checked before Fraction, so a Complex operand never reaches the exact Fraction
  // paths.
  if (auto complex = complex_operands(base, exponent)) {
    Complex z = TRY(complex_pow(complex->first, complex->second));
    return complex_value(z);
  }
  if (base.is_fraction() || exponent.is_fraction()) return fraction_pow(base, exponent);
  if (auto ints = int_pair(base, exponent)) return small_pow(ints->first, ints->second);
  if (auto big = big_operands(base, exponent)) return big_pow(base, exponent, big->first, big->second);
  // The remaining numeric pairs, such as Int ** Float, use Python's float power.
  if (is_number_kind(base) && is_number_kind(exponent)) return as_floats_pow(base, exponent);
  return unsupported_operand(operator_symbol(BinaryOp::Pow));
}

// ---------------------------------------------------------------------------------
// Floor division and modulo

Result<FloatDivmod> float_divmod(double x, double y) {
  // Take x = 7 and y = −2. fmod gives 1, which has x's sign. The signs differ, so mod becomes −1,
  // and div becomes (7 − 1) / −2 − 1 = −4.
  if (y == 0.0) return PyError::zero_division();
  double mod = std::fmod(x, y);
  double div = (x - mod) / y;
  if (mod != 0.0) {
    if ((y < 0.0) != (mod < 0.0)) {
      mod = mod + y;
      div = div - 1.0;
    }
  } else {
    // A zero remainder takes the divisor's sign: 4.0 % −2.0 gives −0.0.
    mod = std::copysign(0.0, y);
  }
  double floordiv;
  if (div != 0.0) {
    floordiv = std::floor(div);
    // (x − mod) / y is a whole number only up to rounding, so div is rounded to the nearest whole
    // number.
    if (div - floordiv > 0.5) floordiv = floordiv + 1.0;
  } else {
    // A zero quotient keeps the sign of x / y: 0.0 // −3.0 gives −0.0.
    floordiv = std::copysign(0.0, x / y);
  }
  return FloatDivmod{floordiv, mod};
}

namespace {

enum class DivOp { Floor, Modulo };

std::string_view op_text(DivOp op) { return op == DivOp::Floor ? "//" : "%"; }

// C++ division truncates toward zero. For −7 // 2 that gives q = −3 and r = −1; the signs differ,
// so the result becomes q = −4 and r = 1.
Result<PyValue> small_divmod(std::int64_t x, std::int64_t y, DivOp op) {
  if (y == 0) return PyError::zero_division();
  // The one quotient beyond 64 bits; the hardware division would trap on it.
  if (x == std::numeric_limits<std::int64_t>::min() && y == -1)
    return op == DivOp::Floor ? sub_overflow(0, x) : PyValue::integer(0);
  std::int64_t quotient = x / y, remainder = x % y;
  if (remainder != 0 && ((remainder < 0) != (y < 0))) {
    quotient -= 1;
    remainder += y;
  }
  return PyValue::integer(op == DivOp::Floor ? quotient : remainder);
}

Result<PyValue> big_divmod(const mpz_class& x, const mpz_class& y, DivOp op) {
  if (y == 0) return PyError::zero_division();
  mpz_class result;
  // GMP's fdiv functions round toward negative infinity, so the remainder has the divisor's sign,
  // as in small_divmod.
  if (op == DivOp::Floor)
    mpz_fdiv_q(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  else
    mpz_fdiv_r(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return from_bigint(result);
}

Result<PyValue> fraction_divmod(const Rational& x, const Rational& y, DivOp op) {
  if (y.is_zero()) return PyError::zero_division();
  // For x = 7/2 and y = 2/3, x / y = 21/4 and its floor is 5, so the remainder is 7/2 − 10/3 =
  // 1/6.
  mpz_class quotient = (x / y).floor();
  if (op == DivOp::Floor) return from_bigint(quotient);
  return new_fraction(x - y * Rational::from_integer(quotient));
}

Result<PyValue> floor_division(const PyValue& x, const PyValue& y, DivOp op) {
  // Operands are tried in order: 64-bit integers, then big integers, then Fractions, then floats.
  if (auto ints = int_pair(x, y)) return small_divmod(ints->first, ints->second, op);
  if (auto big = big_operands(x, y)) return big_divmod(big->first, big->second, op);
  if (auto exact = fraction_operands(x, y)) return fraction_divmod(exact->first, exact->second, op);
  if (auto floats = float_operands(x, y)) return floor_division(floats->first, floats->second, op);
  // Other numeric kinds, such as Mpf, are divided as doubles.
  if (is_number_kind(x) && is_number_kind(y)) {
    double a = TRY(to_f64(x));
    double b = TRY(to_f64(y));
    FloatDivmod result = TRY(float_divmod(a, b));
    return PyValue::from_float(op == DivOp::Floor ? result.quotient : result.modulo);
  }
  // The Type error names "//" or "%" after the operator asked for.
  return unsupported_operand(op_text(op));
}

}  // namespace

Result<PyValue> floordiv(const PyValue& dividend, const PyValue& divisor) {
  return floor_division(dividend, divisor, DivOp::Floor);
}

Result<PyValue> modulo(const PyValue& dividend, const PyValue& divisor) {
  return floor_division(dividend, divisor, DivOp::Modulo);
}

}  // namespace py
