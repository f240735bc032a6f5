// The BJT small-signal capabilities: hybrid-pi parameters, the cascode and the frequency
// response estimates (transition frequency, Miller and open-circuit high cutoff,
// short-circuit low cutoff). Through the dispatcher: the worked examples, the second
// questions, the dependencies that the formulas' forms show and the refusals, and the
// work of one body run; then answers through the engine's JSON entry.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Keys of the five small-signal capabilities, shared by the dispatcher cases and the JSON
// requests.
constexpr const char* cascode = "elx_bjt_cascode";
constexpr const char* small_signal = "elx_bjt_small_signal_parameters";
constexpr const char* transition = "elx_transition_frequency";
constexpr const char* miller = "elx_miller_high_cutoff";
constexpr const char* low_cutoff = "elx_low_frequency_cutoff";

// float_inputs pairs each name with the value at the same position, so each helper's arguments
// follow its name list.
Inputs cascode_inputs(double IC, double beta, double VT, double VA, double RL) {
  return float_inputs({"IC", "beta", "VT", "VA", "RL"}, {IC, beta, VT, VA, RL});
}
Inputs small_signal_inputs(double IC, double beta, double VT, double VA) {
  return float_inputs({"IC", "beta", "VT", "VA"}, {IC, beta, VT, VA});
}
Inputs transition_inputs(double gm, double beta, double Cpi, double Cmu) {
  return float_inputs({"gm", "beta", "Cpi", "Cmu"}, {gm, beta, Cpi, Cmu});
}
Inputs miller_inputs(double gm, double r_pi, double Cpi, double Cmu, double RLp, double Rsigp) {
  return float_inputs({"gm", "r_pi", "Cpi", "Cmu", "RLp", "Rsigp"}, {gm, r_pi, Cpi, Cmu, RLp, Rsigp});
}
// The low cutoff takes ten values positionally, in the order Rsig, RB, r_pi, beta, RE, RC, RL, C1,
// C2, CE. A short or reordered list shifts every later input.
Inputs low_cutoff_inputs(std::initializer_list<double> values) {
  return float_inputs({"Rsig", "RB", "r_pi", "beta", "RE", "RC", "RL", "C1", "C2", "CE"}, values);
}

// The outputs that do not depend on RL.
std::string cascode_outputs(double Av) {
  // For IC = 1 mA, beta = 100, VT = 25 mV and VA = 100 V: gm = 0.04 and r_o = VA / IC = 100 kohm.
  // With r_pi || r_o = 2439 ohm, Rout = r_o (1 + gm (r_pi || r_o)) + r_pi || r_o = 9.8585 Mohm.
  // Only Av changes with RL.
  return solved({{"gm", 0.04}, {"r_o", 100000.0}, {"Rout", 9858536.58537}, {"Gm", 0.0395942602672}, {"Av", Av}});
}

// The second questions' outputs (the low cutoff's worked example), shared by the
// dispatcher's cases and the answers.
const std::string cascode_second = solved({{"gm", 0.00384615384615},
                                           {"r_o", 500000.0},
                                           {"Rout", 91126811.5942},
                                           {"Gm", 0.00382505054089},
                                           {"Av", -34468.0757242}});
// gm = 2.5 mA / 26 mV = 0.09615, r_pi = 150 / gm = 1560 ohm and r_e = (150/151) / gm = 10.33 ohm.
// r_o = 75 V / 2.5 mA = 30 kohm, and A0 = gm r_o = VA / VT = 2884.6.
const std::string small_signal_second = solved({{"gm", 0.0961538461538},
                                                {"r_pi", 1560.0},
                                                {"r_e", 10.3311258278},
                                                {"r_o", 30000.0},
                                                {"A0", 2884.61538462}});
