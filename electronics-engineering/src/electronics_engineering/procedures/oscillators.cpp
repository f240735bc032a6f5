// Procedure bodies of the catalogue topic Oscillators.
//
//   RC oscillators           elx_wien_bridge_oscillator, elx_rc_phase_shift_oscillator,
//                            elx_opamp_relaxation_oscillator
//   LC and crystal           elx_hartley_oscillator, elx_colpitts_oscillator,
//                            elx_crystal_oscillator
//   555 timer                elx_555_monostable, elx_555_astable
//   Phase-locked loops       elx_pll_loop_dynamics
//
// Every oscillator here is the ideal one of its textbook analysis: the amplifier neither
// loads its network nor shifts its phase, and a tank has no losses but those named. A
// product of inputs that underflows to zero makes the frequency's division fail; one
// that overflows gives infinite or zero outputs without an error.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// RC oscillators

// The bridge's series arm R1 C1 and parallel arm R2 C2 feed back 1/A of the output at
// f0, so the amplifier needs a gain of A = 1 + R1/R2 + C2/C1, exactly 3 for equal parts.
V elx_wien_bridge_oscillator(V R1, V C1, V R2, V C2) {
  CHECK_POSITIVE(R1, C1, R2, C2);
  V f0 = 1.0 / (two_pi * sqrt(R1 * R2 * C1 * C2));
  V A = 1.0 + R1 / R2 + C2 / C1;
  return clean_result(dict({{"f0", f0}, {"beta", 1.0 / A}, {"A_min", A}, {"Rf_over_Rg", A - 1.0}}));
}

// Three equal sections shift the phase by 180 degrees where they attenuate by 29, at
// 1/(2 pi sqrt(6) R C) for the high-pass ladder and six times that for the low-pass one.
// The ladder is compared byte for byte: input coercion has already brought a request's
// text to the listed spelling.
V elx_rc_phase_shift_oscillator(V R, V C, V ladder) {
  CHECK_POSITIVE(R, C);
  require(contains(tuple({"high-pass", "low-pass"}), ladder),
          "ladder: highpass (series C, shunt R) or lowpass (series R, shunt C)");
  V f0;
  if (ladder == "high-pass")
    f0 = 1.0 / (two_pi * sqrt(6.0) * R * C);
  else
    f0 = sqrt(6.0) / (two_pi * R * C);
  return clean_result(dict({{"f0", f0}, {"A_min", 29.0}, {"beta", V(1.0) / 29.0}}));
}

// The capacitor swings between +beta and -beta of the symmetric output levels, so each
// half-period is R C ln((1 + beta)/(1 - beta)). A divider so lopsided that beta rounds
// to 1 (R2 below about 1e-16 of R1) or the ratio rounds to 1 (R1 below about 5e-17 of
// R2) makes a division fail.
V elx_opamp_relaxation_oscillator(V R, V C, V R1, V R2) {
  CHECK_POSITIVE(R, C, R1, R2);
  V beta = R1 / (R1 + R2);
  V k = 2.0 * R * C;
  V T = k * log((1.0 + beta) / (1.0 - beta));
  return clean_result(dict({{"beta", beta}, {"T", T}, {"f", 1.0 / T}}));
}

// ---------------------------------------------------------------------------------
// LC and crystal oscillators

// Series-aiding coils add 2M to the tank inductance. Coupling beyond sqrt(L1 L2) is not
// physical; the limit itself, perfect coupling, passes.
V elx_hartley_oscillator(V L1, V L2, V M, V C) {
  CHECK_POSITIVE(L1, L2, C);
  check_nonnegative("the mutual inductance M", {M});
  V s = sqrt(L1 * L2);
  require(M <= s, "M cannot exceed sqrt(L1 L2)");
  V L_eq = L1 + L2 + 2.0 * M;
  V f0 = 1.0 / (two_pi * sqrt(L_eq * C));
  V A_min = (L1 + M) / (L2 + M);
  return clean_result(dict({{"L_eq", L_eq}, {"f0", f0}, {"A_min", A_min}}));
}

