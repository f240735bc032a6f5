// The Op-amps procedures: through the dispatcher, the templates, the boundaries of the
// checks, the refusals and the non-finite results, one table per group of capabilities;
// then answers through the engine's JSON entry, with the inputs as the desktop sends them.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <limits>
#include <string>

#include "support/domain_test.hpp"

namespace {

using namespace domain_test;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const char* const not_finite = "every input must be a finite number";

// ---------------------------------------------------------------------------------
// Basic gain stages

constexpr const char* inverting = "elx_inverting_amplifier";
constexpr const char* noninverting = "elx_noninverting_amplifier";
constexpr const char* finite_gain = "elx_inverting_amplifier_finite_gain";

Inputs inverting_inputs(double Rf, double Rin, double Vin) {
  return {{"Rf", Flt(Rf)}, {"Rin", Flt(Rin)}, {"Vin", Flt(Vin)}};
}
Inputs noninverting_inputs(double Rf, double Rg, double Vin) {
  return {{"Rf", Flt(Rf)}, {"Rg", Flt(Rg)}, {"Vin", Flt(Vin)}};
}
Inputs finite_gain_inputs(double Rf, double R1, double A0, double Vin) {
  return {{"Rf", Flt(Rf)}, {"R1", Flt(R1)}, {"A0", Flt(A0)}, {"Vin", Flt(Vin)}};
}

TEST(OpAmpProcedures, BasicGainStages) {
  const std::string inverting_positive = refused("Rf and Rin must be a positive number");
  const std::string finite_positive = refused("Rf, R1 and A0 must be a positive number");
  expect_cases({
      {inverting, inverting_inputs(100000, 10000, 0.5), solved({{"G", -10.0}, {"Vout", -5.0}, {"Zin", 10000.0}})},
      {inverting, inverting_inputs(47000, 4700, -0.2), solved({{"G", -10.0}, {"Vout", 2.0}, {"Zin", 4700.0}})},
      {inverting, inverting_inputs(100000, 10000, 0), solved({{"G", -10.0}, {"Vout", 0.0}, {"Zin", 10000.0}})},
      // The gain overflows; the outputs stay infinite (null in JSON) without a refusal.
      {inverting, inverting_inputs(1e300, 1e-300, 0.5), "G=null Vout=null Zin=1e-300"},
      {inverting, inverting_inputs(0, 10000, 0.5), inverting_positive},
      {inverting, inverting_inputs(100000, -1, 0.5), inverting_positive},
      {inverting, inverting_inputs(100000, 10000, nan), refused(not_finite)},
      // The resistors are checked first, even when Vin is not finite as well.
      {inverting, inverting_inputs(0, 10000, inf), inverting_positive},
      // 3.0000000000000004 before the rounding.
      {noninverting, noninverting_inputs(90000, 10000, 0.3), solved({{"G", 10.0}, {"Vout", 3.0}})},
      {noninverting, noninverting_inputs(22000, 4700, 1.2), solved({{"G", 5.68085106383}, {"Vout", 6.8170212766}})},
      {noninverting, noninverting_inputs(22000, 0, 1.2), refused("Rf and Rg must be a positive number")},
      {noninverting, noninverting_inputs(22000, 4700, -inf), refused(not_finite)},
      {finite_gain, finite_gain_inputs(100000, 1000, 10000, 0.01),
       solved({{"G", -99.0000990001}, {"G_ideal", -100.0}, {"Vout", -0.990000990001}, {"error", 0.00999900999901}})},
      {finite_gain, finite_gain_inputs(10000, 1000, 1000, 0.1),
       solved({{"G", -9.89119683482}, {"G_ideal", -10.0}, {"Vout", -0.989119683482}, {"error", 0.0108803165183}})},
      // The denominator rounds to exactly 1.0.
      {finite_gain, finite_gain_inputs(100000, 1000, 1e300, 0.01),
       solved({{"G", -100.0}, {"G_ideal", -100.0}, {"Vout", -1.0}, {"error", 0.0}})},
      {finite_gain, finite_gain_inputs(100000, 1000, 0, 0.01), finite_positive},
      {finite_gain, finite_gain_inputs(100000, 1000, -10000, 0.01), finite_positive},
      {finite_gain, finite_gain_inputs(100000, 1000, 10000, inf), refused(not_finite)},
      // G_ideal underflows to zero and the gain error divides by it.
      {finite_gain, finite_gain_inputs(1e-300, 1e300, 10000, 0.01), "failed"},
  });
}

TEST(OpAmpProcedures, BasicGainStagesAnswer) {
  expect_answer_lines({
      {inverting, R"({"Rf":"47000 ohm","Rin":"4700 ohm","Vin":"-0.2 V"})",
       "SOLVED 2.0 V: " + solved({{"G", -10.0}, {"Vout", 2.0}, {"Zin", 4700.0}})},
      {inverting, R"({"Rf":"100000 ohm","Rin":"10000 ohm","Vin":"0 V"})",
       "SOLVED 0.0 V: " + solved({{"G", -10.0}, {"Vout", 0.0}, {"Zin", 10000.0}})},
      {inverting, R"({"Rf":"1e300 ohm","Rin":"1e-300 ohm","Vin":"0.5 V"})", "SOLVED null V: G=null Vout=null Zin=1e-300"},
      {noninverting, R"({"Rf":"22000 ohm","Rg":"4700 ohm","Vin":"1.2 V"})",
       "SOLVED 6.8170212766 V: " + solved({{"G", 5.68085106383}, {"Vout", 6.8170212766}})},
      {finite_gain, R"({"Rf":"10000 ohm","R1":"1000 ohm","A0":1000.0,"Vin":"0.1 V"})",
       "SOLVED -9.89119683482: " +
           solved({{"G", -9.89119683482}, {"G_ideal", -10.0}, {"Vout", -0.989119683482}, {"error", 0.0108803165183}})},
      {finite_gain, R"({"Rf":"100000 ohm","R1":"1000 ohm","A0":1e300,"Vin":"0.01 V"})",
       "SOLVED -100.0: " + solved({{"G", -100.0}, {"G_ideal", -100.0}, {"Vout", -1.0}, {"error", 0.0}})},
      {finite_gain, R"({"Rf":"100000 ohm","R1":"1000 ohm","A0":0,"Vin":"0.01 V"})",
       "INVALID_INPUT: Inverting amplifier with finite open-loop gain: Rf, R1 and A0 must be a positive number."},
      {finite_gain, R"({"Rf":"1e-300 ohm","R1":"1e300 ohm","A0":10000,"Vin":"0.01 V"})",
       internal_error_line},
  });
}

}  // namespace
