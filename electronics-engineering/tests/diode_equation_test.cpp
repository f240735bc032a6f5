// The Shockley-equation procedures through the dispatcher: the worked examples, the
// exponent guard at 700, the inverse below -Is and the bisection's operating point.

#include <limits>

#include "dispatch_cases.hpp"

namespace {

using namespace dispatch_cases;

constexpr const char* current = "elx_shockley_diode_current";
constexpr const char* voltage = "elx_diode_voltage";
constexpr const char* operating_point = "elx_diode_operating_point";

Inputs current_at(double Is, double n, double VD, double T) {
  return {{"Is", f(Is)}, {"n", f(n)}, {"VD", f(VD)}, {"T", f(T)}};
}
Inputs voltage_at(double ID, double Is, double n, double T) {
  return {{"ID", f(ID)}, {"Is", f(Is)}, {"n", f(n)}, {"T", f(T)}};
}
Inputs point(double VS, double R, double Is, double n, double T) {
  return {{"VS", f(VS)}, {"R", f(R)}, {"Is", f(Is)}, {"n", f(n)}, {"T", f(T)}};
}

const double inf = std::numeric_limits<double>::infinity();
const std::string shockley_positive = refused("Is, n and T must be a positive number");
const std::string not_finite = refused("every input must be a finite number");
const std::string overflow = refused("the forward voltage is far beyond any real diode (exp overflow)");

TEST(DiodeEquations, ShockleyCurrent) {
  expect_cases({
      {current, current_at(1e-14, 1, 0.65, 300), "ID=0.000830843834767 VT=0.0258519997864"},
      // Deep reverse bias gives -Is.
      {current, current_at(2e-12, 1.8, -2, 300), "ID=-2e-12 VT=0.0258519997864"},
      {current, current_at(1e-14, 1, 0, 300), "ID=0.0 VT=0.0258519997864"},
      // The guard lies at VD = 700 VT = 18.0963998505 V.
      {current, current_at(1e-14, 1, 18.09, 300), "ID=7.91816551636e+289 VT=0.0258519997864"},
      {current, current_at(1e-14, 1, 18.1, 300), overflow},
      {current, current_at(1e-14, 1, inf, 300), not_finite},
      // The positivity check comes first, whatever VD is.
      {current, current_at(0, 1, inf, 300), shockley_positive},
      {current, current_at(1e-14, 1, 0.65, -300), shockley_positive},
  });
}

TEST(DiodeEquations, DiodeVoltage) {
  expect_cases({
      {voltage, voltage_at(0.001, 1e-14, 1, 300), "VD=0.654790722656 VT=0.0258519997864"},
      {voltage, voltage_at(0.02, 5e-12, 1.7, 320), "VD=1.03645843989 VT=0.0275754664389"},
      {voltage, voltage_at(0, 1e-14, 1, 300), "VD=0.0 VT=0.0258519997864"},
      {voltage, voltage_at(-0.5e-14, 1e-14, 1, 300), "VD=-0.0179192407638 VT=0.0258519997864"},
      {voltage, voltage_at(-1e-14, 1e-14, 1, 300), refused("a diode current cannot be below -Is")},
      {voltage, voltage_at(-inf, 1e-14, 1, 300), not_finite},
      {voltage, voltage_at(0.001, 1e-14, 0, 300), shockley_positive},
  });
}

TEST(DiodeEquations, OperatingPointByBisection) {
  expect_cases({
      {operating_point, point(5, 1000, 1e-14, 1, 300),
       "ID=0.00430745637251 VD=0.692543627494 P_D=0.00298310146149"},
      {operating_point, point(12, 2200, 3e-09, 1.9, 300),
       "ID=0.00513409435432 VD=0.704992420488 P_D=0.00361949760587"},
      {operating_point, point(0.5, 1000, 1e-14, 1, 300), "ID=2.29642402278e-6 VD=0.497703575977 P_D=1.1429384481e-6"},
      // The bracket starts at hi = VS here.
      {operating_point, point(0.01, 1000, 1e-14, 1, 300),
       "ID=4.72287313424e-15 VD=0.00999999999528 P_D=4.72287313201e-17"},
      {operating_point, point(0, 1000, 1e-14, 1, 300), refused("VS, R, Is, n and T must be a positive number")},
      {operating_point, point(-5, 1000, 1e-14, 1, 300), refused("VS, R, Is, n and T must be a positive number")},
  });
}

}  // namespace