const std::string transition_second = solved({{"r_pi", 1500.0}, {"f_beta", 5052537.87593}, {"f_T", 757880681.39}});
// A_mid = -gm RLp = -100, C_M = Cmu (1 - A_mid) = 101 pF and R_pi_eq = 1500 || 500 = 375 ohm. So
// f_H_miller = 1 / (2 pi * 375 * 121 pF). tau_oc = R_pi_eq Cpi + Cmu (R_pi_eq + RLp + gm R_pi_eq
// RLp) = 7.5 ns + 38.875 ns.
const std::string miller_second = solved({{"A_mid", -100.0},
                                          {"C_M", 1.01e-10},
                                          {"R_pi_eq", 375.0},
                                          {"f_H_miller", 3507546.95519},
                                          {"tau_oc", 4.6375e-08},
                                          {"f_H_octc", 3431912.5195}});
// R_C1 = Rsig + RB || r_pi = 1000 + 2222 = 3222 ohm and R_C2 = RC + RL = 15 kohm. R_CE = RE ||
// ((r_pi + Rsig || RB) / (beta + 1)) = 1000 || 34.18 = 33.05 ohm. Each f = 1 / (2 pi R C), and f_L
// is their sum: 4.94 + 48.15 + 1.06 = 54.15 Hz.
const std::string low_cutoff_example = solved({{"R_C1", 3222.22222222},
                                               {"R_CE", 33.0521996809},
                                               {"R_C2", 15000.0},
                                               {"f_C1", 4.93929133733},
                                               {"f_CE", 48.1526024375},
                                               {"f_C2", 1.06103295395},
                                               {"f_L", 54.1529267288}});

// Refusal texts local to this test. Each capability names all its inputs in one message, whichever
// input fails.
TEST(BjtSmallSignalProcedures, CascodeAndHybridPiParameters) {
  const char* const cascode_positive = "IC, beta, VT, VA and RL must be a positive number";
  const char* const small_signal_positive = "IC, beta, VT and VA must be a positive number";
  // In the RL = 1e6 case, Rout || RL = 907904 ohm, so Av = -Gm (Rout || RL) = -35947.9.
  expect_cases({
      {cascode, cascode_inputs(0.001, 100, 0.025, 100, 1e6), cascode_outputs(-35947.8885894)},
      {cascode, cascode_inputs(0.0001, 200, 0.026, 50, 1e7), cascode_second},
      // An open load leaves -Gm Rout; a short one almost -Gm RL.
      {cascode, cascode_inputs(0.001, 100, 0.025, 100, 1e300), cascode_outputs(-390341.463415)},
      {cascode, cascode_inputs(0.001, 100, 0.025, 100, 1), cascode_outputs(-0.039594256251)},
      {cascode, cascode_inputs(0.001, 100, 0.025, 0, 1e6), refused(cascode_positive)},
      {cascode, cascode_inputs(0.001, 100, 0.025, 100, -1), refused(cascode_positive)},

      // r_e carries beta / (beta + 1): 24.75 ohm, not 1/gm = 25 ohm.
      {small_signal, small_signal_inputs(0.001, 100, 0.025, 100),
       solved({{"gm", 0.04}, {"r_pi", 2500.0}, {"r_e", 24.7524752475}, {"r_o", 100000.0}, {"A0", 4000.0}})},
      {small_signal, small_signal_inputs(0.0025, 150, 0.026, 75), small_signal_second},
      // Any positive beta is accepted; A0 depends on VA and VT alone.
      {small_signal, small_signal_inputs(0.001, 0.5, 0.025, 100),
       solved({{"gm", 0.04}, {"r_pi", 12.5}, {"r_e", 8.33333333333}, {"r_o", 100000.0}, {"A0", 4000.0}})},
      {small_signal, small_signal_inputs(0, 0, 0.025, 100), refused(small_signal_positive)},
      {small_signal, small_signal_inputs(0.001, 100, 0.025, -100), refused(small_signal_positive)},
  });
}

