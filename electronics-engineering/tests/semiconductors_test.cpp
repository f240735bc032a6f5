// The Semiconductors procedures through the dispatcher: worked examples, the second
// templates, the boundaries of the checks and the refusals, one table per group of
// capabilities. Expected numbers are the 12-digit values that the result cleaning
// reports, so they compare exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "procedures/procedures.hpp"

namespace {

using Inputs = std::vector<std::pair<const char*, py::ProcArg>>;

struct Output {
  const char* name;
  std::variant<double, const char*> value;  // a number, or a text output
};

struct Case {
  const char* key;
  Inputs inputs;
  std::vector<Output> outputs;  // in dictionary order; empty for a refusal
  const char* refusal = "";
};

py::ProcArg f(double x) { return py::ProcArg::from_float(x); }

Inputs named(std::initializer_list<const char*> names, std::initializer_list<double> values) {
  Inputs inputs;
  auto value = values.begin();
  for (const char* name : names) inputs.emplace_back(name, f(*value++));
  return inputs;
}

Inputs replaced(Inputs inputs, const char* name, py::ProcArg value) {
  for (auto& [input, arg] : inputs)
    if (std::string(input) == name) arg = std::move(value);
  return inputs;
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void run_cases(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    py::ArgMap args;
    for (const auto& [name, value] : c.inputs) args.emplace(name, value);
    engine::ProcOutcome out;
    procedures::dispatch(out, c.key, args);
    if (c.outputs.empty()) {
      ASSERT_TRUE(out.is_refused()) << i << " " << c.key;
      EXPECT_EQ(out.refused().message, c.refusal) << i << " " << c.key;
      continue;
    }
    ASSERT_TRUE(out.is_solved()) << i << " " << c.key;
    const engine::ProcSolved& solved = out.solved();
    EXPECT_EQ(solved.residual, 0.0) << i;
    ASSERT_EQ(solved.outputs.size(), c.outputs.size()) << i;
    for (std::size_t k = 0; k < c.outputs.size(); ++k) {
      const auto& [name, value] = solved.outputs[k];
      EXPECT_EQ(name, c.outputs[k].name) << i;
      if (const double* number = std::get_if<double>(&c.outputs[k].value)) {
        ASSERT_TRUE(value.is_number()) << i << " " << name;
        EXPECT_EQ(*value.to_double(), *number) << i << " " << name;
        EXPECT_FALSE(std::signbit(*value.to_double()) && *number == 0.0) << i << " " << name << " is -0.0";
      } else {
        ASSERT_TRUE(value.is_string()) << i << " " << name;
        EXPECT_EQ(value.as_string(), std::get<const char*>(c.outputs[k].value)) << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------------
// Thermal voltage and carrier transport

constexpr const char* thermal = "elx_thermal_voltage";
constexpr const char* einstein = "elx_einstein_diffusion";
constexpr const char* conductivity = "elx_semiconductor_conductivity";
constexpr const char* drift = "elx_drift_current";

Inputs einstein_inputs(double mu, double T, double tau) { return named({"mu", "T", "tau"}, {mu, T, tau}); }
Inputs conductivity_inputs(double n, double p, double mu_n, double mu_p) {
  return named({"n", "p", "mu_n", "mu_p"}, {n, p, mu_n, mu_p});
}
Inputs drift_inputs(double n, double mu, double V, double L, double A) {
  return named({"n", "mu", "V", "L", "A"}, {n, mu, V, L, A});
}

TEST(SemiconductorProcedures, ThermalVoltageAndCarrierTransport) {
  const char* const temperature = "the temperature T must be a positive number";
  const char* const mobilities = "the mobilities must be a positive number";
  const char* const concentrations = "the carrier concentrations n and p must be zero or positive";
  const char* const bar = "n, mu, L and A must be a positive number";
  run_cases({
      {thermal, named({"T"}, {300}), {{"VT", 0.0258519997864}, {"VT_mV", 25.8519997864}}},
      {thermal, named({"T"}, {350}), {{"VT", 0.0301606664175}, {"VT_mV", 30.1606664175}}},
      {thermal, named({"T"}, {0}), {}, temperature},
      {thermal, named({"T"}, {-26.85}), {}, temperature},
      {thermal, named({"T"}, {nan}), {}, temperature},
      // A Bool is not a number for the checks, though the runtime counts it as 1.
      {thermal, {{"T", py::ProcArg::from_bool(true)}}, {}, temperature},
      {einstein, einstein_inputs(0.135, 300, 1e-06),
       {{"D", 0.00349001997117}, {"D_cm2", 34.9001997117}, {"L_diff", 5.90763909796e-05}, {"L_um", 59.0763909796}}},
      {einstein, einstein_inputs(0.048, 300, 1e-05),
       {{"D", 0.00124089598975}, {"D_cm2", 12.4089598975}, {"L_diff", 0.000111395511119}, {"L_um", 111.395511119}}},
      {einstein, einstein_inputs(0.135, 300, 0), {}, "mu, T and tau must be a positive number"},
      {conductivity, conductivity_inputs(1e22, 2.25e10, 0.135, 0.048),
       {{"sigma", 216.29384559}, {"rho", 0.00462334005515}, {"rho_ohm_cm", 0.462334005515}}},
      {conductivity, conductivity_inputs(1.5e16, 1.5e16, 0.135, 0.048),
       {{"sigma", 0.000439797486033}, {"rho", 2273.77379762}, {"rho_ohm_cm", 227377.379762}}},
      {conductivity, conductivity_inputs(0, 1e22, 0.135, 0.048),
       {{"sigma", 76.904478432}, {"rho", 0.0130031439051}, {"rho_ohm_cm", 1.30031439051}}},
      {conductivity, conductivity_inputs(0, 0, 0.135, 0.048), {}, "at least one carrier concentration must be positive"},
      {conductivity, conductivity_inputs(-1, 1e22, 0, 0.048), {}, concentrations},
      {conductivity, conductivity_inputs(1e22, 0, 0.135, -0.048), {}, mobilities},
      {conductivity, conductivity_inputs(1e22, 0, inf, 0.048), {}, mobilities},
      {drift, drift_inputs(1e22, 0.135, 5, 0.001, 1e-08),
       {{"E", 5000.0}, {"v_d", 675.0}, {"J", 1081469.22795}, {"I", 0.0108146922795}}},
      {drift, drift_inputs(5e21, 0.048, 2, 0.0005, 2.5e-09),
       {{"E", 4000.0}, {"v_d", 192.0}, {"J", 153808.956864}, {"I", 0.00038452239216}}},
      {drift, drift_inputs(1e22, 0.135, -5, 0.001, 1e-08),
       {{"E", -5000.0}, {"v_d", -675.0}, {"J", -1081469.22795}, {"I", -0.0108146922795}}},
      {drift, drift_inputs(1e22, 0.135, 0, 0.001, 1e-08), {{"E", 0.0}, {"v_d", 0.0}, {"J", 0.0}, {"I", 0.0}}},
      {drift, drift_inputs(1e22, 0.135, -0.0, 0.001, 1e-08), {{"E", 0.0}, {"v_d", 0.0}, {"J", 0.0}, {"I", 0.0}}},
      {drift, drift_inputs(1e22, 0.135, inf, 0.001, 1e-08), {}, "every input must be a finite number"},
      {drift, drift_inputs(1e22, 0.135, 5, 0, 1e-08), {}, bar},
      // The positivity check comes first, even when V is not finite as well.
      {drift, drift_inputs(1e22, 0.135, inf, -0.001, 1e-08), {}, bar},
  });
}

// ---------------------------------------------------------------------------------
// Intrinsic carrier concentration

constexpr const char* intrinsic = "elx_intrinsic_carrier_concentration";
constexpr double silicon_gap = 1.7944378300800001e-19;  // 1.12 eV

Inputs intrinsic_inputs(double Nc, double Nv, double Eg, double T) {
  return named({"Nc", "Nv", "Eg", "T"}, {Nc, Nv, Eg, T});
}

TEST(SemiconductorProcedures, IntrinsicCarrierConcentration) {
  const char* const positive = "Nc, Nv, Eg and T must be a positive number";
  run_cases({
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 300),
       {{"ni", 6.67589871971e15},
        {"ni_cm3", 6675898719.71},
        {"Ei_minus_midgap_eV", -0.0128018935425},
        {"Nc_T", 2.8e25},
        {"Nv_T", 1.04e25}}},
      {intrinsic, intrinsic_inputs(4.7e23, 7e24, 1.42 * 1.602176634e-19, 400),
       {{"ni", 3.16518992679e15},
        {"ni_cm3", 3165189926.79},
        {"Ei_minus_midgap_eV", 0.0465496749635},
        {"Nc_T", 7.23612337384e23},
        {"Nv_T", 1.07772050249e25}}},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 600),
       {{"ni", 9.54657757224e20},
        {"ni_cm3", 954657757224000.0},
        {"Ei_minus_midgap_eV", -0.025603787085},
        {"Nc_T", 7.91959594929e25},
        {"Nv_T", 2.94156420974e25}}},
      // At 1 K the exponential underflows; the other outputs are still reported.
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 1),
       {{"ni", 0.0},
        {"ni_cm3", 0.0},
        {"Ei_minus_midgap_eV", -4.2672978475e-05},
        {"Nc_T", 5.38860251244e21},
        {"Nv_T", 2.00148093319e21}}},
      {intrinsic, intrinsic_inputs(1e25, 1e25, silicon_gap, 300),
       {{"ni", 3.91213699102e15}, {"ni_cm3", 3912136991.02}, {"Ei_minus_midgap_eV", 0.0}, {"Nc_T", 1e25}, {"Nv_T", 1e25}}},
      // The band gap as the structured example rounds it.
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, 1.79444e-19, 300),
       {{"ni", 6.67572385055e15},
        {"ni_cm3", 6675723850.55},
        {"Ei_minus_midgap_eV", -0.0128018935425},
        {"Nc_T", 2.8e25},
        {"Nv_T", 1.04e25}}},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, 0, 300), {}, positive},
      {intrinsic, intrinsic_inputs(2.8e25, 1.04e25, silicon_gap, 0), {}, positive},
      {intrinsic, intrinsic_inputs(-2.8e25, 1.04e25, silicon_gap, 300), {}, positive},
      // A ratio of the densities that underflows reaches the logarithm as 0.0.
      {intrinsic, intrinsic_inputs(1e300, 1e-300, silicon_gap, 300), {}, "math domain error"},
  });
}

