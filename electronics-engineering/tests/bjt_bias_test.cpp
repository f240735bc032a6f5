// The BJT DC bias procedures: through the dispatcher, the worked examples, the second
// templates, the boundaries of the preconditions and the order of the refusals, and the
// work of one body run; then answers through the engine's JSON entry. Expected numbers
// are the 12-digit values that the result cleaning reports, so they compare exactly.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

constexpr const char* fixed_bias = "elx_bjt_fixed_bias";
constexpr const char* emitter_bias = "elx_bjt_emitter_bias";
constexpr const char* divider_bias = "elx_bjt_voltage_divider_bias";
constexpr const char* feedback_bias = "elx_bjt_collector_feedback_bias";

// Builds the fixed-bias inputs. The example follows IB = (VCC - VBE)/RB = 11.3/470000 = 2.4043e-5,
// IC = beta·IB, IE = (beta+1)·IB and VCE = VCC - IC·RC = 12 - 5.289 = 6.711.
Inputs fixed_bias_inputs(double VCC, double RB, double RC, double beta, double VBE) {
  return {{"VCC", Flt(VCC)}, {"RB", Flt(RB)}, {"RC", Flt(RC)}, {"beta", Flt(beta)}, {"VBE", Flt(VBE)}};
}
// Builds the dual-supply emitter-bias inputs. The example fits IB = (VEE - VBE)/(RB + (beta+1)RE)
// = 9.3/1020000 = 9.1176e-6, VB = -IB·RB, VE = VB - VBE, VC = VCC - IC·RC = 5.7147 and VCE = VC -
// VE = 6.5059.
Inputs emitter_bias_inputs(double VCC, double VEE, double RB, double RC, double RE, double beta, double VBE) {
  return {{"VCC", Flt(VCC)}, {"VEE", Flt(VEE)}, {"RB", Flt(RB)},    {"RC", Flt(RC)},
          {"RE", Flt(RE)},   {"beta", Flt(beta)}, {"VBE", Flt(VBE)}};
}
// Builds the voltage-divider inputs. VTH = VCC·R2/(R1+R2) = 12·10000/57000 = 2.10526 and RTH =
// R1||R2 = 8245.61. IB = (VTH - VBE)/(RTH + (beta+1)RE) = 1.40526/79215.6 = 1.774e-5, and VB = VTH
// - IB·RTH = 1.9590.
Inputs divider_bias_inputs(double VCC, double R1, double R2, double RC, double RE, double beta, double VBE) {
  return {{"VCC", Flt(VCC)}, {"R1", Flt(R1)},     {"R2", Flt(R2)},  {"RC", Flt(RC)},
          {"RE", Flt(RE)},   {"beta", Flt(beta)}, {"VBE", Flt(VBE)}};
}
// RE is not a parameter here and is added by with_RE when wanted. The example fits IB = (VCC -
// VBE)/(RF + (beta+1)(RC+RE)) = 9.3/677700 = 1.3723e-5, with IE, not IC, flowing through RC: VC =
// 10 - 0.00124878·4700 = 4.1307.
Inputs feedback_bias_inputs(double VCC, double RC, double RF, double beta, double VBE) {
  return {{"VCC", Flt(VCC)}, {"RC", Flt(RC)}, {"RF", Flt(RF)}, {"beta", Flt(beta)}, {"VBE", Flt(VBE)}};
}
// The list is taken by value, so the caller's inputs stay unchanged. RE is appended after the
// other inputs, which is how the optional input is supplied.
Inputs with_RE(Inputs inputs, double RE) {
  inputs.emplace_back("RE", Flt(RE));
  return inputs;
}

// The four bias procedures share this saturation text. A Q-point whose VCE falls under 0.2 V is
// refused rather than reported.
const char* const saturated =
    "the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply";
// Only the divider bias uses this refusal. It comes when VTH does not exceed VBE, equality
// included, as the 1.4 V case shows.
const char* const cut_off = "the divider voltage is below VBE: the transistor is cut off";

// The outputs of the worked examples and second templates, shared by the dispatcher's
// cases and the answers.
const std::string emitter_bias_example = solved({{"IB", 9.11764705882e-06},
                                                 {"IC", 0.000911764705882},
                                                 {"IE", 0.000920882352941},
                                                 {"VB", -0.0911764705882},
                                                 {"VE", -0.791176470588},
                                                 {"VC", 5.71470588235},
                                                 {"VCE", 6.50588235294}});
// Second template: IB = (9 - 0.65)/(47000 + 201·8200) = 8.35/1695200 = 4.9257e-6. It is reused by
// the answer test with kohm and mV inputs.
const std::string emitter_bias_second = solved({{"IB", 4.92567248702e-06},
                                                {"IC", 0.000985134497404},
                                                {"IE", 0.000990060169891},
                                                {"VB", -0.23150660689},
                                                {"VE", -0.88150660689},
                                                {"VC", 6.48324681454},
                                                {"VCE", 7.36475342143}});
