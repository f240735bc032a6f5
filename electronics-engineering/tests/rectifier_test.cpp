// The rectifier procedures through the dispatcher: the three circuits, the diode drops
// that must stay below the peak, the cancellation close to it, and the capacitor filter
// whose ripple must stay below the peak.

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Capability key of the rectifier averages for a resistive load with no filter; its circuit input
// takes half-wave, bridge or center-tapped.
constexpr const char* averages = "elx_rectifier_averages";
// Capability key of the capacitor-input filter. Unlike the averages, its circuit input takes
// half-wave or full-wave, so "bridge" is refused here and "full-wave" is refused there.
constexpr const char* filter = "elx_capacitor_filter_ripple";

// Builds the averages inputs under the names the procedure reads: Vm is the peak, circuit is a
// text and Von is the drop of one diode.
Inputs rectifier(double Vm, const char* circuit, double Von) {
  return {{"Vm", Flt(Vm)}, {"circuit", Str(circuit)}, {"Von", Flt(Von)}};
}
// Builds the filter inputs. f_line goes in under the name f as the line frequency, which full-wave
// doubles: 60 Hz gives f_ripple 120 in the first filter case.
Inputs filtered(double Vp, double f_line, double RL, double C, const char* circuit) {
  return {{"Vp", Flt(Vp)}, {"f", Flt(f_line)}, {"RL", Flt(RL)}, {"C", Flt(C)}, {"circuit", Str(circuit)}};
}

// The refusal shared by every case whose drops reach the peak. The check is strict, so drops
// exactly equal to Vm are refused too.
const std::string drops = refused("the diode drops must be below the peak voltage");

// Traced through the first row: a half-wave output of peak 10 averages Vm/pi = 3.18309886184 with
// RMS Vm/2 = 5, so the ripple factor is sqrt((5/3.183)^2 - 1) = 1.211. With drops, Vp_out is Vm -
// Von, or Vm - 2 Von for a bridge (17 - 1.4 = 15.6). Conduction is 180 - 2 asin(V/Vm) degrees, and
// asin(1.4/17) = 4.72 gives 170.55. PIV is Vm for half-wave, Vm - Von for bridge and 2 Vm - Von
// for center-tapped.
TEST(Rectifier, AveragesOfTheThreeCircuits) {
  expect_cases({
      {averages, rectifier(10, "half-wave", 0),
       "Vp_out=10.0 Vdc=3.18309886184 Vrms=5.0 ripple_factor=1.21136332298 PIV=10.0 conduction_deg=180.0"},
      {averages, rectifier(17, "bridge", 0.7),
       "Vp_out=15.6 Vdc=9.45925617126 Vrms=10.776021277 ripple_factor=0.545697230078 PIV=16.3 "
       "conduction_deg=170.552348482"},
      {averages, rectifier(10, "bridge", 0),
       "Vp_out=10.0 Vdc=6.36619772368 Vrms=7.07106781187 ripple_factor=0.483425847609 PIV=10.0 conduction_deg=180.0"},
      {averages, rectifier(10, "center-tapped", 0),
       "Vp_out=10.0 Vdc=6.36619772368 Vrms=7.07106781187 ripple_factor=0.483425847609 PIV=20.0 conduction_deg=180.0"},
      {averages, rectifier(10, "center-tapped", 0.7),
       "Vp_out=9.3 Vdc=5.68180128633 Vrms=6.44748344051 ripple_factor=0.53635930239 PIV=19.3 "
       "conduction_deg=171.972025564"},
      {averages, rectifier(10, "half-wave", 0.7),
       "Vp_out=9.3 Vdc=2.84090064317 Vrms=4.55905926237 ripple_factor=1.25513449579 PIV=10.0 "
       "conduction_deg=171.972025564"},
      {averages, rectifier(1, "half-wave", 0.9),
       "Vp_out=0.1 Vdc=0.00953839884467 Vrms=0.0276036122078 ripple_factor=2.71568114344 PIV=1.0 "
       "conduction_deg=51.6838655263"},
  });
}

// A bridge at 1.4 V with 0.7 V drops reaches the peak and is refused. The same drop on a half-wave
// circuit conducts from asin(0.5) = 30 to 150 degrees, which gives the 120 in the second row. A
// negative drop, a zero peak and an unknown circuit each have their own message.
TEST(Rectifier, AveragesRefusals) {
  expect_cases({
      // A bridge drops two diodes: 2 x 0.7 equals the peak.
      {averages, rectifier(1.4, "bridge", 0.7), drops},
      {averages, rectifier(1.4, "half-wave", 0.7),
       "Vp_out=0.7 Vdc=0.152596893462 Vrms=0.291158482385 ripple_factor=1.62497823602 PIV=1.4 "
       "conduction_deg=120.0"},
      {averages, rectifier(10, "half-wave", 10), drops},
      {averages, rectifier(10, "half-wave", -0.1), refused("the diode drop Von must be zero or positive")},
      {averages, rectifier(0, "half-wave", 0), refused("the peak voltage Vm must be a positive number")},
      {averages, rectifier(10, "full-wave", 0), refused("circuit: half-wave, bridge or center-tapped")},
      // The drops just below the peak: the mean square cancels to a small negative number.
      {averages, rectifier(10, "bridge", 4.99999995), refused("math domain error")},
  });
}

