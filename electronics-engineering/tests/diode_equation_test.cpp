// The Shockley-equation procedures through the dispatcher: the worked examples, the
// exponent guard at 700, the inverse below -Is and the bisection's operating point.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Dispatcher keys. The JSON requests in the last test name the same procedures.
constexpr const char* current = "elx_shockley_diode_current";
constexpr const char* voltage = "elx_diode_voltage";
constexpr const char* operating_point = "elx_diode_operating_point";

// T is in kelvin and VT = kT/q comes from it, which is 0.0258519997864 V at 300 K in every case
// below.
Inputs current_at(double Is, double n, double VD, double T) {
  return {{"Is", Flt(Is)}, {"n", Flt(n)}, {"VD", Flt(VD)}, {"T", Flt(T)}};
}
Inputs voltage_at(double ID, double Is, double n, double T) {
  return {{"ID", Flt(ID)}, {"Is", Flt(Is)}, {"n", Flt(n)}, {"T", Flt(T)}};
}
// Builds the series loop: a source VS driving the diode through R.
Inputs point(double VS, double R, double Is, double n, double T) {
  return {{"VS", Flt(VS)}, {"R", Flt(R)}, {"Is", Flt(Is)}, {"n", Flt(n)}, {"T", Flt(T)}};
}

// One refusal text serves both the current and the voltage procedure. The operating point has its
// own, which names VS and R as well.
const std::string shockley_positive = refused("Is, n and T must be a positive number");
// The exponent VD/(n VT) is guarded at 700. 18.1/0.0258519997864 is about 700.14 and is refused,
// while 18.09 gives about 699.75, whose exp still fits a double.
const std::string overflow = refused("the forward voltage is far beyond any real diode (exp overflow)");

// ID = Is (exp(VD/(n VT)) - 1). 0.65/VT is about 25.14, its exp about 8.3e10, and times 1e-14 that
// gives 0.000830843834767 A. At -2 V with n = 1.8 the exponent is near -43, so the bracket is -1
// to double precision and ID is exactly -Is. VD = 0 gives exp(0) - 1 = 0.
TEST(DiodeEquations, ShockleyCurrent) {
  expect_cases({
      {current, current_at(1e-14, 1, 0.65, 300), "ID=0.000830843834767 VT=0.0258519997864"},
      // Deep reverse bias gives -Is.
      {current, current_at(2e-12, 1.8, -2, 300), "ID=-2e-12 VT=0.0258519997864"},
      {current, current_at(1e-14, 1, 0, 300), "ID=0.0 VT=0.0258519997864"},
      // The guard lies at VD = 700 VT = 18.0963998505 V.
      {current, current_at(1e-14, 1, 18.09, 300), "ID=7.91816551636e+289 VT=0.0258519997864"},
      {current, current_at(1e-14, 1, 18.1, 300), overflow},
      {current, current_at(1e-14, 1, infinity, 300), refused(not_finite)},
      // The positivity check comes first, whatever VD is.
      {current, current_at(0, 1, infinity, 300), shockley_positive},
      {current, current_at(1e-14, 1, 0.65, -300), shockley_positive},
  });
}

// VD = n VT ln(1 + ID/Is). 0.001/1e-14 = 1e11, and ln(1 + 1e11) of about 25.33 times VT gives
// 0.654790722656 V. ID = -Is/2 gives VT ln 0.5 = -0.0179192407638 V, while ID = -Is would need ln
// 0 and is refused. The 320 K case uses VT = 0.0275754664389 V with n = 1.7.
TEST(DiodeEquations, DiodeVoltage) {
  expect_cases({
      {voltage, voltage_at(0.001, 1e-14, 1, 300), "VD=0.654790722656 VT=0.0258519997864"},
      {voltage, voltage_at(0.02, 5e-12, 1.7, 320), "VD=1.03645843989 VT=0.0275754664389"},
      {voltage, voltage_at(0, 1e-14, 1, 300), "VD=0.0 VT=0.0258519997864"},
      {voltage, voltage_at(-0.5e-14, 1e-14, 1, 300), "VD=-0.0179192407638 VT=0.0258519997864"},
      {voltage, voltage_at(-1e-14, 1e-14, 1, 300), refused("a diode current cannot be below -Is")},
      {voltage, voltage_at(-infinity, 1e-14, 1, 300), refused(not_finite)},
      {voltage, voltage_at(0.001, 1e-14, 0, 300), shockley_positive},
  });
}

// The root satisfies VS = ID R + VD, with ID from the Shockley equation. At 5 V, VD =
// 0.692543627494 leaves (5 - VD)/1000 = 0.00430745637251 A, and P_D = ID VD. At 0.01 V the diode
// barely conducts: ID of about 4.72e-15 A drops only 4.72e-12 V across R, so VD sits just under
// VS.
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

