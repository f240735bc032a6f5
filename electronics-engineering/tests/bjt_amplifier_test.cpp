// The single-transistor BJT stages (common emitter, common collector, common base):
// through the dispatcher, the worked examples, the second templates and the order of the
// refusals, and the work of one body run; then answers through the engine's JSON entry
// with the questions' own units.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

constexpr const char* common_emitter = "elx_common_emitter_amplifier";
constexpr const char* common_collector = "elx_common_collector_amplifier";
constexpr const char* common_base = "elx_common_base_amplifier";

// Builds the common-emitter inputs in parameter order. RE1 is the one resistor the cases below
// accept at zero, which counts as a fully bypassed emitter, and reject when negative.
Inputs common_emitter_inputs(double IC, double beta, double VT, double RC, double RL, double RE1, double RB,
                             double Rsig) {
  return {{"IC", Flt(IC)}, {"beta", Flt(beta)}, {"VT", Flt(VT)}, {"RC", Flt(RC)},
          {"RL", Flt(RL)}, {"RE1", Flt(RE1)},   {"RB", Flt(RB)}, {"Rsig", Flt(Rsig)}};
}
// The common-collector stage takes RE and RB and has no RC or RE1. The cases below refuse RB at
// zero, so every resistor here must be positive.
Inputs common_collector_inputs(double IC, double beta, double VT, double RE, double RL, double RB, double Rsig) {
  return {{"IC", Flt(IC)}, {"beta", Flt(beta)}, {"VT", Flt(VT)},    {"RE", Flt(RE)},
          {"RL", Flt(RL)}, {"RB", Flt(RB)},     {"Rsig", Flt(Rsig)}};
}
// The common-base stage has no RB. The signal reaches the emitter through Rsig, so RE sits across
// the input and appears in Rin rather than in the gain.
Inputs common_base_inputs(double IC, double beta, double VT, double RC, double RL, double RE, double Rsig) {
  return {{"IC", Flt(IC)}, {"beta", Flt(beta)}, {"VT", Flt(VT)},    {"RC", Flt(RC)},
          {"RL", Flt(RL)}, {"RE", Flt(RE)},     {"Rsig", Flt(Rsig)}};
}

// One refusal text serves all three stages. Each stage checks IC, beta and VT only after its own
// resistors pass.
const char* const bias = "IC, beta and VT must be a positive number";

// The outputs shared by the dispatcher's cases and the answers.
const std::string common_emitter_example = solved({{"gm", 0.04},
                                                   {"r_pi", 2500.0},
                                                   {"Av", -133.333333333},
                                                   {"Rin", 2222.22222222},
                                                   {"Rout", 5000.0},
                                                   {"Gv", -91.9540229885}});
// Traced from the second template (IC 1 mA, beta 200, VT 26 mV): gm = 0.0384615 and r_pi = 5200.
// RE||RL = 1402.985, and (beta+1) times that is about 282000. Av = 282000/287200 = 0.98189, and
// Rin = 47000||287200 = 40390.2.
const std::string common_collector_second =
    solved({{"Av", 0.981894150418}, {"Rin", 40390.1855177}, {"Rout", 47.8619700261}, {"Gv", 0.873732645985}});
// Traced from the second template (IC 0.5 mA, VT 26 mV): gm = 0.0192308, so Av = gm·(RC||RL) =
// 0.0192308·6666.67 = 128.205. r_pi = 6240 and r_pi/121 = 51.570, so Rin = 4700||51.570 = 51.0105.
const std::string common_base_second =
    solved({{"Av", 128.205128205}, {"Rin", 51.0105402303}, {"Rout", 10000.0}, {"Gv", 43.3069959227}});

// Each case names a procedure key, its inputs and the expected outcome: the solved outputs, a
// refusal text or "failed". In the unbypassed case, Av = -beta·(RC||RL)/(r_pi + (beta+1)RE1) =
// -333333/103500 = -3.2206, and Rin = 20000||103500 = 16761.1.
TEST(BjtAmplifierProcedures, GainsResistancesAndRefusals) {
  // Worked common-emitter example: gm = IC/VT = 0.001/0.025 = 0.04 and r_pi = beta/gm = 2500. Av =
  // -gm·(5000||10000) = -133.33 and Rin = RB||r_pi = 2222.22. Gv = Av·Rin/(Rin+Rsig) =
  // -133.33·2222.22/3222.22 = -91.954.
  expect_cases({
      {common_emitter, common_emitter_inputs(0.001, 100, 0.025, 5000, 10000, 0, 20000, 1000), common_emitter_example},
      {common_emitter, common_emitter_inputs(0.002, 150, 0.025, 3300, 4700, 220, 30000, 600),
       solved({{"gm", 0.08},
               {"r_pi", 1875.0},
               {"Av", -8.28643681436},
               {"Rin", 16174.0533067},
               {"Rout", 3300.0},
               {"Gv", -7.99003486561}})},
      // An unbypassed RE1 trades gain for input resistance.
      {common_emitter, common_emitter_inputs(0.001, 100, 0.025, 5000, 10000, 1000, 20000, 1000),
       solved({{"gm", 0.04},
               {"r_pi", 2500.0},
               {"Av", -3.22061191626},
               {"Rin", 16761.1336032},
               {"Rout", 5000.0},
               {"Gv", -3.03928272928}})},
      // The stage's resistors first, then RE1, then the bias through hybrid_pi.
      {common_emitter, common_emitter_inputs(0, 100, 0.025, 0, 10000, -1, 20000, 1000),
       refused("RC, RL, RB and Rsig must be a positive number")},
      {common_emitter, common_emitter_inputs(0, 100, 0.025, 5000, 10000, -1, 20000, 1000),
       refused("the unbypassed emitter resistance RE1 must be zero or positive")},
      {common_emitter, common_emitter_inputs(0, 100, 0.025, 5000, 10000, 0, 20000, 1000), refused(bias)},

      {common_collector, common_collector_inputs(0.005, 100, 0.025, 1000, 1000, 100000, 10000),
       solved({{"Av", 0.990196078431}, {"Rin", 33774.8344371}, {"Rout", 86.7242087957}, {"Gv", 0.763993948563}})},
      {common_collector, common_collector_inputs(0.001, 200, 0.026, 4700, 2000, 47000, 5000), common_collector_second},
      {common_collector, common_collector_inputs(0.005, 100, 0.025, 1000, 1000, 0, 10000),
       refused("RE, RL, RB and Rsig must be a positive number")},
      {common_collector, common_collector_inputs(0.005, 0, 0.025, 1000, 1000, 100000, 10000), refused(bias)},

      {common_base, common_base_inputs(0.001, 100, 0.025, 5000, 5000, 10000, 50),
       solved({{"Av", 100.0}, {"Rin", 24.6913580247}, {"Rout", 5000.0}, {"Gv", 33.0578512397}})},
      {common_base, common_base_inputs(0.0005, 120, 0.026, 10000, 20000, 4700, 100), common_base_second},
      {common_base, common_base_inputs(0.001, 100, 0.025, 5000, 5000, 10000, -50),
       refused("RC, RL, RE and Rsig must be a positive number")},
      {common_base, common_base_inputs(0.001, 100, 0, 5000, 5000, 10000, 50), refused(bias)},
      // gm underflows to 0.0 and r_pi divides by it: a failure, not a refusal.
      {common_base, common_base_inputs(1e-300, 100, 1e300, 5000, 5000, 10000, 50), "failed"},
  });
}

