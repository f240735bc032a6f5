// Procedure bodies of the catalogue topic Active filters.
//
//   Sallen-Key sections   elx_sallen_key_lowpass, elx_sallen_key_highpass,
//                         elx_sallen_key_equal_component_design
//   Inverting filters     elx_mfb_lowpass, elx_mfb_bandpass, elx_first_order_active_lowpass
//   Approximations        elx_filter_order, elx_butterworth_section_q, elx_chebyshev_sections
//
// Every amplifier here is ideal. A second-order section has the normalised denominator
// s^2 R1 R2 C1 C2 + s D + 1; its natural frequency is 1/(2 pi sqrt(R1 R2 C1 C2)) and its
// Q is sqrt(R1 R2 C1 C2)/D.

#include <cstdint>
#include <string_view>

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Sallen-Key sections

constexpr std::string_view unstable_gain = "the gain K makes the filter unstable (the s coefficient is not positive)";

// The section is stable only while the s coefficient D is positive; the comparison is
// written with the Int 0 on the left, so a NaN D is refused as well.
void check_stable(const V& D) { require(0 < D, unstable_gain); }

// The gain K feeds back through C1 and raises Q without bound as D falls to zero.
// sqrt(P) is taken again wherever it appears.
V elx_sallen_key_lowpass(V R1, V R2, V C1, V C2, V K) {
  CHECK_POSITIVE(R1, R2, C1, C2, K);
  V P = ((R1 * R2) * C1) * C2;
  V D = (R1 * C2 + R2 * C2) + (R1 * C1) * (1.0 - K);
  check_stable(D);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H0", K},
      // The gain at f0 is K Q for every Q; below Q = 1/sqrt(2) it is not the peak.
      {"peak_gain", (K * sqrt(P)) / D},
  }));
}

// The high-pass section swaps the places of the resistors and the capacitors; its inputs
// come capacitors first.
V elx_sallen_key_highpass(V C1, V C2, V R1, V R2, V K) {
  CHECK_POSITIVE(C1, C2, R1, R2, K);
  V P = ((R1 * R2) * C1) * C2;
  V D = R1 * (C1 + C2) + (R2 * C2) * (1.0 - K);
  check_stable(D);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H_inf", K},
  }));
}

// With R1 = R2 = R and C1 = C2 = C the section's Q is 1/(3 - K), so K = 3 - 1/Q. The range
// keeps K between 1 and 2.95; its second comparison runs only when the first holds.
V elx_sallen_key_equal_component_design(V fc, V Q, V C) {
  CHECK_POSITIVE(fc, Q, C);
  require(0.5 <= Q && Q <= 20.0, "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)");
  V R = 1.0 / ((two_pi * fc) * C);
  V K = 3.0 - (1.0 / Q);
  return clean_result(dict({{"R", R}, {"K", K}, {"Rf_over_Rg", K - 1.0}}));
}

// ---------------------------------------------------------------------------------
// Inverting filters
//
// One op-amp in the inverting configuration: every gain reported is negative, formed
// by negating first and dividing after, except the magnitude gain_f.

// f0 does not depend on R1, which enters only Q and the gain. R2 R3 is formed again in
// D, and sqrt(P) again for Q.
V elx_mfb_lowpass(V R1, V R2, V R3, V C1, V C2) {
  CHECK_POSITIVE(R1, R2, R3, C1, C2);
  V P = ((R2 * R3) * C1) * C2;
  V D = C2 * ((R2 + R3) + (R2 * R3) / R1);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H0", (-R2) / R1},
  }));
}

// The bandwidth f0/Q comes to (C1 + C2)/(2 pi C1 C2 R3), whatever R1 and R2; it is
// computed from the unrounded f0 and Q.
V elx_mfb_bandpass(V R1, V R2, V R3, V C1, V C2) {
  CHECK_POSITIVE(R1, R2, R3, C1, C2);
  V w0 = sqrt((R1 + R2) / ((((R1 * R2) * R3) * C1) * C2));
  V Q = (((w0 * C1) * C2) * R3) / (C1 + C2);
  V f0 = w0 / two_pi;
  return clean_result(dict({
      {"f0", f0},
      {"Q", Q},
      {"BW", f0 / Q},
      {"H_peak", ((-C1) * R3) / (R1 * (C1 + C2))},
  }));
}

// The magnitude |H0|/sqrt(1 + (f/fc)^2) in real arithmetic. The square takes the Int 2
// as its exponent, so a finite f/fc whose square overflows fails; a gain of exactly zero
// has no decibel value and is refused with the logarithm's domain error.
V elx_first_order_active_lowpass(V R1, V Rf, V C, V f) {
  CHECK_POSITIVE(R1, Rf, C, f);
  V H0 = (-Rf) / R1;
  V fc = 1.0 / ((two_pi * Rf) * C);
  V gain_f = abs(H0) / sqrt(1.0 + pow(f / fc, 2));
  return clean_result(dict({{"H0", H0}, {"fc", fc}, {"gain_f", gain_f}, {"gain_dB", db(gain_f)}}));
}

// ---------------------------------------------------------------------------------
// Approximations
//
// The order of a Butterworth or Chebyshev type I low-pass filter, and the second-order
// sections that realise it. Orders arrive as Ints.

