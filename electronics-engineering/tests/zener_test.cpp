// The Zener shunt regulator procedures through the dispatcher: the worked examples and
// the refusals.

#include <utility>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Procedure keys that the dispatcher looks up; every case below names one of them.
constexpr const char* design = "elx_zener_series_resistor_design";
constexpr const char* regulator = "elx_zener_regulator";

Inputs design_inputs(double Vin_min, double Vin_max, double Vz, double IL_min, double IL_max, double Iz_min) {
  return {{"Vin_min", Flt(Vin_min)}, {"Vin_max", Flt(Vin_max)}, {"Vz", Flt(Vz)},
          {"IL_min", Flt(IL_min)},   {"IL_max", Flt(IL_max)},   {"Iz_min", Flt(Iz_min)}};
}

// Vin is taken as a ProcArg rather than a double so that the last case can pass the text Str("20")
// and reach the body's own type check.
Inputs regulator_inputs(py::ProcArg Vin, double Rs, double Vz, double RL) {
  return {{"Vin", std::move(Vin)}, {"Rs", Flt(Rs)}, {"Vz", Flt(Vz)}, {"RL", Flt(RL)}};
}

// The input list is taken by value and returned with "rz" appended, so the base list stays usable
// for cases without rz.
Inputs with_rz(Inputs inputs, double rz) {
  inputs.emplace_back("rz", Flt(rz));
  return inputs;
}

// This expectation is shared by the cases without rz and with rz = 0. Trace for Vin 20, Rs 220, Vz
// 10, RL 1000: the open-circuit voltage is about 16.39 V, so the Zener conducts. Then I_s = (20 −
// 10)/220 ≈ 0.04545, I_L = 10/1000 = 0.01, I_z ≈ 0.03545 and P_z = 10 · I_z ≈ 0.3545.
const std::string regulator_example = solved(
    {{"Vout", 10.0}, {"I_s", 0.0454545454545}, {"I_L", 0.01}, {"I_z", 0.0354545454545}, {"P_z", 0.354545454545}});

// Example: Vin 12 across Rs 1000 and RL 1000 gives 6 V open circuit, which is below Vz 9, so the
// case is refused.
const char* const breakdown = "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz";
// Iz_min = 0 falls under this text, since zero is not positive.
const char* const design_positive = "Vin_min, Vin_max, Vz and Iz_min must be a positive number";

TEST(ZenerProcedures, WorkedExamplesAndRefusals) {
  // Design trace: Rs_max = (12 − 9.1)/(0.05 + 0.005) ≈ 52.727, and Iz_max = (15 − 9.1)/52.727 − 0
  // ≈ 0.1119.
  expect_cases({
      {design, design_inputs(12, 15, 9.1, 0, 0.05, 0.005),
       solved({{"Rs_max", 52.7272727273},
               {"Iz_max", 0.111896551724},
               {"Pz_max", 1.01825862069},
               {"PRs_max", 0.660189655172}})},
      {design, design_inputs(9, 11, 5.6, 0.01, 0.1, 0.002),
       solved({{"Rs_max", 33.3333333333}, {"Iz_max", 0.152}, {"Pz_max", 0.8512}, {"PRs_max", 0.8748}})},
      {design, design_inputs(12, 12, 9.1, 0.05, 0.05, 0.005),
       solved({{"Rs_max", 52.7272727273}, {"Iz_max", 0.005}, {"Pz_max", 0.0455}, {"PRs_max", 0.1595}})},
      {design, design_inputs(12, 15, 9.1, -0.001, 0.05, 0.005), refused("the load currents must be zero or positive")},
      {design, design_inputs(12, 15, 9.1, 0, 0.05, 0), refused(design_positive)},
      {design, design_inputs(12, 15, 12, 0, 0.05, 0.005), refused("Vin_min must exceed Vz")},
      {design, design_inputs(12, 11, 12, 0, 0.05, 0.005), refused("Vin_min must exceed Vz")},
      {design, design_inputs(12, 11, 9.1, 0, 0.05, 0.005), refused("the maxima must not be below the minima")},
      {design, design_inputs(12, 15, 9.1, 0.05, 0.04, 0.005), refused("the maxima must not be below the minima")},
      {regulator, regulator_inputs(Flt(20), 220, 10, 1000), regulator_example},
      {regulator, with_rz(regulator_inputs(Flt(20), 220, 10, 1000), 0), regulator_example},
      {regulator, with_rz(regulator_inputs(Flt(15), 100, 5.1, 470), 7),
       solved({{"Vout", 5.66875858011},
               {"I_s", 0.0933124141989},
               {"I_L", 0.0120611884683},
               {"I_z", 0.0812512257305},
               {"P_z", 0.460593583005}})},
      {regulator, regulator_inputs(Flt(12), 1000, 9, 1000), refused(breakdown)},
      {regulator, regulator_inputs(Flt(20), 1000, 10, 1000), refused(breakdown)},  // strict: Voc equal to Vz
      {regulator, with_rz(regulator_inputs(Flt(12), 1000, 9, 1000), -1),
       refused("the Zener resistance rz must be zero or positive")},
      // The dispatcher passes a text on; the body's check refuses it.
      {regulator, regulator_inputs(Str("20"), 220, 10, 1000), refused("Vin, Rs, Vz and RL must be a positive number")},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
