// The Oscillators procedures: answers through the engine's JSON entry, with the inputs as
// the desktop sends them (the worked examples, the limits of the checks, the refusals and
// the failures); then, through the dispatcher, the bodies' own checks of values that
// input reading stops before a body runs, and the work of one run of each body.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// ---------------------------------------------------------------------------------
// RC oscillators

constexpr const char* wien = "elx_wien_bridge_oscillator";
constexpr const char* phase_shift = "elx_rc_phase_shift_oscillator";
constexpr const char* relaxation = "elx_opamp_relaxation_oscillator";

std::string wien_request(const char* R1, const char* C1, const char* R2, const char* C2) {
  return request(wien, {{"R1", R1}, {"C1", C1}, {"R2", R2}, {"C2", C2}});
}
std::string phase_request(const char* R, const char* C, const char* ladder) {
  return request(phase_shift, {{"R", R}, {"C", C}, {"ladder", ladder}});
}
std::string relaxation_request(const char* R, const char* C, const char* R1, const char* R2) {
  return request(relaxation, {{"R", R}, {"C", C}, {"R1", R1}, {"R2", R2}});
}

TEST(OscillatorAnswers, RcOscillators) {
  const std::string worked_phase = solved({{"A_min", 29.0}, {"beta", 0.0344827586207}});
  expect_answer_lines({
      // Equal parts need a gain of exactly 3, whatever their values.
      {wien_request("10000 ohm", "16 nF", "10000 ohm", "16 nF"),
       answered(994.718394324,
                solved({{"f0", 994.718394324}, {"beta", 0.333333333333}, {"A_min", 3.0}, {"Rf_over_Rg", 2.0}}))},
      {wien_request("22000 ohm", "10 nF", "10000 ohm", "22 nF"),
       answered(723.431559509,
                solved({{"f0", 723.431559509}, {"beta", 0.185185185185}, {"A_min", 5.4}, {"Rf_over_Rg", 4.4}}))},
      {wien_request("0 ohm", "16 nF", "10000 ohm", "16 nF"),
       "INVALID_INPUT: Wien-bridge oscillator frequency and required gain: R1, C1, R2 and C2 must be a positive "
       "number."},
      // The product under the square root underflows to zero and 1/f0's division fails.
      {wien_request("1e-100 ohm", "1e-100 F", "1e-100 ohm", "1e-100 F"), internal_error_line},
      {phase_request("10000 ohm", "10 nF", "high-pass"),
       answered(649.747334361, solved({{"f0", 649.747334361}}) + " " + worked_phase)},
      // The low-pass ladder oscillates six times as fast; input reading settles the spelling.
      {phase_request("10000 ohm", "10 nF", " LOW-PASS "),
       answered(3898.48400617, solved({{"f0", 3898.48400617}}) + " " + worked_phase)},
      {phase_request("4700 ohm", "47 nF", "low-pass"),
       answered(1764.81847269, solved({{"f0", 1764.81847269}}) + " " + worked_phase)},
      {phase_request("10000 ohm", "10 nF", "band-pass"),
       "INVALID_INPUT: ladder: one of high-pass, low-pass; got 'band-pass'."},
      {phase_request("10000 ohm", "0 nF", "high-pass"),
       "INVALID_INPUT: RC phase-shift oscillator frequency and gain: R and C must be a positive number."},
      {relaxation_request("10000 ohm", "100 nF", "10000 ohm", "10000 ohm"),
       answered(455.119613313, solved({{"beta", 0.5}, {"T", 0.00219722457734}, {"f", 455.119613313}}))},
      {relaxation_request("47000 ohm", "10 nF", "8600 ohm", "10000 ohm"),
       answered(1063.15799863, solved({{"beta", 0.462365591398}, {"T", 0.000940593967489}, {"f", 1063.15799863}}))},
      {relaxation_request("10000 ohm", "100 nF", "10000 ohm", "-1 ohm"),
       "INVALID_INPUT: Op-amp relaxation (astable) oscillator: R, C, R1 and R2 must be a positive number."},
      // beta rounds to 1 and 1 - beta is zero; the ratio rounds to 1 and the period is zero.
      {relaxation_request("10000 ohm", "100 nF", "1 ohm", "1e-17 ohm"), internal_error_line},
      {relaxation_request("10000 ohm", "100 nF", "1e-17 ohm", "1 ohm"), internal_error_line},
  });
}

