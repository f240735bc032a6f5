// The MOSFET procedures: through the dispatcher, the regions and boundaries of the square
// law, the bias point's refusals, the body effect and the small-signal stages; then
// answers through the engine's JSON entry, as one line each and byte for byte. Expected numbers are the 12-digit
// values that the result cleaning reports, so they compare exactly.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// The capability keys that the cases and requests below address.
constexpr const char* drain = "elx_mosfet_drain_current";
constexpr const char* mosfet_divider = "elx_mosfet_divider_bias";
constexpr const char* body_effect = "elx_mosfet_body_effect";

// Builds the four required drain-current inputs in the order kn, Vt, VGS, VDS; the optional lam is
// added only through with_lam.
Inputs drain_inputs(double kn, double Vt, double VGS, double VDS) {
  return {{"kn", Flt(kn)}, {"Vt", Flt(Vt)}, {"VGS", Flt(VGS)}, {"VDS", Flt(VDS)}};
}
// Takes the inputs by value and appends lam, so a shared base list can be extended per case
// without being changed.
Inputs with_lam(Inputs inputs, double lam) {
  inputs.emplace_back("lam", Flt(lam));
  return inputs;
}
Inputs mosfet_divider_inputs(double VDD, double R1, double R2, double RD, double RS, double kn, double Vt) {
  return {{"VDD", Flt(VDD)}, {"R1", Flt(R1)}, {"R2", Flt(R2)}, {"RD", Flt(RD)},
          {"RS", Flt(RS)},   {"kn", Flt(kn)}, {"Vt", Flt(Vt)}};
}
Inputs body_inputs(double Vt0, double gamma, double phi2F, double VSB) {
  return {{"Vt0", Flt(Vt0)}, {"gamma", Flt(gamma)}, {"phi2F", Flt(phi2F)}, {"VSB", Flt(VSB)}};
}

// Refusal texts reused by the dispatcher cases and, with the procedure name in front and a full
// stop after, by the answer lines.
const char* const triode_bias =
    "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply";
const char* const gate_off = "the gate voltage is below the threshold: the transistor is off";

// The outputs shared by the dispatcher's cases and the answers.
const std::string saturated_example = solved({{"region", "saturation"}, {"ID", 0.004}, {"VOV", 2.0}, {"VDS_sat", 2.0}});
// kn = 1 mA/V^2, Vt = 0.7 V and VGS = 2 V give VOV = 1.3 V; VDS = 0.5 V is below it, so ID = kn
// (1.3 * 0.5 - 0.5^2/2) = 0.001 * 0.525 = 0.000525 A whatever lam is, and VDS_sat reports VOV.
const std::string triode_second = solved({{"region", "triode"}, {"ID", 0.000525}, {"VOV", 1.3}, {"VDS_sat", 1.3}});
// VG = 15 * 500k / 1.5M = 5 V. With ID = (kn/2) VOV^2 and VG - VGS = ID RS, kn = 2 mA/V^2 and RS =
// 1 kohm give VOV^2 + VOV - 3.5 = 0, so VOV = (sqrt(15) - 1)/2 = 1.43649 V and ID = VOV^2 mA =
// 2.0635 mA; then VS = ID RS, VD = 15 - 3300 ID = 8.1904 V and VDS = VD - VS.
const std::string mosfet_divider_example = solved({{"VG", 5.0},
                                                   {"VGS", 2.9364916731},
                                                   {"VOV", 1.4364916731},
                                                   {"ID", 0.0020635083269},
                                                   {"VS", 2.0635083269},
                                                   {"VD", 8.19042252124},
                                                   {"VDS", 6.12691419435}});
// VG = 12 * 320k / 1M = 3.84 V; with RS = 0 there is no source drop, so ID = 0.0005 * 2.84^2 =
// 4.0328 mA and VD = 12 - 2200 ID = 3.12784 V, which stays above VOV = 2.84 V, so saturation
// holds.
const std::string mosfet_divider_second = solved(
    {{"VG", 3.84}, {"VGS", 3.84}, {"VOV", 2.84}, {"ID", 0.0040328}, {"VS", 0.0}, {"VD", 3.12784}, {"VDS", 3.12784}});