// Butterworth needs n >= log10(D)/(2 log10(fs/fp)), Chebyshev n >= acosh(sqrt D)/acosh(fs/fp),
// with the selectivity D computed once for both. The order is the ceiling of the bound,
// without a tolerance. The filter type is compared byte for byte: input coercion has
// already brought a request's text to the listed spelling.
V elx_filter_order(V ftype, V fp, V fs, V Ap, V As) {
  CHECK_POSITIVE(fp, fs, Ap, As);
  require(contains(tuple({"Butterworth", "Chebyshev"}), ftype), "type: butterworth or chebyshev");
  require(fp < fs, "the stopband edge must be above the passband edge (low-pass)");
  require(Ap < As, "the stopband attenuation must exceed the passband ripple");
  V D = (pow(10.0, As / 10.0) - 1.0) / (pow(10.0, Ap / 10.0) - 1.0);
  V x;
  if (ftype == "Butterworth")
    x = log10(D) / (2.0 * log10(fs / fp));
  else
    x = acosh(sqrt(D)) / acosh(fs / fp);
  return clean_result(dict({{"n", int_(ceil(x))}}));
}

// A whole number of the runtime: an Int or a BigInt, and a Bool too, which the runtime
// counts among its integers. A Float never is one, even 4.0.
bool is_whole(const V& x) { return x.value().is_integer() || x.value().is_bool(); }

// An order from 2 to `most`, compared left to right while the earlier parts hold.
void check_order(const V& n, std::int64_t most, std::string_view message) {
  require(is_whole(n) && 2 <= n && n <= most, message);
}

// The pole angle of section k of n: 2k - 1 and 2n stay exact Ints, pi is the double
// nearest to it.
V section_angle(const V& k, const V& n) { return ((2 * k - 1) * pi) / (2 * n); }

// Every Butterworth section sits at the cutoff frequency; section k has the Q
// 1/(2 sin theta_k). Walking k down from n // 2 gives the Qs in ascending order.
V elx_butterworth_section_q(V n) {
  check_order(n, 20, "the order must be a whole number from 2 to 20");
  V Q = list({});
  V k = floordiv(n, 2);
  while (1 <= k) {
    call(Q, "append", {1.0 / (2.0 * sin(section_angle(k, n)))});
    k = k - 1;
  }
  return clean_result(dict({
      {"Q_max", Q[-1]},
      {"Q", Q},
      {"sections", floordiv(n, 2)},
      {"first_order", n % 2},
  }));
}

// The count of a counted loop: an Int as a 64-bit integer.
std::int64_t loop_count(const V& count) { return unwrap(py::to_i64(count.value())); }

// Sorts a List in place, ascending and stably; Tuples compare item by item.
void sort_in_place(const V& items) { (void)unwrap(py::sort(items.value())); }

// A Chebyshev pole is -sinh(a) sin(theta_k) + j cosh(a) cos(theta_k), relative to the
// passband edge, with a = asinh(1/eps)/n. A section's natural frequency is the pole's
// magnitude w0 and its Q is w0/(2 sigma). The sections are sorted by Q (then by w0),
// which reverses the order of k. An odd order adds the real pole sinh(a).
V elx_chebyshev_sections(V n, V ripple) {
  check_order(n, 16, "the order must be a whole number from 2 to 16");
  require(0.001 <= ripple && ripple <= 6.0, "the passband ripple must be between 0.001 and 6 dB");
  V eps = sqrt(pow(10.0, ripple / 10.0) - 1.0);
  V a = asinh(1.0 / eps) / n;
  V poles = list({});
  const std::int64_t sections = loop_count(floordiv(n, 2));
  for (std::int64_t index = 1; index <= sections; ++index) {
    V theta = section_angle(index, n);
    V sigma = sinh(a) * sin(theta);
    V omega = cosh(a) * cos(theta);
    V w0 = sqrt(sigma * sigma + omega * omega);
    V pole = tuple({w0 / (2.0 * sigma), w0});
    call(poles, "append", {pole});
  }
  sort_in_place(poles);
  V Q = list({});
  for (V pole : each(poles)) call(Q, "append", {pole[0]});
  V f0_ratio = list({});
  for (V pole : each(poles)) call(f0_ratio, "append", {pole[1]});
  V Q_max = Q[-1];
  V section_count = floordiv(n, 2);
  V odd = n % 2;
  V real_pole = 0.0;
  if (odd) real_pole = sinh(a);
  return clean_result(dict({
      {"Q_max", Q_max},
      {"Q", Q},
      {"f0_ratio", f0_ratio},
      {"sections", section_count},
      {"real_pole", real_pole},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> active_filter_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_sallen_key_lowpass, {"R1", "R2", "C1", "C2", "K"}),
      PROCEDURE(elx_sallen_key_highpass, {"C1", "C2", "R1", "R2", "K"}),
      PROCEDURE(elx_sallen_key_equal_component_design, {"fc", "Q", "C"}),
      PROCEDURE(elx_mfb_lowpass, {"R1", "R2", "R3", "C1", "C2"}),
      PROCEDURE(elx_mfb_bandpass, {"R1", "R2", "R3", "C1", "C2"}),
      PROCEDURE(elx_first_order_active_lowpass, {"R1", "Rf", "C", "f"}),
      PROCEDURE(elx_filter_order, {"ftype", "fp", "fs", "Ap", "As"}),
      PROCEDURE(elx_butterworth_section_q, {"n"}),
      PROCEDURE(elx_chebyshev_sections, {"n", "ripple"}),
  };
  return table;
}

}  // namespace procedures