// ---------------------------------------------------------------------------------
// LC and crystal oscillators

constexpr const char* hartley = "elx_hartley_oscillator";
constexpr const char* colpitts = "elx_colpitts_oscillator";
constexpr const char* crystal = "elx_crystal_oscillator";

std::string hartley_request(const char* L1, const char* L2, const char* M, const char* C) {
  return request(hartley, {{"L1", L1}, {"L2", L2}, {"M", M}, {"C", C}});
}
std::string colpitts_request(const char* L, const char* C1, const char* C2) {
  return request(colpitts, {{"L", L}, {"C1", C1}, {"C2", C2}});
}
std::string crystal_request(const char* Lm, const char* Cm, const char* Rm, const char* C0) {
  return request(crystal, {{"Lm", Lm}, {"Cm", Cm}, {"Rm", Rm}, {"C0", C0}});
}

TEST(OscillatorAnswers, LcAndCrystalOscillators) {
  const std::string hartley_name = "INVALID_INPUT: Hartley oscillator frequency: ";
  const std::string worked_crystal_frequencies =
      solved({{"fs", 5032921.21045}, {"fp", 5042977.00711}, {"delta_f", 10055.79666}});
  expect_answer_lines({
      {hartley_request("100 uH", "20 uH", "0 uH", "1 nF"),
       answered(459440.746185, solved({{"L_eq", 0.00012}, {"f0", 459440.746185}, {"A_min", 5.0}}))},
      {hartley_request("50 uH", "10 uH", "5 uH", "0.47 nF"),
       answered(877449.604725, solved({{"L_eq", 7e-05}, {"f0", 877449.604725}, {"A_min", 3.66666666667}}))},
      // Perfect coupling, M = sqrt(L1 L2), is the limit and passes; beyond it is refused.
      {hartley_request("4 H", "1 H", "2 H", "1 F"),
       answered(0.0530516476973, solved({{"L_eq", 9.0}, {"f0", 0.0530516476973}, {"A_min", 2.0}}))},
      {hartley_request("4 H", "1 H", "2.5 H", "1 F"), hartley_name + "M cannot exceed sqrt(L1 L2)."},
      {hartley_request("100 uH", "20 uH", "-1 uH", "1 nF"),
       hartley_name + "the mutual inductance M must be zero or positive."},
      // The coils and the capacitor are checked before M.
      {hartley_request("0 H", "1 H", "-1 H", "1 F"), hartley_name + "L1, L2 and C must be a positive number."},
      {hartley_request("1e-170 H", "1e-170 H", "0 H", "1e-170 F"), internal_error_line},
      {colpitts_request("100 uH", "1 nF", "10 nF"),
       answered(527857.229766,
                solved({{"C_eq", 9.09090909091e-10}, {"f0", 527857.229766}, {"beta", 0.1}, {"A_min", 10.0}}))},
      {colpitts_request("10 uH", "0.47 nF", "4.7 nF"),
       answered(2434823.83921,
                solved({{"C_eq", 4.27272727273e-10}, {"f0", 2434823.83921}, {"beta", 0.1}, {"A_min", 10.0}}))},
      {colpitts_request("100 uH", "2 nF", "2 nF"),
       answered(503292.121045, solved({{"C_eq", 1e-09}, {"f0", 503292.121045}, {"beta", 1.0}, {"A_min", 1.0}}))},
      {colpitts_request("100 uH", "1 nF", "0 nF"),
       "INVALID_INPUT: Colpitts oscillator frequency and feedback ratio: L, C1 and C2 must be a positive number."},
      {crystal_request("0.05 H", "20 fF", "20 ohm", "5 pF"),
       answered(5032921.21045, worked_crystal_frequencies + " " + solved({{"Q", 79056.9415042}}))},
      // Rm sets Q alone.
      {crystal_request("0.05 H", "20 fF", "40 ohm", "5 pF"),
       answered(5032921.21045, worked_crystal_frequencies + " " + solved({{"Q", 39528.4707521}}))},
      {crystal_request("0.26 H", "25 fF", "50 ohm", "6 pF"),
       answered(1974074.1125, solved({{"fs", 1974074.1125},
                                      {"fp", 1978182.49178},
                                      {"delta_f", 4108.37928789},
                                      {"Q", 64498.0619864}}))},
      {crystal_request("0.05 H", "20 fF", "0 ohm", "5 pF"),
       "INVALID_INPUT: Quartz crystal: series and parallel resonance, Q: Lm, Cm, Rm and C0 must be a positive number."},
  });
}