const std::string divider_bias_example = solved({{"VTH", 2.10526315789},
                                                 {"RTH", 8245.61403509},
                                                 {"IB", 1.77397243588e-05},
                                                 {"IC", 0.00266095865382},
                                                 {"IE", 0.00267869837818},
                                                 {"VB", 1.95898823774},
                                                 {"VE", 1.25898823774},
                                                 {"VC", 6.1458909616},
                                                 {"VCE", 4.88690272386}});
// With no RE, VE is zero and VCE equals VC, so both outputs read 4.13072155821.
const std::string feedback_bias_example = solved({{"IB", 1.37228862328e-05},
                                                  {"IC", 0.00123505976096},
                                                  {"IE", 0.00124878264719},
                                                  {"VC", 4.13072155821},
                                                  {"VCE", 4.13072155821}});
// With RE = 470: IB = 11.3/(330000 + 121·3770) = 11.3/786170 = 1.4373e-5. VC = 12 - IE·3300 =
// 6.2607 and VCE = VC - IE·RE = 6.2607 - 0.8174 = 5.4432.
const std::string feedback_bias_second = solved({{"IB", 1.43734815625e-05},
                                                 {"IC", 0.0017248177875},
                                                 {"IE", 0.00173919126906},
                                                 {"VC", 6.26066881209},
                                                 {"VCE", 5.44324891563}});

TEST(BjtBiasProcedures, QPointsAndRefusals) {
  // Each "must exceed" refusal is strict. VCC equal to VBE for fixed and feedback bias, and VEE
  // equal to VBE for emitter bias, are refused. For feedback bias, the cases show RE is checked
  // after the circuit values but before beta.
  expect_cases({
      {fixed_bias, fixed_bias_inputs(12, 470000, 2200, 100, 0.7),
       solved({{"IB", 2.40425531915e-05}, {"IC", 0.00240425531915}, {"IE", 0.00242829787234}, {"VCE", 6.71063829787}})},
      {fixed_bias, fixed_bias_inputs(9, 820000, 2200, 200, 0.65),
       solved({{"IB", 1.01829268293e-05}, {"IC", 0.00203658536585}, {"IE", 0.00204676829268}, {"VCE", 4.51951219512}})},
      {fixed_bias, fixed_bias_inputs(12, 100000, 4700, 100, 0.7), refused(saturated)},  // VCE about -41 V
      // The circuit values are tested before beta, and beta before the supply.
      {fixed_bias, fixed_bias_inputs(12, 0, 2200, 0, 0.7), refused("VCC, RB, RC and VBE must be a positive number")},
      {fixed_bias, fixed_bias_inputs(0.5, 470000, 2200, 0, 0.7), refused("beta must be a positive number")},
      {fixed_bias, fixed_bias_inputs(0.7, 470000, 2200, 100, 0.7), refused("VCC must exceed VBE")},

      {emitter_bias, emitter_bias_inputs(10, 10, 10000, 4700, 10000, 100, 0.7), emitter_bias_example},
      {emitter_bias, emitter_bias_inputs(12, 9, 47000, 5600, 8200, 200, 0.65), emitter_bias_second},
      // VCC below VBE is no refusal here: only VEE drives the emitter current.
      {emitter_bias, emitter_bias_inputs(0.5, 10, 10000, 100, 10000, 100, 0.7),
       solved({{"IB", 9.11764705882e-06},
               {"IC", 0.000911764705882},
               {"IE", 0.000920882352941},
               {"VB", -0.0911764705882},
               {"VE", -0.791176470588},
               {"VC", 0.408823529412},
               {"VCE", 1.2}})},
      {emitter_bias, emitter_bias_inputs(10, 10, 10000, 47000, 10000, 100, 0.7), refused(saturated)},
      {emitter_bias, emitter_bias_inputs(10, 0.7, 10000, 4700, 10000, 100, 0.7), refused("VEE must exceed VBE")},
      {emitter_bias, emitter_bias_inputs(10, 10, 10000, 4700, -10000, 100, 0.7),
       refused("VCC, VEE, RB, RC, RE and VBE must be a positive number")},

      {divider_bias, divider_bias_inputs(12, 47000, 10000, 2200, 470, 150, 0.7), divider_bias_example},
      {divider_bias, divider_bias_inputs(15, 33000, 6800, 3300, 1000, 100, 0.7),
       solved({{"VTH", 2.56281407035},
               {"RTH", 5638.19095477},
               {"IB", 1.74685453089e-05},
               {"IC", 0.00174685453089},
               {"IE", 0.0017643230762},
               {"VB", 2.4643230762},
               {"VE", 1.7643230762},
               {"VC", 9.23538004807},
               {"VCE", 7.47105697187}})},
      {divider_bias, divider_bias_inputs(12, 47000, 2000, 2200, 470, 150, 0.7), refused(cut_off)},
      // VTH equal to VBE
      {divider_bias, divider_bias_inputs(1.4, 10000, 10000, 2200, 470, 150, 0.7), refused(cut_off)},
      {divider_bias, divider_bias_inputs(12, 47000, 10000, 10000, 470, 150, 0.7), refused(saturated)},
      {divider_bias, divider_bias_inputs(12, 47000, 10000, 2200, 470, -150, 0.7),
       refused("beta must be a positive number")},

      // RE is optional: left out, it is 0.0, and VCE equals VC.
      {feedback_bias, feedback_bias_inputs(10, 4700, 250000, 90, 0.7), feedback_bias_example},
      {feedback_bias, with_RE(feedback_bias_inputs(10, 4700, 250000, 90, 0.7), 0), feedback_bias_example},
      {feedback_bias, with_RE(feedback_bias_inputs(12, 3300, 330000, 120, 0.7), 470), feedback_bias_second},
      // VC comes out just above VBE, far below the active-region bound.
      {feedback_bias, feedback_bias_inputs(10, 1000, 1, 90, 0.1), refused(saturated)},
      {feedback_bias, with_RE(feedback_bias_inputs(10, 4700, 250000, 0, 0.7), -1),
       refused("RE must be zero or positive")},
      {feedback_bias, with_RE(feedback_bias_inputs(10, 0, 250000, 0, 0.7), -1),
       refused("VCC, RC, RF and VBE must be a positive number")},
      {feedback_bias, feedback_bias_inputs(0.7, 4700, 250000, 90, 0.7), refused("VCC must exceed VBE")},
  });
}

