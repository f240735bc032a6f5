// The flip-flop timing and synchronizer procedures: through the dispatcher, the slacks
// and their verdicts, the path and exponent refusals and the MTBF beyond the float range;
// then answers through the engine's JSON entry. Expected numbers are the 12-digit values
// that the result cleaning reports, so they compare exactly.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

constexpr const char* setup_hold = "elx_setup_hold_timing";
constexpr const char* mtbf = "elx_metastability_mtbf";

Inputs timing_inputs(double T, double tcq, double tpd, double tsu, double tskew, double tccq, double tcd, double th) {
  return {{"T", Flt(T)},         {"tcq", Flt(tcq)},   {"tpd", Flt(tpd)}, {"tsu", Flt(tsu)},
          {"tskew", Flt(tskew)}, {"tccq", Flt(tccq)}, {"tcd", Flt(tcd)}, {"th", Flt(th)}};
}
Inputs mtbf_inputs(double tr, double tau, double T0, double fclk, double fdata) {
  return {{"tr", Flt(tr)}, {"tau", Flt(tau)}, {"T0", Flt(T0)}, {"fclk", Flt(fclk)}, {"fdata", Flt(fdata)}};
}

const char* const no_path = "the path needs no time: f_max is undefined";
const char* const exponent = "tr/tau is beyond the range of a double-precision exponential";

const std::string timing_example =
    solved({{"setup_slack", 1.1e-09}, {"hold_slack", 1e-10}, {"f_max", 256410256.41}, {"verdict", "meets timing"}});
const std::string mtbf_second =
    solved({{"MTBF_s", 2.07388221143e+15}, {"MTBF_years", 65717361.6319}, {"log10_MTBF_s", 15.3167840865}});

TEST(FlipFlopTimingProcedures, SlacksAndVerdicts) {
  expect_cases({
      {setup_hold, timing_inputs(5e-09, 3e-10, 3.5e-09, 2e-10, 1e-10, 1e-10, 2e-10, 1e-10), timing_example},
      // A negative skew shortens the setup budget and lengthens the hold budget.
      {setup_hold, timing_inputs(2e-09, 2e-10, 1.9e-09, 1e-10, -5e-11, 5e-11, 2e-11, 1e-10),
       solved({{"setup_slack", -2.5e-10},
               {"hold_slack", 2e-11},
               {"f_max", 444444444.444},
               {"verdict", "setup violation"}})},
      // Slacks of exactly zero meet timing.
      {setup_hold, timing_inputs(4, 1, 2, 1, 0, 1, 1, 2),
       solved({{"setup_slack", 0.0}, {"hold_slack", 0.0}, {"f_max", 0.25}, {"verdict", "meets timing"}})},
      {setup_hold, timing_inputs(1, 1, 1, 1, 0, 0, 0, 1),
       solved({{"setup_slack", -2.0},
               {"hold_slack", -1.0},
               {"f_max", 0.333333333333},
               {"verdict", "setup and hold violations"}})},
      {setup_hold, timing_inputs(10, 1, 1, 1, 0, 0, 0, 1),
       solved({{"setup_slack", 7.0}, {"hold_slack", -1.0}, {"f_max", 0.333333333333}, {"verdict", "hold violation"}})},
      {setup_hold, timing_inputs(1, 0, 0, 0, 0, 0, 0, 0), refused(no_path)},
      {setup_hold, timing_inputs(1, 1, 1, 1, 3, 0, 0, 0), refused(no_path)},  // the skew as long as the path
      // The checks in order: the period first, then the delays, then the skew.
      {setup_hold, timing_inputs(0, -1, 0, 0, infinity, 0, 0, 0),
       refused("the clock period T must be a positive number")},
      {setup_hold, timing_inputs(1, 0, 0, 0, infinity, 0, 0, -1),
       refused("tcq, tpd, tsu, tccq, tcd and th must be zero or positive")},
      {setup_hold, timing_inputs(1, 1, 1, 1, not_a_number, 0, 0, 0), refused("every input must be a finite number")},
  });
}

