// Procedure bodies of the catalogue topic Op-amps.
//
//   Feedback and frequency response   elx_negative_feedback, elx_two_pole_phase_margin,
//                                     elx_closed_loop_bandwidth
//   Basic gain stages                 elx_inverting_amplifier, elx_noninverting_amplifier,
//                                     elx_inverting_amplifier_finite_gain
//   Amplifiers of several inputs      elx_summing_amplifier, elx_difference_amplifier,
//                                     elx_instrumentation_amplifier
//   Large-signal and DC limits        elx_slew_rate_limit, elx_opamp_dc_offset,
//                                     elx_schmitt_trigger
//   Integrator and differentiator     elx_opamp_integrator, elx_opamp_differentiator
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
  CHECK_POSITIVE(A, beta, fH);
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
  CHECK_POSITIVE(A0, f1, f2, beta);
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
  CHECK_POSITIVE(GBW, Rf, R1);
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
  CHECK_POSITIVE(Rf, Rin);
  check_finite({Vin});
  V G = (-Rf) / Rin;
  V Vout = G * Vin;
  return clean_result(dict({{"G", G}, {"Vout", Vout}, {"Zin", Rin}}));
}

V elx_noninverting_amplifier(V Rf, V Rg, V Vin) {
  CHECK_POSITIVE(Rf, Rg);
  check_finite({Vin});
  V G = 1.0 + (Rf / Rg);
  V Vout = G * Vin;
  return clean_result(dict({{"G", G}, {"Vout", Vout}}));
}

// G = G_ideal / (1 + (1 + Rf/R1)/A0): the noise gain 1 + Rf/R1 is formed from a fresh
// quotient, not from G_ideal. The gain error compares the unrounded gains; only
// G_ideal underflowing to zero (extreme resistor ratios) makes its division fail.
V elx_inverting_amplifier_finite_gain(V Rf, V R1, V A0, V Vin) {
  CHECK_POSITIVE(Rf, R1, A0);
  check_finite({Vin});
  V G_ideal = (-Rf) / R1;
  V denominator = 1.0 + ((1.0 + (Rf / R1)) / A0);
  V G = G_ideal / denominator;
  V Vout = G * Vin;
  V error = 1.0 - (G / G_ideal);
  return clean_result(dict({{"G", G}, {"G_ideal", G_ideal}, {"Vout", Vout}, {"error", error}}));
}

// ---------------------------------------------------------------------------------
// Amplifiers of several inputs

// The input symbol V is named `voltages` here (V is the value type's name). The lists
// hold plain numbers: volts, and resistors in kilohms, so every input current is
// v / (r × 1000.0), the product first. Input coercion bounds the lists to 2 to 16
// entries; the body tests the pairs in order, the voltage of a pair before its resistor.
V elx_summing_amplifier(V voltages, V R, V Rf) {
  CHECK_POSITIVE(Rf);
  require(len(voltages) == len(R) && 2 <= len(voltages), "give one resistor per input voltage (at least two inputs)");
  V sum = 0.0;
  V pairs = zip(voltages, R);
  for (V pair : each(pairs)) {
    auto [v, r] = unpack<2>(pair);
    check_finite({v});
    check_positive("every input resistor", {r});
    sum += v / (r * 1000.0);
  }
  // The feedback current is the sum itself; cancelling inputs give -0.0 here, which the
  // cleaning reports as 0.0.
  V Vout = (-Rf) * sum;
  return clean_result(dict({{"Vout", Vout}, {"I_f", sum}}));
}

// a1 and a2 are the gains from V1 and V2. A matched bridge (R4/R3 = R2/R1) leaves a
// rounding residue in a1 + a2; one below 1e-12 of the differential gain is reported as
// exactly 0.0.
V elx_difference_amplifier(V R1, V R2, V R3, V R4, V V1, V V2) {
  CHECK_POSITIVE(R1, R2, R3, R4);
  check_finite({V1, V2});
  V a1 = (-R2) / R1;
  V a2 = (R4 / (R3 + R4)) * (1.0 + (R2 / R1));
  V Ad = (a2 - a1) / 2.0;
  V Acm = a1 + a2;
  if (abs(Acm) < 1e-12 * abs(Ad)) Acm = 0.0;
  V Vout = (a1 * V1) + (a2 * V2);
  return clean_result(dict({{"Vout", Vout}, {"Ad", Ad}, {"Acm", Acm}}));
}

// The input stage's gain is formed twice, as the left factor of G and on its own.
V elx_instrumentation_amplifier(V R1, V RG, V R2, V R3, V V1, V V2) {
  CHECK_POSITIVE(R1, RG, R2, R3);
  check_finite({V1, V2});
  V G = (1.0 + ((2.0 * R1) / RG)) * (R3 / R2);
  V G_stage1 = 1.0 + ((2.0 * R1) / RG);
  V Vout = G * (V2 - V1);
  return clean_result(dict({{"G", G}, {"G_stage1", G_stage1}, {"Vout", Vout}}));
}