// One run of a body counts each comparison and each arithmetic operation once, the
// cleaning's additions included; a refused run counts what ran before it stopped.
TEST(BjtBiasProcedures, WorkOfOneBodyRun) {
  // The refused runs count less the earlier they stop: 2 at the circuit values and 6 at the supply
  // check. The saturated fixed-bias run must compute VCE before it can refuse, so it counts 12,
  // still under the 17 of a solved run.
  expect_body_work({
      {fixed_bias, fixed_bias_inputs(12, 470000, 2200, 100, 0.7), 17},
      {emitter_bias, emitter_bias_inputs(10, 10, 10000, 4700, 10000, 100, 0.7), 30},
      {divider_bias, divider_bias_inputs(12, 47000, 10000, 2200, 470, 150, 0.7), 38},
      {feedback_bias, feedback_bias_inputs(10, 4700, 250000, 90, 0.7), 27},
      {fixed_bias, fixed_bias_inputs(12, 0, 2200, 0, 0.7), 2},
      {fixed_bias, fixed_bias_inputs(0.7, 470000, 2200, 100, 0.7), 6},
      {fixed_bias, fixed_bias_inputs(12, 100000, 4700, 100, 0.7), 12},
      {divider_bias, divider_bias_inputs(12, 47000, 2000, 2200, 470, 150, 0.7), 14},
  });
}

// The refusal answers below are assembled from this name, a refusal text and a closing period.
const std::string divider_name = "BJT voltage-divider bias: exact Q-point: ";
const std::string invalid = "INVALID_INPUT: ";

