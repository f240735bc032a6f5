// Procedure bodies of the catalogue topic Diodes.
//
//   Zener shunt regulator     elx_zener_series_resistor_design, elx_zener_regulator
//   LED series resistor       elx_led_series_resistor
//   Shockley equation         elx_shockley_diode_current, elx_diode_voltage,
//                             elx_diode_operating_point
//   Rectifier output          elx_rectifier_averages, elx_capacitor_filter_ripple

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Zener shunt regulator

// The worst case for regulation (lowest input, largest load) sets Rs_max so that Iz_min
// still flows; the opposite worst case (highest input, smallest load) sets the ratings.
V elx_zener_series_resistor_design(V Vin_min, V Vin_max, V Vz, V IL_min, V IL_max, V Iz_min) {
  CHECK_POSITIVE(Vin_min, Vin_max, Vz, Iz_min);
  check_nonnegative("the load currents", {IL_min, IL_max});
  require(Vin_min > Vz, "Vin_min must exceed Vz");
  require(Vin_max >= Vin_min && IL_max >= IL_min, "the maxima must not be below the minima");
  V Rs_max = (Vin_min - Vz) / (Iz_min + IL_max);
  V Iz_max = (Vin_max - Vz) / Rs_max - IL_min;
  return clean_result(dict({
      {"Rs_max", Rs_max},
      {"Iz_max", Iz_max},
      {"Pz_max", Vz * Iz_max},
      {"PRs_max", pow(Vin_max - Vz, 2) / Rs_max},
  }));
}

// An ideal Zener holds Vz; with a Zener resistance rz the Zener is Vz in series with rz
// and the load voltage follows from the node equation at the load.
V elx_zener_regulator(V Vin, V Rs, V Vz, V RL, V rz) {
  CHECK_POSITIVE(Vin, Rs, Vz, RL);
  check_nonnegative("the Zener resistance rz", {rz});
  V Voc = Vin * RL / (Rs + RL);
  require(Voc > Vz, "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz");
  V Vout;
  V I_z;
  if (rz == 0) {
    Vout = Vz;
    I_z = (Vin - Vz) / Rs - Vz / RL;
  } else {
    Vout = (Vin / Rs + Vz / rz) / ((1.0 / Rs + 1.0 / RL) + 1.0 / rz);
    I_z = (Vout - Vz) / rz;
  }
  return clean_result(dict({
      {"Vout", Vout},
      {"I_s", (Vin - Vout) / Rs},
      {"I_L", Vout / RL},
      {"I_z", I_z},
      {"P_z", Vout * I_z},
  }));
}

// ---------------------------------------------------------------------------------
// LED series resistor

// n LEDs in series share one current; the resistor drops what the LEDs leave of Vs.
V elx_led_series_resistor(V Vs, V Vf, V If, V n) {
  CHECK_POSITIVE(Vs, Vf, If);
  // A Bool counts as a whole number here, a whole Float does not.
  const bool integral = n.value().is_bool() || n.value().is_integer();
  require(integral && 1 <= n, "the number of LEDs in series must be a whole number of at least 1");
  require(Vs > n * Vf, "the supply must exceed the total forward voltage");
  V R = (Vs - n * Vf) / If;
  return clean_result(dict({
      {"R", R},
      {"P_R", (If * If) * R},
      {"P_LED", (n * Vf) * If},
  }));
}

// ---------------------------------------------------------------------------------
// Shockley equation

V elx_shockley_diode_current(V Is, V n, V VD, V T) {
  CHECK_POSITIVE(Is, n, T);
  check_finite({VD});
  V VT = thermal_voltage(T);
  V x = VD / (n * VT);
  // Bounds the exponent so that expm1 stays finite; the product with Is is not guarded.
  require(x < 700.0, "the forward voltage is far beyond any real diode (exp overflow)");
  V ID = Is * expm1(x);
  return clean_result(dict({{"ID", ID}, {"VT", VT}}));
}

V elx_diode_voltage(V ID, V Is, V n, V T) {
  CHECK_POSITIVE(Is, n, T);
  check_finite({ID});
  require(-Is < ID, "a diode current cannot be below -Is");
  V VT = thermal_voltage(T);
  V VD = (n * VT) * log1p(ID / Is);
  return clean_result(dict({{"VD", VD}, {"VT", VT}}));
}

// Bisection on the diode voltage between 0 and the smaller of VS and the voltage that
// would carry the whole short-circuit current VS/R. The excess current (diode current
// minus resistor current) is negative at the lower end and positive at the upper one.
// The search stops when the bracket is two neighbouring floats, so the midpoint falls on
// an end; the cap of 400 halvings is reached only for a root some 2^348 below hi.
// The bisection is a block over Floats (body_blocks.hpp): it runs on doubles, its work
// counted at once.
constexpr auto bisect_diode_voltage = []<class N>(N VS, N R, N Is, N nVT, N hi) -> N {
  N lo = 0.0;
  for (int iteration = 0; iteration < 400; ++iteration) {
    N mid = 0.5 * (lo + hi);
    if (mid == lo || mid == hi) break;
    N excess = Is * expm1(mid / nVT) - (VS - mid) / R;
    // A NaN excess moves the lower end.
    if (0 < excess)
      hi = mid;
    else
      lo = mid;
  }
  return 0.5 * (lo + hi);
};

