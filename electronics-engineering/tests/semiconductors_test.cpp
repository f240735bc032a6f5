// The Semiconductors procedures: through the dispatcher, the worked examples, the
// second templates, the boundaries of the checks and the refusals, one table per group
// of capabilities; then whole answers through the engine's JSON entry, byte for byte.
// Expected numbers are the 12-digit values that the result cleaning reports, so they
// compare exactly.

#include <cmath>
#include <string>
#include <utility>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Returns a copy of inputs in which each entry named name holds value instead. Names compare by
// their text, and when none matches the copy is unchanged. It lets a case put a non-float, such as
// Bool(false) for m, where the float_inputs builders only take doubles.
Inputs replaced(Inputs inputs, const char* name, py::ProcArg value) {
  for (auto& [input, arg] : inputs)
    if (std::string(input) == name) arg = std::move(value);
  return inputs;
}

// ---------------------------------------------------------------------------------
// Thermal voltage and carrier transport

constexpr const char* thermal = "elx_thermal_voltage";
// Einstein relation D = mu kT/q together with the diffusion length sqrt(D tau).
constexpr const char* einstein = "elx_einstein_diffusion";
// Conductivity sigma = q (n mu_n + p mu_p) and its inverse rho.
constexpr const char* conductivity = "elx_semiconductor_conductivity";
// Drift in a bar of length L and area A under a voltage V.
constexpr const char* drift = "elx_drift_current";

// First case traced: D = 0.135 x 0.025852 = 0.00349 m^2/s, reported as 34.9 cm^2/s. L =
// sqrt(0.00349 x 1e-6) = 5.91e-5 m, which is 59.08 um.
Inputs einstein_inputs(double mu, double T, double tau) { return float_inputs({"mu", "T", "tau"}, {mu, T, tau}); }
Inputs conductivity_inputs(double n, double p, double mu_n, double mu_p) {
  return float_inputs({"n", "p", "mu_n", "mu_p"}, {n, p, mu_n, mu_p});
}
// First case: E = V/L = 5/0.001 = 5000 and v_d = mu E = 675. Then J = q n v_d = 1.08e6 A/m^2 and I
// = J A = 0.0108 A.
Inputs drift_inputs(double n, double mu, double V, double L, double A) {
  return float_inputs({"n", "mu", "V", "L", "A"}, {n, mu, V, L, A});
}

// The thermal voltage kT/q is 0.025852 V at 300 K and 0.030161 V at 350 K, growing linearly with
// T.
TEST(SemiconductorProcedures, ThermalVoltageAndCarrierTransport) {
  // Shared by the zero, negative, NaN and Bool temperatures. A NaN fails this positivity test
  // rather than getting a separate finiteness message.
  const char* const temperature = "the temperature T must be a positive number";
  // Given for a zero, negative or infinite mobility once the concentrations have passed their
  // check.
  const char* const mobilities = "the mobilities must be a positive number";
  // The concentration check runs before the mobility check, so the row with n = -1 and mu_n = 0
  // gets this message rather than the mobility one.
  const char* const concentrations = "the carrier concentrations n and p must be zero or positive";
  // The drift positivity message leaves out V, because a negative or zero bias only reverses or
  // zeroes every output.
  const char* const bar = "n, mu, L and A must be a positive number";
  // Each row gives a capability key, its inputs and the expected text: solved lists the outputs in
  // order and refused gives the refusal. A conductivity with n = 0 still solves from holes alone,
  // q x 1e22 x 0.048 = 76.9 S/m; only both concentrations zero is refused. A bias of -0.0 expects
  // 0.0 in every output, with no negative zero.
  expect_cases({
      {thermal, float_inputs({"T"}, {300}), solved({{"VT", 0.0258519997864}, {"VT_mV", 25.8519997864}})},
      {thermal, float_inputs({"T"}, {350}), solved({{"VT", 0.0301606664175}, {"VT_mV", 30.1606664175}})},
      {thermal, float_inputs({"T"}, {0}), refused(temperature)},
      {thermal, float_inputs({"T"}, {-26.85}), refused(temperature)},
      {thermal, float_inputs({"T"}, {not_a_number}), refused(temperature)},
      // A Bool is not a number for the checks, though the runtime counts it as 1.
      {thermal, {{"T", Bool(true)}}, refused(temperature)},
      {einstein, einstein_inputs(0.135, 300, 1e-06),
       solved({{"D", 0.00349001997117},
               {"D_cm2", 34.9001997117},
               {"L_diff", 5.90763909796e-05},
               {"L_um", 59.0763909796}})},
      {einstein, einstein_inputs(0.048, 300, 1e-05),
       solved({{"D", 0.00124089598975},
               {"D_cm2", 12.4089598975},
               {"L_diff", 0.000111395511119},
               {"L_um", 111.395511119}})},
      {einstein, einstein_inputs(0.135, 300, 0), refused("mu, T and tau must be a positive number")},
      {conductivity, conductivity_inputs(1e22, 2.25e10, 0.135, 0.048),
       solved({{"sigma", 216.29384559}, {"rho", 0.00462334005515}, {"rho_ohm_cm", 0.462334005515}})},
      {conductivity, conductivity_inputs(1.5e16, 1.5e16, 0.135, 0.048),
       solved({{"sigma", 0.000439797486033}, {"rho", 2273.77379762}, {"rho_ohm_cm", 227377.379762}})},
      {conductivity, conductivity_inputs(0, 1e22, 0.135, 0.048),
       solved({{"sigma", 76.904478432}, {"rho", 0.0130031439051}, {"rho_ohm_cm", 1.30031439051}})},
      {conductivity, conductivity_inputs(0, 0, 0.135, 0.048),
       refused("at least one carrier concentration must be positive")},
      {conductivity, conductivity_inputs(-1, 1e22, 0, 0.048), refused(concentrations)},
      {conductivity, conductivity_inputs(1e22, 0, 0.135, -0.048), refused(mobilities)},
      {conductivity, conductivity_inputs(1e22, 0, infinity, 0.048), refused(mobilities)},
      {drift, drift_inputs(1e22, 0.135, 5, 0.001, 1e-08),
       solved({{"E", 5000.0}, {"v_d", 675.0}, {"J", 1081469.22795}, {"I", 0.0108146922795}})},
      {drift, drift_inputs(5e21, 0.048, 2, 0.0005, 2.5e-09),
       solved({{"E", 4000.0}, {"v_d", 192.0}, {"J", 153808.956864}, {"I", 0.00038452239216}})},
      {drift, drift_inputs(1e22, 0.135, -5, 0.001, 1e-08),
       solved({{"E", -5000.0}, {"v_d", -675.0}, {"J", -1081469.22795}, {"I", -0.0108146922795}})},
      {drift, drift_inputs(1e22, 0.135, 0, 0.001, 1e-08), solved({{"E", 0.0}, {"v_d", 0.0}, {"J", 0.0}, {"I", 0.0}})},
      {drift, drift_inputs(1e22, 0.135, -0.0, 0.001, 1e-08),
       solved({{"E", 0.0}, {"v_d", 0.0}, {"J", 0.0}, {"I", 0.0}})},
      {drift, drift_inputs(1e22, 0.135, infinity, 0.001, 1e-08), refused("every input must be a finite number")},
      {drift, drift_inputs(1e22, 0.135, 5, 0, 1e-08), refused(bar)},
      // The positivity check comes first, even when V is not finite as well.
      {drift, drift_inputs(1e22, 0.135, infinity, -0.001, 1e-08), refused(bar)},
  });
}