// ---------------------------------------------------------------------------------
// 555 timer and phase-locked loops

constexpr const char* monostable = "elx_555_monostable";
constexpr const char* astable = "elx_555_astable";
constexpr const char* pll = "elx_pll_loop_dynamics";

std::string astable_request(const char* RA, const char* RB, const char* C) {
  return request(astable, {{"RA", RA}, {"RB", RB}, {"C", C}});
}

TEST(OscillatorAnswers, TimerAndPll) {
  const std::string pll_positive =
      "INVALID_INPUT: Type-2 PLL with active PI loop filter: natural frequency and damping: Kd, Ko, tau1 and tau2 must "
      "be a positive number.";
  expect_answer_lines({
      {request(monostable, {{"R", "100000 ohm"}, {"C", "10 uF"}}),
       answered(1.09861228867, solved({{"T", 1.09861228867}}))},
      {request(monostable, {{"R", "47000 ohm"}, {"C", "1 uF"}}),
       answered(0.0516347775674, solved({{"T", 0.0516347775674}}))},
      {request(monostable, {{"R", "100000 ohm"}, {"C", "0 uF"}}),
       "INVALID_INPUT: 555 timer monostable pulse width: R and C must be a positive number."},
      {astable_request("1000 ohm", "10000 ohm", "10 uF"),
       answered(6.86997638519, solved({{"t_high", 0.0762461898616},
                                       {"t_low", 0.069314718056},
                                       {"T", 0.145560907918},
                                       {"f", 6.86997638519},
                                       {"duty", 0.52380952381}}))},
      // Equal resistors: the output is high for two thirds of the period.
      {astable_request("4700 ohm", "4700 ohm", "0.1 uF"),
       answered(1023.18797226, solved({{"t_high", 0.000651558349726},
                                       {"t_low", 0.000325779174863},
                                       {"T", 0.00097733752459},
                                       {"f", 1023.18797226},
                                       {"duty", 0.666666666667}}))},
      {astable_request("0 ohm", "10000 ohm", "10 uF"),
       "INVALID_INPUT: 555 timer astable: frequency and duty cycle: RA, RB and C must be a positive number."},
      // The products underflow: the period is zero and the frequency's division fails.
      {astable_request("1e-200 ohm", "1e-200 ohm", "1e-200 F"), internal_error_line},
      {request(pll, {{"Kd", "0.5"}, {"Ko", "20000"}, {"tau1", "10 ms"}, {"tau2", "1 ms"}}),
       answered(0.5, solved({{"wn", 1000.0}, {"fn", 159.154943092}, {"zeta", 0.5}}))},
      {request(pll, {{"Kd", "1"}, {"Ko", "100000"}, {"tau1", "100 ms"}, {"tau2", "2 ms"}}),
       answered(1.0, solved({{"wn", 1000.0}, {"fn", 159.154943092}, {"zeta", 1.0}}))},
      // tau2 sets the damping alone; doubling tau1 divides everything by sqrt(2).
      {request(pll, {{"Kd", "0.5"}, {"Ko", "20000"}, {"tau1", "10 ms"}, {"tau2", "2 ms"}}),
       answered(1.0, solved({{"wn", 1000.0}, {"fn", 159.154943092}, {"zeta", 1.0}}))},
      {request(pll, {{"Kd", "0.5"}, {"Ko", "20000"}, {"tau1", "20 ms"}, {"tau2", "1 ms"}}),
       answered(0.353553390593, solved({{"wn", 707.106781187}, {"fn", 112.53953952}, {"zeta", 0.353553390593}}))},
      {request(pll, {{"Kd", "0"}, {"Ko", "20000"}, {"tau1", "10 ms"}, {"tau2", "1 ms"}}), pll_positive},
  });
}

