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
// The exact power, refused with "an integer beyond 64 bits" past the bound of exact
// powers (py::power_within_integer_limit: (significant bits of |base| − 1) × exponent).
Result<PyValue> bigint_pow(const mpz_class& base, std::uint64_t exponent);
// An exact Fraction power; the exponent limit, ZeroDivision for 0 to a negative power,
// and the bound of exact powers on the numerator and the denominator, with the same
// error as for integers.
Result<PyValue> rational_pow(const Rational& base, std::int64_t exponent);
// Whether "**" computes the exact power of a number to an integer exponent: a whole base
// to an exponent of 0 or more as an integer power (bigint_pow's bound), any other as a
// Fraction power (rational_pow's exponent limit and bound; a zero base to a negative
// exponent aside). The symbolic powers of numbers keep to it, so that they are refused
// where "**" refuses the same power.
bool exact_power_within_limits(const Rational& base, std::int64_t exponent);

struct FloatDivmod {
  double quotient;  // rounded toward negative infinity
  double modulo;    // zero or with the sign of the divisor
};
Result<FloatDivmod> float_divmod(double x, double y);

}  // namespace py