// The desktop's requests answered byte for byte.
TEST(DiodeEquations, AnswersThroughTheJsonEntry) {
  // A solved reply echoes the inputs in SI under si and lists each result as name, value and unit.
  // It then gives target, phrase, assumptions, name and equation. A refused reply keeps solved_for
  // and si, carries value and unit as null, and stops there. n is echoed as 1.0 among the SI
  // quantities.
  expect_answers({
      {R"~({"key":"elx_shockley_diode_current","inputs":{"Is":"1e-14 A","n":"1","VD":"0.65 V","T":"300 K"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.000830843834767,"unit":"A","solved_for":"ID","si":[["Is",)~"
       R"~(1e-14],["n",1.0],["VD",0.65],["T",300.0]],"values":[["ID",0.000830843834767,"A"],["VT",)~"
       R"~(0.0258519997864,"V"]],"target":"ID","phrase":"diode current","assumptions":["Is, n, T > 0"],)~"
       R"~("name":"Diode current from the Shockley equation","equation":"ID = Is (exp(VD/(n VT)) - 1),)~"
       R"~( VT = kT/q"})~"},
      // Just beyond the exponent guard of 700 thermal voltages.
      {R"~({"key":"elx_shockley_diode_current","inputs":{"Is":"1e-14 A","n":"1","VD":"18.1 V","T":"300 K"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Diode current from the Shockley equation: the forward voltage)~"
       R"~( is far beyond any real diode (exp overflow).","value":null,"unit":null,"solved_for":"ID",)~"
       R"~("si":[["Is",1e-14],["n",1.0],["VD",18.1],["T",300.0]]})~"},
      // Just below it: a huge but finite current.
      {R"~({"key":"elx_shockley_diode_current","inputs":{"Is":"1e-14 A","n":"1","VD":"18.09 V","T":"300 K"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":7.91816551636e+289,"unit":"A","solved_for":"ID",)~"
       R"~("si":[["Is",1e-14],["n",1.0],["VD",18.09],["T",300.0]],"values":[["ID",7.91816551636e+289,"A"],)~"
       R"~(["VT",0.0258519997864,"V"]],"target":"ID","phrase":"diode current","assumptions":["Is, n, T > 0"],)~"
       R"~("name":"Diode current from the Shockley equation","equation":"ID = Is (exp(VD/(n VT)) - 1),)~"
       R"~( VT = kT/q"})~"},
      {R"~({"key":"elx_diode_voltage","inputs":{"ID":"0.001 A","Is":"1e-14 A","n":"1","T":"300 K"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.654790722656,"unit":"V","solved_for":"VD","si":[["ID",)~"
       R"~(0.001],["Is",1e-14],["n",1.0],["T",300.0]],"values":[["VD",0.654790722656,"V"],["VT",)~"
       R"~(0.0258519997864,"V"]],"target":"VD","phrase":"diode voltage","assumptions":["ID > -Is","Is, n,)~"
       R"~( T > 0"],"name":"Diode voltage for a given current","equation":"VD = n VT ln(1 + ID/Is)"})~"},
      {R"~({"key":"elx_diode_voltage","inputs":{"ID":"-1e-14 A","Is":"1e-14 A","n":"1","T":"300 K"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Diode voltage for a given current: a diode current cannot be)~"
       R"~( below -Is.","value":null,"unit":null,"solved_for":"VD","si":[["ID",-1e-14],["Is",1e-14],["n",1.0],)~"
       R"~(["T",300.0]]})~"},
      {R"~({"key":"elx_diode_operating_point","inputs":{"VS":"5 V","R":"1000 ohm","Is":"1e-14 A","n":"1",)~"
       R"~("T":"300 K"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.00430745637251,"unit":"A","solved_for":"ID","si":[["VS",)~"
       R"~(5.0],["R",1000.0],["Is",1e-14],["n",1.0],["T",300.0]],"values":[["ID",0.00430745637251,"A"],["VD",)~"
       R"~(0.692543627494,"V"],["P_D",0.00298310146149,"W"]],"target":"ID","phrase":"diode current",)~"
       R"~("assumptions":["VS > 0 (forward bias)","R, Is, n, T > 0"],)~"
       R"~("name":"Operating point of a diode in series with a resistor (exact)",)~"
       R"~("equation":"solve VS = ID R + n VT ln(1 + ID/Is) (bisection on VD)"})~"},
      {R"~({"key":"elx_diode_operating_point","inputs":{"VS":"0.01 V","R":"1000 ohm","Is":"1e-14 A","n":"1",)~"
       R"~("T":"300 K"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":4.72287313424e-15,"unit":"A","solved_for":"ID","si":[["VS",)~"
       R"~(0.01],["R",1000.0],["Is",1e-14],["n",1.0],["T",300.0]],"values":[["ID",4.72287313424e-15,"A"],["VD",)~"
       R"~(0.00999999999528,"V"],["P_D",4.72287313201e-17,"W"]],"target":"ID","phrase":"diode current",)~"
       R"~("assumptions":["VS > 0 (forward bias)","R, Is, n, T > 0"],)~"
       R"~("name":"Operating point of a diode in series with a resistor (exact)",)~"
       R"~("equation":"solve VS = ID R + n VT ln(1 + ID/Is) (bisection on VD)"})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