// ---------------------------------------------------------------------------------
// Intrinsic carrier concentration

constexpr const char* intrinsic = "elx_intrinsic_carrier_concentration";
// Written as the double that 1.12 x 1.602176634e-19 J evaluates to. It matches the Eg text
// "1.7944378300800001e-19" in the JSON cases, which is also what "1.12 eV" converts to.
constexpr double silicon_gap = 1.7944378300800001e-19;  // 1.12 eV

Inputs intrinsic_inputs(double Nc, double Nv, double Eg, double T) {
  return float_inputs({"Nc", "Nv", "Eg", "T"}, {Nc, Nv, Eg, T});
}

// ni = sqrt(Nc_T Nv_T) exp(-Eg/(2kT)), and the intrinsic level offset is (kT/2) ln(Nv/Nc) in eV:
// at 300 K, 0.012926 x ln(1.04/2.8) = -0.0128. At 600 K the densities grow by 2^1.5 = 2.828, so
// 2.8e25 becomes 7.92e25. At 1 K they shrink by 300^1.5 = 5196, to 5.39e21. Equal densities give
// an offset of exactly 0.
TEST(SemiconductorProcedures, IntrinsicCarrierConcentration) {
  // Each of the four inputs must be positive; the rows try a zero Eg, a zero T and a negative Nc.
  const char* const positive = "Nc, Nv, Eg and T must be a positive number";
  // The rounded gap 1.79444e-19 changes ni in its fifth digit but leaves the offset unchanged,
  // because the offset does not depend on Eg.
  expect_cases({
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 300),
       solved({{"ni", 6.67589871971e15},
               {"ni_cm3", 6675898719.71},
               {"Ei_minus_midgap_eV", -0.0128018935425},
               {"Nc_T", 2.8e25},
               {"Nv_T", 1.04e25}})},
      {intrinsic, intrinsic_inputs(4.7e23, 7e24, 1.42 * 1.602176634e-19, 400),
       solved({{"ni", 3.16518992679e15},
               {"ni_cm3", 3165189926.79},
               {"Ei_minus_midgap_eV", 0.0465496749635},
               {"Nc_T", 7.23612337384e23},
               {"Nv_T", 1.07772050249e25}})},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 600),
       solved({{"ni", 9.54657757224e20},
               {"ni_cm3", 954657757224000.0},
               {"Ei_minus_midgap_eV", -0.025603787085},
               {"Nc_T", 7.91959594929e25},
               {"Nv_T", 2.94156420974e25}})},
      // At 1 K the exponential underflows; the other outputs are still reported.
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 1),
       solved({{"ni", 0.0},
               {"ni_cm3", 0.0},
               {"Ei_minus_midgap_eV", -4.2672978475e-05},
               {"Nc_T", 5.38860251244e21},
               {"Nv_T", 2.00148093319e21}})},
      {intrinsic, intrinsic_inputs(1e25, 1e25, silicon_gap, 300),
       solved({{"ni", 3.91213699102e15},
               {"ni_cm3", 3912136991.02},
               {"Ei_minus_midgap_eV", 0.0},
               {"Nc_T", 1e25},
               {"Nv_T", 1e25}})},
      // The band gap as the structured example rounds it.
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, 1.79444e-19, 300),
       solved({{"ni", 6.67572385055e15},
               {"ni_cm3", 6675723850.55},
               {"Ei_minus_midgap_eV", -0.0128018935425},
               {"Nc_T", 2.8e25},
               {"Nv_T", 1.04e25}})},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, 0, 300), refused(positive)},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 0), refused(positive)},
      {intrinsic, intrinsic_inputs(-2.8e25, 1.04e25, silicon_gap, 300), refused(positive)},
      // A ratio of the densities that underflows reaches the logarithm as 0.0.
      {intrinsic, intrinsic_inputs(1e300, 1e-300, silicon_gap, 300), refused("math domain error")},
  });
}