TEST(FlipFlopTimingProcedures, SynchronizerMtbf) {
  expect_cases({
      {mtbf, mtbf_inputs(2e-09, 5e-11, 1e-10, 5e8, 1e7),
       solved({{"MTBF_s", 470770533674.0}, {"MTBF_years", 14917.8180113}, {"log10_MTBF_s", 11.6728092718}})},
      {mtbf, mtbf_inputs(1e-09, 2e-11, 5e-11, 1e9, 5e7), mtbf_second},
      // An exponent of exactly 700 is computed; anything beyond is refused.
      {mtbf, mtbf_inputs(700, 1, 1, 1, 1),
       solved({{"MTBF_s", 1.01423205474e+304}, {"MTBF_years", 3.21390744142e+296}, {"log10_MTBF_s", 304.006137332}})},
      {mtbf, mtbf_inputs(700.001, 1, 1, 1, 1), refused(exponent)},
      {mtbf, mtbf_inputs(1e300, 1e-300, 1, 1, 1), refused(exponent)},  // the ratio overflows
      // The MTBF overflows; its logarithm, taken from the exponent, does not.
      {mtbf, mtbf_inputs(700, 1, 1e-10, 1, 1), "MTBF_s=null MTBF_years=null log10_MTBF_s=314.006137332"},
      // A rate that underflows to zero divides by zero: a failure, not a refusal.
      {mtbf, mtbf_inputs(2e-09, 5e-11, 1e-200, 1e-200, 1e7), "failed"},
      {mtbf, mtbf_inputs(2e-09, 0, 1e-10, 5e8, 1e7), refused("tr, tau, T0, fclk and fdata must be a positive number")},
  });
}

TEST(FlipFlopTimingAnswers, ValuesAndMessages) {
  const std::string setup_hold_name = "INVALID_INPUT: Flip-flop setup and hold slack, maximum clock frequency: ";
  expect_answer_lines({
      {request(setup_hold, {{"T", "5 ns"},
                            {"tcq", "0.3 ns"},
                            {"tpd", "3.5 ns"},
                            {"tsu", "0.2 ns"},
                            {"tskew", "0.1 ns"},
                            {"tccq", "0.1 ns"},
                            {"tcd", "0.2 ns"},
                            {"th", "0.1 ns"}}),
       answered(1.1e-09, timing_example)},
      {request(setup_hold, {{"T", "4 s"},
                            {"tcq", "1 s"},
                            {"tpd", "2 s"},
                            {"tsu", "1 s"},
                            {"tskew", "0 s"},
                            {"tccq", "1 s"},
                            {"tcd", "1 s"},
                            {"th", "2 s"}}),
       answered(0.0,
                solved({{"setup_slack", 0.0}, {"hold_slack", 0.0}, {"f_max", 0.25}, {"verdict", "meets timing"}}))},
      {request(setup_hold, {{"T", "1"},
                            {"tcq", "0"},
                            {"tpd", "0"},
                            {"tsu", "0"},
                            {"tskew", "0"},
                            {"tccq", "0"},
                            {"tcd", "0"},
                            {"th", "0"}}),
       setup_hold_name + no_path + "."},
      {request(
           mtbf,
           {{"tr", "1 ns"}, {"tau", "20 ps"}, {"T0", "50 ps"}, {"fclk", "1000000000 Hz"}, {"fdata", "50000000 Hz"}}),
       answered(15.3167840865, mtbf_second)},
      {request(mtbf, {{"tr", "700.001 s"}, {"tau", "1 s"}, {"T0", "1 s"}, {"fclk", "1 Hz"}, {"fdata", "1 Hz"}}),
       std::string("INVALID_INPUT: Synchronizer metastability MTBF: ") + exponent + "."},
      {request(mtbf, {{"tr", "700 s"}, {"tau", "1 s"}, {"T0", "1e-10 s"}, {"fclk", "1 Hz"}, {"fdata", "1 Hz"}}),
       answered(314.006137332, "MTBF_s=null MTBF_years=null log10_MTBF_s=314.006137332")},
      {request(mtbf,
               {{"tr", "2 ns"}, {"tau", "50 ps"}, {"T0", "1e-200 s"}, {"fclk", "1e-200 Hz"}, {"fdata", "10000000 Hz"}}),
       "INTERNAL_ERROR: Internal error: this is a defect in the engine, not a property of your question. Please "
       "report it with the question."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
