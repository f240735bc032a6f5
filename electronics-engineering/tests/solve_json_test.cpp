/*
 * Checks the engine's JSON entry for the Zener capabilities, with inputs given as unit-bearing
 * texts the way the desktop sends them. The first test compares whole answers byte for byte,
 * including refusals and a request with missing inputs. The second test solves once and then
 * recalls that same request. It checks that the recalled answer carries the solved value and a
 * work cost, and that writing it back reproduces the first answer's text exactly.
 */
#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// The desktop's requests: every input a text, the worked examples' SI values.
TEST(SolveJson, ZenerWorkedExamplesAnswerByteForByte) {
  // Expected numbers trace by hand: (20 - 10)/220 = 0.04545 A source current, minus 10/1000 = 0.01
  // A load current, gives I_z = 0.03545 A. The design case gives Rs = (12 - 9.1)/(0.005 + 0.05) =
  // 52.727 ohm. The refused circuit's open-circuit load voltage is 12·1000/2000 = 6 V, below Vz =
  // 9 V. A refused answer still carries si and solved_for but no values.
  expect_answers({
      {R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
       R"("target":null})",
       R"({"outcome":"SOLVED","message":"","value":0.0354545454545,"unit":"A","solved_for":"I_z",)"
       R"("si":[["Vin",20.0],["Rs",220.0],["Vz",10.0],["RL",1000.0]],)"
       R"("values":[["Vout",10.0,"V"],["I_s",0.0454545454545,"A"],["I_L",0.01,"A"],["I_z",0.0354545454545,"A"],)"
       R"(["P_z",0.354545454545,"W"]],"target":"I_z","phrase":"Zener current",)"
       R"("assumptions":["the Zener must be in breakdown: Vin RL/(Rs + RL) > Vz"],)"
       R"("name":"Zener shunt regulator: load voltage and currents",)"
       R"("equation":"ideal: Vout = Vz, Iz = (Vin - Vz)/Rs - Vz/RL; with rz: node equation at the load"})"},
      {R"({"key":"elx_zener_series_resistor_design","inputs":{"Vin_min":"12","Vin_max":"15","Vz":"9.1",)"
       R"("IL_min":"0","IL_max":"0.05","Iz_min":"0.005"},"target":null})",
       R"({"outcome":"SOLVED","message":"","value":52.7272727273,"unit":"ohm","solved_for":"Rs_max",)"
       R"("si":[["Vin_min",12.0],["Vin_max",15.0],["Vz",9.1],["IL_min",0.0],["IL_max",0.05],["Iz_min",0.005]],)"
       R"("values":[["Rs_max",52.7272727273,"ohm"],["Iz_max",0.111896551724,"A"],["Pz_max",1.01825862069,"W"],)"
       R"(["PRs_max",0.660189655172,"W"]],"target":"Rs_max","phrase":"largest series resistance",)"
       R"("assumptions":["Vin_min > Vz","Vin_max >= Vin_min, IL_max >= IL_min >= 0"],)"
       R"("name":"Zener regulator design: series resistor and Zener rating",)"
       R"("equation":"Rs = (Vin,min - Vz)/(Iz,min + IL,max); Iz,max = (Vin,max - Vz)/Rs - IL,min; Pz = Vz Iz,max"})"},
      // A circuit whose Zener is not in breakdown is refused by the procedure.
      {R"({"key":"elx_zener_regulator","inputs":{"Vin":"12 V","Rs":"1 kohm","Vz":"9 V","RL":"1 kohm"}})",
       R"({"outcome":"INVALID_INPUT","message":"Zener shunt regulator: load voltage and currents: the Zener is )"
       R"(not in breakdown: the open-circuit voltage across the load is below Vz.","value":null,"unit":null,)"
       R"("solved_for":"I_z","si":[["Vin",12.0],["Rs",1000.0],["Vz",9.0],["RL",1000.0]]})"},
      {R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm"}})",
       R"({"outcome":"NEEDS_INPUT","message":"elx_zener_regulator needs Vz, RL (Zener (breakdown) voltage; )"
       R"(load resistance). Example: solve('elx_zener_regulator', Vin='20 V', Rs='220 ohm', Vz='10 V', )"
       R"(RL='1000 ohm').","value":null,"unit":null})"},
  });
}

// The re-evaluation check runs the procedure twice, so a solved answer costs work.
TEST(SolveJson, SolvedAnswerIsKeptWithItsWorkCost) {
  // With rz given, the node equation at the load applies. (15 - V)/100 = V/470 + (V - 5.1)/7 gives
  // V ≈ 5.669 V and (V - 5.1)/7 ≈ 0.08125 A, the value checked below.
  const char* request = R"({"key":"elx_zener_regulator","inputs":{"Vin":"15 V","Rs":"100 ohm","Vz":"5.1 V",)"
                        R"("RL":"470 ohm","rz":"7 ohm"},"target":null})";
  const std::string answer = engine::solve_json(electronics_engineering::model(), request);
  // The recall comes after the solve, so it looks for the answer solve_json kept. The request is
  // the same one with a budget member added.
  const std::optional<engine::RecalledAnswer> recalled =
      engine::recall_answer(json::parse(R"({"key":"elx_zener_regulator","inputs":{"Vin":"15 V","Rs":"100 ohm",)"
                                        R"("Vz":"5.1 V","RL":"470 ohm","rz":"7 ohm"},"target":null,"budget":9})")
                                .value());
  // Streaming the first answer into the failure message shows what solve_json returned when
  // nothing was recalled.
  ASSERT_TRUE(recalled.has_value()) << answer;
  EXPECT_EQ(recalled->answer.value, 0.0812512257305);
  // Only a lower bound is fixed, so other changes to the procedure's counted work pass as long as
  // the cost stays above 20.
  EXPECT_GT(recalled->cost, 20u);
  // The recalled answer, written back, must equal the first answer's text byte for byte.
  EXPECT_EQ(engine::answer_json(recalled->answer), answer);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
