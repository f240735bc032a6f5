// Procedure bodies of the catalogue topic Op-amps.
//
//   Basic gain stages     elx_inverting_amplifier, elx_noninverting_amplifier,
//                         elx_inverting_amplifier_finite_gain
//
// Every op-amp here is ideal unless its capability says otherwise: the inputs draw no
// current and the output is not saturated.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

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
      PROCEDURE(elx_inverting_amplifier, {"Rf", "Rin", "Vin"}),
      PROCEDURE(elx_noninverting_amplifier, {"Rf", "Rg", "Vin"}),
      PROCEDURE(elx_inverting_amplifier_finite_gain, {"Rf", "R1", "A0", "Vin"}),
  };
  return table;
}

}  // namespace procedures