// ---------------------------------------------------------------------------------
// Doped carrier concentrations

constexpr const char* doped = "elx_doped_carrier_concentrations";

Inputs doped_inputs(double ND, double NA, double ni) { return named({"ND", "NA", "ni"}, {ND, NA, ni}); }

TEST(SemiconductorProcedures, DopedCarrierConcentrations) {
  const char* const doping = "the donor and acceptor concentrations must be zero or positive";
  run_cases({
      {doped, doped_inputs(1e22, 0, 1.5e16),
       {{"n", 1e22}, {"p", 22499999999.9}, {"n_cm3", 1e16}, {"p_cm3", 22499.9999999}, {"type", "n-type"}}},
      {doped, doped_inputs(3e16, 5e16, 1.5e16),
       {{"n", 8.02775637732e15},
        {"p", 2.80277563773e16},
        {"n_cm3", 8027756377.32},
        {"p_cm3", 28027756377.3},
        {"type", "p-type"}}},
      // Swapping the doping swaps the carriers and the type.
      {doped, doped_inputs(5e16, 3e16, 1.5e16),
       {{"n", 2.80277563773e16},
        {"p", 8.02775637732e15},
        {"n_cm3", 28027756377.3},
        {"p_cm3", 8027756377.32},
        {"type", "n-type"}}},
      {doped, doped_inputs(0, 1e23, 1.5e16),
       {{"n", 2250000000.0}, {"p", 1e23}, {"n_cm3", 2250.0}, {"p_cm3", 1e17}, {"type", "p-type"}}},
      {doped, doped_inputs(1e22, 1e22, 1.5e16),
       {{"n", 1.5e16}, {"p", 1.5e16}, {"n_cm3", 15000000000.0}, {"p_cm3", 15000000000.0}, {"type", "intrinsic"}}},
      {doped, doped_inputs(0, 0, 1.5e16),
       {{"n", 1.5e16}, {"p", 1.5e16}, {"n_cm3", 15000000000.0}, {"p_cm3", 15000000000.0}, {"type", "intrinsic"}}},
      {doped, doped_inputs(-1, 0, 0), {}, doping},
      {doped, doped_inputs(1e22, 0, 0), {}, "the intrinsic concentration ni must be a positive number"},
  });
}