// The beta cases hold gm and the capacitances fixed. r_pi = beta / gm doubles with beta and f_beta
// = 1 / (2 pi r_pi (Cpi + Cmu)) halves, while f_T = beta f_beta stays 530.5 MHz.
TEST(BjtSmallSignalProcedures, FrequencyResponse) {
  // In the first Miller case, A_mid = -0.04 * 2500 = -100, C_M = 2 pF * 101 = 202 pF and R_pi_eq =
  // 2500 || 1000 = 714.3 ohm. tau_oc = 7.14 ns + 2 pF * 74643 ohm = 156.4 ns.
  expect_cases({
      {transition, transition_inputs(0.04, 100, 1e-11, 2e-12),
       solved({{"r_pi", 2500.0}, {"f_beta", 5305164.76973}, {"f_T", 530516476.973}})},
      {transition, transition_inputs(0.1, 150, 2e-11, 1e-12), transition_second},
      // beta moves the beta cutoff, not fT.
      {transition, transition_inputs(0.04, 50, 1e-11, 2e-12),
       solved({{"r_pi", 1250.0}, {"f_beta", 10610329.5395}, {"f_T", 530516476.973}})},
      {transition, transition_inputs(0.04, 200, 1e-11, 2e-12),
       solved({{"r_pi", 5000.0}, {"f_beta", 2652582.38486}, {"f_T", 530516476.973}})},
      {transition, transition_inputs(0.04, 100, 1e-11, 0), refused("gm, beta, Cpi and Cmu must be a positive number")},

      {miller, miller_inputs(0.04, 2500, 1e-11, 2e-12, 2500, 1000),
       solved({{"A_mid", -100.0},
               {"C_M", 2.02e-10},
               {"R_pi_eq", 714.285714286},
               {"f_H_miller", 1051023.2091},
               {"tau_oc", 1.56428571429e-07},
               {"f_H_octc", 1017428.85995}})},
      {miller, miller_inputs(0.1, 1500, 2e-11, 1e-12, 1000, 500), miller_second},
      {miller, miller_inputs(0.04, 2500, 1e-11, 2e-12, 2500, -1),
       refused("gm, r_pi, Cpi, Cmu, RLp and Rsigp must be a positive number")},

      {low_cutoff, low_cutoff_inputs({1000, 20000, 2500, 100, 1000, 5000, 10000, 1e-05, 1e-05, 0.0001}),
       low_cutoff_example},
      {low_cutoff, low_cutoff_inputs({600, 30000, 1875, 150, 470, 3300, 4700, 4.7e-06, 1e-06, 0.00022}),
       solved({{"R_C1", 2364.70588235},
               {"R_CE", 15.7656214328},
               {"R_C2", 8000.0},
               {"f_C1", 14.3200700358},
               {"f_CE", 45.8866504305},
               {"f_C2", 19.8943678865},
               {"f_L", 80.1010883528}})},
      {low_cutoff, low_cutoff_inputs({1000, 20000, 2500, 0, 1000, 5000, 10000, 1e-05, 1e-05, 0.0001}),
       refused("Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE must be a positive number")},
  });
}

// Expected work units of one body run. The refused cascode case counts 4, ending at VA, the fourth
// value checked after IC, beta and VT.
TEST(BjtSmallSignalProcedures, WorkOfOneBodyRun) {
  expect_body_work({
      {cascode, cascode_inputs(0.001, 100, 0.025, 100, 1e6), 36},
      {small_signal, small_signal_inputs(0.001, 100, 0.025, 100), 17},
      {transition, transition_inputs(0.04, 100, 1e-11, 2e-12), 13},
      {miller, miller_inputs(0.04, 2500, 1e-11, 2e-12, 2500, 1000), 33},
      {low_cutoff, low_cutoff_inputs({1000, 20000, 2500, 100, 1000, 5000, 10000, 1e-05, 1e-05, 0.0001}), 48},
      {cascode, cascode_inputs(0.001, 100, 0.025, 0, 1e6), 4},
  });
}