// ---------------------------------------------------------------------------------
// Doped carrier concentrations

constexpr const char* doped = "elx_doped_carrier_concentrations";

// Donors ND, acceptors NA and the intrinsic concentration ni, in that order.
Inputs doped_inputs(double ND, double NA, double ni) { return float_inputs({"ND", "NA", "ni"}, {ND, NA, ni}); }

// majority = |ND - NA|/2 + sqrt((ND - NA)^2/4 + ni^2) and minority = ni^2/majority, with the type
// following the sign of ND - NA. For ND = 3e16, NA = 5e16 and ni = 1.5e16: 1e16 + sqrt(1e32 +
// 2.25e32) = 2.8028e16 holes, and 2.25e32/2.8028e16 = 8.028e15 electrons. With ND = 1e22 alone the
// majority is about 1e22 + 2.25e10, so p falls just short of 2.25e10 and shows as 22499999999.9.
// Equal doping, or none, gives n = p = ni and the type intrinsic.
TEST(SemiconductorProcedures, DopedCarrierConcentrations) {
  // The doping check comes before the ni check, so (-1, 0, 0) gets this message even though ni is
  // zero as well.
  const char* const doping = "the donor and acceptor concentrations must be zero or positive";
  expect_cases({
      {doped, doped_inputs(1e22, 0, 1.5e16),
       solved({{"n", 1e22}, {"p", 22499999999.9}, {"n_cm3", 1e16}, {"p_cm3", 22499.9999999}, {"type", "n-type"}})},
      {doped, doped_inputs(3e16, 5e16, 1.5e16),
       solved({{"n", 8.02775637732e15},
               {"p", 2.80277563773e16},
               {"n_cm3", 8027756377.32},
               {"p_cm3", 28027756377.3},
               {"type", "p-type"}})},
      // Swapping the doping swaps the carriers and the type.
      {doped, doped_inputs(5e16, 3e16, 1.5e16),
       solved({{"n", 2.80277563773e16},
               {"p", 8.02775637732e15},
               {"n_cm3", 28027756377.3},
               {"p_cm3", 8027756377.32},
               {"type", "n-type"}})},
      {doped, doped_inputs(0, 1e23, 1.5e16),
       solved({{"n", 2250000000.0}, {"p", 1e23}, {"n_cm3", 2250.0}, {"p_cm3", 1e17}, {"type", "p-type"}})},
      {doped, doped_inputs(1e22, 1e22, 1.5e16),
       solved(
           {{"n", 1.5e16}, {"p", 1.5e16}, {"n_cm3", 15000000000.0}, {"p_cm3", 15000000000.0}, {"type", "intrinsic"}})},
      {doped, doped_inputs(0, 0, 1.5e16),
       solved(
           {{"n", 1.5e16}, {"p", 1.5e16}, {"n_cm3", 15000000000.0}, {"p_cm3", 15000000000.0}, {"type", "intrinsic"}})},
      {doped, doped_inputs(-1, 0, 0), refused(doping)},
      {doped, doped_inputs(1e22, 0, 0), refused("the intrinsic concentration ni must be a positive number")},
  });
}

// ---------------------------------------------------------------------------------
// The pn junction

constexpr const char* builtin = "elx_builtin_potential";
// Depletion width of an abrupt junction, its split between the two sides, the peak field and the
// capacitance per area.
constexpr const char* depletion = "elx_depletion_width";
// Junction capacitance against bias, starting from its zero-bias value Cj0.
constexpr const char* capacitance = "elx_junction_capacitance";

