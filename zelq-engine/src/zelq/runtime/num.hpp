#pragma once
// Number text: the texts of a double that the engine writes, and a small integer gcd.
//
//   float_repr    a float as Python's repr writes it (shortest round-trip digits)
//   format_sig    a float with n significant digits, as Python's %g writes it
//   gcd           greatest common divisor of two 64-bit integers
//   log10, log1p  logarithms with the same bits on every platform (num_log.cpp)

#include <cstdint>
#include <string>

namespace num {

// "0.1", "1e+16", "1000000000000000.0", "0.0001", "1e-05", "-0.0", "nan", "inf".
std::string float_repr(double x);

// Python's "%.{n}g" text: "0.333333333333" for 1/3 and n = 12, "1e+20", "100", "-0".
// n = 0 counts as 1; an n above 65536 stops the thread.
std::string format_sig(double x, unsigned n);

// The greatest common divisor of |a| and |b|; gcd(a, 0) = |a| and gcd(0, 0) = 0.
std::int64_t gcd(std::int64_t a, std::int64_t b);

// The base-10 logarithm by fdlibm's method over the C library's natural log: exact at
// the powers of ten up to 1e22; -inf for a zero, NaN below zero, exact for subnormals.
double log10(double x);

// log(1 + x) by fdlibm's method: accurate for x near zero; -inf at -1, NaN below.
double log1p(double x);

}  // namespace num
