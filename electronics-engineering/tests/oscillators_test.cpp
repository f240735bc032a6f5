// The Oscillators procedures: answers through the engine's JSON entry, with the inputs as
// the desktop sends them (the worked examples, the limits of the checks, the refusals and
// the failures); then, through the dispatcher, the bodies' own checks of values that
// input reading stops before a body runs, and the work of one run of each body.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <limits>
#include <string>

#include "support/domain_test.hpp"

namespace {

using namespace domain_test;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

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
      {wien, wien_inputs(Flt(nan)), wien_positive},
      {wien, wien_inputs(Flt(inf)), wien_positive},
      {hartley, hartley_inputs(inf), mutual},
      {hartley, hartley_inputs(nan), mutual},
      {hartley, hartley_inputs(-1e-300), mutual},
      // C1 C2 overflows: an infinite C_eq and a zero frequency, not an error.
      {colpitts, {{"L", Flt(1e300)}, {"C1", Flt(1e300)}, {"C2", Flt(1e300)}},
       "C_eq=null f0=0.0 beta=1.0 A_min=1.0"},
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
      // A refused M stops after the four checks.
      {hartley, {{"L1", Flt(4)}, {"L2", Flt(1)}, {"M", Flt(2.5)}, {"C", Flt(1)}}, 6},
  });
}

}  // namespace
