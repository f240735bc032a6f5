// The linear and adjustable regulators through the dispatcher: efficiency with the
// quiescent current, the adjust-pin current left out or given, and the refusals.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Dispatch keys of the plain linear regulator and the adjustable three-terminal regulator.
constexpr const char* efficiency = "elx_linear_regulator_efficiency";
constexpr const char* adjustable = "elx_adjustable_regulator_output";

// Inputs in volts and amperes. Iq is always passed, so its zero case is given explicitly rather
// than left out.
Inputs linear(double Vin, double Vout, double Iload, double Iq) {
  return {{"Vin", Flt(Vin)}, {"Vout", Flt(Vout)}, {"Iload", Flt(Iload)}, {"Iq", Flt(Iq)}};
}
// Three-input form: Iadj is left out, so the entry's optional default 0.0 applies.
Inputs adjustable_inputs(double R1, double R2, double Vref) {
  return {{"R1", Flt(R1)}, {"R2", Flt(R2)}, {"Vref", Flt(Vref)}};
}
// Appends Iadj after the three required inputs, so the second adjustable case sends the optional
// input with a given value.
Inputs adjustable_inputs(double R1, double R2, double Vref, double Iadj) {
  Inputs inputs = adjustable_inputs(R1, R2, Vref);
  inputs.emplace_back("Iadj", Flt(Iadj));
  return inputs;
}

// Refusal when Vin does not exceed Vout. Equality is refused as well as Vin below Vout.
const std::string input_below = refused("the input must exceed the output");

// First case traced: P_in = 12 * (0.5 + 0.005) = 6.06, P_out = 5 * 0.5 = 2.5, P_diss = 3.56,
// efficiency = 2.5/6.06 = 0.412541254125, with outputs rounded to twelve significant digits. Iq
// counts only toward P_in, so Iq = 0 gives 6.0 and 0.416666666667.
TEST(LinearRegulators, EfficiencyAndAdjustableOutput) {
  // Adjustable case traced: Vout = 1.25 * (1 + 720/240) = 5.0 and I_R1 = 1.25/240. With R2 = 2000
  // and Iadj = 50 uA, Vout = 1.25 * (1 + 2000/240) + 0.00005 * 2000 = 11.7666666667, while I_R1 is
  // unchanged. Iq and Iadj may be zero but not negative. The (5, 5, 0, -1) case shows the
  // positivity refusal taking precedence over both the Vin-Vout and the Iq checks.
  expect_cases({
      // P_in is 6.0600000000000005 before rounding.
      {efficiency, linear(12, 5, 0.5, 0.005),
       "P_in=6.06 P_out=2.5 P_diss=3.56 efficiency=0.412541254125 efficiency_pct=41.2541254125"},
      {efficiency, linear(12, 5, 0.5, 0),
       "P_in=6.0 P_out=2.5 P_diss=3.5 efficiency=0.416666666667 efficiency_pct=41.6666666667"},
      {efficiency, linear(5, 3.3, 0.2, 5e-05),
       "P_in=1.00025 P_out=0.66 P_diss=0.34025 efficiency=0.65983504124 efficiency_pct=65.983504124"},
      {efficiency, linear(5, 5, 0.2, 0), input_below},
      {efficiency, linear(12, 13, 0.2, 0), input_below},
      // The positivity check runs before the other two.
      {efficiency, linear(5, 5, 0, -1), refused("Vin, Vout and Iload must be a positive number")},
      {efficiency, linear(12, 5, 0.5, -0.001), refused("the quiescent current Iq must be zero or positive")},
      {adjustable, adjustable_inputs(240, 720, 1.25), "Vout=5.0 I_R1=0.00520833333333"},
      {adjustable, adjustable_inputs(240, 2000, 1.25, 5e-05), "Vout=11.7666666667 I_R1=0.00520833333333"},
      {adjustable, adjustable_inputs(240, 0, 1.25), refused("R1, R2 and Vref must be a positive number")},
      {adjustable, adjustable_inputs(240, 720, 1.25, -1e-06), refused("Iadj must be zero or positive")},
  });
}

// The desktop's requests answered byte for byte.
TEST(LinearRegulators, AnswersThroughTheJsonEntry) {
  // The si list holds the converted inputs unrounded, so 50 uA appears as 0.000049999999999999996
  // while the values list is rounded. A left-out Iadj is absent from si, and 500 mA becomes 0.5
  // before the efficiency is worked out.
  expect_answers({
      {R"~({"key":"elx_linear_regulator_efficiency","inputs":{"Vin":"12 V","Vout":"5 V","Iload":"500 mA",)~"
       R"~("Iq":"5 mA"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":3.56,"unit":"W","solved_for":"P_diss","si":[["Vin",12.0],)~"
       R"~(["Vout",5.0],["Iload",0.5],["Iq",0.005]],"values":[["P_in",6.06,"W"],["P_out",2.5,"W"],["P_diss",)~"
       R"~(3.56,"W"],["efficiency",0.412541254125,""],["efficiency_pct",41.2541254125,""]],"target":"P_diss",)~"
       R"~("phrase":"dissipation in the regulator","assumptions":["Vin > Vout"],)~"
       R"~("name":"Linear regulator dissipation and efficiency",)~"
       R"~("equation":"P_in = Vin (IL + Iq); P_out = Vout IL; P_diss = P_in - P_out; eta = P_out/P_in"})~"},
      {R"~({"key":"elx_linear_regulator_efficiency","inputs":{"Vin":"5 V","Vout":"5 V","Iload":"500 mA",)~"
       R"~("Iq":"5 mA"},"target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Linear regulator dissipation and efficiency: the input must)~"
       R"~( exceed the output.","value":null,"unit":null,"solved_for":"P_diss","si":[["Vin",5.0],["Vout",5.0],)~"
       R"~(["Iload",0.5],["Iq",0.005]]})~"},
      // Iadj left out is 0.
      {R"~({"key":"elx_adjustable_regulator_output","inputs":{"R1":"240 ohm","R2":"720 ohm","Vref":"1.25 V"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":5.0,"unit":"V","solved_for":"Vout","si":[["R1",240.0],)~"
       R"~(["R2",720.0],["Vref",1.25]],"values":[["Vout",5.0,"V"],["I_R1",0.00520833333333,"A"]],)~"
       R"~("target":"Vout","phrase":"output voltage",)~"
       R"~("assumptions":["regulator in regulation (input high enough)"],)~"
       R"~("name":"Adjustable three-terminal regulator output voltage",)~"
       R"~("equation":"Vout = Vref (1 + R2/R1) + Iadj R2"})~"},
      {R"~({"key":"elx_adjustable_regulator_output","inputs":{"R1":"240 ohm","R2":"2000 ohm","Vref":"1.25 V",)~"
       R"~("Iadj":"50 uA"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":11.7666666667,"unit":"V","solved_for":"Vout","si":[["R1",)~"
       R"~(240.0],["R2",2000.0],["Vref",1.25],["Iadj",0.000049999999999999996]],"values":[["Vout",)~"
       R"~(11.7666666667,"V"],["I_R1",0.00520833333333,"A"]],"target":"Vout","phrase":"output voltage",)~"
       R"~("assumptions":["regulator in regulation (input high enough)"],)~"
       R"~("name":"Adjustable three-terminal regulator output voltage",)~"
       R"~("equation":"Vout = Vref (1 + R2/R1) + Iadj R2"})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
