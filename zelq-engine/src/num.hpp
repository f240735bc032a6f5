#pragma once
// Number text: the texts of a double that the engine writes, and a small integer gcd.
//
//   float_repr    a float as Python's repr writes it (shortest round-trip digits)
//   format_sig    a float with n significant digits, as Python's %g writes it
//   gcd           greatest common divisor of two 64-bit integers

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

}  // namespace num
