#pragma once
// The operators "**", "//" and "%". None of them counts work; "//" and "%" ask no
// hook, so an Mpf takes part as a float and an Expr, Poly or Complex fails Type.

#include <gmpxx.h>

#include <cstdint>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/frac.hpp"

namespace py {

// Exact Fraction powers take exponents from −100000 to 100000.
inline constexpr std::int64_t max_exact_exponent = 100'000;
// Two 64-bit operands: exponents from 2^32 up are refused (bases −1, 0 and 1 aside).
inline constexpr std::int64_t max_small_exponent = std::int64_t{1} << 32;

Result<PyValue> pow(const PyValue& base, const PyValue& exponent);
Result<PyValue> floordiv(const PyValue& dividend, const PyValue& divisor);
Result<PyValue> modulo(const PyValue& dividend, const PyValue& divisor);

// Python's float power: a Float, or a Complex for a negative base and a fractional
// exponent.
Result<PyValue> float_pow(double x, double y);
Result<Complex> complex_pow(Complex x, Complex y);
// The exact power, refused with "an integer beyond 64 bits" when
// (significant bits of |base| − 1) × exponent passes the big-integer size limit.
Result<PyValue> bigint_pow(const mpz_class& base, std::uint64_t exponent);
// An exact Fraction power; the exponent limit, ZeroDivision for 0 to a negative power,
// and the size guard (bits of numerator + bits of denominator) × |n| as for integers.
Result<PyValue> rational_pow(const Rational& base, std::int64_t exponent);

struct FloatDivmod {
  double quotient;  // rounded toward negative infinity
  double modulo;    // zero or with the sign of the divisor
};
Result<FloatDivmod> float_divmod(double x, double y);

}  // namespace py
