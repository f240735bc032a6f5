// The heat-sink procedures through the dispatcher: temperatures along the thermal path
// in kelvin, and the largest sink resistance, refused when it is not above zero.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Dispatch keys of the two capabilities. An unknown key fails in the dispatcher, so a typo here
// turns each case into a failure rather than a refusal.
constexpr const char* temperatures = "elx_heat_sink_temperatures";
constexpr const char* required = "elx_heat_sink_required";

// Inputs for the series path from junction through case and sink to ambient, in kelvin and kelvin
// per watt. Each value becomes a float argument, so a zero reaches the body's positivity check as
// 0.0.
Inputs path(double P, double Ta, double theta_jc, double theta_cs, double theta_sa) {
  return {{"P", Flt(P)}, {"Ta", Flt(Ta)}, {"theta_jc", Flt(theta_jc)}, {"theta_cs", Flt(theta_cs)}, {"theta_sa", Flt(theta_sa)}};
}
// Inputs for the largest-sink question: the same path with theta_sa replaced by the junction limit
// Tj_max.
Inputs limit(double P, double Ta, double Tj_max, double theta_jc, double theta_cs) {
  return {{"P", Flt(P)}, {"Ta", Flt(Ta)}, {"Tj_max", Flt(Tj_max)}, {"theta_jc", Flt(theta_jc)}, {"theta_cs", Flt(theta_cs)}};
}

// The refusal when theta_sa_max = (Tj_max - Ta)/P - theta_jc - theta_cs is not above zero. The
// cases reach it with a negative margin and with a margin of exactly zero.
const std::string too_hot =
    refused("no heat sink can keep the junction below Tj_max at this power (the device and interface alone are too hot)");

// First path traced: theta_ja = 1.5 + 0.5 + 3 = 5.0, Tj = 298.15 + 15 * 5 = 373.15, Tc = Tj - 15 *
// 1.5 = 350.65, Ts = Tc - 15 * 0.5 = 343.15, Tj_C = 373.15 - 273.15 = 100.0. A zero theta_cs or Ta
// is refused, so no resistance can be left out as zero.
TEST(HeatSink, TemperaturesAndRequiredResistance) {
  // Limits traced: (423.15 - 313.15)/20 = 5.5, and 5.5 - 1 - 0.5 = 4.0. (330 - 313.15)/20 = 0.8425
  // leaves -0.6575, and (343 - 313)/20 = 1.5 leaves exactly 0. With P = 0 the positivity refusal
  // comes instead of the too-hot one.
  expect_cases({
      {temperatures, path(15, 298.15, 1.5, 0.5, 3), "Tj=373.15 Tc=350.65 Ts=343.15 Tj_C=100.0 theta_ja=5.0"},
      {temperatures, path(40, 313.15, 0.8, 0.2, 1.2), "Tj=401.15 Tc=369.15 Ts=361.15 Tj_C=128.0 theta_ja=2.2"},
      {temperatures, path(15, 298.15, 1.5, 0, 3), refused("P, Ta and the thermal resistances must be a positive number")},
      {temperatures, path(15, 0, 1.5, 0.5, 3), refused("P, Ta and the thermal resistances must be a positive number")},
      {required, limit(20, 313.15, 423.15, 1, 0.5), "theta_ja_max=5.5 theta_sa_max=4.0"},
      {required, limit(8, 323.15, 398.15, 2.5, 0.3), "theta_ja_max=9.375 theta_sa_max=6.575"},
      {required, limit(20, 313.15, 330.0, 1, 0.5), too_hot},
      // Exactly zero is refused too, and so is Tj_max equal to Ta.
      {required, limit(20, 313.0, 343.0, 1, 0.5), too_hot},
      {required, limit(20, 313.15, 313.15, 1, 0.5), too_hot},
      {required, limit(0, 313.15, 423.15, 1, 0.5),
       refused("P, Ta, Tj_max and the thermal resistances must be a positive number")},
  });
}

// The desktop's requests answered byte for byte; temperatures in degC arrive in kelvin.
TEST(HeatSink, AnswersThroughTheJsonEntry) {
  // Unit texts are converted to SI before dispatch, as the si list shows: 25 degC becomes 298.15
  // and 150 degC becomes 423.15. A refusal answers INVALID_INPUT with the capability name, the
  // body's message and a full stop. It keeps solved_for and si and has no values list.
  expect_answers({
      {R"~({"key":"elx_heat_sink_temperatures","inputs":{"P":"15 W","Ta":"25 degC","theta_jc":"1.5 K/W",)~"
       R"~("theta_cs":"0.5 K/W","theta_sa":"3 K/W"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":373.15,"unit":"K","solved_for":"Tj","si":[["P",15.0],["Ta",)~"
       R"~(298.15],["theta_jc",1.5],["theta_cs",0.5],["theta_sa",3.0]],"values":[["Tj",373.15,"K"],["Tc",)~"
       R"~(350.65,"K"],["Ts",343.15,"K"],["Tj_C",100.0,""],["theta_ja",5.0,"K/W"]],"target":"Tj",)~"
       R"~("phrase":"junction temperature","assumptions":["steady state, series thermal path"],)~"
       R"~("name":"Heat-sink thermal path: junction, case and sink temperatures",)~"
       R"~("equation":"Tj = Ta + P (theta_jc + theta_cs + theta_sa)"})~"},
      {R"~({"key":"elx_heat_sink_required","inputs":{"P":"20 W","Ta":"40 degC","Tj_max":"150 degC",)~"
       R"~("theta_jc":"1 K/W","theta_cs":"0.5 K/W"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":4.0,"unit":"K/W","solved_for":"theta_sa_max","si":[["P",)~"
       R"~(20.0],["Ta",313.15],["Tj_max",423.15],["theta_jc",1.0],["theta_cs",0.5]],"values":[["theta_ja_max",)~"
       R"~(5.5,"K/W"],["theta_sa_max",4.0,"K/W"]],"target":"theta_sa_max",)~"
       R"~("phrase":"largest sink-to-ambient resistance",)~"
       R"~("assumptions":["a positive result (otherwise no heat sink suffices)"],)~"
       R"~("name":"Required heat-sink thermal resistance","equation":"theta_sa = (Tj,)~"
       R"~(max - Ta)/P - theta_jc - theta_cs"})~"},
      // Tj_max equal to Ta leaves no room for any heat sink.
      {R"~({"key":"elx_heat_sink_required","inputs":{"P":"20 W","Ta":"40 degC","Tj_max":"40 degC",)~"
       R"~("theta_jc":"1 K/W","theta_cs":"0.5 K/W"},"target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Required heat-sink thermal resistance: no heat sink can keep)~"
       R"~( the junction below Tj_max at this power (the device and interface alone are too hot).",)~"
       R"~("value":null,"unit":null,"solved_for":"theta_sa_max","si":[["P",20.0],["Ta",313.15],["Tj_max",)~"
       R"~(313.15],["theta_jc",1.0],["theta_cs",0.5]]})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