// The ripple Vr is Vp/(f_ripple RL C), so 16.3/(120 x 500 x 0.001) = 0.2717, Vdc = Vp - Vr/2 =
// 16.164 and Vr_rms = Vr/(2 sqrt 3). With 10 V, 20 ohm and 1 mF at 50 Hz, the half-wave ripple is
// exactly 10 = Vp and is refused. Full-wave gives 5 and Vdc 7.5. A zero C or RL fails the
// positivity check.
TEST(Rectifier, CapacitorFilter) {
  expect_cases({
      {filter, filtered(16.3, 60, 500, 0.001, "full-wave"),
       "f_ripple=120.0 Vr=0.271666666667 Vdc=16.1641666667 Vr_rms=0.0784234115649 ripple_factor=0.00485168293437"},
      {filter, filtered(12, 50, 1000, 0.00047, "half-wave"),
       "f_ripple=50.0 Vr=0.510638297872 Vdc=11.7446808511 Vr_rms=0.147408579368 ripple_factor=0.0125510928085"},
      // A ripple equal to the peak is refused; full-wave halves it.
      {filter, filtered(10, 50, 20, 0.001, "half-wave"),
       refused("the ripple would exceed the peak: the small-ripple formula does not apply")},
      {filter, filtered(10, 50, 20, 0.001, "full-wave"),
       "f_ripple=100.0 Vr=5.0 Vdc=7.5 Vr_rms=1.44337567297 ripple_factor=0.19245008973"},
      {filter, filtered(10, 50, 20, 0, "full-wave"), refused("Vp, f, RL and C must be a positive number")},
      {filter, filtered(10, 50, 0, 0.001, "full-wave"), refused("Vp, f, RL and C must be a positive number")},
      {filter, filtered(10, 50, 20, 0.001, "bridge"), refused("circuit: half-wave or full-wave")},
  });
}

// The desktop's requests answered byte for byte.
TEST(Rectifier, AnswersThroughTheJsonEntry) {
  // Each pair is a request text and the exact reply expected. Inputs are unit texts such as "1000
  // uF", which reaches si as 0.001. A refusal from a body check names the capability, ends with a
  // period and still reports solved_for and si. The coercion refusal of an unlisted circuit
  // carries neither, and its wording differs from the dispatcher refusal in AveragesRefusals.
  expect_answers({
      {R"~({"key":"elx_rectifier_averages","inputs":{"Vm":"10 V","circuit":"half-wave","Von":"0 V"},)~"
       R"~("target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":3.18309886184,"unit":"V","solved_for":"Vdc","si":[["Vm",)~"
       R"~(10.0],["Von",0.0]],"values":[["Vp_out",10.0,"V"],["Vdc",3.18309886184,"V"],["Vrms",5.0,"V"],)~"
       R"~(["ripple_factor",1.21136332298,""],["PIV",10.0,"V"],["conduction_deg",180.0,""]],"target":"Vdc",)~"
       R"~("phrase":"average output voltage","assumptions":["diode drops below Vm","resistive load,)~"
       R"~( no filter"],"name":"Rectifier output: average, RMS, ripple factor and PIV",)~"
       R"~("equation":"output max(0, Vm|sin| - V) with V = Von (2 Von for a bridge); averages integrated)~"
       R"~( exactly; PIV Vm, Vm - Von, 2Vm - Von"})~"},
      // The math domain error of the square root is a refusal like any Value error.
      {R"~({"key":"elx_rectifier_averages","inputs":{"Vm":"10 V","circuit":"bridge","Von":"4.99999995 V"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Rectifier output: average, RMS,)~"
       R"~( ripple factor and PIV: math domain error.","value":null,"unit":null,"solved_for":"Vdc","si":[["Vm",)~"
       R"~(10.0],["Von",4.99999995]]})~"},
      // Coercion admits only the listed circuits.
      {R"~({"key":"elx_rectifier_averages","inputs":{"Vm":"10 V","circuit":"full-wave","Von":"0 V"},)~"
       R"~("target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"circuit: one of half-wave, bridge,)~"
       R"~( center-tapped; got 'full-wave'.","value":null,"unit":null})~"},
      {R"~({"key":"elx_capacitor_filter_ripple","inputs":{"Vp":"16.3 V","f":"60 Hz","RL":"500 ohm",)~"
       R"~("C":"1000 uF","circuit":"full-wave"},"target":null})~",
       R"~({"outcome":"SOLVED","message":"","value":0.271666666667,"unit":"V","solved_for":"Vr","si":[["Vp",)~"
       R"~(16.3],["f",60.0],["RL",500.0],["C",0.001]],"values":[["f_ripple",120.0,"Hz"],["Vr",0.271666666667,)~"
       R"~("V"],["Vdc",16.1641666667,"V"],["Vr_rms",0.0784234115649,"V"],["ripple_factor",0.00485168293437,)~"
       R"~(""]],"target":"Vr","phrase":"peak-to-peak ripple","assumptions":["Vr < Vp (small ripple)"],)~"
       R"~("name":"Capacitor-input filter: ripple voltage and DC output",)~"
       R"~("equation":"Vr = Vp/(f_r RL C); Vdc = Vp - Vr/2; Vr,rms = Vr/(2 sqrt 3)"})~"},
      {R"~({"key":"elx_capacitor_filter_ripple","inputs":{"Vp":"10 V","f":"50 Hz","RL":"20 ohm","C":"1000 uF",)~"
       R"~("circuit":"half-wave"},"target":null})~",
       R"~({"outcome":"INVALID_INPUT","message":"Capacitor-input filter: ripple voltage and DC output: the)~"
       R"~( ripple would exceed the peak: the small-ripple formula does not apply.","value":null,"unit":null,)~"
       R"~("solved_for":"Vr","si":[["Vp",10.0],["f",50.0],["RL",20.0],["C",0.001]]})~"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
