// Procedure bodies of the catalogue topic Semiconductors.
//
//   Thermal voltage and carrier transport   elx_thermal_voltage, elx_einstein_diffusion,
//                                           elx_semiconductor_conductivity, elx_drift_current
//   Carrier concentrations                  elx_intrinsic_carrier_concentration,
//                                           elx_doped_carrier_concentrations
//   The pn junction                         elx_builtin_potential, elx_depletion_width,
//                                           elx_junction_capacitance
//
// Outputs in customary units (millivolts, per cubic centimetre, micrometres, ohm
// centimetres) are extra plain numbers beside the SI output, each made by one
// multiplication or division as written.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Thermal voltage and carrier transport

V elx_thermal_voltage(V T) {
  check_positive("the temperature T", {T});
  V VT = thermal_voltage(T);
  V VT_mV = VT * 1000.0;
  return clean_result(dict({{"VT", VT}, {"VT_mV", VT_mV}}));
}

// Einstein relation D = mu VT, then the diffusion length over the carrier lifetime.
V elx_einstein_diffusion(V mu, V T, V tau) {
  CHECK_POSITIVE(mu, T, tau);
  V VT = thermal_voltage(T);
  V D = mu * VT;
  V L_diff = sqrt(D * tau);
  return clean_result(dict({
      {"D", D},
      {"D_cm2", D * 10000.0},
      {"L_diff", L_diff},
      {"L_um", L_diff * 1000000.0},
  }));
}

// Either carrier may be absent (an ideal n- or p-type sample), but not both: the
// resistivity 1/sigma needs some conduction.
V elx_semiconductor_conductivity(V n, V p, V mu_n, V mu_p) {
  check_nonnegative("the carrier concentrations n and p", {n, p});
  check_positive("the mobilities", {mu_n, mu_p});
  require(0 < n + p, "at least one carrier concentration must be positive");
  V q = q_e;
  V sigma = q * ((n * mu_n) + (p * mu_p));
  return clean_result(dict({
      {"sigma", sigma},
      {"rho", 1.0 / sigma},
      {"rho_ohm_cm", 100.0 / sigma},
  }));
}

// The applied voltage is named `voltage` here (its input symbol is V, the value type's
// name). Its sign is free: a reversed voltage drives the carriers the other way.
V elx_drift_current(V n, V mu, V voltage, V L, V A) {
  CHECK_POSITIVE(n, mu, L, A);
  check_finite({voltage});
  V E = voltage / L;
  V v_d = mu * E;
  V J = (q_e * n) * v_d;
  return clean_result(dict({
      {"E", E},
      {"v_d", v_d},
      {"J", J},
      {"I", J * A},
  }));
}

// ---------------------------------------------------------------------------------
// Carrier concentrations

// The densities of states are given at 300 K and scale as T^1.5; the band gap is taken
// as independent of temperature. The exponent is never positive, so exp cannot
// overflow (at very low T it underflows and ni is 0.0).
V elx_intrinsic_carrier_concentration(V Nc, V Nv, V Eg, V T) {
  CHECK_POSITIVE(Nc, Nv, Eg, T);
  V s = pow(T / 300.0, 1.5);
  V Nc_T = Nc * s;
  V Nv_T = Nv * s;
  V kT = k_b * T;
  V root = sqrt(Nc_T * Nv_T);
  V x = (-Eg) / (2.0 * kT);
  V ni = root * exp(x);
  // The intrinsic level sits (kT/2) ln(Nv/Nc) above midgap, in electronvolts.
  V half = 0.5 * kT;
  V ratio = Nv_T / Nc_T;
  V offset = (half * log(ratio)) / q_e;
  return clean_result(dict({
      {"ni", ni},
      {"ni_cm3", ni * 1e-06},
      {"Ei_minus_midgap_eV", offset},
      {"Nc_T", Nc_T},
      {"Nv_T", Nv_T},
  }));
}

