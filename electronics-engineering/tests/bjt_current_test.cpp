// The BJT terminal currents, current mirrors and differential pair: through the
// dispatcher, the worked examples, the second templates, the limits and the order of
// the refusals, and the work of one body run; then answers through the engine's JSON
// entry; and the BJT topic of the model catalogue as a whole.

#include <string>
#include <vector>

#include "electronics_engineering/model_catalogue.hpp"
#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Capability keys shared by the dispatcher cases and the JSON requests; all four also appear in
// the BJT topic checked at the end of the file.
constexpr const char* relations = "elx_bjt_current_relations";
constexpr const char* mirror = "elx_current_mirror";
constexpr const char* wilson = "elx_wilson_current_mirror";
constexpr const char* pair = "elx_differential_pair";

// Each helper wraps plain doubles as Float inputs, so zero, negative and overflowing values reach
// the procedure's own checks unchanged.
Inputs relations_inputs(double IB, double beta) { return {{"IB", Flt(IB)}, {"beta", Flt(beta)}}; }
Inputs mirror_inputs(double VCC, double R, double VBE, double beta) {
  return {{"VCC", Flt(VCC)}, {"R", Flt(R)}, {"VBE", Flt(VBE)}, {"beta", Flt(beta)}};
}
Inputs wilson_inputs(double Iref, double beta) { return {{"Iref", Flt(Iref)}, {"beta", Flt(beta)}}; }
Inputs pair_inputs(double I_tail, double beta, double VT, double RC, double REE) {
  return {{"I_tail", Flt(I_tail)}, {"beta", Flt(beta)}, {"VT", Flt(VT)}, {"RC", Flt(RC)}, {"REE", Flt(REE)}};
}

// Refusal texts used by several cases. The pair has one message for all five inputs, so a zero
// beta and a negative REE are refused alike.
const char* const beta_positive = "beta must be a positive number";
const char* const pair_positive = "I_tail, beta, VT, RC and REE must be a positive number";

// Outputs shared by the dispatcher's cases and the answers.
const std::string relations_example = solved({{"IC", 0.002}, {"IE", 0.00202}, {"alpha", 0.990099009901}});
// Iref = (5 - 0.7) / 4300 = 1 mA and ratio = 1 / (1 + 2/50) = 0.9615, so Iout = 0.9615 mA. The
// same text is expected from the dispatcher and inside the JSON answer.
const std::string mirror_second = solved({{"Iref", 0.001}, {"Iout", 0.000961538461538}, {"ratio", 0.961538461538}});
// The Wilson ratio is 1 / (1 + 2/(beta^2 + 2 beta)): with beta = 20 it is 1 / (1 + 2/440) =
// 0.99548, and error = 1 - ratio.
const std::string wilson_second =
    solved({{"Iout", 0.000199095022624}, {"ratio", 0.995475113122}, {"error", 0.00452488687783}});
// Expected when beta squared becomes infinity: 2 / inf is 0, so Iout equals Iref and the error is
// exactly 0.
const std::string wilson_exact = solved({{"Iout", 0.001}, {"ratio", 1.0}, {"error", 0.0}});
// For I_tail = 2 mA, beta = 200 and VT = 26 mV: IC = alpha I_tail / 2 = 0.995 mA and Ad_diff = -gm
// RC = -191.35, with Ad_se half of that. CMRR = Ad_se / Acm = (1 + 50000 * 0.002 / 0.026) / 2 =
// 1923.58.
const std::string pair_second = solved({{"IC", 0.000995024875622},
                                        {"gm", 0.0382701875239},
                                        {"Ad_diff", -191.35093762},
                                        {"Ad_se", -95.6754688098},
                                        {"Acm", -0.04973831182},
                                        {"CMRR", 1923.57692308},
                                        {"CMRR_dB", 65.6821911651}});