// Acceptor and donor densities, then ni and T, in that order.
Inputs builtin_inputs(double NA, double ND, double ni, double T) {
  return float_inputs({"NA", "ND", "ni", "T"}, {NA, ND, ni, T});
}
// Here Vbi is an input rather than being computed from the doping. VR is the reverse bias and is
// negative for a forward bias.
Inputs depletion_inputs(double NA, double ND, double Vbi, double VR, double eps_r) {
  return float_inputs({"NA", "ND", "Vbi", "VR", "eps_r"}, {NA, ND, Vbi, VR, eps_r});
}
// m is the grading coefficient, used as the exponent of (1 + VR/Vbi).
Inputs capacitance_inputs(double Cj0, double Vbi, double VR, double m) {
  return float_inputs({"Cj0", "Vbi", "VR", "m"}, {Cj0, Vbi, VR, m});
}

// Vbi = (kT/q) ln(NA ND / ni^2): 1e23 x 1e22 / 2.25e32 = 4.44e12, whose logarithm 29.12 times
// 0.025852 gives 0.7529 V. At the bound, ln(1e4) = 9.21 gives 0.2381 V.
TEST(SemiconductorProcedures, PnJunction) {
  // The doping check requires NA >= 100 ni and ND >= 100 ni, with equality passing.
  const char* const doping = "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)";
  // Vbi + VR must be strictly positive, so VR = -0.81 with Vbi = 0.81 is refused.
  const char* const forward = "Vbi + VR must be positive (a forward bias below the built-in potential)";
  // The interval is open: m = 0 and m = 1 are both refused.
  const char* const grading = "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)";
  // The largest double below 1.5e18, which is 100 x 1.5e16, so a side given this value just misses
  // the bound.
  const double below_boundary = std::nextafter(1.5e18, 0.0);
  // For depletion with 1e23 and 1e22, xn = W NA/(NA + ND) = W/1.1 and xp = W ND/(NA + ND) = W/11.
  // Cj_area = eps/W with eps = 11.7 x 8.854e-12, giving 1.14e-4 F/m^2 at W = 0.909 um. An infinite
  // negative VR gets the finiteness message, not the Vbi + VR one, so finiteness is checked first.
  // For capacitance, (1 + 5/0.75)^0.5 = 2.769 divides 2 pF down to 0.722 pF. VR = 0 gives ratio 1,
  // and -0.5 V gives sqrt 3 = 1.732.
  expect_cases({
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 300), solved({{"Vbi", 0.752879413544}})},
      {builtin, builtin_inputs(1e24, 1e21, 1e16, 300), solved({{"Vbi", 0.77384358132}})},
      // Exactly 100 times ni on both sides passes; the next float below does not.
      {builtin, builtin_inputs(1.5e18, 1.5e18, 1.5e16, 300), solved({{"Vbi", 0.238105717329}})},
      {builtin, builtin_inputs(below_boundary, 1.5e18, 1.5e16, 300), refused(doping)},
      {builtin, builtin_inputs(1.5e18, below_boundary, 1.5e16, 300), refused(doping)},
      // ni is not rescaled with T, so the potential doubles with T.
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 600), solved({{"Vbi", 1.50575882709}})},
      {builtin, builtin_inputs(1e23, 1e18, 1.5e16, 300), refused(doping)},
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 0), refused("NA, ND, ni and T must be a positive number")},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, 5, 11.7),
       solved({{"W", 9.09099681381e-07},
               {"W_um", 0.909099681381},
               {"xn", 8.26454255801e-07},
               {"xp", 8.26454255801e-08},
               {"Emax", 12781876.661},
               {"Cj_area", 0.000113952297566}})},
      {depletion, depletion_inputs(1e22, 1e22, 0.7, 0, 11.7),
       solved({{"W", 4.25491721388e-07},
               {"W_um", 0.425491721388},
               {"xn", 2.12745860694e-07},
               {"xp", 2.12745860694e-07},
               {"Emax", 3290310.78544},
               {"Cj_area", 0.000243468890703}})},
      // A forward bias below the built-in potential narrows the region.
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -0.5, 11.7),
       solved({{"W", 2.09992742893e-07},
               {"W_um", 0.209992742893},
               {"xn", 1.90902493539e-07},
               {"xp", 1.90902493539e-08},
               {"Emax", 2952482.98326},
               {"Cj_area", 0.000493321797614}})},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -0.81, 11.7), refused(forward)},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -infinity, 11.7), refused("every input must be a finite number")},
      {depletion, depletion_inputs(1e23, 1e22, 0, 5, 11.7), refused("NA, ND, Vbi and eps_r must be a positive number")},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 0.5),
       solved({{"Cj", 7.22315118515e-13}, {"ratio", 0.361157559257}})},
      {capacitance, capacitance_inputs(5e-11, 0.7, 2, 0.33),
       solved({{"Cj", 3.20259716869e-11}, {"ratio", 0.640519433739}})},
      {capacitance, capacitance_inputs(2e-12, 0.75, 0, 0.5), solved({{"Cj", 2e-12}, {"ratio", 1.0}})},
      {capacitance, capacitance_inputs(2e-12, 0.75, -0.5, 0.5),
       solved({{"Cj", 3.46410161514e-12}, {"ratio", 1.73205080757}})},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 0), refused(grading)},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 1), refused(grading)},
      {capacitance, capacitance_inputs(2e-12, 0.75, -0.75, 0.5), refused("VR must exceed -Vbi")},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, not_a_number), refused("every input must be a finite number")},
      // Vbi is checked before it divides VR.
      {capacitance, capacitance_inputs(2e-12, 0, 5, 0.5), refused("Cj0 and Vbi must be a positive number")},
      {capacitance, replaced(capacitance_inputs(2e-12, 0.75, 5, 0.5), "m", Bool(false)),
       refused("every input must be a finite number")},
  });
}