// Overflowing times stay answered: the frequency is 0.0, the infinite times and the NaN
// duty cycle are null.
TEST(OscillatorAnswers, AstableOverflowIsSolved) {
  expect_request_lines({
      {astable, R"({"RA":"1e300 ohm","RB":"1e300 ohm","C":"1e300 F"})",
       "SOLVED 0.0 Hz: t_high=null t_low=null T=null f=0.0 duty=null"},
  });
}

// The natural frequency is an angular frequency in rad/s; the answer's value is the
// damping factor, a plain number.
TEST(OscillatorAnswers, PllAnswerByteForByte) {
  expect_answers({
      {R"({"key":"elx_pll_loop_dynamics","inputs":{"Kd":0.5,"Ko":20000.0,"tau1":"10 ms","tau2":"1 ms"},"target":null})",
       R"({"outcome":"SOLVED","message":"","value":0.5,"unit":"","solved_for":"zeta",)"
       R"("si":[["Kd",0.5],["Ko",20000.0],["tau1",0.01],["tau2",0.001]],)"
       R"("values":[["wn",1000.0,"rad/s"],["fn",159.154943092,"Hz"],["zeta",0.5,""]],"target":"zeta",)"
       R"("phrase":"damping factor","assumptions":["linear phase model, ideal integrator"],)"
       R"("name":"Type-2 PLL with active PI loop filter: natural frequency and damping",)"
       R"x("equation":"H(s) = K (1 + s tau2)/tau1 / (s^2 + s K tau2/tau1 + K/tau1), K = Kd Ko; wn = sqrt(K/tau1); )x"
       R"x(zeta = tau2 wn/2"})x"},
  });
}

// The answer carries the primary output with its unit, the outputs with theirs.
TEST(OscillatorAnswers, PrimaryOutputAndUnits) {
  expect_request_lines({
      {wien, R"({"R1":"10000 ohm","C1":"16 nF","R2":"10000 ohm","C2":"16 nF"})",
       "SOLVED 994.718394324 Hz: " +
           solved({{"f0", 994.718394324}, {"beta", 0.333333333333}, {"A_min", 3.0}, {"Rf_over_Rg", 2.0}})},
      {relaxation, R"({"R":"10 kohm","C":"100 nF","R1":"10 kohm","R2":"10 kohm"})",
       "SOLVED 455.119613313 Hz: " + solved({{"beta", 0.5}, {"T", 0.00219722457734}, {"f", 455.119613313}})},
  });
}

