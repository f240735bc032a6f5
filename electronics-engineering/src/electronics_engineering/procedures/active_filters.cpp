// Procedure bodies of the catalogue topic Active filters.
//
//   Sallen-Key sections   elx_sallen_key_lowpass, elx_sallen_key_highpass,
//                         elx_sallen_key_equal_component_design
//   Inverting filters     elx_mfb_lowpass, elx_mfb_bandpass, elx_first_order_active_lowpass
//
// Every amplifier here is ideal. A second-order section has the normalised denominator
// s^2 R1 R2 C1 C2 + s D + 1; its natural frequency is 1/(2 pi sqrt(R1 R2 C1 C2)) and its
// Q is sqrt(R1 R2 C1 C2)/D.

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
  check_positive("R1, R2, C1, C2 and K", {R1, R2, C1, C2, K});
  V P = ((R1 * R2) * C1) * C2;
  V D = (R1 * C2 + R2 * C2) + (R1 * C1) * (1.0 - K);
  check_stable(D);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi() * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H0", K},
      // The gain at f0 is K Q for every Q; below Q = 1/sqrt(2) it is not the peak.
      {"peak_gain", (K * sqrt(P)) / D},
  }));
}

// The high-pass section swaps the places of the resistors and the capacitors; its inputs
// come capacitors first.
V elx_sallen_key_highpass(V C1, V C2, V R1, V R2, V K) {
  check_positive("C1, C2, R1, R2 and K", {C1, C2, R1, R2, K});
  V P = ((R1 * R2) * C1) * C2;
  V D = R1 * (C1 + C2) + (R2 * C2) * (1.0 - K);
  check_stable(D);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi() * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H_inf", K},
  }));
}

// With R1 = R2 = R and C1 = C2 = C the section's Q is 1/(3 - K), so K = 3 - 1/Q. The range
// keeps K between 1 and 2.95; its second comparison runs only when the first holds.
V elx_sallen_key_equal_component_design(V fc, V Q, V C) {
  check_positive("fc, Q and C", {fc, Q, C});
  require(0.5 <= Q && Q <= 20.0, "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)");
  V R = 1.0 / ((two_pi() * fc) * C);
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
  check_positive("R1, R2, R3, C1 and C2", {R1, R2, R3, C1, C2});
  V P = ((R2 * R3) * C1) * C2;
  V D = C2 * ((R2 + R3) + (R2 * R3) / R1);
  return clean_result(dict({
      {"f0", 1.0 / (two_pi() * sqrt(P))},
      {"Q", sqrt(P) / D},
      {"H0", (-R2) / R1},
  }));
}

// The bandwidth f0/Q comes to (C1 + C2)/(2 pi C1 C2 R3), whatever R1 and R2; it is
// computed from the unrounded f0 and Q.
V elx_mfb_bandpass(V R1, V R2, V R3, V C1, V C2) {
  check_positive("R1, R2, R3, C1 and C2", {R1, R2, R3, C1, C2});
  V w0 = sqrt((R1 + R2) / ((((R1 * R2) * R3) * C1) * C2));
  V Q = (((w0 * C1) * C2) * R3) / (C1 + C2);
  V f0 = w0 / two_pi();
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
  check_positive("R1, Rf, C and f", {R1, Rf, C, f});
  V H0 = (-Rf) / R1;
  V fc = 1.0 / ((two_pi() * Rf) * C);
  V gain_f = abs(H0) / sqrt(1.0 + pow(f / fc, 2));
  return clean_result(dict({{"H0", H0}, {"fc", fc}, {"gain_f", gain_f}, {"gain_dB", db(gain_f)}}));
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
  };
  return table;
}

}  // namespace procedures
