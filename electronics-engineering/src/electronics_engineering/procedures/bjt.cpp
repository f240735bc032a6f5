// Procedure bodies of the catalogue topic BJT.
//
//   DC bias                   elx_bjt_fixed_bias, elx_bjt_emitter_bias,
//                             elx_bjt_voltage_divider_bias, elx_bjt_collector_feedback_bias
//   Current relations         elx_bjt_current_relations
//   Current sources           elx_current_mirror, elx_wilson_current_mirror
//   Differential pair         elx_differential_pair
//   Single-transistor stages  elx_common_emitter_amplifier, elx_common_collector_amplifier,
//                             elx_common_base_amplifier
//   Cascode                   elx_bjt_cascode
//   Small-signal model        elx_bjt_small_signal_parameters
//   Frequency response        elx_transition_frequency, elx_miller_high_cutoff,
//                             elx_low_frequency_cutoff
//
// Every formula is one runtime operation per step, left operand first; a sub-expression
// that a formula needs twice (beta + 1.0) is computed twice, as written. X || Y is
// parallel({X, Y}), which computes when called: a combination used inside a larger
// expression is therefore named first, in its place in the order of the steps.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// DC bias: the quiescent point of one transistor in the active region. Each circuit's
// precondition is a strict comparison (equality refuses), and VCE is checked against
// saturation as soon as it is known.

V elx_bjt_fixed_bias(V VCC, V RB, V RC, V beta, V VBE) {
  CHECK_POSITIVE(VCC, RB, RC, VBE);
  check_beta(beta);
  require(VBE < VCC, "VCC must exceed VBE");
  V IB = (VCC - VBE) / RB;
  V IC = beta * IB;
  V VCE = VCC - IC * RC;
  check_active(VCE);
  return clean_result(dict({{"IB", IB}, {"IC", IC}, {"IE", IB + IC}, {"VCE", VCE}}));
}

// The base returns to ground through RB and the emitter to -VEE through RE, so the base
// and the emitter sit below ground. VCC takes part in no precondition.
V elx_bjt_emitter_bias(V VCC, V VEE, V RB, V RC, V RE, V beta, V VBE) {
  CHECK_POSITIVE(VCC, VEE, RB, RC, RE, VBE);
  check_beta(beta);
  require(VBE < VEE, "VEE must exceed VBE");
  V IE = (VEE - VBE) / (RE + RB / (beta + 1.0));
  V IB = IE / (beta + 1.0);
  V IC = beta * IB;
  V VB = -IB * RB;
  V VE = VB - VBE;
  V VC = VCC - IC * RC;
  V VCE = VC - VE;
  check_active(VCE);
  return clean_result(dict({
      {"IB", IB},
      {"IC", IC},
      {"IE", IE},
      {"VB", VB},
      {"VE", VE},
      {"VC", VC},
      {"VCE", VC - VE},
  }));
}

// The exact Thevenin analysis: the divider seen from the base, with the base current
// included. The cut-off test needs both VTH and RTH first.
V elx_bjt_voltage_divider_bias(V VCC, V R1, V R2, V RC, V RE, V beta, V VBE) {
  CHECK_POSITIVE(VCC, R1, R2, RC, RE, VBE);
  check_beta(beta);
  V VTH = VCC * R2 / (R1 + R2);
  V RTH = R1 * R2 / (R1 + R2);
  require(VBE < VTH, "the divider voltage is below VBE: the transistor is cut off");
  V IB = (VTH - VBE) / (RTH + (beta + 1.0) * RE);
  V IC = beta * IB;
  V IE = (beta + 1.0) * IB;
  V VE = IE * RE;
  V VC = VCC - IC * RC;
  V VCE = VC - VE;
  check_active(VCE);
  return clean_result(dict({
      {"VTH", VTH},
      {"RTH", RTH},
      {"IB", IB},
      {"IC", IC},
      {"IE", IE},
      {"VB", VE + VBE},
      {"VE", VE},
      {"VC", VC},
      {"VCE", VC - VE},
  }));
}

