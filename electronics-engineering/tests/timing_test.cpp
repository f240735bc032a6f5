// The Timing procedures of RC delay and interconnect: through the dispatcher, the
// templates, the list rules of the Elmore delay and the refusals; then answers through
// the engine's JSON entry, with the inputs as the desktop sends them. Expected numbers
// are the 12-digit values that the result cleaning reports.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Dispatcher key for the single RC stage: time constant, 50 % delay, 10-90 % rise time and
// bandwidth.
constexpr const char* rc_delay = "elx_rc_delay_rise_time";
constexpr const char* elmore = "elx_elmore_delay";

// R in ohms and C in farads, so 1e-11 is 10 pF.
Inputs rc_inputs(double R, double C) { return {{"R", Flt(R)}, {"C", Flt(C)}}; }
// Resistances in ohms, capacitances in picofarads.
Inputs elmore_inputs(TestValue R, TestValue C) { return {{"R", R}, {"C", C}}; }

// Case values trace by hand: tau = 1000·1e-11 = 1e-8 s, t50 = ln 2·tau, t_rise = ln 9·tau, and
// f_3dB = 1/(2π·tau). Their product ln 9/(2π) ≈ 0.3497 is the same for every R and C.
TEST(TimingProcedures, RcDelayAndElmoreDelay) {
  // The same refusal covers lists of unequal length and two empty lists.
  const std::string one_each = refused("give one capacitance per resistor segment");
  // Elmore delays accumulate node by node, each adding a segment's R times all capacitance
  // downstream of it. For R {100, 50, 50} and C {0.1, 0.1, 0.2} pF that gives 100·0.4 = 40, then
  // 40 + 50·0.3 = 55, then 55 + 50·0.2 = 65 ps. tau_D is the last of these, and t50 = ln 2·tau_D.
  expect_cases({
      {rc_delay, rc_inputs(1000, 1e-11),
       solved({{"tau", 1e-08},
               {"t50", 6.9314718056e-09},
               {"t_rise", 2.19722457734e-08},
               {"f_3dB", 15915494.3092},
               {"tr_times_bw", 0.349699152566}})},
      {rc_delay, rc_inputs(50, 1e-10),
       solved({{"tau", 5e-09},
               {"t50", 3.4657359028e-09},
               {"t_rise", 1.09861228867e-08},
               {"f_3dB", 31830988.6184},
               {"tr_times_bw", 0.349699152566}})},
      {rc_delay, rc_inputs(0, 1e-11), refused("R and C must be a positive number")},
      // R C underflows to zero and the bandwidth's division fails.
      {rc_delay, rc_inputs(1e-200, 1e-200), "failed"},
      {elmore, elmore_inputs(Vec({100, 50, 50}), Vec({0.1, 0.1, 0.2})),
       "tau_D=6.5e-11 t50=4.50545667364e-11 delays=[4e-11,5.5e-11,6.5e-11]"},
      {elmore, elmore_inputs(Vec({1000, 200}), Vec({0.05, 0.5})),
       "tau_D=6.5e-10 t50=4.50545667364e-10 delays=[5.5e-10,6.5e-10]"},
      {elmore, elmore_inputs(Vec({100}), Vec({1})), "tau_D=1e-10 t50=6.9314718056e-11 delays=[1e-10]"},
      {elmore, elmore_inputs(Vec({100, 50}), Vec({0, 0})), "tau_D=0.0 t50=0.0 delays=[0.0,0.0]"},
      {elmore, elmore_inputs(Vec({100, 50}), Vec({0.1})), one_each},
      {elmore, elmore_inputs(Vec({}), Vec({})), one_each},
      // Every resistance is tested before any capacitance.
      {elmore, elmore_inputs(Vec({100, 0}), Vec({0.1, -0.1})), refused("every resistance must be a positive number")},
      {elmore, elmore_inputs(Vec({100, 50}), Vec({0.1, -0.1})), refused("every capacitance must be zero or positive")},
  });
}

// The same procedures through the engine, inputs as text. "100 pF" becomes 1e-10 F. List inputs
// may be bracketed, comma-separated, or a single bare number read as a one-entry list, and bare
// capacitances give the same delays as the picofarad table. The answer's value is t_rise or tau_D,
// in seconds. A refusal is prefixed with the capability's name, except the 65-entry R list, which
// the input's 64-entry limit refuses under the input's own name.
TEST(TimingProcedures, RcDelayAndElmoreDelayAnswer) {
  expect_request_lines({
      {rc_delay, R"({"R":"50 ohm","C":"100 pF"})",
       "SOLVED 1.09861228867e-8 s: " + solved({{"tau", 5e-09},
                                                {"t50", 3.4657359028e-09},
                                                {"t_rise", 1.09861228867e-08},
                                                {"f_3dB", 31830988.6184},
                                                {"tr_times_bw", 0.349699152566}})},
      {rc_delay, R"({"R":"0 ohm","C":"100 pF"})",
       "INVALID_INPUT: RC delay, 10-90 % rise time and bandwidth: R and C must be a positive number."},
      {elmore, R"({"R":"[1000, 200]","C":"[0.05, 0.5]"})",
       "SOLVED 6.5e-10 s: tau_D=6.5e-10 t50=4.50545667364e-10 delays=[5.5e-10,6.5e-10]"},
      {elmore, R"({"R":"100","C":"1"})", "SOLVED 1e-10 s: tau_D=1e-10 t50=6.9314718056e-11 delays=[1e-10]"},
      {elmore, R"({"R":"100, 50","C":"0, 0"})", "SOLVED 0.0 s: tau_D=0.0 t50=0.0 delays=[0.0,0.0]"},
      {elmore, R"({"R":"100, 50","C":"0.1"})",
       "INVALID_INPUT: Elmore delay of an RC ladder (interconnect): give one capacitance per resistor segment."},
      {elmore, R"({"R":"100, 0","C":"0.1, -0.1"})",
       "INVALID_INPUT: Elmore delay of an RC ladder (interconnect): every resistance must be a positive number."},
      {elmore, R"({"R":"100, 50","C":"0.1, -0.1"})",
       "INVALID_INPUT: Elmore delay of an RC ladder (interconnect): every capacitance must be zero or positive."},
      {elmore,
       R"({"R":"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, )"
       R"(28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, )"
       R"(55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65","C":"1"})",
       "INVALID_INPUT: R: allows at most 64 entries, got 65."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