// ---------------------------------------------------------------------------------
// Whole answers through the engine's JSON entry, inputs written as the desktop writes
// them: the catalogue's SI value texts, or a number and a unit.

TEST(SemiconductorAnswers, ThermalVoltageAndCarrierTransport) {
  // Each pair is a request text and its exact reply, and a request may leave out target. -300 degC
  // converts to -300 + 273.15 = -26.850000000000023 K, which the temperature check refuses while
  // si still shows it. Values in cm^-3 and cm^2/(V*s) are scaled to SI, so 1350 cm^2/(V*s) becomes
  // 0.135.
  expect_answers({
      {R"~({"key":"elx_thermal_voltage","inputs":{"T":"300"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.0258519997864,"unit":"V","solved_for":"VT","si":[["T",300.0]],)~"
       R"~("values":[["VT",0.0258519997864,"V"],["VT_mV",25.8519997864,""]],"target":"VT",)~"
       R"~("phrase":"thermal voltage","assumptions":["T > 0 K"],"name":"Thermal voltage kT/q",)~"
       R"~("equation":"VT = k T / q"})~"},
      // 26.85 degC reaches the body as exactly 300 K.
      {R"~({"key":"elx_thermal_voltage","inputs":{"T":"26.85 degC"}})~",
       R"~({"outcome":"SOLVED","message":"","value":0.0258519997864,"unit":"V","solved_for":"VT","si":[["T",300.0]],)~"
       R"~("values":[["VT",0.0258519997864,"V"],["VT_mV",25.8519997864,""]],"target":"VT",)~"
       R"~("phrase":"thermal voltage","assumptions":["T > 0 K"],"name":"Thermal voltage kT/q",)~"
       R"~("equation":"VT = k T / q"})~"},
      // A negative temperature after the conversion.
      {R"~({"key":"elx_thermal_voltage","inputs":{"T":"-300 degC"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Thermal voltage kT/q: the temperature T must be a positive number.","value":null,"unit":null,)~"
       R"~("solved_for":"VT","si":[["T",-26.850000000000023]]})~"},
      {R"~({"key":"elx_einstein_diffusion","inputs":{"mu":"0.135","T":"300","tau":"1e-06"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.00349001997117,"unit":"m^2/s","solved_for":"D","si":[["mu",)~"
       R"~(0.135],["T",300.0],["tau",1e-6]],"values":[["D",0.00349001997117,"m^2/s"],["D_cm2",34.9001997117,""],)~"
       R"~(["L_diff",0.0000590763909796,"m"],["L_um",59.0763909796,""]],"target":"D",)~"
       R"~("phrase":"diffusion coefficient","assumptions":["mu, T, tau > 0","non-degenerate material"],)~"
       R"~("name":"Einstein relation and diffusion length","equation":"D = mu kT/q; L = sqrt(D tau)"})~"},
      {R"~({"key":"elx_semiconductor_conductivity","inputs":{"n":"1e+22","p":"22500000000","mu_n":"0.135",)~"
       R"~("mu_p":"0.048"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":216.29384559,"unit":"1/(ohm*m)","solved_for":"sigma","si":[["n",)~"
       R"~(1e+22],["p",22500000000.0],["mu_n",0.135],["mu_p",0.048]],"values":[["sigma",216.29384559,"1/(ohm*m)"],)~"
       R"~(["rho",0.00462334005515,"ohm*m"],["rho_ohm_cm",0.462334005515,""]],"target":"sigma",)~"
       R"~("phrase":"conductivity","assumptions":["n, p >= 0 (not both zero)","mobilities > 0"],)~"
       R"~("name":"Conductivity and resistivity of a semiconductor",)~"
       R"~("equation":"sigma = q (n mu_n + p mu_p); rho = 1/sigma"})~"},
      {R"~({"key":"elx_semiconductor_conductivity","inputs":{"n":"0 cm^-3","p":"0 cm^-3","mu_n":"1350 cm^2/(V*s)",)~"
       R"~("mu_p":"480 cm^2/(V*s)"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Conductivity and resistivity of a semiconductor: at least one carrier concentration must be positive.",)~"
       R"~("value":null,"unit":null,"solved_for":"sigma","si":[["n",0.0],["p",0.0],["mu_n",0.135],["mu_p",0.048]]})~"},
      {R"~({"key":"elx_drift_current","inputs":{"n":"1e+22","mu":"0.135","V":"5","L":"0.001","A":"1e-08"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":1081469.22795,"unit":"A/m^2","solved_for":"J","si":[["n",1e+22],)~"
       R"~(["mu",0.135],["V",5.0],["L",0.001],["A",1e-8]],"values":[["E",5000.0,"N/C"],["v_d",675.0,"m/s"],["J",)~"
       R"~(1081469.22795,"A/m^2"],["I",0.0108146922795,"A"]],"target":"J","phrase":"drift current density",)~"
       R"~("assumptions":["n, mu, L, A > 0","low field (constant mobility)"],)~"
       R"~("name":"Drift velocity and drift current in a semiconductor bar",)~"
       R"~("equation":"E = V/L; v_d = mu E; J = q n v_d; I = J A"})~"},
  });
}