// Charge neutrality n - p = ND - NA with the mass-action law n p = ni^2, solved
// exactly: the majority is the quadratic's root with the plus sign, and the minority is
// always ni^2 over it, never a difference of nearly equal numbers.
V elx_doped_carrier_concentrations(V ND, V NA, V ni) {
  check_nonnegative("the donor and acceptor concentrations", {ND, NA});
  check_positive("the intrinsic concentration ni", {ni});
  V d = ND - NA;
  V h = 0.5 * abs(d);
  V root = sqrt((h * h) + (ni * ni));
  V maj = h + root;
  V n;
  V p;
  if (0 <= d) {
    n = maj;
    p = (ni * ni) / maj;
  } else {
    p = maj;
    n = (ni * ni) / maj;
  }
  // Balanced doping makes the electrons the majority above but names the material
  // intrinsic here: the two tests differ on purpose.
  V type;
  if (0 < d)
    type = "n-type";
  else if (d < 0)
    type = "p-type";
  else
    type = "intrinsic";
  return clean_result(dict({
      {"n", n},
      {"p", p},
      {"n_cm3", n * 1e-06},
      {"p_cm3", p * 1e-06},
      {"type", type},
  }));
}

// ---------------------------------------------------------------------------------
// The pn junction

// ni is an input and is not rescaled with T: the temperature enters through VT only.
V elx_builtin_potential(V NA, V ND, V ni, V T) {
  CHECK_POSITIVE(NA, ND, ni, T);
  require(100.0 * ni <= NA && 100.0 * ni <= ND,
          "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)");
  V VT = thermal_voltage(T);
  V Vbi = VT * log((NA * ND) / (ni * ni));
  return clean_result(dict({{"Vbi", Vbi}}));
}

// Abrupt junction in the depletion approximation. A negative VR is a forward bias,
// accepted while the junction voltage Vbi + VR stays positive.
V elx_depletion_width(V NA, V ND, V Vbi, V VR, V eps_r) {
  CHECK_POSITIVE(NA, ND, Vbi, eps_r);
  check_finite({VR});
  V Vj = Vbi + VR;
  require(0 < Vj, "Vbi + VR must be positive (a forward bias below the built-in potential)");
  V eps = eps_r * eps0;
  V W = sqrt((((2.0 * eps) * Vj) / q_e) * ((1.0 / NA) + (1.0 / ND)));
  // Each side's share of the width follows the doping of the other side.
  V xn = (W * NA) / (NA + ND);
  V xp = (W * ND) / (NA + ND);
  V Emax = ((q_e * ND) * xn) / eps;
  return clean_result(dict({
      {"W", W},
      {"W_um", W * 1000000.0},
      {"xn", xn},
      {"xp", xp},
      {"Emax", Emax},
      {"Cj_area", eps / W},
  }));
}

// Cj = Cj0 (1 + VR/Vbi)^-m: raised to -m and multiplied, not divided by the power m.
// The bias check keeps the base of the power above zero.
V elx_junction_capacitance(V Cj0, V Vbi, V VR, V m) {
  CHECK_POSITIVE(Cj0, Vbi);
  check_finite({VR, m});
  require(0.0 < m && m < 1.0,
          "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)");
  require(-Vbi < VR, "VR must exceed -Vbi");
  V ratio = pow(1.0 + (VR / Vbi), -m);
  V Cj = Cj0 * ratio;
  return clean_result(dict({{"Cj", Cj}, {"ratio", ratio}}));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> semiconductor_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_thermal_voltage, {"T"}),
      PROCEDURE(elx_einstein_diffusion, {"mu", "T", "tau"}),
      PROCEDURE(elx_semiconductor_conductivity, {"n", "p", "mu_n", "mu_p"}),
      PROCEDURE(elx_drift_current, {"n", "mu", "V", "L", "A"}),
      PROCEDURE(elx_intrinsic_carrier_concentration, {"Nc", "Nv", "Eg", "T"}),
      PROCEDURE(elx_doped_carrier_concentrations, {"ND", "NA", "ni"}),
      PROCEDURE(elx_builtin_potential, {"NA", "ND", "ni", "T"}),
      PROCEDURE(elx_depletion_width, {"NA", "ND", "Vbi", "VR", "eps_r"}),
      PROCEDURE(elx_junction_capacitance, {"Cj0", "Vbi", "VR", "m"}),
  };
  return table;
}

}  // namespace procedures
