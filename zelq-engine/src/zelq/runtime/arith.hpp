#pragma once
// The operators "+", "-", "*", "/" and the unary minus, with the pair helpers that
// sort two operands into the rows of the number tower (shared with "**", "//" and "%").
//
// A binary operator runs its steps in one fixed order: the work count, the hooks of the
// kind tables (multi-precision, then symbolic: runtime/kind_ops.hpp), two 64-bit
// integers, big integers, complex numbers, fractions, a fraction meeting a float
// (counted again), sequences, floats, and finally the Type error.

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/float_step.hpp"
#include "zelq/runtime/frac.hpp"

namespace py {

// Big-integer results above this many significant bits are refused.
inline constexpr std::uint64_t max_integer_bits = 4'194'304;  // 2^22

// A Str or List repetition whose result would exceed this many bytes fails Overflow
// before anything is allocated.
inline constexpr std::size_t max_repeat_bytes = std::size_t{1} << 28;  // 256 MiB

// The text repeated count times, built with a few block copies; the caller bounds the
// length (max_repeat_bytes for "*").
std::string repeated_text(std::string_view text, std::size_t count);

// Kind groups of the tower: Bool, Int and BigInt; those and Float and Mpf.
inline bool is_integer_kind(const PyValue& v) { return v.is_bool() || v.is_int() || v.is_bigint(); }
inline bool is_number_kind(const PyValue& v) { return is_integer_kind(v) || v.is_float() || v.is_mpf(); }

// The value of a Bool, Int or BigInt as a big integer.
mpz_class big_integer(const PyValue& v);

// Type "unsupported operand for {}" with the operator text.
PyError unsupported_operand(std::string_view op);
// Unsupported "an integer beyond 64 bits": also the text of the big-integer size guards.
PyError integer_beyond_64_bits();

// Every operand pair; the inline operators below hand two Floats to the float step
// themselves, the case that numeric bodies meet on almost every step.
Result<PyValue> add_any(const PyValue& a, const PyValue& b);
Result<PyValue> sub_any(const PyValue& a, const PyValue& b);
Result<PyValue> mul_any(const PyValue& a, const PyValue& b);
Result<PyValue> truediv_any(const PyValue& dividend, const PyValue& divisor);

inline Result<PyValue> add(const PyValue& a, const PyValue& b) {
  if (a.is_float() && b.is_float()) [[likely]]
    return counted_float_step(ArithmeticOp::Add, a, b);
  return add_any(a, b);
}
inline Result<PyValue> sub(const PyValue& a, const PyValue& b) {
  if (a.is_float() && b.is_float()) [[likely]]
    return counted_float_step(ArithmeticOp::Sub, a, b);
  return sub_any(a, b);
}
inline Result<PyValue> mul(const PyValue& a, const PyValue& b) {
  if (a.is_float() && b.is_float()) [[likely]]
    return counted_float_step(ArithmeticOp::Mul, a, b);
  return mul_any(a, b);
}
inline Result<PyValue> truediv(const PyValue& dividend, const PyValue& divisor) {
  if (dividend.is_float() && divisor.is_float()) [[likely]]
    return counted_float_step(ArithmeticOp::Div, dividend, divisor);
  return truediv_any(dividend, divisor);
}

// Counts no work and asks no hook; a kind with a table negates through it.
Result<PyValue> neg(const PyValue& operand);

// ---------------------------------------------------------------------------------
// Pair helpers: each gives both operands in one form, or declines with none.

// One operand a BigInt, the other a Bool, Int or BigInt.
std::optional<std::pair<mpz_class, mpz_class>> big_operands(const PyValue& a, const PyValue& b);
// One operand a Complex and both convertible to complex pairs (conversion errors dropped).
std::optional<std::pair<Complex, Complex>> complex_operands(const PyValue& a, const PyValue& b);
// One operand a Fraction, the other a Bool, Int, BigInt or Fraction.
std::optional<std::pair<Rational, Rational>> fraction_operands(const PyValue& a, const PyValue& b);
// One operand a Fraction, the other a Float: both as Float values.
std::optional<std::pair<PyValue, PyValue>> float_operands(const PyValue& a, const PyValue& b);

// x − y of two 64-bit integers in normal form (an Int, or a BigInt past 64 bits).
PyValue sub_overflow(std::int64_t x, std::int64_t y);
// n in normal form, refused with "an integer beyond 64 bits" above max_integer_bits.
Result<PyValue> bigint_guarded(const mpz_class& n);

// (a, b) / (c, d) by scaling with the larger part of the divisor; ZeroDivision for 0j.
Result<Complex> complex_divide(Complex x, Complex y);
Complex complex_multiply(Complex x, Complex y);

// Significant bits of |n|; 0 for zero.
inline std::uint64_t bit_length(const mpz_class& n) {
  return mpz_sgn(n.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
}

// Whether n has at most max_integer_bits significant bits.
inline bool within_integer_limit(const mpz_class& n) { return bit_length(n) <= max_integer_bits; }

// product = x * y, false when the product passes max_integer_bits (product is then left
// as it was, or holds the product). The one limit of big-integer products: the runtime's
// "*" and the numbers of the symbolic constructors keep to it. product may be x or y
// itself.
bool multiply_within_integer_limit(const mpz_class& x, const mpz_class& y, mpz_class& product);

// Whether base**exponent keeps to the one bound of exact powers: (significant bits of
// |base| − 1) × exponent at most max_integer_bits, counted without overflow, so that a
// refused power costs no multiplication. That is the least size the power can have (it
// has at most bits × exponent); bases 0, 1 and −1 pass whatever the exponent. A fraction
// keeps to it when its numerator and its denominator both do, so a fraction and its
// reciprocal keep to it alike. The runtime's exact powers, and through them the
// symbolic powers of numbers, keep to it (py::exact_power_within_limits).
bool power_within_integer_limit(const mpz_class& base, std::uint64_t exponent);
bool power_within_integer_limit(const Rational& base, std::uint64_t exponent);

}  // namespace py