// Relations give IC = beta IB, IE = (beta + 1) IB and alpha = beta / (beta + 1). IB is checked
// before beta, so (0, 0) names IB. The first mirror case gives Iref = 9.3 / 9300 = 1 mA and ratio
// = 1 / 1.02 = 0.98039.
TEST(BjtCurrentProcedures, CurrentsMirrorsAndRefusals) {
  expect_cases({
      {relations, relations_inputs(2e-05, 100), relations_example},
      {relations, relations_inputs(5e-05, 150), solved({{"IC", 0.0075}, {"IE", 0.00755}, {"alpha", 0.993377483444}})},
      {relations, relations_inputs(0, 0), refused("the base current IB must be a positive number")},
      {relations, relations_inputs(2e-05, 0), refused(beta_positive)},

      {mirror, mirror_inputs(10, 9300, 0.7, 100),
       solved({{"Iref", 0.001}, {"Iout", 0.000980392156863}, {"ratio", 0.980392156863}})},
      {mirror, mirror_inputs(5, 4300, 0.7, 50), mirror_second},
      {mirror, mirror_inputs(0.7, 9300, 0.7, 100), refused("VCC must exceed VBE")},
      {mirror, mirror_inputs(10, 0, 0.7, 100), refused("VCC, R and VBE must be a positive number")},
      // beta is tested before the supply against VBE.
      {mirror, mirror_inputs(0.5, 9300, 0.7, 0), refused(beta_positive)},

      {wilson, wilson_inputs(0.001, 100),
       solved({{"Iout", 0.000999803960008}, {"ratio", 0.999803960008}, {"error", 0.000196039992158}})},
      {wilson, wilson_inputs(0.0002, 20), wilson_second},
      // beta squared overflows: the error vanishes and the mirror is exact.
      {wilson, wilson_inputs(0.001, 1e200), wilson_exact},
      {wilson, wilson_inputs(-0.001, 100), refused("Iref must be a positive number")},
      {wilson, wilson_inputs(0.001, 0), refused(beta_positive)},
  });
}

TEST(BjtCurrentProcedures, DifferentialPair) {
  expect_cases({
      // beta cancels from the common-mode denominator: CMRR = (1 + REE I_tail / VT) / 2.
      {pair, pair_inputs(0.001, 100, 0.025, 10000, 100000),
       solved({{"IC", 0.00049504950495},
               {"gm", 0.019801980198},
               {"Ad_diff", -198.01980198},
               {"Ad_se", -99.0099009901},
               {"Acm", -0.0494925773507},
               {"CMRR", 2000.5},
               {"CMRR_dB", 66.0227711143}})},
      {pair, pair_inputs(0.002, 200, 0.026, 5000, 50000), pair_second},
      // beta has no message of its own.
      {pair, pair_inputs(0.001, 0, 0.025, 10000, 100000), refused(pair_positive)},
      {pair, pair_inputs(0.001, 100, 0.025, 10000, -1), refused(pair_positive)},
      // Divisions by zero past the check are failures: Acm is -0.0 when 2 REE (beta + 1)
      // overflows, and gm underflows to 0.0.
      {pair, pair_inputs(0.001, 100, 0.025, 10000, 1e308), "failed"},
      {pair, pair_inputs(1e-300, 100, 1e300, 10000, 100000), "failed"},
  });
}

// Each case gives the work units one body run must count. The refused pair case counts 3: I_tail
// and beta pass, and the check stops at VT, the third value it reaches.
TEST(BjtCurrentProcedures, WorkOfOneBodyRun) {
  expect_body_work({
      {relations, relations_inputs(2e-05, 100), 10},
      {mirror, mirror_inputs(10, 9300, 0.7, 100), 15},
      {wilson, wilson_inputs(0.001, 100), 13},
      {pair, pair_inputs(0.001, 100, 0.025, 10000, 100000), 30},
      {pair, pair_inputs(0.001, 100, -0.025, 10000, 100000), 3},  // the check stops at VT
  });
}