// The value and ni are written in plain digits, 6675898719710000.0 for 6.67589871971e15. In the
// worded question, 2.8e+19 cm^-3 scales to 2.7999999999999997e+25 in si, yet every reported output
// matches the first reply.
TEST(SemiconductorAnswers, IntrinsicCarrierConcentration) {
  expect_answers({
      {R"~({"key":"elx_intrinsic_carrier_concentration","inputs":{"Nc":"2.8e+25","Nv":"1.04e+25",)~"
       R"~("Eg":"1.7944378300800001e-19","T":"300"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":6675898719710000.0,"unit":"1/m^3","solved_for":"ni","si":[["Nc",)~"
       R"~(2.8e+25],["Nv",1.04e+25],["Eg",1.7944378300800001e-19],["T",300.0]],"values":[["ni",6675898719710000.0,)~"
       R"~("1/m^3"],["ni_cm3",6675898719.71,""],["Ei_minus_midgap_eV",-0.0128018935425,""],["Nc_T",2.8e+25,"1/m^3"],)~"
       R"~(["Nv_T",1.04e+25,"1/m^3"]],"target":"ni","phrase":"intrinsic carrier concentration","assumptions":["Nc,)~"
       R"~( Nv, Eg, T > 0","non-degenerate statistics, band gap independent of T"],)~"
       R"~("name":"Intrinsic carrier concentration","equation":"Nc(T) = Nc (T/300)^1.5,)~"
       R"~( Nv likewise; ni = sqrt(Nc Nv) exp(-Eg/(2kT)); Ei - Emid = (kT/2) ln(Nv/Nc)"})~"},
      // The worked question in words gives the same outputs.
      {R"~({"key":"elx_intrinsic_carrier_concentration","inputs":{"Nc":"2.8e+19 cm^-3","Nv":"1.04e+19 cm^-3",)~"
       R"~("Eg":"1.12 eV","T":"300 K"}})~",
       R"~({"outcome":"SOLVED","message":"","value":6675898719710000.0,"unit":"1/m^3","solved_for":"ni","si":[["Nc",)~"
       R"~(2.7999999999999997e+25],["Nv",1.04e+25],["Eg",1.7944378300800001e-19],["T",300.0]],"values":[["ni",)~"
       R"~(6675898719710000.0,"1/m^3"],["ni_cm3",6675898719.71,""],["Ei_minus_midgap_eV",-0.0128018935425,""],)~"
       R"~(["Nc_T",2.8e+25,"1/m^3"],["Nv_T",1.04e+25,"1/m^3"]],"target":"ni",)~"
       R"~("phrase":"intrinsic carrier concentration","assumptions":["Nc, Nv, Eg, T > 0","non-degenerate statistics,)~"
       R"~( band gap independent of T"],"name":"Intrinsic carrier concentration","equation":"Nc(T) = Nc (T/300)^1.5,)~"
       R"~( Nv likewise; ni = sqrt(Nc Nv) exp(-Eg/(2kT)); Ei - Emid = (kT/2) ln(Nv/Nc)"})~"},
      // At 1 K ni underflows to 0.0; the offset and the scaled densities remain.
      {R"~({"key":"elx_intrinsic_carrier_concentration","inputs":{"Nc":"2.8e+25","Nv":"1.04e+25",)~"
       R"~("Eg":"1.7944378300800001e-19","T":"1"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.0,"unit":"1/m^3","solved_for":"ni","si":[["Nc",2.8e+25],["Nv",)~"
       R"~(1.04e+25],["Eg",1.7944378300800001e-19],["T",1.0]],"values":[["ni",0.0,"1/m^3"],["ni_cm3",0.0,""],)~"
       R"~(["Ei_minus_midgap_eV",-0.000042672978475,""],["Nc_T",5.38860251244e+21,"1/m^3"],["Nv_T",)~"
       R"~(2.00148093319e+21,"1/m^3"]],"target":"ni","phrase":"intrinsic carrier concentration","assumptions":["Nc,)~"
       R"~( Nv, Eg, T > 0","non-degenerate statistics, band gap independent of T"],)~"
       R"~("name":"Intrinsic carrier concentration","equation":"Nc(T) = Nc (T/300)^1.5,)~"
       R"~( Nv likewise; ni = sqrt(Nc Nv) exp(-Eg/(2kT)); Ei - Emid = (kT/2) ln(Nv/Nc)"})~"},
  });
}

