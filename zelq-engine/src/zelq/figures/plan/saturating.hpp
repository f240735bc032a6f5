#pragma once
// Unsigned 64-bit counters that stop at their ends instead of wrapping, and float to
// integer conversions that never leave the target's range. The figure budget's counters
// and every rewritten whole number go through them.

#include <cmath>
#include <cstdint>
#include <limits>

namespace figures {

inline constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// a + b, or 2^64 − 1 when the sum would pass it.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? u64_max : sum;
}

// a − b, or 0 when b is larger.
inline std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// a × b, or 2^64 − 1 when the product would pass it.
inline std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? u64_max : product;
}

// x truncated towards zero: 2^64 − 1 at or above 2^64, 0 for a negative x or NaN.
inline std::uint64_t float_to_u64(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return u64_max;
  return static_cast<std::uint64_t>(x);
}

// x truncated towards zero and held within the signed 64-bit range; NaN gives 0.
inline std::int64_t float_to_i64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (x < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

// x rounded to a whole number, halves away from zero, held as float_to_i64 holds it.
inline std::int64_t round_to_i64(double x) { return float_to_i64(std::round(x)); }

}  // namespace figures