// The refused common-emitter run has valid resistors and RE1, so it stops at the bias check with
// IC = 0. It records 6 against the 34 of the same stage's solved run.
TEST(BjtAmplifierProcedures, WorkOfOneBodyRun) {
  expect_body_work({
      {common_emitter, common_emitter_inputs(0.001, 100, 0.025, 5000, 10000, 0, 20000, 1000), 34},
      {common_collector, common_collector_inputs(0.005, 100, 0.025, 1000, 1000, 100000, 10000), 45},
      {common_base, common_base_inputs(0.001, 100, 0.025, 5000, 5000, 10000, 50), 30},
      {common_emitter, common_emitter_inputs(0, 100, 0.025, 5000, 10000, 0, 20000, 1000), 6},
  });
}

// A refusal answer reads "INVALID_INPUT: ", then the procedure's full name, ": ", the refusal text
// and a closing period. The order of refusals matches the dispatcher cases.
TEST(BjtAmplifierAnswers, QuestionsInTheirUnits) {
  const std::string invalid = "INVALID_INPUT: ";
  // Quantities arrive as strings with units and are converted before the body runs. The headline
  // value passed to answered is Av for each of the three stages.
  expect_answer_lines({
      {request(common_emitter, {{"IC", "1 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"RC", "5000 ohm"},
                                {"RL", "10000 ohm"}, {"RE1", "0 ohm"}, {"RB", "20000 ohm"}, {"Rsig", "1000 ohm"}}),
       answered(-133.333333333, common_emitter_example)},
      {request(common_collector, {{"IC", "1 mA"}, {"beta", "200"}, {"VT", "26 mV"}, {"RE", "4700 ohm"},
                                  {"RL", "2000 ohm"}, {"RB", "47000 ohm"}, {"Rsig", "5000 ohm"}}),
       answered(0.981894150418, common_collector_second)},
      // Milliamperes and millivolts convert with a last bit of their own; the 12 digits
      // do not see it.
      {request(common_base, {{"IC", "0.5 mA"}, {"beta", "120"}, {"VT", "26 mV"}, {"RC", "10000 ohm"},
                             {"RL", "20000 ohm"}, {"RE", "4700 ohm"}, {"Rsig", "100 ohm"}}),
       answered(128.205128205, common_base_second)},
      {request(common_emitter, {{"IC", "0 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"RC", "0 ohm"}, {"RL", "10000 ohm"},
                                {"RE1", "-1 ohm"}, {"RB", "20000 ohm"}, {"Rsig", "1000 ohm"}}),
       invalid + "Common-emitter amplifier: gain, input and output resistance: RC, RL, RB and Rsig must be a "
                 "positive number."},
      {request(common_emitter, {{"IC", "0 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"RC", "5000 ohm"},
                                {"RL", "10000 ohm"}, {"RE1", "-1 ohm"}, {"RB", "20000 ohm"}, {"Rsig", "1000 ohm"}}),
       invalid + "Common-emitter amplifier: gain, input and output resistance: the unbypassed emitter resistance "
                 "RE1 must be zero or positive."},
      {request(common_base, {{"IC", "1 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"RC", "5000 ohm"}, {"RL", "5000 ohm"},
                             {"RE", "10000 ohm"}, {"Rsig", "-50 ohm"}}),
       invalid + "Common-base amplifier: RC, RL, RE and Rsig must be a positive number."},
      {request(common_collector, {{"IC", "5 mA"}, {"beta", "0"}, {"VT", "25 mV"}, {"RE", "1000 ohm"},
                                  {"RL", "1000 ohm"}, {"RB", "100000 ohm"}, {"Rsig", "10000 ohm"}}),
       invalid + "Common-collector (emitter-follower) amplifier: IC, beta and VT must be a positive number."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
