#pragma once
// Exact rationals: the payload of Fraction values and of symbolic numbers.

#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <optional>

#include "zelq/runtime/value.hpp"

namespace py {

// A reduced fraction of two big integers with a positive denominator; zero is 0/1.
// Equal values have equal fields.
class Rational {
 public:
  Rational() : numerator_(0), denominator_(1) {}
  static Rational from_integer(const mpz_class& n);
  static Rational from_i64(std::int64_t n) { return from_integer(mpz_class(static_cast<long>(n))); }
  // The reduced ratio with the sign moved to the numerator; the denominator must not be
  // zero (a zero denominator stops the thread).
  static Rational from_parts(const mpz_class& numerator, const mpz_class& denominator);

  const mpz_class& numerator() const { return numerator_; }
  const mpz_class& denominator() const { return denominator_; }
  bool is_integer() const { return denominator_ == 1; }
  bool is_zero() const { return numerator_ == 0; }
  int sign() const { return sgn(numerator_); }

  Rational operator+(const Rational& other) const;
  Rational operator-(const Rational& other) const;
  Rational operator*(const Rational& other) const;
  // The divisor must not be zero: callers test first and report ZeroDivision.
  Rational operator/(const Rational& other) const;
  Rational operator-() const;
  std::strong_ordering operator<=>(const Rational& other) const;
  bool operator==(const Rational& other) const = default;

  Rational truncate() const;  // toward zero, as n/1
  mpz_class floor() const;
  Rational reciprocal() const;  // of a non-zero value
  Rational abs() const;
  Rational pow(unsigned long exponent) const;  // repeated squaring; exponent 0 gives 1/1

  // The nearest double, ties to even; infinite beyond the double range.
  double to_double() const;

 private:
  Rational(mpz_class numerator, mpz_class denominator)
      : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {}
  mpz_class numerator_;
  mpz_class denominator_;
};

struct FractionBlock : Block {
  explicit FractionBlock(Rational value) : value(std::move(value)) {}
  Rational value;
};

// A Fraction value (it stays a Fraction whatever its value: 2/1 is not turned into an Int).
PyValue new_fraction(Rational value);

// The nearest double to a / b (b > 0), ties to even, with subnormals and overflow to
// infinity handled as IEEE rounding does.
double ratio_to_double(const mpz_class& a, const mpz_class& b);

}  // namespace py

namespace pyfrac {

// The exact value of a finite double (a power-of-two denominator): 0.1 gives
// 3602879701896397/36028797018963968. Value "cannot convert NaN to integer ratio" for
// NaN, Overflow for an infinity.
py::Result<py::Rational> float_to_ratio(double x);

// The short decimal fraction that a double prints as: 0.1 gives 1/10, 2.5e+16 gives
// 25000000000000000/1. None for NaN and the infinities.
std::optional<py::Rational> from_decimal(double x);

}  // namespace pyfrac