// RF feeds the base from the collector, and RC carries the whole emitter current
// (IC + IB). RE is optional: 0.0 when absent.
V elx_bjt_collector_feedback_bias(V VCC, V RC, V RF, V beta, V VBE, V RE) {
  CHECK_POSITIVE(VCC, RC, RF, VBE);
  CHECK_NONNEGATIVE(RE);
  check_beta(beta);
  require(VBE < VCC, "VCC must exceed VBE");
  V IB = (VCC - VBE) / (RF + (beta + 1.0) * (RC + RE));
  V IE = (beta + 1.0) * IB;
  V VC = VCC - IE * RC;
  V VE = IE * RE;
  V VCE = VC - VE;
  check_active(VCE);
  return clean_result(dict({
      {"IB", IB},
      {"IC", beta * IB},
      {"IE", IE},
      {"VC", VC},
      {"VCE", VC - VE},
  }));
}

// ---------------------------------------------------------------------------------
// Terminal currents and current sources (matched transistors, no Early effect)

V elx_bjt_current_relations(V IB, V beta) {
  check_positive("the base current IB", {IB});
  check_beta(beta);
  V IC = beta * IB;
  V IE = (beta + 1.0) * IB;
  V alpha = beta / (beta + 1.0);
  return clean_result(dict({{"IC", IC}, {"IE", IE}, {"alpha", alpha}}));
}

// The two base currents leave the reference resistor's current short of the output by
// the factor beta / (beta + 2); the ratio is that factor itself, not Iout / Iref.
V elx_current_mirror(V VCC, V R, V VBE, V beta) {
  CHECK_POSITIVE(VCC, R, VBE);
  check_beta(beta);
  require(VBE < VCC, "VCC must exceed VBE");
  V Iref = (VCC - VBE) / R;
  V Iout = (Iref * beta) / (beta + 2.0);
  V ratio = beta / (beta + 2.0);
  return clean_result(dict({{"Iref", Iref}, {"Iout", Iout}, {"ratio", ratio}}));
}

// The Wilson mirror's error is 2 / (beta^2 + 2 beta + 2). A huge beta overflows beta^2
// to infinity, the error to 0.0, and the mirror is exact.
V elx_wilson_current_mirror(V Iref, V beta) {
  CHECK_POSITIVE(Iref);
  check_beta(beta);
  V ratio = 1.0 - 2.0 / ((beta * beta + 2.0 * beta) + 2.0);
  V Iout = Iref * ratio;
  V error = 1.0 - ratio;
  return clean_result(dict({{"Iout", Iout}, {"ratio", ratio}, {"error", error}}));
}

// ---------------------------------------------------------------------------------
// Differential pair: resistive loads, a tail source of finite resistance REE.

// beta is one of the five values of the single check. At the ends of the double range a
// division by zero is a failure, not a refusal: gm underflowing to 0.0 (beta / gm), or
// 2 REE (beta + 1) overflowing so that Acm is -0.0 (Ad_se / Acm).
V elx_differential_pair(V I_tail, V beta, V VT, V RC, V REE) {
  CHECK_POSITIVE(I_tail, beta, VT, RC, REE);
  V alpha = beta / (beta + 1.0);
  V IC = (alpha * I_tail) / 2.0;
  V gm = IC / VT;
  V r_pi = beta / gm;
  V Ad_se = (-gm * RC) / 2.0;
  V Acm = (-gm * RC) / (1.0 + ((2.0 * REE) * (beta + 1.0)) / r_pi);
  V CMRR = abs(Ad_se / Acm);
  return clean_result(dict({
      {"IC", IC},
      {"gm", gm},
      {"Ad_diff", -gm * RC},
      {"Ad_se", Ad_se},
      {"Acm", Acm},
      {"CMRR", CMRR},
      {"CMRR_dB", db(CMRR)},
  }));
}

// ---------------------------------------------------------------------------------
// Single-transistor stages: hybrid-pi model at the collector bias current, r_o
// neglected. The stage's resistors are checked before hybrid_pi checks IC, beta and VT.

// The gain from the source voltage, through the divider that Rsig forms with Rin.
V source_gain(const V& Av, const V& Rin, const V& Rsig) { return (Av * Rin) / (Rin + Rsig); }

V elx_common_emitter_amplifier(V IC, V beta, V VT, V RC, V RL, V RE1, V RB, V Rsig) {
  CHECK_POSITIVE(RC, RL, RB, Rsig);
  check_nonnegative("the unbypassed emitter resistance RE1", {RE1});
  auto [gm, r_pi] = unpack<2>(hybrid_pi(IC, beta, VT));
  V R_collector = parallel({RC, RL});
  // The unbypassed RE1 appears (beta + 1) times larger from the base.
  V R_base = r_pi + (beta + 1.0) * RE1;
  V Av = -beta * R_collector / R_base;
  V Rin = parallel({RB, R_base});
  V Gv = source_gain(Av, Rin, Rsig);
  return clean_result(dict({
      {"gm", gm},
      {"r_pi", r_pi},
      {"Av", Av},
      {"Rin", Rin},
      {"Rout", RC},
      {"Gv", Gv},
  }));
}

