/*
 * Exact rational arithmetic on GMP integers, the Fraction kind's table, and exact conversions
 * between doubles and rationals. The arithmetic operators build their results through from_parts,
 * which divides out the gcd and moves the sign to the numerator. ratio_to_double rounds a ratio to
 * the nearest double and serves to_double and the table. float_to_ratio reads a double's bits
 * exactly, while from_decimal reads its printed text.
 */
#include "zelq/runtime/frac.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/runtime/procargs.hpp"

namespace py {
namespace {

// mpz_gcd gives a non-negative result, and gcd(0, d) is |d|, so a zero numerator reduces to 0 over
// ±1 and then to 0/1.
mpz_class gcd(const mpz_class& a, const mpz_class& b) {
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return g;
}

}  // namespace

Rational Rational::from_integer(const mpz_class& n) { return Rational(n, mpz_class(1)); }

Rational Rational::from_parts(const mpz_class& numerator, const mpz_class& denominator) {
  // Checked before the gcd, since gcd(0, 0) is 0 and the divisions below would divide by it.
  if (denominator == 0) zelq::stop_thread(text::zero_denominator);
  mpz_class g = gcd(numerator, denominator);
  mpz_class n = numerator / g;
  mpz_class d = denominator / g;
  // For 6/-4, g is 2, giving 3/-2, and the sign move yields -3/2.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return Rational(std::move(n), std::move(d));
}

Rational Rational::operator+(const Rational& other) const {
  return from_parts(numerator_ * other.denominator_ + other.numerator_ * denominator_,
                    denominator_ * other.denominator_);
}

Rational Rational::operator-(const Rational& other) const {
  return from_parts(numerator_ * other.denominator_ - other.numerator_ * denominator_,
                    denominator_ * other.denominator_);
}

Rational Rational::operator*(const Rational& other) const {
  return from_parts(numerator_ * other.numerator_, denominator_ * other.denominator_);
}

Rational Rational::operator/(const Rational& other) const {
  // Tested here so the stop carries the division message rather than the zero-denominator one that
  // from_parts would give.
  if (other.is_zero()) zelq::stop_thread(text::rational_divided_by_zero);
  return from_parts(numerator_ * other.denominator_, denominator_ * other.numerator_);
}

Rational Rational::operator-() const { return Rational(-numerator_, denominator_); }

std::strong_ordering Rational::operator<=>(const Rational& other) const {
  // Cross-multiplying keeps the order only because both denominators are positive.
  int order = cmp(numerator_ * other.denominator_, other.numerator_ * denominator_);
  return order < 0 ? std::strong_ordering::less : order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// mpz_tdiv_q rounds toward zero: -7/2 gives -3/1, while floor gives -4.
Rational Rational::truncate() const {
  mpz_class q;
  mpz_tdiv_q(q.get_mpz_t(), numerator_.get_mpz_t(), denominator_.get_mpz_t());
  return from_integer(q);
}

mpz_class Rational::floor() const {
  mpz_class q;
  mpz_fdiv_q(q.get_mpz_t(), numerator_.get_mpz_t(), denominator_.get_mpz_t());
  return q;
}

// from_parts moves the sign: the reciprocal of -2/3 is 3/-2, stored as -3/2; a zero value stops
// the thread there.
Rational Rational::reciprocal() const { return from_parts(denominator_, numerator_); }

Rational Rational::abs() const { return Rational(::abs(numerator_), denominator_); }

Rational Rational::pow(unsigned long exponent) const {
  mpz_class n, d;
  mpz_pow_ui(n.get_mpz_t(), numerator_.get_mpz_t(), exponent);
  mpz_pow_ui(d.get_mpz_t(), denominator_.get_mpz_t(), exponent);
  return Rational(std::move(n), std::move(d));  // powers of coprime numbers stay coprime
}

double Rational::to_double() const { return ratio_to_double(numerator_, denominator_); }

PyValue new_fraction(Rational value) {
  return PyValue::from_block(Kind::Fraction, new FractionBlock(std::move(value)));
}

// ---------------------------------------------------------------------------------
// The Fraction kind's table. Its "+", "-", "*", "/", "**", order and equality are rows
// of the number tower, which takes the payload as a Rational; the table holds what a
// single Fraction value answers.

namespace {

const Rational& fraction_of(const PyValue& value) { return value.payload<FractionBlock>().value; }

std::string fraction_repr(const PyValue& value) {
  const Rational& q = fraction_of(value);
  return msg::fill("Fraction({}, {})", q.numerator().get_str(), q.denominator().get_str());
}

// "3/4", or the numerator alone over 1; no digit limit applies.
std::string fraction_str(const PyValue& value) {
  const Rational& q = fraction_of(value);
  if (q.is_integer()) return q.numerator().get_str();
  return q.numerator().get_str() + "/" + q.denominator().get_str();
}

}  // namespace

constinit const KindOps fraction_ops{
    .truthy = [](const PyValue& v) { return !fraction_of(v).is_zero(); },
    .to_f64 = [](const PyValue& v) -> Result<double> { return fraction_of(v).to_double(); },
    .neg = [](const PyValue& v) -> Result<PyValue> { return new_fraction(-fraction_of(v)); },
    .abs = [](const PyValue& v) -> Result<PyValue> { return new_fraction(fraction_of(v).abs()); },
    .to_int = [](const PyValue& v) -> Result<PyValue> { return from_bigint(fraction_of(v).truncate().numerator()); },
    .repr = fraction_repr,
    .str = fraction_str,
    .to_json = [](const PyValue& v) { return float_json(fraction_of(v).to_double()); },
};

// For a = 1, b = 3, shift is 56 and q = floor(2^56/3) has 55 bits with a non-zero remainder. Two
// bits are dropped, so the result is kept × 2^-54.
double ratio_to_double(const mpz_class& a, const mpz_class& b) {
  if (a == 0) return 0.0;
  mpz_class magnitude = ::abs(a);
  // Scale so that the integer quotient q has 55 or 56 bits; the remainder is the sticky bit.
  long shift = 55 - (static_cast<long>(bit_length(magnitude)) - static_cast<long>(bit_length(b)));
  mpz_class numerator = magnitude, denominator = b;
  if (shift > 0) mpz_mul_2exp(numerator.get_mpz_t(), numerator.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  if (shift < 0) mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
  bool sticky = r != 0;
  // value = q × 2^-shift. Keep 53 bits, or fewer where the result is subnormal (the
  // lowest representable bit weighs 2^-1074).
  long bits = static_cast<long>(bit_length(q));
  // drop exceeds bits - 53 only when the result is subnormal: then the lowest kept bit must weigh
  // 2^-1074, so drop - shift is held at -1074.
  long drop = std::max(bits - 53, shift - 1074);
  // With drop at least bits + 2, the value is below 2^-1076, a quarter of the smallest subnormal,
  // so it rounds to a zero of a's sign.
  if (drop > bits + 1) return a < 0 ? -0.0 : 0.0;  // far below the smallest subnormal
  mpz_class kept = q;
  if (drop > 0) {
    mpz_fdiv_q_2exp(kept.get_mpz_t(), q.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    bool round_bit = mpz_tstbit(q.get_mpz_t(), static_cast<mp_bitcnt_t>(drop - 1));
    bool lower_bits = sticky;
    if (!lower_bits && drop > 1) lower_bits = mpz_scan1(q.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(drop - 1);
    // Ties go to even: kept ending in binary 101, with the round bit set and nothing below it,
    // becomes 110.
    if (round_bit && (lower_bits || mpz_odd_p(kept.get_mpz_t()))) ++kept;
  }
  // Rounding up may carry kept to 2^53, which a double still holds exactly; the clamp only keeps
  // the int conversion in range.
  double result = std::ldexp(kept.get_d(), static_cast<int>(std::clamp<long>(drop - shift, -100000, 100000)));
  return a < 0 ? -result : result;
}

}  // namespace py

namespace pyfrac {
namespace {

mpz_class power(unsigned long base, unsigned long exponent) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), base, exponent);
  return n;
}

}  // namespace

py::Result<py::Rational> float_to_ratio(double x) {
  if (std::isnan(x)) return py::PyError::value(py::text::nan_to_integer_ratio);
  if (std::isinf(x)) return py::PyError::overflow();
  // The sign, the 11-bit biased exponent and the 52-bit fraction are read straight from the IEEE
  // 754 bit pattern.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool negative = bits >> 63;
  const long exponent_field = static_cast<long>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction_field = bits & ((std::uint64_t{1} << 52) - 1);
  // Normal numbers carry the hidden bit; zero and subnormals are 2f × 2^-1075.
  mpz_class significand = exponent_field > 0 ? mpz_class(static_cast<unsigned long>(fraction_field + (std::uint64_t{1} << 52)))
                                             : mpz_class(static_cast<unsigned long>(2 * fraction_field));
  if (negative) significand = -significand;
  // 1.0 has field 1023 and significand 2^52, so scale is -52 and 2^52 / 2^52 reduces to 1/1.
  const long scale = exponent_field - 1075;
  if (scale >= 0) {
    mpz_mul_2exp(significand.get_mpz_t(), significand.get_mpz_t(), static_cast<mp_bitcnt_t>(scale));
    return py::Rational::from_integer(significand);
  }
  mpz_class denominator;
  mpz_setbit(denominator.get_mpz_t(), static_cast<mp_bitcnt_t>(-scale));
  return py::Rational::from_parts(significand, denominator);
}

std::optional<py::Rational> from_decimal(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // The shortest repr is parsed back, so the result is the decimal the double prints as, not its
  // exact binary value.
  const std::string text = num::float_repr(x);
  const std::string_view written = uni::trim(text);
  const std::optional<numtext::DecimalParts> decimal = numtext::scan_decimal(written);
  if (!decimal || decimal->text.size() != written.size()) return std::nullopt;
  // All the digits as one whole number, scaled by the power of ten that the point and the
  // exponent give.
  const long long exponent = decimal->exponent - static_cast<long long>(decimal->fraction.size());
  // For 2.5e+16 the digits are 25 and the exponent is 16 - 1 = 15. The bound keeps the power of
  // ten small and the cast to unsigned long in range.
  if (exponent < -100000 || exponent > 100000) return std::nullopt;
  std::string digits(decimal->whole);
  digits += decimal->fraction;
  mpz_class numerator(digits, 10);
  if (decimal->negative) numerator = -numerator;
  if (exponent >= 0) {
    return py::Rational::from_integer(numerator * power(10, static_cast<unsigned long>(exponent)));
  }
  // 0.5 gives 5 over 10^1, which from_parts reduces to 1/2.
  return py::Rational::from_parts(numerator, power(10, static_cast<unsigned long>(-exponent)));
}

}  // namespace pyfrac
