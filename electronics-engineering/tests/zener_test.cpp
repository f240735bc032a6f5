// The Zener shunt regulator procedures through the dispatcher: the worked examples and
// the refusals.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "electronics_engineering/procedures/procedures.hpp"

namespace {

struct Output {
  const char* name;
  double value;
};

struct Case {
  const char* key;
  std::vector<std::pair<const char*, py::ProcArg>> inputs;
  std::vector<Output> outputs;  // in dictionary order; empty for a refusal
  const char* refusal;          // empty for a solved case
};

py::ProcArg f(double x) { return py::ProcArg::from_float(x); }

constexpr const char* design = "elx_zener_series_resistor_design";
constexpr const char* regulator = "elx_zener_regulator";

std::vector<std::pair<const char*, py::ProcArg>> design_inputs(double Vin_min, double Vin_max, double Vz,
                                                               double IL_min, double IL_max, double Iz_min) {
  return {{"Vin_min", f(Vin_min)}, {"Vin_max", f(Vin_max)}, {"Vz", f(Vz)},
          {"IL_min", f(IL_min)},   {"IL_max", f(IL_max)},   {"Iz_min", f(Iz_min)}};
}

std::vector<std::pair<const char*, py::ProcArg>> regulator_inputs(py::ProcArg Vin, double Rs, double Vz, double RL) {
  return {{"Vin", std::move(Vin)}, {"Rs", f(Rs)}, {"Vz", f(Vz)}, {"RL", f(RL)}};
}

std::vector<std::pair<const char*, py::ProcArg>> with_rz(std::vector<std::pair<const char*, py::ProcArg>> inputs,
                                                        double rz) {
  inputs.emplace_back("rz", f(rz));
  return inputs;
}

const std::vector<Output> regulator_example = {
    {"Vout", 10.0}, {"I_s", 0.0454545454545}, {"I_L", 0.01}, {"I_z", 0.0354545454545}, {"P_z", 0.354545454545}};

const char* const breakdown = "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz";
const char* const design_positive = "Vin_min, Vin_max, Vz and Iz_min must be a positive number";

TEST(ZenerProcedures, WorkedExamplesAndRefusals) {
  const Case cases[] = {
      {design, design_inputs(12, 15, 9.1, 0, 0.05, 0.005),
       {{"Rs_max", 52.7272727273}, {"Iz_max", 0.111896551724}, {"Pz_max", 1.01825862069}, {"PRs_max", 0.660189655172}},
       ""},
      {design, design_inputs(9, 11, 5.6, 0.01, 0.1, 0.002),
       {{"Rs_max", 33.3333333333}, {"Iz_max", 0.152}, {"Pz_max", 0.8512}, {"PRs_max", 0.8748}},
       ""},
      {design, design_inputs(12, 12, 9.1, 0.05, 0.05, 0.005),
       {{"Rs_max", 52.7272727273}, {"Iz_max", 0.005}, {"Pz_max", 0.0455}, {"PRs_max", 0.1595}},
       ""},
      {design, design_inputs(12, 15, 9.1, -0.001, 0.05, 0.005), {}, "the load currents must be zero or positive"},
      {design, design_inputs(12, 15, 9.1, 0, 0.05, 0), {}, design_positive},
      {design, design_inputs(12, 15, 12, 0, 0.05, 0.005), {}, "Vin_min must exceed Vz"},
      {design, design_inputs(12, 11, 12, 0, 0.05, 0.005), {}, "Vin_min must exceed Vz"},
      {design, design_inputs(12, 11, 9.1, 0, 0.05, 0.005), {}, "the maxima must not be below the minima"},
      {design, design_inputs(12, 15, 9.1, 0.05, 0.04, 0.005), {}, "the maxima must not be below the minima"},
      {regulator, regulator_inputs(f(20), 220, 10, 1000), regulator_example, ""},
      {regulator, with_rz(regulator_inputs(f(20), 220, 10, 1000), 0), regulator_example, ""},
      {regulator, with_rz(regulator_inputs(f(15), 100, 5.1, 470), 7),
       {{"Vout", 5.66875858011},
        {"I_s", 0.0933124141989},
        {"I_L", 0.0120611884683},
        {"I_z", 0.0812512257305},
        {"P_z", 0.460593583005}},
       ""},
      {regulator, regulator_inputs(f(12), 1000, 9, 1000), {}, breakdown},
      {regulator, regulator_inputs(f(20), 1000, 10, 1000), {}, breakdown},  // strict: Voc equal to Vz
      {regulator, with_rz(regulator_inputs(f(12), 1000, 9, 1000), -1), {},
       "the Zener resistance rz must be zero or positive"},
      // The dispatcher passes a text on; the body's check refuses it.
      {regulator, regulator_inputs(py::ProcArg::from_str("20"), 220, 10, 1000), {},
       "Vin, Rs, Vz and RL must be a positive number"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    py::ArgMap args;
    for (const auto& [name, value] : c.inputs) args.emplace(name, value);
    engine::ProcOutcome out;
    procedures::dispatch(out, c.key, args);
    if (c.outputs.empty()) {
      ASSERT_TRUE(out.is_refused()) << i;
      EXPECT_EQ(out.refused().message, c.refusal) << i;
      continue;
    }
    ASSERT_TRUE(out.is_solved()) << i;
    const engine::ProcSolved& solved = out.solved();
    EXPECT_EQ(solved.residual, 0.0) << i;
    ASSERT_EQ(solved.outputs.size(), c.outputs.size()) << i;
    for (std::size_t k = 0; k < c.outputs.size(); ++k) {
      EXPECT_EQ(solved.outputs[k].first, c.outputs[k].name) << i;
      EXPECT_EQ(solved.outputs[k].second.to_double(), c.outputs[k].value) << i << " " << c.outputs[k].name;
    }
  }
}

}  // namespace
