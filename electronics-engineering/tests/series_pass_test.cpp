// The Zener-referenced series-pass regulator through the dispatcher: the worked
// examples, the starved Zener and the chained voltage condition.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// The dispatcher key under which every case in this file is looked up, in both the direct cases
// and the JSON requests.
constexpr const char* series_pass = "elx_series_pass_regulator";

Inputs circuit(double Vin, double Vz, double Rs, double RL, double beta, double VBE) {
  // Every argument is passed as a float, even beta, so integer inputs are never exercised here.
  return {{"Vin", Flt(Vin)}, {"Vz", Flt(Vz)}, {"Rs", Flt(Rs)}, {"RL", Flt(RL)}, {"beta", Flt(beta)}, {"VBE", Flt(VBE)}};
}

// Shared by three cases: Vz equal to VBE, Vin equal to Vz, and VBE above Vz while Vin is below Vz.
const std::string chain = refused("need Vin > Vz > VBE");
// Zero beta and zero VBE both fail here before the chain is checked.
const std::string series_pass_positive = refused("Vin, Vz, Rs, RL, beta and VBE must be a positive number");

TEST(SeriesPassRegulator, WorkedExamplesAndRefusals) {
  // First case traced: Vout = 10 - 0.7 = 9.3, I_L = 9.3/100, I_B = 0.093/101, I_Rs = (15 -
  // 10)/1000 = 0.005 and I_z = 0.005 - I_B. P_Q is 5.7 V times I_L - I_B, about 0.5249 W. The
  // Zener starves once 5/Rs falls below I_B, that is Rs above 5/0.000920792, about 5430 ohm, so
  // 5400 ohm still leaves I_z about 5.1 microamps.
  expect_cases({
      // The load current 0.09300000000000001 is reported rounded.
      {series_pass, circuit(15, 10, 1000, 100, 100, 0.7),
       "Vout=9.3 I_L=0.093 I_B=0.000920792079208 I_z=0.00407920792079 I_Rs=0.005 P_Q=0.524851485149"},
      {series_pass, circuit(20, 12.7, 470, 50, 60, 0.7),
       "Vout=12.0 I_L=0.24 I_B=0.00393442622951 I_z=0.0115974886641 I_Rs=0.0155319148936 P_Q=1.88852459016"},
      // Rs above about 5.43 kohm leaves the Zener no current.
      {series_pass, circuit(15, 10, 10000, 100, 100, 0.7),
       refused("the Zener is starved (Rs too large for this load): no regulation")},
      {series_pass, circuit(15, 10, 5400, 100, 100, 0.7),
       "Vout=9.3 I_L=0.093 I_B=0.000920792079208 I_z=5.13384671801e-6 I_Rs=0.000925925925926 "
       "P_Q=0.524851485149"},
      // Both comparisons of the chain are strict.
      {series_pass, circuit(15, 0.7, 1000, 100, 100, 0.7), chain},
      {series_pass, circuit(10, 10, 1000, 100, 100, 0.7), chain},
      {series_pass, circuit(9, 10, 1000, 100, 100, 20), chain},
      {series_pass, circuit(15, 10, 1000, 100, 0, 0.7), series_pass_positive},
      {series_pass, circuit(15, 10, 1000, 100, 100, 0), series_pass_positive},
  });
}

// The desktop's requests, every input a text, answered byte for byte.
TEST(SeriesPassRegulator, AnswersThroughTheJsonEntry) {
  // Unit texts arrive as SI numbers in "si", "10 kohm" becoming 10000.0. A refusal is reported as
  // INVALID_INPUT, its message prefixed by the regulator's name and ended with a period, and it
  // carries no values, phrase or equation.
  expect_answers({
      {R"~({"key":"elx_series_pass_regulator","inputs":{"Vin":"15 V","Vz":"10 V","Rs":"1000 ohm",)~"
       R"~("RL":"100 ohm","beta":"100","VBE":"0.7 V"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":9.3,"unit":"V","solved_for":"Vout","si":[["Vin",15.0],)~"
       R"~(["Vz",10.0],["Rs",1000.0],["RL",100.0],["beta",100.0],["VBE",0.7]],"values":[["Vout",9.3,"V"],)~"
       R"~(["I_L",0.093,"A"],["I_B",0.000920792079208,"A"],["I_z",0.00407920792079,"A"],["I_Rs",0.005,"A"],)~"
       R"~(["P_Q",0.524851485149,"W"]],"target":"Vout","phrase":"output voltage Vz - VBE",)~"
       R"~("assumptions":["Vin > Vz > VBE","the Zener stays in breakdown (Iz > 0)"],)~"
       R"~("name":"Zener-referenced series-pass (emitter-follower) regulator",)~"
       R"~("equation":"Vout = Vz - VBE; IB = IL/(beta + 1); Iz = (Vin - Vz)/Rs - IB; P = (Vin - Vout) IC"})~"},
      // Rs = 10 kohm leaves the Zener no current.
      {R"~({"key":"elx_series_pass_regulator","inputs":{"Vin":"15 V","Vz":"10 V","Rs":"10 kohm","RL":"100 ohm",)~"
       R"~("beta":"100","VBE":"0.7 V"},"target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Zener-referenced series-pass (emitter-follower) regulator:)~"
       R"~( the Zener is starved (Rs too large for this load): no regulation.","value":null,"unit":null,)~"
       R"~("solved_for":"Vout","si":[["Vin",15.0],["Vz",10.0],["Rs",10000.0],["RL",100.0],["beta",100.0],)~"
       R"~(["VBE",0.7]]})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