// Input reading settles the ladder's spelling and the inputs' kinds before a body runs;
// called directly, the bodies judge them themselves, in their own order.
TEST(OscillatorProcedures, BodiesCheckTheirInputs) {
  const std::string ladder_message = refused("ladder: highpass (series C, shunt R) or lowpass (series R, shunt C)");
  const std::string wien_positive = refused("R1, C1, R2 and C2 must be a positive number");
  const std::string mutual = refused("the mutual inductance M must be zero or positive");
  auto phase_inputs = [](double R, TestValue ladder) -> Inputs {
    return {{"R", Flt(R)}, {"C", Flt(1e-08)}, {"ladder", ladder}};
  };
  auto wien_inputs = [](TestValue R1) -> Inputs {
    return {{"R1", R1}, {"C1", Flt(1.6e-08)}, {"R2", Flt(10000)}, {"C2", Flt(1.6e-08)}};
  };
  auto hartley_inputs = [](double M) -> Inputs {
    return {{"L1", Flt(0.0001)}, {"L2", Flt(2e-05)}, {"M", Flt(M)}, {"C", Flt(1e-09)}};
  };
  expect_cases({
      {phase_shift, phase_inputs(10000, Str("high-pass")), "f0=649.747334361 A_min=29.0 beta=0.0344827586207"},
      {phase_shift, phase_inputs(10000, Str("High-pass")), ladder_message},
      {phase_shift, phase_inputs(10000, Str("highpass")), ladder_message},
      {phase_shift, phase_inputs(10000, Flt(1)), ladder_message},
      {phase_shift, phase_inputs(0, Str("High-pass")), refused("R and C must be a positive number")},
      {wien, wien_inputs(Bool(true)), wien_positive},
      {wien, wien_inputs(Flt(not_a_number)), wien_positive},
      {wien, wien_inputs(Flt(infinity)), wien_positive},
      {hartley, hartley_inputs(infinity), mutual},
      {hartley, hartley_inputs(not_a_number), mutual},
      {hartley, hartley_inputs(-1e-300), mutual},
      // C1 C2 overflows: an infinite C_eq and a zero frequency, not an error.
      {colpitts, {{"L", Flt(1e300)}, {"C1", Flt(1e300)}, {"C2", Flt(1e300)}}, "C_eq=null f0=0.0 beta=1.0 A_min=1.0"},
  });
}

// One run of each body on its worked example counts its checks' comparisons, its
// operations in order and the cleaning of each non-zero Float output.
TEST(OscillatorProcedures, BodyWork) {
  expect_body_work({
      {wien, {{"R1", Flt(10000)}, {"C1", Flt(1.6e-08)}, {"R2", Flt(10000)}, {"C2", Flt(1.6e-08)}}, 19},
      {phase_shift, {{"R", Flt(10000)}, {"C", Flt(1e-08)}, {"ladder", Str("high-pass")}}, 10},
      {phase_shift, {{"R", Flt(10000)}, {"C", Flt(1e-08)}, {"ladder", Str("low-pass")}}, 9},
      {relaxation, {{"R", Flt(10000)}, {"C", Flt(1e-07)}, {"R1", Flt(10000)}, {"R2", Flt(10000)}}, 16},
      {hartley, {{"L1", Flt(0.0001)}, {"L2", Flt(2e-05)}, {"M", Flt(0)}, {"C", Flt(1e-09)}}, 18},
      {colpitts, {{"L", Flt(0.0001)}, {"C1", Flt(1e-09)}, {"C2", Flt(1e-08)}}, 15},
      {crystal, {{"Lm", Flt(0.05)}, {"Cm", Flt(2e-14)}, {"Rm", Flt(20)}, {"C0", Flt(5e-12)}}, 20},
      {monostable, {{"R", Flt(100000)}, {"C", Flt(1e-05)}}, 5},
      {astable, {{"RA", Flt(1000)}, {"RB", Flt(10000)}, {"C", Flt(1e-05)}}, 18},
      {pll, {{"Kd", Flt(0.5)}, {"Ko", Flt(20000)}, {"tau1", Flt(0.01)}, {"tau2", Flt(0.001)}}, 12},
      // A refused M stops after the four checks.
      {hartley, {{"L1", Flt(4)}, {"L2", Flt(1)}, {"M", Flt(2.5)}, {"C", Flt(1)}}, 6},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