// The source resistance, in parallel with RB, is seen from the emitter divided by
// (beta + 1).
V elx_common_collector_amplifier(V IC, V beta, V VT, V RE, V RL, V RB, V Rsig) {
  CHECK_POSITIVE(RE, RL, RB, Rsig);
  auto [gm, r_pi] = unpack<2>(hybrid_pi(IC, beta, VT));
  V RE_load = parallel({RE, RL});
  V R_base = r_pi + (beta + 1.0) * RE_load;
  V Av = (beta + 1.0) * RE_load / R_base;
  V Rin = parallel({RB, R_base});
  V R_src = parallel({Rsig, RB});
  V Rout = parallel({RE, (r_pi + R_src) / (beta + 1.0)});
  V Gv = source_gain(Av, Rin, Rsig);
  return clean_result(dict({{"Av", Av}, {"Rin", Rin}, {"Rout", Rout}, {"Gv", Gv}}));
}

// r_e is alpha / gm, written as beta / ((beta + 1) gm) without forming alpha.
V elx_common_base_amplifier(V IC, V beta, V VT, V RC, V RL, V RE, V Rsig) {
  CHECK_POSITIVE(RC, RL, RE, Rsig);
  auto [gm, r_pi] = unpack<2>(hybrid_pi(IC, beta, VT));
  V r_e = beta / ((beta + 1.0) * gm);
  V Rin = parallel({RE, r_e});
  V R_collector = parallel({RC, RL});
  V Av = gm * R_collector;
  V Gv = source_gain(Av, Rin, Rsig);
  return clean_result(dict({{"Av", Av}, {"Rin", Rin}, {"Rout", RC}, {"Gv", Gv}}));
}

// ---------------------------------------------------------------------------------
// Cascode: a common-emitter transistor driving a common-base one, both alike and at the
// same bias current, with r_o. One check covers all five inputs; gm and r_pi are formed
// here as hybrid_pi would form them.

V elx_bjt_cascode(V IC, V beta, V VT, V VA, V RL) {
  CHECK_POSITIVE(IC, beta, VT, VA, RL);
  V gm = IC / VT;
  V r_pi = beta / gm;
  V r_o = VA / IC;
  V gain_factor = 1.0 + gm * r_o;
  V Rout = r_o + gain_factor * parallel({r_o, r_pi});
  V Gm = (gm * (gm + 1.0 / r_o)) / ((gm + 2.0 / r_o) + 1.0 / r_pi);
  V Av = -Gm * parallel({Rout, RL});
  return clean_result(dict({{"gm", gm}, {"r_o", r_o}, {"Rout", Rout}, {"Gm", Gm}, {"Av", Av}}));
}

// ---------------------------------------------------------------------------------
// Small-signal model

// r_e is alpha / gm and A0 is gm r_o, each written in the form that needs neither.
V elx_bjt_small_signal_parameters(V IC, V beta, V VT, V VA) {
  CHECK_POSITIVE(IC, beta, VT, VA);
  V gm = IC / VT;
  V r_pi = beta / gm;
  V r_e = (VT * beta) / ((beta + 1.0) * IC);
  V r_o = VA / IC;
  V A0 = VA / VT;
  return clean_result(dict({{"gm", gm}, {"r_pi", r_pi}, {"r_e", r_e}, {"r_o", r_o}, {"A0", A0}}));
}

// ---------------------------------------------------------------------------------
// Frequency response. 2 pi is fetched afresh wherever a step uses it.

// fT is beta times the beta cutoff, which equals gm / (2 pi (Cpi + Cmu)).
V elx_transition_frequency(V gm, V beta, V Cpi, V Cmu) {
  CHECK_POSITIVE(gm, beta, Cpi, Cmu);
  V r_pi = beta / gm;
  V f_beta = 1.0 / ((two_pi * r_pi) * (Cpi + Cmu));
  V f_T = beta * f_beta;
  return clean_result(dict({{"r_pi", r_pi}, {"f_beta", f_beta}, {"f_T", f_T}}));
}