// In both solved replies the value and solved_for are n, including the p-type one where electrons
// are the minority. The type is a text value with an empty unit. An ND of -1 cm^-3 reaches the
// check as -999999.9999999999 and is refused.
TEST(SemiconductorAnswers, DopedCarrierConcentrations) {
  expect_answers({
      {R"~({"key":"elx_doped_carrier_concentrations","inputs":{"ND":"1e+22","NA":"0","ni":"1.5e+16"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":1e+22,"unit":"1/m^3","solved_for":"n","si":[["ND",1e+22],["NA",)~"
       R"~(0.0],["ni",1.5e+16]],"values":[["n",1e+22,"1/m^3"],["p",22499999999.9,"1/m^3"],["n_cm3",1e+16,""],)~"
       R"~(["p_cm3",22499.9999999,""],["type","n-type",""]],"target":"n","phrase":"electron concentration",)~"
       R"~("assumptions":["ND, NA >= 0; ni > 0","complete ionisation, non-degenerate"],)~"
       R"~("name":"Electron and hole concentrations of doped (compensated) material",)~"
       R"~("equation":"n - p = ND - NA and n p = ni^2: majority = |ND-NA|/2 + sqrt((ND-NA)^2/4 + ni^2),)~"
       R"~( minority = ni^2/majority"})~"},
      // The p-type template: the conduction type travels as a text among the values.
      {R"~({"key":"elx_doped_carrier_concentrations","inputs":{"ND":"3e+10 cm^-3","NA":"5e+10 cm^-3",)~"
       R"~("ni":"1.5e+10 cm^-3"}})~",
       R"~({"outcome":"SOLVED","message":"","value":8027756377320000.0,"unit":"1/m^3","solved_for":"n","si":[["ND",)~"
       R"~(2.9999999999999996e+16],["NA",4.999999999999999e+16],["ni",1.4999999999999998e+16]],"values":[["n",)~"
       R"~(8027756377320000.0,"1/m^3"],["p",2.80277563773e+16,"1/m^3"],["n_cm3",8027756377.32,""],["p_cm3",)~"
       R"~(28027756377.3,""],["type","p-type",""]],"target":"n","phrase":"electron concentration",)~"
       R"~("assumptions":["ND, NA >= 0; ni > 0","complete ionisation, non-degenerate"],)~"
       R"~("name":"Electron and hole concentrations of doped (compensated) material",)~"
       R"~("equation":"n - p = ND - NA and n p = ni^2: majority = |ND-NA|/2 + sqrt((ND-NA)^2/4 + ni^2),)~"
       R"~( minority = ni^2/majority"})~"},
      {R"~({"key":"elx_doped_carrier_concentrations","inputs":{"ND":"-1 cm^-3","NA":"0 cm^-3","ni":"1.5e+10 cm^-3"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Electron and hole concentrations of doped (compensated) material: the donor and acceptor concentrations must be zero or positive.",)~"
       R"~("value":null,"unit":null,"solved_for":"n","si":[["ND",-999999.9999999999],["NA",0.0],["ni",)~"
       R"~(1.4999999999999998e+16]]})~"},
  });
}