// ---------------------------------------------------------------------------------
// The pn junction

constexpr const char* builtin = "elx_builtin_potential";
constexpr const char* depletion = "elx_depletion_width";
constexpr const char* capacitance = "elx_junction_capacitance";

Inputs builtin_inputs(double NA, double ND, double ni, double T) {
  return named({"NA", "ND", "ni", "T"}, {NA, ND, ni, T});
}
Inputs depletion_inputs(double NA, double ND, double Vbi, double VR, double eps_r) {
  return named({"NA", "ND", "Vbi", "VR", "eps_r"}, {NA, ND, Vbi, VR, eps_r});
}
Inputs capacitance_inputs(double Cj0, double Vbi, double VR, double m) {
  return named({"Cj0", "Vbi", "VR", "m"}, {Cj0, Vbi, VR, m});
}

TEST(SemiconductorProcedures, PnJunction) {
  const char* const doping = "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)";
  const char* const forward = "Vbi + VR must be positive (a forward bias below the built-in potential)";
  const char* const grading = "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)";
  const double below_boundary = std::nextafter(1.5e18, 0.0);
  run_cases({
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 300), {{"Vbi", 0.752879413544}}},
      {builtin, builtin_inputs(1e24, 1e21, 1e16, 300), {{"Vbi", 0.77384358132}}},
      // Exactly 100 times ni on both sides passes; the next float below does not.
      {builtin, builtin_inputs(1.5e18, 1.5e18, 1.5e16, 300), {{"Vbi", 0.238105717329}}},
      {builtin, builtin_inputs(below_boundary, 1.5e18, 1.5e16, 300), {}, doping},
      {builtin, builtin_inputs(1.5e18, below_boundary, 1.5e16, 300), {}, doping},
      // ni is not rescaled with T, so the potential doubles with T.
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 600), {{"Vbi", 1.50575882709}}},
      {builtin, builtin_inputs(1e23, 1e18, 1.5e16, 300), {}, doping},
      {builtin, builtin_inputs(1e23, 1e22, 1.5e16, 0), {}, "NA, ND, ni and T must be a positive number"},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, 5, 11.7),
       {{"W", 9.09099681381e-07},
        {"W_um", 0.909099681381},
        {"xn", 8.26454255801e-07},
        {"xp", 8.26454255801e-08},
        {"Emax", 12781876.661},
        {"Cj_area", 0.000113952297566}}},
      {depletion, depletion_inputs(1e22, 1e22, 0.7, 0, 11.7),
       {{"W", 4.25491721388e-07},
        {"W_um", 0.425491721388},
        {"xn", 2.12745860694e-07},
        {"xp", 2.12745860694e-07},
        {"Emax", 3290310.78544},
        {"Cj_area", 0.000243468890703}}},
      // A forward bias below the built-in potential narrows the region.
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -0.5, 11.7),
       {{"W", 2.09992742893e-07},
        {"W_um", 0.209992742893},
        {"xn", 1.90902493539e-07},
        {"xp", 1.90902493539e-08},
        {"Emax", 2952482.98326},
        {"Cj_area", 0.000493321797614}}},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -0.81, 11.7), {}, forward},
      {depletion, depletion_inputs(1e23, 1e22, 0.81, -inf, 11.7), {}, "every input must be a finite number"},
      {depletion, depletion_inputs(1e23, 1e22, 0, 5, 11.7), {}, "NA, ND, Vbi and eps_r must be a positive number"},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 0.5), {{"Cj", 7.22315118515e-13}, {"ratio", 0.361157559257}}},
      {capacitance, capacitance_inputs(5e-11, 0.7, 2, 0.33), {{"Cj", 3.20259716869e-11}, {"ratio", 0.640519433739}}},
      {capacitance, capacitance_inputs(2e-12, 0.75, 0, 0.5), {{"Cj", 2e-12}, {"ratio", 1.0}}},
      {capacitance, capacitance_inputs(2e-12, 0.75, -0.5, 0.5), {{"Cj", 3.46410161514e-12}, {"ratio", 1.73205080757}}},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 0), {}, grading},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, 1), {}, grading},
      {capacitance, capacitance_inputs(2e-12, 0.75, -0.75, 0.5), {}, "VR must exceed -Vbi"},
      {capacitance, capacitance_inputs(2e-12, 0.75, 5, nan), {}, "every input must be a finite number"},
      // Vbi is checked before it divides VR.
      {capacitance, capacitance_inputs(2e-12, 0, 5, 0.5), {}, "Cj0 and Vbi must be a positive number"},
      {capacitance, replaced(capacitance_inputs(2e-12, 0.75, 5, 0.5), "m", py::ProcArg::from_bool(false)), {},
       "every input must be a finite number"},
  });
}

}  // namespace