V elx_diode_operating_point(V VS, V R, V Is, V n, V T) {
  CHECK_POSITIVE(VS, R, Is, n, T);
  V VT = thermal_voltage(T);
  V nVT = n * VT;
  V hi = min(VS, nVT * log1p(VS / (R * Is)));
  V VD = float_block(bisect_diode_voltage, VS, R, Is, nVT, hi);
  V ID = (VS - VD) / R;
  return clean_result(dict({
      {"ID", ID},
      {"VD", VD},
      {"P_D", VD * ID},
  }));
}

// ---------------------------------------------------------------------------------
// Rectifier output

// The output is max(0, Vm|sin θ| - V), V the drop of the conducting path (two diodes in
// a bridge). The diodes conduct from θ1 = asin(V/Vm) to π - θ1; the average and the mean
// square are integrated over that half cycle in closed form and divided by the period
// 2π, and doubled for the full-wave circuits, which conduct in both half cycles.
V elx_rectifier_averages(V Vm, V circuit, V Von) {
  check_positive("the peak voltage Vm", {Vm});
  check_nonnegative("the diode drop Von", {Von});
  require(contains(rectifier_circuits(), circuit), "circuit: half-wave, bridge or center-tapped");
  V drop;
  if (circuit == "bridge")
    drop = 2.0 * Von;
  else
    drop = Von;
  require(drop < Vm, "the diode drops must be below the peak voltage");
  V theta1 = asin(drop / Vm);
  V c1 = cos(theta1);
  V span = pi - 2.0 * theta1;
  V h = ((2.0 * Vm) * c1 - drop * span) / two_pi;
  // Close to Vm the terms cancel and m can come out slightly negative; the square root
  // then refuses with "math domain error".
  V m = ((Vm * Vm) * (span / 2.0 + sin(2.0 * theta1) / 2.0) - ((4.0 * Vm) * drop) * c1 + (drop * drop) * span) /
        two_pi;
  if (circuit != "half-wave") {
    h = 2.0 * h;
    m = 2.0 * m;
  }
  // The peak inverse voltage counts one diode drop, whatever the circuit.
  V piv_by_circuit = dict({
      {"half-wave", Vm},
      {"bridge", Vm - Von},
      {"center-tapped", (2.0 * Vm) - Von},
  });
  V PIV = piv_by_circuit[circuit];
  return clean_result(dict({
      {"Vp_out", Vm - drop},
      {"Vdc", h},
      {"Vrms", sqrt(m)},
      {"ripple_factor", sqrt(m / (h * h) - 1.0)},
      {"PIV", PIV},
      {"conduction_deg", degrees(span)},
  }));
}

// Small-ripple approximation: the capacitor discharges into RL at a nearly constant
// current for one ripple period.
V elx_capacitor_filter_ripple(V Vp, V f, V RL, V C, V circuit) {
  CHECK_POSITIVE(Vp, f, RL, C);
  require(contains(tuple({"half-wave", "full-wave"}), circuit), "circuit: half-wave or full-wave");
  V fr;
  if (circuit == "half-wave")
    fr = f;
  else
    fr = 2.0 * f;
  V Vr = Vp / ((fr * RL) * C);
  require(Vr < Vp, "the ripple would exceed the peak: the small-ripple formula does not apply");
  V Vdc = Vp - Vr / 2.0;
  V Vr_rms = Vr / (2.0 * sqrt(3.0));
  return clean_result(dict({
      {"f_ripple", fr},
      {"Vr", Vr},
      {"Vdc", Vdc},
      {"Vr_rms", Vr_rms},
      {"ripple_factor", Vr_rms / Vdc},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> diodes_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_zener_series_resistor_design, {"Vin_min", "Vin_max", "Vz", "IL_min", "IL_max", "Iz_min"}),
      PROCEDURE(elx_zener_regulator, {"Vin", "Rs", "Vz", "RL", optional_float("rz", 0.0)}),
      PROCEDURE(elx_led_series_resistor, {"Vs", "Vf", "If", optional_int("n", 1)}),
      PROCEDURE(elx_shockley_diode_current, {"Is", "n", "VD", "T"}),
      PROCEDURE(elx_diode_voltage, {"ID", "Is", "n", "T"}),
      PROCEDURE(elx_diode_operating_point, {"VS", "R", "Is", "n", "T"}),
      PROCEDURE(elx_rectifier_averages, {"Vm", "circuit", "Von"}),
      PROCEDURE(elx_capacitor_filter_ripple, {"Vp", "f", "RL", "C", "circuit"}),
  };
  return table;
}

}  // namespace procedures