// The same junction checks through the JSON entry. The exact-boundary built-in potential solves,
// and ND = 1e18 is refused because it is below 100 x 1.5e16. An m of 0 or 1 is refused, and so is
// VR = -Vbi. Each refusal still carries si, where "2 pF" appears as 2e-12.
TEST(SemiconductorAnswers, PnJunction) {
  expect_answers({
      {R"~({"key":"elx_builtin_potential","inputs":{"NA":"1e+23","ND":"1e+22","ni":"1.5e+16","T":"300"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.752879413544,"unit":"V","solved_for":"Vbi","si":[["NA",1e+23],)~"
       R"~(["ND",1e+22],["ni",1.5e+16],["T",300.0]],"values":[["Vbi",0.752879413544,"V"]],"target":"Vbi",)~"
       R"~("phrase":"built-in potential","assumptions":["NA, ND >= 100 ni","non-degenerate, complete ionisation"],)~"
       R"~("name":"Built-in potential of a pn junction","equation":"Vbi = (kT/q) ln(NA ND / ni^2)"})~"},
      // Exactly 100 times ni on both sides.
      {R"~({"key":"elx_builtin_potential","inputs":{"NA":"1.5e+18","ND":"1.5e+18","ni":"1.5e+16","T":"300"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.238105717329,"unit":"V","solved_for":"Vbi","si":[["NA",)~"
       R"~(1.5e+18],["ND",1.5e+18],["ni",1.5e+16],["T",300.0]],"values":[["Vbi",0.238105717329,"V"]],"target":"Vbi",)~"
       R"~("phrase":"built-in potential","assumptions":["NA, ND >= 100 ni","non-degenerate, complete ionisation"],)~"
       R"~("name":"Built-in potential of a pn junction","equation":"Vbi = (kT/q) ln(NA ND / ni^2)"})~"},
      {R"~({"key":"elx_builtin_potential","inputs":{"NA":"1e+23","ND":"1e+18","ni":"1.5e+16","T":"300"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Built-in potential of a pn junction: the doping on each side must be at least 100 times ni (the formula assumes NA,)~"
       R"~( ND >> ni).","value":null,"unit":null,"solved_for":"Vbi","si":[["NA",1e+23],["ND",1e+18],["ni",1.5e+16],)~"
       R"~(["T",300.0]]})~"},
      {R"~({"key":"elx_depletion_width","inputs":{"NA":"1e+23","ND":"1e+22","Vbi":"0.81","VR":"5","eps_r":"11.7"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":9.09099681381e-7,"unit":"m","solved_for":"W","si":[["NA",1e+23],)~"
       R"~(["ND",1e+22],["Vbi",0.81],["VR",5.0],["eps_r",11.7]],"values":[["W",9.09099681381e-7,"m"],["W_um",)~"
       R"~(0.909099681381,""],["xn",8.26454255801e-7,"m"],["xp",8.26454255801e-8,"m"],["Emax",12781876.661,"N/C"],)~"
       R"~(["Cj_area",0.000113952297566,"F/m^2"]],"target":"W","phrase":"depletion width",)~"
       R"~("assumptions":["Vbi + VR > 0","abrupt junction, depletion approximation"],"name":"Depletion width,)~"
       R"~( field and capacitance of an abrupt pn junction",)~"
       R"~("equation":"W = sqrt(2 eps (Vbi + VR)/q (1/NA + 1/ND)); xn = W NA/(NA+ND); Emax = q ND xn/eps; C' = eps/W"})~"},
      // A forward bias below the built-in potential.
      {R"~({"key":"elx_depletion_width","inputs":{"NA":"1e+23","ND":"1e+22","Vbi":"0.81","VR":"-0.5",)~"
       R"~("eps_r":"11.7"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":2.09992742893e-7,"unit":"m","solved_for":"W","si":[["NA",1e+23],)~"
       R"~(["ND",1e+22],["Vbi",0.81],["VR",-0.5],["eps_r",11.7]],"values":[["W",2.09992742893e-7,"m"],["W_um",)~"
       R"~(0.209992742893,""],["xn",1.90902493539e-7,"m"],["xp",1.90902493539e-8,"m"],["Emax",2952482.98326,"N/C"],)~"
       R"~(["Cj_area",0.000493321797614,"F/m^2"]],"target":"W","phrase":"depletion width",)~"
       R"~("assumptions":["Vbi + VR > 0","abrupt junction, depletion approximation"],"name":"Depletion width,)~"
       R"~( field and capacitance of an abrupt pn junction",)~"
       R"~("equation":"W = sqrt(2 eps (Vbi + VR)/q (1/NA + 1/ND)); xn = W NA/(NA+ND); Emax = q ND xn/eps; C' = eps/W"})~"},
      {R"~({"key":"elx_junction_capacitance","inputs":{"Cj0":"2e-12","Vbi":"0.75","VR":"5","m":"0.5"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":7.22315118515e-13,"unit":"F","solved_for":"Cj","si":[["Cj0",)~"
       R"~(2e-12],["Vbi",0.75],["VR",5.0],["m",0.5]],"values":[["Cj",7.22315118515e-13,"F"],["ratio",0.361157559257,)~"
       R"~(""]],"target":"Cj","phrase":"junction capacitance","assumptions":["0 < m < 1","VR > -Vbi"],)~"
       R"~("name":"Junction (depletion) capacitance versus bias","equation":"Cj = Cj0 / (1 + VR/Vbi)^m"})~"},
      {R"~({"key":"elx_junction_capacitance","inputs":{"Cj0":"2 pF","Vbi":"0.75 V","VR":"5 V","m":"0"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Junction (depletion) capacitance versus bias: the grading coefficient m must lie between 0 and 1 (1/2 abrupt,)~"
       R"~( 1/3 linearly graded).","value":null,"unit":null,"solved_for":"Cj","si":[["Cj0",2e-12],["Vbi",0.75],)~"
       R"~(["VR",5.0],["m",0.0]]})~"},
      {R"~({"key":"elx_junction_capacitance","inputs":{"Cj0":"2 pF","Vbi":"0.75 V","VR":"5 V","m":"1"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Junction (depletion) capacitance versus bias: the grading coefficient m must lie between 0 and 1 (1/2 abrupt,)~"
       R"~( 1/3 linearly graded).","value":null,"unit":null,"solved_for":"Cj","si":[["Cj0",2e-12],["Vbi",0.75],)~"
       R"~(["VR",5.0],["m",1.0]]})~"},
      {R"~({"key":"elx_junction_capacitance","inputs":{"Cj0":"2 pF","Vbi":"0.75 V","VR":"-0.75 V","m":"0.5"}})~",
       R"~({"outcome":"INVALID_INPUT",)~"
       R"~("message":"Junction (depletion) capacitance versus bias: VR must exceed -Vbi.","value":null,"unit":null,)~"
       R"~("solved_for":"Cj","si":[["Cj0",2e-12],["Vbi",0.75],["VR",-0.75],["m",0.5]]})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
