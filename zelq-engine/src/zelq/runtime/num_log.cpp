// The base-10 logarithm and log(1 + x), computed here rather than taken from the C
// library so that their bits are the same on every platform. Both follow the fdlibm
// methods, working on the upper and lower 32-bit words of the double.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "zelq/runtime/num.hpp"

namespace num {
namespace {

std::int32_t high_word(double x) { return static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(x) >> 32); }
std::uint32_t low_word(double x) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x)); }

double with_high_word(double x, std::int32_t high) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | (bits & 0xffffffffu);
  return std::bit_cast<double>(bits);
}

constexpr double two54 = 18014398509481984.0;  // 2^54
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double log10(double x) {
  constexpr double log10_2_high = 0.30102999566361177;
  constexpr double log10_2_low = 3.694239077158931e-13;
  constexpr double inverse_ln10 = 0.4342944819032518;

  std::int32_t hx = high_word(x);
  int k = 0;
  if (hx < 0x00100000) {  // below 2^-1022, or negative
    if (((hx & 0x7fffffff) | static_cast<std::int32_t>(low_word(x))) == 0) return -infinity;
    if (hx < 0) return quiet_nan;
    // A subnormal: scale it into the normal range.
    k -= 54;
    x *= two54;
    hx = high_word(x);
  }
  if (hx >= 0x7ff00000) return x + x;
  k += (hx >> 20) - 1023;
  // Below 1 the mantissa is taken in [0.5, 1) so that y log10(2) and log10(x) share a sign.
  int i = k < 0 ? 1 : 0;
  hx = (hx & 0x000fffff) | ((0x3ff - i) << 20);
  double y = static_cast<double>(k + i);
  x = with_high_word(x, hx);
  double z = y * log10_2_low + inverse_ln10 * std::log(x);
  return z + y * log10_2_high;
}

double log1p(double x) {
  constexpr double ln2_high = 0.6931471803691238;
  constexpr double ln2_low = 1.9082149292705877e-10;
  constexpr double lp1 = 0.6666666666666735;
  constexpr double lp2 = 0.3999999999940942;
  constexpr double lp3 = 0.2857142874366239;
  constexpr double lp4 = 0.22222198432149784;
  constexpr double lp5 = 0.1818357216161805;
  constexpr double lp6 = 0.15313837699209373;
  constexpr double lp7 = 0.14798198605116586;

  std::int32_t hx = high_word(x);
  std::int32_t ax = hx & 0x7fffffff;

  int k = 1;
  double f = 0.0;
  double c = 0.0;
  std::int32_t hu = 0;
  if (hx < 0x3FDA827A) {  // x < sqrt(2) - 1, every negative x included
    if (ax >= 0x3ff00000) {  // x <= -1
      if (x == -1.0) return -infinity;
      return quiet_nan;
    }
    if (ax < 0x3e200000) {  // |x| < 2^-29
      if (ax < 0x3c900000) return x;  // |x| < 2^-54
      return x - x * x * 0.5;
    }
    // sqrt(2)/2 - 1 <= x < sqrt(2) - 1: 1 + x is close enough to 1 to use x itself.
    if (hx > 0 || hx <= static_cast<std::int32_t>(0xbfd2bec3u)) {
      k = 0;
      f = x;
      hu = 1;
    }
  }
  if (hx >= 0x7ff00000) return x + x;
  if (k != 0) {
    double u = 0.0;
    if (hx < 0x43400000) {  // x < 2^53: 1 + x loses bits of x; c recovers them
      u = 1.0 + x;
      hu = high_word(u);
      k = (hu >> 20) - 1023;
      c = k > 0 ? 1.0 - (u - x) : x - (u - 1.0);
      c = c / u;
    } else {
      u = x;
      hu = high_word(u);
      k = (hu >> 20) - 1023;
      c = 0.0;
    }
    hu &= 0x000fffff;
    // Scale u into [sqrt(2)/2, sqrt(2)).
    if (hu < 0x6a09e) {
      u = with_high_word(u, hu | 0x3ff00000);
    } else {
      k += 1;
      u = with_high_word(u, hu | 0x3fe00000);
      hu = (0x00100000 - hu) >> 2;
    }
    f = u - 1.0;
  }
  double hfsq = 0.5 * f * f;
  if (hu == 0) {  // |f| < 2^-20
    if (f == 0.0) {
      if (k == 0) return 0.0;
      c += k * ln2_low;
      return k * ln2_high + c;
    }
    double r = hfsq * (1.0 - 0.6666666666666666 * f);
    if (k == 0) return f - r;
    return k * ln2_high - ((r - (k * ln2_low + c)) - f);
  }
  double s = f / (2.0 + f);
  double z = s * s;
  double w = z * z;
  double r = w * w * w * (lp6 + z * lp7) + (w * w * (lp4 + z * lp5) + (lp1 * z + w * (lp2 + z * lp3)));
  if (k == 0) return f - (hfsq - s * (hfsq + r));
  return k * ln2_high - ((hfsq - (s * (hfsq + r) + (k * ln2_low + c))) - f);
}

}  // namespace num
