// The LED series resistor through the dispatcher: the optional integer LED count and its
// bounds, and the supply that must exceed the string's forward voltage.

#include "dispatch_cases.hpp"

namespace {

using namespace dispatch_cases;

constexpr const char* key = "elx_led_series_resistor";

Inputs led(double Vs, double Vf, double If) { return {{"Vs", f(Vs)}, {"Vf", f(Vf)}, {"If", f(If)}}; }
Inputs led(double Vs, double Vf, double If, py::ProcArg n) {
  Inputs inputs = led(Vs, Vf, If);
  inputs.emplace_back("n", std::move(n));
  return inputs;
}

const std::string count = refused("the number of LEDs in series must be a whole number of at least 1");
const std::string positive = refused("Vs, Vf and If must be a positive number");

TEST(LedSeriesResistor, WorkedExamplesAndRefusals) {
  expect_cases({
      // Without n the count is the integer 1; P_R is 0.060000000000000005 before rounding.
      {key, led(5, 2, 0.02), "R=150.0 P_R=0.06 P_LED=0.04"},
      {key, led(5, 2, 0.02, i(1)), "R=150.0 P_R=0.06 P_LED=0.04"},
      {key, led(12, 3.1, 0.015, i(3)), "R=180.0 P_R=0.0405 P_LED=0.1395"},
      {key, led(5, 2, 0.02, i(2)), "R=50.0 P_R=0.02 P_LED=0.08"},
      // A Bool is an integer kind to the count check.
      {key, led(5, 2, 0.02, py::ProcArg::from_bool(true)), "R=150.0 P_R=0.06 P_LED=0.04"},
      {key, led(4, 2, 0.02, i(2)), refused("the supply must exceed the total forward voltage")},
      {key, led(5, 2, 0, i(2)), positive},
      {key, led(5, 0, 0.02), positive},
      // Coercion keeps these from a request; the body refuses them itself.
      {key, led(5, 2, 0.02, i(0)), count},
      {key, led(5, 2, 0.02, f(2.0)), count},
      {key, led(5, 2, 0.02, s("2")), count},
  });
}

}  // namespace