// Requests with units must reproduce the dispatcher's outputs. Each answer is headed by one
// output: Rout for the cascode, gm for the small-signal parameters, f_T for the transition,
// f_H_octc for Miller and f_L for the low cutoff.
TEST(BjtSmallSignalAnswers, QuestionsInTheirUnits) {
  // Prefix of every refusal line. The capability's title, a colon, the shared message and a period
  // follow it.
  const std::string invalid = "INVALID_INPUT: ";
  // The 1 ohm cascode request is still headed by Rout = 9.8585 Mohm, which does not depend on RL,
  // while its Av falls to -0.0396.
  expect_answer_lines({
      {request(cascode, {{"IC", "0.1 mA"}, {"beta", "200"}, {"VT", "26 mV"}, {"VA", "50 V"}, {"RL", "10000000 ohm"}}),
       answered(91126811.5942, cascode_second)},
      {request(cascode, {{"IC", "1 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"VA", "100 V"}, {"RL", "1 ohm"}}),
       answered(9858536.58537, cascode_outputs(-0.039594256251))},
      {request(small_signal, {{"IC", "2.5 mA"}, {"beta", "150"}, {"VT", "26 mV"}, {"VA", "75 V"}}),
       answered(0.0961538461538, small_signal_second)},
      {request(transition, {{"gm", "100 mS"}, {"beta", "150"}, {"Cpi", "20 pF"}, {"Cmu", "1 pF"}}),
       answered(757880681.39, transition_second)},
      {request(miller, {{"gm", "100 mS"}, {"r_pi", "1500 ohm"}, {"Cpi", "20 pF"}, {"Cmu", "1 pF"},
                        {"RLp", "1000 ohm"}, {"Rsigp", "500 ohm"}}),
       answered(3431912.5195, miller_second)},
      {request(low_cutoff, {{"Rsig", "1000 ohm"}, {"RB", "20000 ohm"}, {"r_pi", "2500 ohm"}, {"beta", "100"},
                            {"RE", "1000 ohm"}, {"RC", "5000 ohm"}, {"RL", "10000 ohm"}, {"C1", "10 uF"},
                            {"C2", "10 uF"}, {"CE", "100 uF"}}),
       answered(54.1529267288, low_cutoff_example)},
      {request(cascode, {{"IC", "1 mA"}, {"beta", "100"}, {"VT", "25 mV"}, {"VA", "0 V"}, {"RL", "1000000 ohm"}}),
       invalid + "BJT cascode: output resistance, transconductance and gain: IC, beta, VT, VA and RL must be a "
                 "positive number."},
      // Two failing inputs give the one message.
      {request(small_signal, {{"IC", "0 mA"}, {"beta", "0"}, {"VT", "25 mV"}, {"VA", "100 V"}}),
       invalid + "BJT small-signal (hybrid-pi) parameters: IC, beta, VT and VA must be a positive number."},
      {request(transition, {{"gm", "40 mS"}, {"beta", "100"}, {"Cpi", "10 pF"}, {"Cmu", "0 pF"}}),
       invalid + "BJT beta cutoff and transition frequency fT: gm, beta, Cpi and Cmu must be a positive number."},
      {request(miller, {{"gm", "40 mS"}, {"r_pi", "2500 ohm"}, {"Cpi", "10 pF"}, {"Cmu", "2 pF"},
                        {"RLp", "2500 ohm"}, {"Rsigp", "-1 ohm"}}),
       invalid + "Common-emitter high-frequency cutoff: Miller effect and open-circuit time constants: gm, r_pi, "
                 "Cpi, Cmu, RLp and Rsigp must be a positive number."},
      {request(low_cutoff, {{"Rsig", "1000 ohm"}, {"RB", "20000 ohm"}, {"r_pi", "2500 ohm"}, {"beta", "0"},
                            {"RE", "1000 ohm"}, {"RC", "5000 ohm"}, {"RL", "10000 ohm"}, {"C1", "10 uF"},
                            {"C2", "10 uF"}, {"CE", "100 uF"}}),
       invalid + "Common-emitter low-frequency cutoff by short-circuit time constants: Rsig, RB, r_pi, beta, RE, "
                 "RC, RL, C1, C2 and CE must be a positive number."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
