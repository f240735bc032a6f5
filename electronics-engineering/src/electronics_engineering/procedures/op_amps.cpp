// Procedure bodies of the catalogue topic Op-amps.
//
//   Feedback and frequency response   elx_negative_feedback, elx_two_pole_phase_margin,
//                                     elx_closed_loop_bandwidth
//   Basic gain stages                 elx_inverting_amplifier, elx_noninverting_amplifier,
//                                     elx_inverting_amplifier_finite_gain
//
// Every op-amp here is ideal unless its capability says otherwise: the inputs draw no
// current and the output is not saturated.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Feedback and frequency response

// A single-pole amplifier in a loop of gain A beta: the gain falls and the bandwidth
// grows by the same factor 1 + A beta.
V elx_negative_feedback(V A, V beta, V fH) {
  check_positive("A, beta and fH", {A, beta, fH});
  V L = A * beta;
  V D = 1.0 + L;
  return clean_result(dict({
      {"Af", A / D},
      {"loop_gain", L},
      {"desensitivity", D},
      {"desensitivity_dB", db(D)},
      {"fH_closed", fH * D},
  }));
}

// The crossover x = fc^2 solves L^2 = (1 + x/f1^2)(1 + x/f2^2), that is a x^2 + b x - c = 0
// with a = 1/(f1^2 f2^2), b = 1/f1^2 + 1/f2^2 and c = L^2 - 1. Its positive root is taken
// as 2c/(b + sqrt(b^2 + 4ac)), which has no difference of nearly equal numbers; c is
// formed afresh where it appears. Frequencies whose squares underflow fail the divisions.
V elx_two_pole_phase_margin(V A0, V f1, V f2, V beta) {
  check_positive("A0, f1, f2 and beta", {A0, f1, f2, beta});
  V L = A0 * beta;
  require(1.0 < L, "the loop gain A0 beta must exceed 1 for a crossover to exist");
  V a = 1.0 / (((f1 * f1) * f2) * f2);
  V b = (1.0 / (f1 * f1)) + (1.0 / (f2 * f2));
  V numerator = 2.0 * ((L * L) - 1.0);
  V discriminant = (b * b) + ((4.0 * a) * ((L * L) - 1.0));
  V x = numerator / (b + sqrt(discriminant));
  V f_c = sqrt(x);
  V PM_deg = (180.0 - degrees(atan(f_c / f1))) - degrees(atan(f_c / f2));
  return clean_result(dict({{"f_c", f_c}, {"PM_deg", PM_deg}, {"Af", A0 / (1.0 + L)}}));
}

// The noise gain 1 + Rf/R1 sets the bandwidth in both configurations; only the signal
// gain differs. The choice is compared byte for byte: input coercion has already
// brought a request's text to the listed spelling.
V elx_closed_loop_bandwidth(V GBW, V config, V Rf, V R1) {
  check_positive("GBW, Rf and R1", {GBW, Rf, R1});
  require(contains(tuple({"inverting", "non-inverting"}), config), "config: inverting or non-inverting");
  V ratio = Rf / R1;
  V noise_gain = 1.0 + ratio;
  V G0;
  if (config == "inverting")
    G0 = (-Rf) / R1;
  else
    G0 = noise_gain;
  return clean_result(dict({{"G0", G0}, {"noise_gain", noise_gain}, {"f_3dB", GBW / noise_gain}}));
}

// ---------------------------------------------------------------------------------
// Basic gain stages

V elx_inverting_amplifier(V Rf, V Rin, V Vin) {
  check_positive("Rf and Rin", {Rf, Rin});
  check_finite({Vin});
  V G = (-Rf) / Rin;
  V Vout = G * Vin;
  return clean_result(dict({{"G", G}, {"Vout", Vout}, {"Zin", Rin}}));
}

V elx_noninverting_amplifier(V Rf, V Rg, V Vin) {
  check_positive("Rf and Rg", {Rf, Rg});
  check_finite({Vin});
  V G = 1.0 + (Rf / Rg);
  V Vout = G * Vin;
  return clean_result(dict({{"G", G}, {"Vout", Vout}}));
}

// G = G_ideal / (1 + (1 + Rf/R1)/A0): the noise gain 1 + Rf/R1 is formed from a fresh
// quotient, not from G_ideal. The gain error compares the unrounded gains; only
// G_ideal underflowing to zero (extreme resistor ratios) makes its division fail.
V elx_inverting_amplifier_finite_gain(V Rf, V R1, V A0, V Vin) {
  check_positive("Rf, R1 and A0", {Rf, R1, A0});
  check_finite({Vin});
  V G_ideal = (-Rf) / R1;
  V denominator = 1.0 + ((1.0 + (Rf / R1)) / A0);
  V G = G_ideal / denominator;
  V Vout = G * Vin;
  V error = 1.0 - (G / G_ideal);
  return clean_result(dict({{"G", G}, {"G_ideal", G_ideal}, {"Vout", Vout}, {"error", error}}));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> op_amp_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_negative_feedback, {"A", "beta", "fH"}),
      PROCEDURE(elx_two_pole_phase_margin, {"A0", "f1", "f2", "beta"}),
      PROCEDURE(elx_closed_loop_bandwidth, {"GBW", "config", "Rf", "R1"}),
      PROCEDURE(elx_inverting_amplifier, {"Rf", "Rin", "Vin"}),
      PROCEDURE(elx_noninverting_amplifier, {"Rf", "Rg", "Vin"}),
      PROCEDURE(elx_inverting_amplifier_finite_gain, {"Rf", "R1", "A0", "Vin"}),
  };
  return table;
}

}  // namespace procedures