// The tank resonates with the series combination of the two capacitors; the divider they
// form feeds back C1/C2, so the amplifier needs at least C2/C1.
V elx_colpitts_oscillator(V L, V C1, V C2) {
  CHECK_POSITIVE(L, C1, C2);
  V C_eq = (C1 * C2) / (C1 + C2);
  V f0 = 1.0 / (two_pi * sqrt(L * C_eq));
  return clean_result(dict({{"C_eq", C_eq}, {"f0", f0}, {"beta", C1 / C2}, {"A_min", C2 / C1}}));
}

// The motional branch Lm Cm resonates alone at fs; with the holder capacitance C0 in
// series around the loop it resonates at fp = fs sqrt(1 + Cm/C0), exactly. The spacing is
// formed from its own square root rather than as fp - fs, which would lose most of its
// digits to cancellation. Rm sets Q and nothing else.
V elx_crystal_oscillator(V Lm, V Cm, V Rm, V C0) {
  CHECK_POSITIVE(Lm, Cm, Rm, C0);
  V fs = 1.0 / (two_pi * sqrt(Lm * Cm));
  V fp = fs * sqrt(1.0 + Cm / C0);
  V delta_f = fs * (sqrt(1.0 + Cm / C0) - 1.0);
  V Q = sqrt(Lm / Cm) / Rm;
  return clean_result(dict({{"fs", fs}, {"fp", fp}, {"delta_f", delta_f}, {"Q", Q}}));
}

// ---------------------------------------------------------------------------------
// 555 timer
//
// The capacitor charges toward Vcc between the comparators' thresholds Vcc/3 and 2Vcc/3,
// so the timing factors are ln 3 (from 0 to 2Vcc/3) and ln 2 (between the thresholds),
// not the rounded 1.1 and 0.693 of data sheets.

V elx_555_monostable(V R, V C) {
  CHECK_POSITIVE(R, C);
  V T = ln3 * R * C;
  return clean_result(dict({{"T", T}}));
}

// The capacitor charges through RA + RB and discharges through RB alone, so the output
// is high for more than half of each period. Each output forms the period anew.
V elx_555_astable(V RA, V RB, V C) {
  CHECK_POSITIVE(RA, RB, C);
  V t_high = ln2 * (RA + RB) * C;
  V t_low = ln2 * RB * C;
  return clean_result(dict({
      {"t_high", t_high},
      {"t_low", t_low},
      {"T", t_high + t_low},
      {"f", 1.0 / (t_high + t_low)},
      {"duty", t_high / (t_high + t_low)},
  }));
}

// ---------------------------------------------------------------------------------
// Phase-locked loops

// A type-2 loop with the active PI filter (1 + s tau2)/(s tau1) and the loop gain
// K = Kd Ko: tau1 sets the natural frequency together with K, tau2 only the damping.
V elx_pll_loop_dynamics(V Kd, V Ko, V tau1, V tau2) {
  CHECK_POSITIVE(Kd, Ko, tau1, tau2);
  V K = Kd * Ko;
  V wn = sqrt(K / tau1);
  return clean_result(dict({{"wn", wn}, {"fn", wn / two_pi}, {"zeta", (tau2 * wn) / 2.0}}));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> oscillator_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_wien_bridge_oscillator, {"R1", "C1", "R2", "C2"}),
      PROCEDURE(elx_rc_phase_shift_oscillator, {"R", "C", "ladder"}),
      PROCEDURE(elx_opamp_relaxation_oscillator, {"R", "C", "R1", "R2"}),
      PROCEDURE(elx_hartley_oscillator, {"L1", "L2", "M", "C"}),
      PROCEDURE(elx_colpitts_oscillator, {"L", "C1", "C2"}),
      PROCEDURE(elx_crystal_oscillator, {"Lm", "Cm", "Rm", "C0"}),
      PROCEDURE(elx_555_monostable, {"R", "C"}),
      PROCEDURE(elx_555_astable, {"RA", "RB", "C"}),
      PROCEDURE(elx_pll_loop_dynamics, {"Kd", "Ko", "tau1", "tau2"}),
  };
  return table;
}

}  // namespace procedures
