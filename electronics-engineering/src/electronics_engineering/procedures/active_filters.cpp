// Procedure bodies of the catalogue topic Active filters.
//
//   Sallen-Key sections   elx_sallen_key_lowpass, elx_sallen_key_highpass,
//                         elx_sallen_key_equal_component_design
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

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> active_filter_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_sallen_key_lowpass, {"R1", "R2", "C1", "C2", "K"}),
      PROCEDURE(elx_sallen_key_highpass, {"C1", "C2", "R1", "R2", "K"}),
      PROCEDURE(elx_sallen_key_equal_component_design, {"fc", "Q", "C"}),
  };
  return table;
}

}  // namespace procedures
