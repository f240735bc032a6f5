// The complex elementary functions of the formula evaluators.
//
// Operations follow the written formulas operand by operand: results depend on the
// order of floating-point operations.

#include "zelq/model/expr_eval.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "zelq/runtime/math.hpp"

namespace expr {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

Complex cmul(Complex running, Complex factor) {
  const double a = running.re, b = running.im, c = factor.re, d = factor.im;
  Complex out{a * c, 0.0};
  if (b != 0.0 || d != 0.0) {
    out.re = a * c - b * d;
    out.im = c * b + a * d;
  }
  return out;
}

namespace {

// x² as an exact sum hi + lo (Dekker's split with 2^27 + 1).
void exact_square(double x, double& hi, double& lo) {
  const double xc = x * 134217729.0;
  const double xh = x - xc + xc;
  const double xl = x - xh;
  hi = x * x;
  lo = xh * xh - hi + 2 * xh * xl + xl * xl;
}

}  // namespace

double hypot(double a, double b) {
  std::uint64_t ua = std::bit_cast<std::uint64_t>(a) & ~(std::uint64_t{1} << 63);
  std::uint64_t ub = std::bit_cast<std::uint64_t>(b) & ~(std::uint64_t{1} << 63);
  if (ua < ub) std::swap(ua, ub);  // |x| >= |y| below
  const int ex = static_cast<int>(ua >> 52);
  const int ey = static_cast<int>(ub >> 52);
  double x = std::bit_cast<double>(ua);
  double y = std::bit_cast<double>(ub);
  // An infinity wins over NaN: hypot(inf, nan) is inf.
  if (ey == 0x7ff) return y;
  if (ex == 0x7ff || ub == 0) return x;
  if (ex - ey > 64) return x + y;
  double scale = 1.0;
  if (ex > 0x3ff + 510) {
    scale = 0x1p700;
    x *= 0x1p-700;
    y *= 0x1p-700;
  } else if (ey < 0x3ff - 450) {
    scale = 0x1p-700;
    x *= 0x1p700;
    y *= 0x1p700;
  }
  double hx, lx, hy, ly;
  exact_square(x, hx, lx);
  exact_square(y, hy, ly);
  return scale * std::sqrt(ly + lx + hy + hx);
}

Complex clog(Complex z) {
  if (z.re > 0.0 && z.im == 0.0) return {std::log(z.re), 0.0};
  return {std::log(hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

Complex cexp(Complex z) {
  const double m = std::exp(z.re);
  if (z.im == 0.0) return {m, 0.0};
  return {m * std::cos(z.im), m * std::sin(z.im)};
}

Complex csin(Complex z) {
  if (z.im == 0.0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

Complex ccos(Complex z) {
  if (z.im == 0.0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

Complex cpow(Complex base, Complex exponent) {
  const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
  if (b == 0.0 && d == 0.0) {
    if (a > 0.0 || c == std::trunc(c)) return {std::pow(a, c), 0.0};
    if (a == 0.0) return {c > 0.0 ? 0.0 : infinity, 0.0};
    // A negative base with a non-whole exponent takes the principal value below.
  } else if (b == 0.0 && a == 0.0) {
    return {c > 0.0 ? 0.0 : std::nan(""), 0.0};
  }
  const Complex L = clog(base);
  if (d == 0.0 && L.im == 0.0) return {std::exp(c * L.re), 0.0};
  const double m = std::exp(c * L.re - d * L.im);
  const double theta = L.re * d + c * L.im;
  if (theta == 0.0) return {m, 0.0};
  return {m * std::cos(theta), m * std::sin(theta)};
}

namespace {

// log(iz + √(1 − z²)), shared by the arc sine and arc cosine.
Complex arc_log(Complex z) {
  const double a = z.re, b = z.im;
  const Complex square = b == 0.0 ? Complex{a * a, 0.0} : Complex{a * a - b * b, 2 * a * b};
  Complex w = cmul(square, {-1.0, 0.0});
  w.re = w.re + 1.0;
  const Complex s = cpow(w, {0.5, 0.0});
  return clog({s.re - b, s.im + a});
}

}  // namespace

Complex casin(Complex z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
  const Complex L = arc_log(z);
  return {L.im, -L.re};
}

Complex cacos(Complex z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
  const Complex L = arc_log(z);
  return {pymath::pi / 2 - L.im, L.re};
}

namespace {

// s / c as complex numbers.
Complex complex_quotient(Complex s, Complex c) {
  const double denominator = c.re * c.re + c.im * c.im;
  return {(s.re * c.re + s.im * c.im) / denominator, (s.im * c.re - s.re * c.im) / denominator};
}

}  // namespace

// tan as sin/cos divided out as complex numbers.
Complex ctan(Complex z) { return complex_quotient(csin(z), ccos(z)); }

Complex csinh(Complex z) {
  if (z.im == 0.0) return {std::sinh(z.re), 0.0};
  return {std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im)};
}

Complex ccosh(Complex z) {
  if (z.im == 0.0) return {std::cosh(z.re), 0.0};
  return {std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im)};
}

Complex ctanh(Complex z) {
  if (z.im == 0.0) return {std::tanh(z.re), 0.0};
  return complex_quotient(csinh(z), ccosh(z));
}

}  // namespace expr