// In saturation with kn = 2 mA/V^2, Vt = 1 V and VGS = 3 V, VOV = 2 V and ID = (kn/2) VOV^2 =
// 0.001 * 4 = 4 mA; lam = 0.02 at VDS = 5 V scales that by 1 + 0.1 to 4.4 mA. Cutoff reports ID 0
// and VDS_sat 0 but keeps the signed VOV. Vt = 0 is refused together with kn, so the threshold
// must be strictly positive.
TEST(MosfetProcedures, DrainCurrentByRegion) {
  expect_cases({
      {drain, drain_inputs(0.002, 1, 3, 5), saturated_example},
      // lam is optional: left out it is 0.0, and it acts in saturation only.
      {drain, with_lam(drain_inputs(0.002, 1, 3, 5), 0), saturated_example},
      {drain, with_lam(drain_inputs(0.002, 1, 3, 5), 0.02),
       solved({{"region", "saturation"}, {"ID", 0.0044}, {"VOV", 2.0}, {"VDS_sat", 2.0}})},
      {drain, with_lam(drain_inputs(0.001, 0.7, 2, 0.5), 0.02), triode_second},
      {drain, with_lam(drain_inputs(0.001, 0.7, 2, 0.5), 0.127), triode_second},
      // The boundaries: VOV = 0 is cutoff, VDS = VOV saturation, VDS = 0 triode.
      {drain, drain_inputs(0.002, 1, 1, 5),
       solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", 0.0}, {"VDS_sat", 0.0}})},
      {drain, drain_inputs(0.002, 1, 0.5, 5),
       solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", -0.5}, {"VDS_sat", 0.0}})},
      {drain, drain_inputs(0.002, 1, -2, 5),
       solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", -3.0}, {"VDS_sat", 0.0}})},
      {drain, drain_inputs(0.002, 1, 3, 2), saturated_example},
      {drain, drain_inputs(0.002, 1, 3, 0),
       solved({{"region", "triode"}, {"ID", 0.0}, {"VOV", 2.0}, {"VDS_sat", 2.0}})},
      {drain, drain_inputs(0, 1, 3, 5), refused("kn and Vt must be a positive number")},
      {drain, drain_inputs(0.002, 0, 3, 5), refused("kn and Vt must be a positive number")},
      {drain, drain_inputs(0.002, 1, infinity, 5), refused("every input must be a finite number")},
      {drain, drain_inputs(0.002, 1, 3, -1), refused("VDS and lambda must be zero or positive")},
      {drain, with_lam(drain_inputs(0.002, 1, 3, 5), -0.01), refused("VDS and lambda must be zero or positive")},
      // The checks run in order: kn before the gate, the gate before VDS.
      {drain, drain_inputs(0, 1, infinity, -1), refused("kn and Vt must be a positive number")},
      {drain, drain_inputs(0.002, 1, infinity, -1), refused("every input must be a finite number")},
  });
}

// The positivity check of VDD, R1, R2, RD, kn and Vt runs before the sign check of RS: in the last
// case Vt = 0 as well, and RS = -1 then gets the positivity message.
TEST(MosfetProcedures, DividerBiasQPointAndRefusals) {
  expect_cases({
      {mosfet_divider, mosfet_divider_inputs(15, 1000000, 500000, 3300, 1000, 0.002, 1.5), mosfet_divider_example},
      // Without a source resistor the overdrive is the whole VG - Vt.
      {mosfet_divider, mosfet_divider_inputs(12, 680000, 320000, 2200, 0, 0.001, 1), mosfet_divider_second},
      // VDS comes to about 2.016 V, below VOV = 3.16 V; with twice the kn it is negative.
      {mosfet_divider, mosfet_divider_inputs(13, 680000, 320000, 2200, 0, 0.001, 1), refused(triode_bias)},
      {mosfet_divider, mosfet_divider_inputs(12, 680000, 320000, 2200, 0, 0.002, 1), refused(triode_bias)},
      {mosfet_divider, mosfet_divider_inputs(15, 1000000, 500000, 3300, 1000, 0.002, 5),
       refused(gate_off)},  // VG equal to Vt
      {mosfet_divider, mosfet_divider_inputs(15, 1000000, 500000, 3300, -1, 0.002, 1.5),
       refused("RS must be zero or positive")},
      {mosfet_divider, mosfet_divider_inputs(15, 1000000, 500000, 3300, -1, 0.002, 0),
       refused("VDD, R1, R2, RD, kn and Vt must be a positive number")},
  });
}

// Vt = Vt0 + gamma (sqrt(phi2F + VSB) - sqrt(phi2F)) fits both worked cases: 0.4 (sqrt(3.7) -
// sqrt(0.7)) = 0.43475 V and 0.5 (sqrt(1.8) - sqrt(0.8)) = 0.22361 V. A zero VSB or a zero gamma
// leaves Vt at Vt0 with dVt 0, so only Vt0 and phi2F must be strictly positive.
TEST(MosfetProcedures, BodyEffectThreshold) {
  const char* const positive = "Vt0 and 2 phi_F must be a positive number";
  const char* const nonnegative = "gamma and VSB must be zero or positive";
  expect_cases({
      {body_effect, body_inputs(0.7, 0.4, 0.7, 3), solved({{"Vt", 1.13475135185}, {"dVt", 0.434751351853}})},
      {body_effect, body_inputs(0.5, 0.5, 0.8, 1), solved({{"Vt", 0.72360679775}, {"dVt", 0.22360679775}})},
      {body_effect, body_inputs(0.7, 0.4, 0.7, 0), solved({{"Vt", 0.7}, {"dVt", 0.0}})},
      {body_effect, body_inputs(0.7, 0, 0.7, 3), solved({{"Vt", 0.7}, {"dVt", 0.0}})},
      {body_effect, body_inputs(0, 0.4, 0.7, 3), refused(positive)},
      {body_effect, body_inputs(0.7, 0.4, 0, 3), refused(positive)},
      {body_effect, body_inputs(0.7, -0.1, 0.7, 3), refused(nonnegative)},
      {body_effect, body_inputs(0.7, 0.4, 0.7, -1), refused(nonnegative)},
  });
}

constexpr const char* gm_ro = "elx_mosfet_gm_ro";
constexpr const char* follower = "elx_source_follower";
constexpr const char* common_source = "elx_common_source_amplifier";

// Unlike the drain-current inputs, lam is required here: it sets r_o = 1/(lam ID).
Inputs gm_ro_inputs(double kn, double ID, double lam, double Vt) {
  return {{"kn", Flt(kn)}, {"ID", Flt(ID)}, {"lam", Flt(lam)}, {"Vt", Flt(Vt)}};
}
Inputs follower_inputs(double gm, double ro, double RS, double RL, double RG, double Rsig) {
  return {{"gm", Flt(gm)}, {"ro", Flt(ro)}, {"RS", Flt(RS)}, {"RL", Flt(RL)}, {"RG", Flt(RG)}, {"Rsig", Flt(Rsig)}};
}
// The common-source inputs add RD and the unbypassed RS, which alone among them may be zero.
Inputs common_source_inputs(double gm, double ro, double RD, double RL, double RS, double RG, double Rsig) {
  return {{"gm", Flt(gm)}, {"ro", Flt(ro)}, {"RD", Flt(RD)},    {"RL", Flt(RL)},
          {"RS", Flt(RS)}, {"RG", Flt(RG)}, {"Rsig", Flt(Rsig)}};
}

const char* const gm_ro_positive = "kn, ID, lambda and Vt must be a positive number";
const char* const follower_positive = "gm, ro, RS, RL, RG and Rsig must be a positive number";
const char* const common_source_positive = "gm, ro, RD, RL, RG and Rsig must be a positive number";
const char* const source_resistance = "the unbypassed source resistance RS must be zero or positive";

// Before the rounding r_o is 99999.99999999999 and A0 199.99999999999997.
const std::string gm_ro_example = solved({{"VOV", 1.0}, {"VGS", 1.7}, {"gm", 0.002}, {"r_o", 100000.0}, {"A0", 200.0}});
// ro || RS || RL = 50k || 2k || 2k = 980.39 ohm, so gm R = 1.96078 and Av = gm R / (1 + gm R) =
// 0.66225; Rout = (1/gm) || ro || RS = 500 || 50k || 2k = 396.83 ohm; Gv = Av RG / (RG + Rsig) =
// Av * 1M / 1.01M.
const std::string follower_example =
    solved({{"Av", 0.662251655629}, {"Rin", 1000000.0}, {"Rout", 396.825396825}, {"Gv", 0.655694708544}});
// The same relations with gm = 5 mS: 20k || 1k || 10k = 869.57 ohm gives gm R = 4.3478 and Av =
// 0.81301, Rout = 200 || 20k || 1k = 165.29 ohm, and Rin is RG, 470 kohm.
const std::string follower_second =
    solved({{"Av", 0.813008130081}, {"Rin", 470000.0}, {"Rout", 165.289256198}, {"Gv", 0.81128199817}});
// With RS = 0, 100k || 10k || 10k = 4761.9 ohm gives Av = -0.002 * 4761.9 = -9.5238, 10k || 100k =
// 9090.9 ohm is Rout, and Gv scales Av by RG / (RG + Rsig) = 1M / 1.01M.
const std::string common_source_example =
    solved({{"Av", -9.52380952381}, {"Rin", 1000000.0}, {"Rout", 9090.90909091}, {"Gv", -9.42951438001}});
const std::string common_source_second =
    solved({{"Av", -5.01728634682}, {"Rin", 2200000.0}, {"Rout", 4557.66752577}, {"Gv", -4.90579109467}});

// For gm_ro, VOV = sqrt(2 ID / kn) = sqrt(1) = 1 V, gm = 2 ID / VOV = 2 mS, r_o = 1/(lam ID) =
// 1/1e-5 and A0 = gm r_o. With kn = 5 mA/V^2 and ID = 0.4 mA, VOV = 0.4 V and gm is again 2 mS.
// Each stage refuses a zero among its positive inputs, as the RL and Rsig cases show.
TEST(MosfetProcedures, SmallSignalStages) {
  expect_cases({
      {gm_ro, gm_ro_inputs(0.002, 0.001, 0.01, 0.7), gm_ro_example},
      {gm_ro, gm_ro_inputs(0.005, 0.0004, 0.05, 0.5),
       solved({{"VOV", 0.4}, {"VGS", 0.9}, {"gm", 0.002}, {"r_o", 50000.0}, {"A0", 100.0}})},
      // lambda 0 would make ro infinite; a threshold of zero or below is refused too.
      {gm_ro, gm_ro_inputs(0.002, 0.001, 0, 0.7), refused(gm_ro_positive)},
      {gm_ro, gm_ro_inputs(0.002, 0.001, 0.01, 0), refused(gm_ro_positive)},
      {gm_ro, gm_ro_inputs(0.002, 0.001, 0.01, -0.7), refused(gm_ro_positive)},
      // A product lambda ID that underflows divides by zero: a failure, not a refusal.
      {gm_ro, gm_ro_inputs(0.002, 1e-200, 1e-200, 0.7), "failed"},
      {follower, follower_inputs(0.002, 50000, 2000, 2000, 1000000, 10000), follower_example},
      {follower, follower_inputs(0.005, 20000, 1000, 10000, 470000, 1000), follower_second},
      {follower, follower_inputs(0.002, 50000, 2000, 0, 1000000, 10000), refused(follower_positive)},
      {follower, follower_inputs(0.002, 50000, 2000, 2000, 1000000, 0), refused(follower_positive)},
      // Bypassed, the gain is -gm (ro || RD || RL) and Rout is RD || ro.
      {common_source, common_source_inputs(0.002, 100000, 10000, 10000, 0, 1000000, 10000), common_source_example},
      {common_source, common_source_inputs(0.004, 50000, 4700, 22000, 500, 2200000, 50000), common_source_second},
      {common_source, common_source_inputs(0.002, 100000, 10000, 10000, -1, 1000000, 10000),
       refused(source_resistance)},
      // RS is not in the positivity check, which runs first.
      {common_source, common_source_inputs(0.002, 100000, 10000, 0, -1, 1000000, 10000),
       refused(common_source_positive)},
  });
}

// ---------------------------------------------------------------------------------
// Answers through the engine's JSON entry

// Request inputs as the desktop sends them, each a text.
using Texts = std::vector<std::pair<const char*, const char*>>;

// The request of the key with these inputs, the one named (if any) given another text.
std::string request_with(std::string_view key, const Texts& inputs, std::string_view name = "", const char* text = "") {
  // Builds the request from the given texts in their order, swapping in the override text only for
  // the input whose name equals name; the default empty name matches no input, so every text
  // passes unchanged.
  json::Object given;
  for (const auto& [input, value] : inputs) given.append(input, json::Value(input == name ? text : value));
  // Writes the compact request that the JSON entry reads: a key and an inputs object, with no
  // target member.
  return json::write(json::Value(json::Object{{"key", json::Value(key)}, {"inputs", json::Value(std::move(given))}}));
}

// Texts without units, which the answers treat as SI values, as their equal results with the
// unit-bearing requests show.
const Texts drain_example = {{"kn", "0.002"}, {"Vt", "1"}, {"VGS", "3"}, {"VDS", "5"}};
const Texts divider_example_texts = {{"VDD", "15"},  {"R1", "1000000"}, {"R2", "500000"}, {"RD", "3300"},
                                     {"RS", "1000"}, {"kn", "0.002"},   {"Vt", "1.5"}};
// The second divider point as texts with units; 1 mA/V^2 gives the same answer as kn = 0.001 in
// the dispatcher case.
const Texts divider_second_texts = {{"VDD", "12 V"}, {"R1", "680000 ohm"}, {"R2", "320000 ohm"}, {"RD", "2200 ohm"},
                                    {"RS", "0 ohm"}, {"kn", "1 mA/V^2"},   {"Vt", "1 V"}};
const Texts body_example = {{"Vt0", "0.7 V"}, {"gamma", "0.4"}, {"phi2F", "0.7 V"}, {"VSB", "3 V"}};
const Texts gm_ro_example_texts = {{"kn", "0.002"}, {"ID", "0.001"}, {"lam", "0.01"}, {"Vt", "0.7"}};
// gm given as 2 mS gives the same answer as the numeric follower case with gm = 0.002.
const Texts follower_example_texts = {{"gm", "2 mS"}, {"ro", "50000"},   {"RS", "2000"},
                                      {"RL", "2000"}, {"RG", "1000000"}, {"Rsig", "10000"}};
const Texts common_source_example_texts = {{"gm", "0.002"}, {"ro", "100000"},  {"RD", "10000"},  {"RL", "10000"},
                                           {"RS", "0"},     {"RG", "1000000"}, {"Rsig", "10000"}};

// Each expected line is an INVALID_INPUT line with the procedure's display name, then the message
// and a full stop; a NEEDS_INPUT line that names the missing input and shows an example call; or
// the answered value with the outputs. A negative VGS stays a cutoff answer, since no sign check
// covers VGS.
TEST(MosfetAnswers, ValuesAndMessages) {
  // Prefixes holding each procedure's display name as its refusal lines carry it.
  const std::string drain_name = "INVALID_INPUT: MOSFET drain current (cutoff, triode, saturation): ";
  const std::string divider_name = "INVALID_INPUT: MOSFET voltage-divider bias with source resistor: Q-point: ";
  const std::string body_name = "INVALID_INPUT: MOSFET threshold voltage with body effect: ";
  const std::string common_source_name = "INVALID_INPUT: Common-source amplifier with source degeneration and ro: ";
  expect_answer_lines({
      {request(drain, {{"kn", "2 mA/V^2"}, {"Vt", "1 V"}, {"VGS", "3 V"}, {"VDS", "5 V"}}),
       answered(0.004, saturated_example)},
      {request_with(drain, drain_example, "VGS", "1"),
       answered(0.0, solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", 0.0}, {"VDS_sat", 0.0}}))},
      {request_with(drain, drain_example, "VGS", "0.5"),
       answered(0.0, solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", -0.5}, {"VDS_sat", 0.0}}))},
      {request_with(drain, drain_example, "VDS", "2"), answered(0.004, saturated_example)},
      {request_with(drain, drain_example, "VDS", "0"),
       answered(0.0, solved({{"region", "triode"}, {"ID", 0.0}, {"VOV", 2.0}, {"VDS_sat", 2.0}}))},
      {request(drain, {{"kn", "1 mA/V^2"}, {"Vt", "0.7 V"}, {"VGS", "2 V"}, {"VDS", "0.5 V"}, {"lam", "0.127 1/V"}}),
       answered(0.000525, triode_second)},
      {request_with(drain, drain_example, "VDS", "-1"), drain_name + "VDS and lambda must be zero or positive."},
      {request_with(drain, drain_example, "VGS", "-2"),
       answered(0.0, solved({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", -3.0}, {"VDS_sat", 0.0}}))},
      {request(drain, {{"Vt", "1 V"}, {"VGS", "3 V"}, {"VDS", "5 V"}}),
       "NEEDS_INPUT: elx_mosfet_drain_current needs kn (process transconductance times aspect ratio, mu Cox W/L). "
       "Example: solve('elx_mosfet_drain_current', kn='0.002 A/V^2', Vt='1 V', VGS='3 V', VDS='5 V')."},
      {request_with(mosfet_divider, divider_second_texts), answered(0.0040328, mosfet_divider_second)},
      {request_with(mosfet_divider, divider_second_texts, "kn", "2 mA/V^2"), divider_name + triode_bias + "."},
      {request_with(mosfet_divider, divider_example_texts, "Vt", "5 V"), divider_name + gate_off + "."},
      {request_with(mosfet_divider, divider_example_texts, "RS", "-1"), divider_name + "RS must be zero or positive."},
      {request_with(body_effect, body_example),
       answered(1.13475135185, solved({{"Vt", 1.13475135185}, {"dVt", 0.434751351853}}))},
      {request(body_effect, {{"Vt0", "0.5 V"}, {"gamma", "0.5"}, {"phi2F", "0.8 V"}, {"VSB", "1 V"}}),
       answered(0.72360679775, solved({{"Vt", 0.72360679775}, {"dVt", 0.22360679775}}))},
      {request_with(body_effect, body_example, "VSB", "0 V"), answered(0.7, solved({{"Vt", 0.7}, {"dVt", 0.0}}))},
      {request_with(body_effect, body_example, "phi2F", "0 V"),
       body_name + "Vt0 and 2 phi_F must be a positive number."},
      {request_with(body_effect, body_example, "gamma", "-0.1"), body_name + "gamma and VSB must be zero or positive."},
      {request_with(gm_ro, gm_ro_example_texts), answered(0.002, gm_ro_example)},
      {request(gm_ro, {{"kn", "5 mA/V^2"}, {"ID", "0.4 mA"}, {"lam", "0.05 1/V"}, {"Vt", "0.5 V"}}),
       answered(0.002, solved({{"VOV", 0.4}, {"VGS", 0.9}, {"gm", 0.002}, {"r_o", 50000.0}, {"A0", 100.0}}))},
      {request_with(gm_ro, gm_ro_example_texts, "Vt", "0 V"),
       std::string("INVALID_INPUT: MOSFET small-signal gm, ro and intrinsic gain: ") + gm_ro_positive + "."},
      {request_with(follower, follower_example_texts), answered(0.662251655629, follower_example)},
      {request(follower, {{"gm", "5 mS"},
                          {"ro", "20000 ohm"},
                          {"RS", "1000 ohm"},
                          {"RL", "10000 ohm"},
                          {"RG", "470000 ohm"},
                          {"Rsig", "1000 ohm"}}),
       answered(0.813008130081, follower_second)},
      {request_with(follower, follower_example_texts, "RL", "0"),
       std::string("INVALID_INPUT: Source follower (common drain): ") + follower_positive + "."},
      {request_with(common_source, common_source_example_texts), answered(-9.52380952381, common_source_example)},
      {request(common_source, {{"gm", "4 mS"},
                               {"ro", "50000 ohm"},
                               {"RD", "4700 ohm"},
                               {"RL", "22000 ohm"},
                               {"RS", "500 ohm"},
                               {"RG", "2200000 ohm"},
                               {"Rsig", "50000 ohm"}}),
       answered(-5.01728634682, common_source_second)},
      {request_with(common_source, common_source_example_texts, "RS", "-1"),
       common_source_name + source_resistance + "."},
      // "ms" is milliseconds, not millisiemens.
      {request_with(common_source, common_source_example_texts, "gm", "2 ms"),
       "INVALID_INPUT: gm is a conductance: its unit must be like S, not 'ms'."},
  });
}

// The region is a JSON string among the numbers, and an answer without lam is the answer
// with lam 0: the same outputs, the same residual of 0.
TEST(MosfetAnswers, DrainCurrentAnswerByteForByte) {
  // The JSON entry echoes the inputs, converted to SI, under si. It lists each output with its
  // unit, the text region with an empty one, and with target null it solves for ID and reports it
  // as the value.
  expect_answers({
      {R"({"key":"elx_mosfet_drain_current","inputs":{"kn":"2 mA/V^2","Vt":"1 V","VGS":"3 V","VDS":"5 V"},)"
       R"("target":null})",
       R"({"outcome":"SOLVED","message":"","value":0.004,"unit":"A","solved_for":"ID",)"
       R"("si":[["kn",0.002],["Vt",1.0],["VGS",3.0],["VDS",5.0]],)"
       R"("values":[["region","saturation",""],["ID",0.004,"A"],["VOV",2.0,"V"],["VDS_sat",2.0,"V"]],)"
       R"("target":"ID","phrase":"drain current",)"
       R"("assumptions":["kn, Vt > 0; VDS >= 0","long-channel square law"],)"
       R"x("name":"MOSFET drain current (cutoff, triode, saturation)",)x"
       R"x("equation":"cutoff VOV <= 0; triode VDS < VOV: ID = kn (VOV VDS - VDS^2/2); saturation: ID = )x"
       R"x((kn/2) VOV^2 (1 + lambda VDS)"})x"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
