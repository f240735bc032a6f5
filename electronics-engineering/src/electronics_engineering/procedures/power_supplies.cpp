// Procedure bodies of the catalogue topic Power supplies.
//
//   Series-pass regulator     elx_series_pass_regulator
//   Linear regulators         elx_linear_regulator_efficiency,
//                             elx_adjustable_regulator_output
//   Heat-sink thermal path    elx_heat_sink_temperatures, elx_heat_sink_required

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Zener-referenced series-pass regulator

// The Zener holds the base at Vz and the pass transistor follows it one VBE lower; the
// current in Rs that the base does not take flows in the Zener.
V elx_series_pass_regulator(V Vin, V Vz, V Rs, V RL, V beta, V VBE) {
  CHECK_POSITIVE(Vin, Vz, Rs, RL, beta, VBE);
  require(Vin > Vz && Vz > VBE, "need Vin > Vz > VBE");
  V Vout = Vz - VBE;
  V I_L = Vout / RL;
  V I_B = I_L / (beta + 1.0);
  V I_Rs = (Vin - Vz) / Rs;
  V I_z = I_Rs - I_B;
  require(I_z > 0, "the Zener is starved (Rs too large for this load): no regulation");
  V IC = beta * I_B;
  return clean_result(dict({
      {"Vout", Vout},
      {"I_L", I_L},
      {"I_B", I_B},
      {"I_z", I_z},
      {"I_Rs", I_Rs},
      {"P_Q", (Vin - Vout) * IC},
  }));
}

// ---------------------------------------------------------------------------------
// Linear and adjustable regulators

// The quiescent current is drawn from the input but does not reach the load.
V elx_linear_regulator_efficiency(V Vin, V Vout, V Iload, V Iq) {
  CHECK_POSITIVE(Vin, Vout, Iload);
  check_nonnegative("the quiescent current Iq", {Iq});
  require(Vout < Vin, "the input must exceed the output");
  V P_in = Vin * (Iload + Iq);
  V P_out = Vout * Iload;
  return clean_result(dict({
      {"P_in", P_in},
      {"P_out", P_out},
      {"P_diss", P_in - P_out},
      {"efficiency", P_out / P_in},
      {"efficiency_pct", (100.0 * P_out) / P_in},
  }));
}

// Vref stands across R1 (OUT to ADJ); R2 carries that current plus the adjust-pin
// current to ground.
V elx_adjustable_regulator_output(V R1, V R2, V Vref, V Iadj) {
  CHECK_POSITIVE(R1, R2, Vref);
  CHECK_NONNEGATIVE(Iadj);
  V Vout = (Vref * (1.0 + (R2 / R1))) + (Iadj * R2);
  V I_R1 = Vref / R1;
  return clean_result(dict({{"Vout", Vout}, {"I_R1", I_R1}}));
}

// ---------------------------------------------------------------------------------
// Heat-sink thermal path

// The temperatures accumulate from the ambient side, one thermal resistance at a time,
// so Tj is that running sum and not Ta + P times the total resistance.
V elx_heat_sink_temperatures(V P, V Ta, V theta_jc, V theta_cs, V theta_sa) {
  check_positive("P, Ta and the thermal resistances", {P, Ta, theta_jc, theta_cs, theta_sa});
  V Ts = Ta + (P * theta_sa);
  V Tc = Ts + (P * theta_cs);
  V Tj = Tc + (P * theta_jc);
  return clean_result(dict({
      {"Tj", Tj},
      {"Tc", Tc},
      {"Ts", Ts},
      {"Tj_C", Tj - t0c},
      {"theta_ja", (theta_jc + theta_cs) + theta_sa},
  }));
}

// The allowed rise over P is the whole path's budget; what the device and the interface
// leave of it is the heat sink's share, which must stay above zero.
V elx_heat_sink_required(V P, V Ta, V Tj_max, V theta_jc, V theta_cs) {
  check_positive("P, Ta, Tj_max and the thermal resistances", {P, Ta, Tj_max, theta_jc, theta_cs});
  V theta_ja_max = (Tj_max - Ta) / P;
  V theta_sa_max = (theta_ja_max - theta_jc) - theta_cs;
  require(0 < theta_sa_max,
          "no heat sink can keep the junction below Tj_max at this power (the device and interface alone are too hot)");
  return clean_result(dict({{"theta_ja_max", theta_ja_max}, {"theta_sa_max", theta_sa_max}}));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> power_supply_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_series_pass_regulator, {"Vin", "Vz", "Rs", "RL", "beta", "VBE"}),
      PROCEDURE(elx_linear_regulator_efficiency, {"Vin", "Vout", "Iload", "Iq"}),
      PROCEDURE(elx_adjustable_regulator_output, {"R1", "R2", "Vref", optional_float("Iadj", 0.0)}),
      PROCEDURE(elx_heat_sink_temperatures, {"P", "Ta", "theta_jc", "theta_cs", "theta_sa"}),
      PROCEDURE(elx_heat_sink_required, {"P", "Ta", "Tj_max", "theta_jc", "theta_cs"}),
  };
  return table;
}

}  // namespace procedures
