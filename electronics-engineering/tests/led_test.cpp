// The LED series resistor through the dispatcher: the optional integer LED count and its
// bounds, and the supply that must exceed the string's forward voltage.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

constexpr const char* led_resistor = "elx_led_series_resistor";

Inputs led(double Vs, double Vf, double If) { return {{"Vs", Flt(Vs)}, {"Vf", Flt(Vf)}, {"If", Flt(If)}}; }
Inputs led(double Vs, double Vf, double If, py::ProcArg n) {
  Inputs inputs = led(Vs, Vf, If);
  inputs.emplace_back("n", std::move(n));
  return inputs;
}

const std::string count = refused("the number of LEDs in series must be a whole number of at least 1");
const std::string led_positive = refused("Vs, Vf and If must be a positive number");

TEST(LedSeriesResistor, WorkedExamplesAndRefusals) {
  expect_cases({
      // Without n the count is the integer 1; P_R is 0.060000000000000005 before rounding.
      {led_resistor, led(5, 2, 0.02), "R=150.0 P_R=0.06 P_LED=0.04"},
      {led_resistor, led(5, 2, 0.02, Int(1)), "R=150.0 P_R=0.06 P_LED=0.04"},
      {led_resistor, led(12, 3.1, 0.015, Int(3)), "R=180.0 P_R=0.0405 P_LED=0.1395"},
      {led_resistor, led(5, 2, 0.02, Int(2)), "R=50.0 P_R=0.02 P_LED=0.08"},
      // A Bool is an integer kind to the count check.
      {led_resistor, led(5, 2, 0.02, Bool(true)), "R=150.0 P_R=0.06 P_LED=0.04"},
      {led_resistor, led(4, 2, 0.02, Int(2)), refused("the supply must exceed the total forward voltage")},
      {led_resistor, led(5, 2, 0, Int(2)), led_positive},
      {led_resistor, led(5, 0, 0.02), led_positive},
      // Coercion keeps these from a request; the body refuses them itself.
      {led_resistor, led(5, 2, 0.02, Int(0)), count},
      {led_resistor, led(5, 2, 0.02, Flt(2.0)), count},
      {led_resistor, led(5, 2, 0.02, Str("2")), count},
  });
}

// The desktop's requests answered byte for byte; the LED count is bounded by input coercion
// before the procedure runs.
TEST(LedSeriesResistor, AnswersThroughTheJsonEntry) {
  expect_answers({
      // Without n the count is 1.
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"5 V","Vf":"2 V","If":"20 mA"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":150.0,"unit":"ohm","solved_for":"R","si":[["Vs",5.0],["Vf",)~"
       R"~(2.0],["If",0.02]],"values":[["R",150.0,"ohm"],["P_R",0.06,"W"],["P_LED",0.04,"W"]],"target":"R",)~"
       R"~("phrase":"series resistance","assumptions":["Vs > n Vf","If > 0"],)~"
       R"~("name":"LED series (current-limiting) resistor","equation":"R = (Vs - n Vf)/If; P_R = If^2 R"})~"},
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"12 V","Vf":"3.1 V","If":"15 mA","n":"3"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":180.0,"unit":"ohm","solved_for":"R","si":[["Vs",12.0],)~"
       R"~(["Vf",3.1],["If",0.015]],"values":[["R",180.0,"ohm"],["P_R",0.0405,"W"],["P_LED",0.1395,"W"]],)~"
       R"~("target":"R","phrase":"series resistance","assumptions":["Vs > n Vf","If > 0"],)~"
       R"~("name":"LED series (current-limiting) resistor","equation":"R = (Vs - n Vf)/If; P_R = If^2 R"})~"},
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"5 V","Vf":"2 V","If":"20 mA","n":"0"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"n: must be at least 1, got 0.","value":null,"unit":null})~"},
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"500 V","Vf":"2 V","If":"20 mA","n":"51"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"n: must be at most 50, got 51.","value":null,"unit":null})~"},
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"5 V","Vf":"2 V","If":"20 mA","n":"2.5"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"n: expected a whole number written exactly, got '2.5'.",)~"
       R"~("value":null,"unit":null})~"},
      {R"~({"key":"elx_led_series_resistor","inputs":{"Vs":"4 V","Vf":"2 V","If":"20 mA","n":"2"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"LED series (current-limiting) resistor: the supply must)~"
       R"~( exceed the total forward voltage.","value":null,"unit":null,"solved_for":"R","si":[["Vs",4.0],)~"
       R"~(["Vf",2.0],["If",0.02]]})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