// The Miller estimate counts Cmu only at the input; the open-circuit time constants also
// count its output side, so f_H_octc lies below f_H_miller.
V elx_miller_high_cutoff(V gm, V r_pi, V Cpi, V Cmu, V RLp, V Rsigp) {
  CHECK_POSITIVE(gm, r_pi, Cpi, Cmu, RLp, Rsigp);
  V A_mid = -gm * RLp;
  V C_M = Cmu * (1.0 - A_mid);
  V R_pi_eq = parallel({r_pi, Rsigp});
  V f_H_miller = 1.0 / ((two_pi * R_pi_eq) * (Cpi + C_M));
  V tau_oc = (Cpi * R_pi_eq) + (Cmu * ((R_pi_eq + RLp) + ((gm * R_pi_eq) * RLp)));
  V f_H_octc = 1.0 / (two_pi * tau_oc);
  return clean_result(dict({
      {"A_mid", A_mid},
      {"C_M", C_M},
      {"R_pi_eq", R_pi_eq},
      {"f_H_miller", f_H_miller},
      {"tau_oc", tau_oc},
      {"f_H_octc", f_H_octc},
  }));
}

// Each capacitor sees the resistance around it with the others shorted; the cutoff
// estimate is the plain sum of the three pole frequencies.
V elx_low_frequency_cutoff(V Rsig, V RB, V r_pi, V beta, V RE, V RC, V RL, V C1, V C2, V CE) {
  CHECK_POSITIVE(Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE);
  V R_C1 = Rsig + parallel({RB, r_pi});
  V R_src = parallel({Rsig, RB});
  V R_CE = parallel({RE, (r_pi + R_src) / (beta + 1.0)});
  V R_C2 = RC + RL;
  V f_C1 = 1.0 / ((two_pi * R_C1) * C1);
  V f_CE = 1.0 / ((two_pi * R_CE) * CE);
  V f_C2 = 1.0 / ((two_pi * R_C2) * C2);
  V f_L = (f_C1 + f_CE) + f_C2;
  return clean_result(dict({
      {"R_C1", R_C1},
      {"R_CE", R_CE},
      {"R_C2", R_C2},
      {"f_C1", f_C1},
      {"f_CE", f_CE},
      {"f_C2", f_C2},
      {"f_L", f_L},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> bjt_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_bjt_fixed_bias, {"VCC", "RB", "RC", "beta", "VBE"}),
      PROCEDURE(elx_bjt_emitter_bias, {"VCC", "VEE", "RB", "RC", "RE", "beta", "VBE"}),
      PROCEDURE(elx_bjt_voltage_divider_bias, {"VCC", "R1", "R2", "RC", "RE", "beta", "VBE"}),
      PROCEDURE(elx_bjt_collector_feedback_bias, {"VCC", "RC", "RF", "beta", "VBE", optional_float("RE", 0.0)}),
      PROCEDURE(elx_bjt_current_relations, {"IB", "beta"}),
      PROCEDURE(elx_current_mirror, {"VCC", "R", "VBE", "beta"}),
      PROCEDURE(elx_wilson_current_mirror, {"Iref", "beta"}),
      PROCEDURE(elx_differential_pair, {"I_tail", "beta", "VT", "RC", "REE"}),
      PROCEDURE(elx_common_emitter_amplifier, {"IC", "beta", "VT", "RC", "RL", "RE1", "RB", "Rsig"}),
      PROCEDURE(elx_common_collector_amplifier, {"IC", "beta", "VT", "RE", "RL", "RB", "Rsig"}),
      PROCEDURE(elx_common_base_amplifier, {"IC", "beta", "VT", "RC", "RL", "RE", "Rsig"}),
      PROCEDURE(elx_bjt_cascode, {"IC", "beta", "VT", "VA", "RL"}),
      PROCEDURE(elx_bjt_small_signal_parameters, {"IC", "beta", "VT", "VA"}),
      PROCEDURE(elx_transition_frequency, {"gm", "beta", "Cpi", "Cmu"}),
      PROCEDURE(elx_miller_high_cutoff, {"gm", "r_pi", "Cpi", "Cmu", "RLp", "Rsigp"}),
      PROCEDURE(elx_low_frequency_cutoff, {"Rsig", "RB", "r_pi", "beta", "RE", "RC", "RL", "C1", "C2", "CE"}),
  };
  return table;
}

}  // namespace procedures