// Requests give every quantity as a string with its unit. The expected outputs are the same shared
// strings the dispatcher cases use, so converted units must land on the same 12-digit values.
TEST(BjtBiasAnswers, QuestionsInTheirUnits) {
  // Only R2 and RC vary. With 10000 and 2200 the answer is the worked example. R2 = 2000 gives VTH
  // = 12·2000/49000 = 0.49 V, below VBE, so it is cut off. RC = 10000 gives VC ≈ 12 -
  // 0.00266·10000 = -14.6 V, so it is saturated.
  const auto divider_request = [](const char* R2, const char* RC) {
    return request(divider_bias, {{"VCC", "12 V"},
                                  {"R1", "47000 ohm"},
                                  {"R2", R2},
                                  {"RC", RC},
                                  {"RE", "470 ohm"},
                                  {"beta", "150"},
                                  {"VBE", "0.7 V"}});
  };
  // The headline for feedback bias is IC. Leaving RE out and sending "0 ohm" must give this same
  // answer.
  const std::string feedback_answer = answered(0.00123505976096, feedback_bias_example);
  // The headline value is IE for emitter bias and IC for divider and feedback bias. The second
  // emitter-bias request mixes kohm and mV yet expects the outputs computed from plain SI inputs.
  expect_answer_lines({
      {request(emitter_bias, {{"VCC", "10 V"}, {"VEE", "10 V"}, {"RB", "10000 ohm"}, {"RC", "4700 ohm"},
                              {"RE", "10000 ohm"}, {"beta", "100"}, {"VBE", "0.7 V"}}),
       answered(0.000920882352941, emitter_bias_example)},
      {request(emitter_bias, {{"VCC", "12 V"}, {"VEE", "9 V"}, {"RB", "47 kohm"}, {"RC", "5.6 kohm"},
                              {"RE", "8.2 kohm"}, {"beta", "200"}, {"VBE", "650 mV"}}),
       answered(0.000990060169891, emitter_bias_second)},
      {divider_request("10000 ohm", "2200 ohm"), answered(0.00266095865382, divider_bias_example)},
      {divider_request("2000 ohm", "2200 ohm"), invalid + divider_name + cut_off + "."},
      {divider_request("10000 ohm", "10000 ohm"), invalid + divider_name + saturated + "."},
      {request(feedback_bias, {{"VCC", "12 V"}, {"RC", "3300 ohm"}, {"RF", "330000 ohm"}, {"beta", "120"},
                               {"VBE", "0.7 V"}, {"RE", "470 ohm"}}),
       answered(0.0017248177875, feedback_bias_second)},
      {request(feedback_bias,
               {{"VCC", "10 V"}, {"RC", "4700 ohm"}, {"RF", "250000 ohm"}, {"beta", "90"}, {"VBE", "0.7 V"}}),
       feedback_answer},
      {request(feedback_bias, {{"VCC", "10 V"}, {"RC", "4700 ohm"}, {"RF", "250000 ohm"}, {"beta", "90"},
                               {"VBE", "0.7 V"}, {"RE", "0 ohm"}}),
       feedback_answer},
      {request(feedback_bias, {{"VCC", "10 V"}, {"RC", "1000 ohm"}, {"RF", "1 ohm"}, {"beta", "90"}, {"VBE", "0.1 V"}}),
       invalid + "BJT collector-feedback bias: Q-point: " + saturated + "."},
      {request(emitter_bias, {{"VCC", "10 V"}, {"VEE", "10 V"}, {"RB", "10000 ohm"}, {"RC", "47000 ohm"},
                              {"RE", "10000 ohm"}, {"beta", "100"}, {"VBE", "0.7 V"}}),
       invalid + "BJT dual-supply emitter bias: Q-point: " + saturated + "."},
      {request(emitter_bias, {{"VCC", "10 V"}, {"VEE", "0.7 V"}, {"RB", "10000 ohm"}, {"RC", "4700 ohm"},
                              {"RE", "10000 ohm"}, {"beta", "100"}, {"VBE", "0.7 V"}}),
       invalid + "BJT dual-supply emitter bias: Q-point: VEE must exceed VBE."},
      {request(fixed_bias, {{"VCC", "12 V"}, {"RB", "0 ohm"}, {"RC", "2200 ohm"}, {"beta", "0"}, {"VBE", "0.7 V"}}),
       invalid + "BJT fixed (base-resistor) bias: Q-point: VCC, RB, RC and VBE must be a positive number."},
      {request(fixed_bias,
               {{"VCC", "0.7 V"}, {"RB", "470000 ohm"}, {"RC", "2200 ohm"}, {"beta", "100"}, {"VBE", "0.7 V"}}),
       invalid + "BJT fixed (base-resistor) bias: Q-point: VCC must exceed VBE."},
  });
}

// The whole answer of the fixed bias's worked example, as the desktop receives it.
TEST(BjtBiasAnswers, FixedBiasWorkedExampleByteForByte) {
  // Bare numbers with no unit are taken as SI, as the echoed si list shows. A null target yields
  // IC. IB appears in plain decimal as 0.0000240425531915, the same number the dispatcher case
  // writes as 2.40425531915e-05. A solved answer carries an empty message.
  expect_answers({
      {R"~({"key":"elx_bjt_fixed_bias","inputs":{"VCC":"12","RB":"470000","RC":"2200","beta":"100","VBE":"0.7"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.00240425531915,"unit":"A","solved_for":"IC",)~"
       R"~("si":[["VCC",12.0],["RB",470000.0],["RC",2200.0],["beta",100.0],["VBE",0.7]],)~"
       R"~("values":[["IB",0.0000240425531915,"A"],["IC",0.00240425531915,"A"],["IE",0.00242829787234,"A"],)~"
       R"~(["VCE",6.71063829787,"V"]],"target":"IC","phrase":"collector current",)~"
       R"~("assumptions":["active region: VCE >= 0.2 V (otherwise refused as saturated)"],)~"
       R"~("name":"BJT fixed (base-resistor) bias: Q-point",)~"
       R"~("equation":"IB = (VCC - VBE)/RB; IC = beta IB; VCE = VCC - IC RC"})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