// ---------------------------------------------------------------------------------
// Large-signal and DC limits

// A sine of amplitude Vp at f needs the slope 2 pi f Vp; 2 pi is read afresh for each
// product, on its left. A slew rate equal to that slope still follows the sine.
V elx_slew_rate_limit(V SR, V Vp, V f) {
  CHECK_POSITIVE(SR, Vp, f);
  V slope_needed = (two_pi * f) * Vp;
  V f_max = SR / (two_pi * Vp);
  V Vp_max = SR / (two_pi * f);
  V limited;
  if (SR < slope_needed)
    limited = "slew-limited";
  else
    limited = "not slew-limited";
  return clean_result(dict({
      {"f_max", f_max},
      {"Vp_max", Vp_max},
      {"slope_needed", slope_needed},
      {"limited", limited},
  }));
}

// The signal input is grounded. Ios is the inverting input's bias current minus the
// non-inverting one's; Vos and the current into the + input through Rp both see the
// noise gain, the current into the - input flows through Rf alone. Rp = 0 stands for
// no compensating resistor.
V elx_opamp_dc_offset(V Vos, V IB, V Ios, V Rf, V R1, V Rp) {
  check_finite({Vos, IB, Ios});
  CHECK_POSITIVE(Rf, R1);
  CHECK_NONNEGATIVE(Rp);
  V G = 1.0 + (Rf / R1);
  V IB_minus = IB + (Ios / 2.0);
  V IB_plus = IB - (Ios / 2.0);
  V Vout_Vos = Vos * G;
  V Vout_bias = (IB_minus * Rf) - ((IB_plus * Rp) * G);
  V Vout_total = Vout_Vos + Vout_bias;
  return clean_result(dict({
      {"Vout_Vos", Vout_Vos},
      {"Vout_bias", Vout_bias},
      {"Vout_total", Vout_total},
      {"Rp_optimal", parallel({R1, Rf})},
  }));
}

// The + input divides between the saturated output (through Rf) and Vref (through R1).
// Each threshold forms its own products, and the hysteresis is the difference of the
// two unrounded thresholds.
V elx_schmitt_trigger(V Rf, V R1, V VsatH, V VsatL, V Vref) {
  CHECK_POSITIVE(Rf, R1);
  check_finite({VsatH, VsatL, Vref});
  require(VsatL < VsatH, "VsatH must exceed VsatL");
  V V_TH = ((VsatH * R1) + (Vref * Rf)) / (R1 + Rf);
  V V_TL = ((VsatL * R1) + (Vref * Rf)) / (R1 + Rf);
  V hysteresis = V_TH - V_TL;
  V center = (V_TH + V_TL) / 2.0;
  return clean_result(dict({{"V_TH", V_TH}, {"V_TL", V_TL}, {"hysteresis", hysteresis}, {"center", center}}));
}

// ---------------------------------------------------------------------------------
// Integrator and differentiator

// A constant input ramps the output from V0 at -Vin/(R C). The unity-gain frequency
// forms its own product 2 pi R C. Only an R C that underflows to zero fails the ramp's
// division.
V elx_opamp_integrator(V R, V C, V Vin, V t, V V0) {
  CHECK_POSITIVE(R, C, t);
  check_finite({Vin, V0});
  V slope = (-Vin) / (R * C);
  V Vout = V0 + (slope * t);
  V f_unity = 1.0 / ((two_pi * R) * C);
  return clean_result(dict({{"Vout", Vout}, {"slope", slope}, {"f_unity", f_unity}}));
}

// |H| = 2 pi f R C. A gain that underflows to zero has no decibel value: the logarithm
// refuses it ("math domain error").
V elx_opamp_differentiator(V R, V C, V A, V f) {
  CHECK_POSITIVE(R, C, A, f);
  V gain = ((two_pi * f) * R) * C;
  V Vout_peak = gain * A;
  return clean_result(dict({{"gain", gain}, {"Vout_peak", Vout_peak}, {"gain_dB", db(gain)}}));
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
      PROCEDURE(elx_summing_amplifier, {"V", "R", "Rf"}),
      PROCEDURE(elx_difference_amplifier, {"R1", "R2", "R3", "R4", "V1", "V2"}),
      PROCEDURE(elx_instrumentation_amplifier, {"R1", "RG", "R2", "R3", "V1", "V2"}),
      PROCEDURE(elx_slew_rate_limit, {"SR", "Vp", "f"}),
      PROCEDURE(elx_opamp_dc_offset, {"Vos", "IB", "Ios", "Rf", "R1", "Rp"}),
      PROCEDURE(elx_schmitt_trigger, {"Rf", "R1", "VsatH", "VsatL", "Vref"}),
      PROCEDURE(elx_opamp_integrator, {"R", "C", "Vin", "t", optional_float("V0", 0.0)}),
      PROCEDURE(elx_opamp_differentiator, {"R", "C", "A", "f"}),
  };
  return table;
}

}  // namespace procedures