// Each answer line is either answered, headed by the capability's main output and followed by the
// solved outputs, or INVALID_INPUT with the capability's title. For example, 20 uA becomes IB =
// 2e-5, which reproduces the relations example.
TEST(BjtCurrentAnswers, QuestionsInTheirUnits) {
  const std::string pair_refusal = "INVALID_INPUT: BJT differential pair: differential and common-mode gain, CMRR: " +
                                   std::string(pair_positive) + ".";
  // Expected for two pair requests, one in mA and mV and one in A and V. Both give CMRR = 1923.58,
  // so the units are converted before the body runs.
  const std::string pair_answer = answered(1923.57692308, pair_second);
  // The line given where the dispatcher reports "failed": here the last two pair requests overflow
  // REE and underflow gm, as in the differential-pair test.
  const std::string failure =
      "INTERNAL_ERROR: Internal error: this is a defect in the engine, not a property of your question. Please "
      "report it with the question.";
  // Fixes RC at 10000 ohm, for the refusals and failures that differ only in I_tail, beta, VT and
  // REE.
  const auto pair_request = [](const char* I_tail, const char* beta, const char* VT, const char* REE) {
    return request(pair, {{"I_tail", I_tail}, {"beta", beta}, {"VT", VT}, {"RC", "10000 ohm"}, {"REE", REE}});
  };
  expect_answer_lines({
      {request(relations, {{"IB", "20 uA"}, {"beta", "100"}}), answered(0.002, relations_example)},
      {request(mirror, {{"VCC", "5 V"}, {"R", "4300 ohm"}, {"VBE", "0.7 V"}, {"beta", "50"}}),
       answered(0.000961538461538, mirror_second)},
      {request(wilson, {{"Iref", "0.2 mA"}, {"beta", "20"}}), answered(0.000199095022624, wilson_second)},
      {request(wilson, {{"Iref", "0.001 A"}, {"beta", "1e200"}}), answered(0.001, wilson_exact)},
      {request(relations, {{"IB", "0 uA"}, {"beta", "0"}}),
       "INVALID_INPUT: BJT terminal currents from beta: the base current IB must be a positive number."},
      {request(mirror, {{"VCC", "10 V"}, {"R", "0 ohm"}, {"VBE", "0.7 V"}, {"beta", "100"}}),
       "INVALID_INPUT: BJT current mirror with finite beta: VCC, R and VBE must be a positive number."},
      {request(mirror, {{"VCC", "0.5 V"}, {"R", "9300 ohm"}, {"VBE", "0.7 V"}, {"beta", "0"}}),
       "INVALID_INPUT: BJT current mirror with finite beta: beta must be a positive number."},
      {request(wilson, {{"Iref", "-0.001 A"}, {"beta", "100"}}),
       "INVALID_INPUT: Wilson current mirror output current: Iref must be a positive number."},
      // The pair's CMRR is a plain number: the answer's unit is empty.
      {request(pair, {{"I_tail", "2 mA"}, {"beta", "200"}, {"VT", "26 mV"}, {"RC", "5000 ohm"}, {"REE", "50000 ohm"}}),
       pair_answer},
      {request(pair, {{"I_tail", "0.002 A"}, {"beta", "200"}, {"VT", "0.026 V"}, {"RC", "5000 ohm"},
                      {"REE", "50000 ohm"}}),
       pair_answer},
      {pair_request("1 mA", "0", "25 mV", "100000 ohm"), pair_refusal},
      {pair_request("1 mA", "100", "-25 mV", "100000 ohm"), pair_refusal},
      {pair_request("1 mA", "100", "25 mV", "1e308 ohm"), failure},
      {pair_request("1e-300 A", "100", "1e300 V", "100000 ohm"), failure},
  });
  // Solves the pair request a second time to read the unit field of the parsed JSON directly.
  const json::Value answer =
      json::parse(engine::solve_json(electronics_engineering::model(),
                                     request(pair, {{"I_tail", "2 mA"}, {"beta", "200"}, {"VT", "26 mV"},
                                                    {"RC", "5000 ohm"}, {"REE", "50000 ohm"}})))
          .value();
  // CMRR is a ratio of two gains, so no unit is attached.
  EXPECT_EQ(answer.find("unit")->as_string(), "");
}

// The topic BJT of the model catalogue lists its sixteen capabilities in ascending order
// of their keys, each with its record.
TEST(BjtCatalogue, TopicListsItsCapabilities) {
  const json::Value catalogue = json::parse(electronics_engineering::model_catalogue_text()).value();
  std::vector<std::string> listed;
  // Collects the caps of every topic named BJT. With no such topic the list stays empty and the
  // comparison below fails.
  for (const json::Value& topic : catalogue.find("topics")->as_array())
    if (topic.find("name")->as_string() == "BJT")
      for (const json::Value& key : topic.find("caps")->as_array()) listed.push_back(key.as_string());
  // Sixteen keys in ascending order, the order in which the topic must list them.
  const std::vector<std::string> keys = {
      "elx_bjt_cascode",
      "elx_bjt_collector_feedback_bias",
      "elx_bjt_current_relations",
      "elx_bjt_emitter_bias",
      "elx_bjt_fixed_bias",
      "elx_bjt_small_signal_parameters",
      "elx_bjt_voltage_divider_bias",
      "elx_common_base_amplifier",
      "elx_common_collector_amplifier",
      "elx_common_emitter_amplifier",
      "elx_current_mirror",
      "elx_differential_pair",
      "elx_low_frequency_cutoff",
      "elx_miller_high_cutoff",
      "elx_transition_frequency",
      "elx_wilson_current_mirror",
  };
  // Vector equality checks count, order and spelling at once, so a missing, extra or misplaced key
  // fails here.
  EXPECT_EQ(listed, keys);
  for (const std::string& key : keys) {
    // Each key must also have a record in the catalogue's top-level caps object.
    EXPECT_NE(catalogue.find("caps")->find(key), nullptr) << key;
    // Each key also needs a registered procedure whose body is built. The && keeps a missing entry
    // from being dereferenced.
    const procedures::Entry* entry = procedures::find_entry(key);
    EXPECT_TRUE(entry != nullptr && entry->built()) << key;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
