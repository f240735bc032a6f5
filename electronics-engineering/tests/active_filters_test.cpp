// The Active filters procedures: answers through the engine's JSON entry, with the
// inputs as the desktop sends them (worked examples, the ends of the ranges, refusals
// and failures); then, through the dispatcher, the values that a request cannot carry.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <limits>
#include <string>

#include "support/domain_test.hpp"

namespace {

using namespace domain_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------
// Sallen-Key sections

constexpr const char* sk_lowpass = "elx_sallen_key_lowpass";
constexpr const char* sk_highpass = "elx_sallen_key_highpass";
constexpr const char* sk_design = "elx_sallen_key_equal_component_design";

std::string lowpass_request(const char* R1, const char* R2, const char* C1, const char* C2, const char* K) {
  return request(sk_lowpass, {{"R1", R1}, {"R2", R2}, {"C1", C1}, {"C2", C2}, {"K", K}});
}
std::string highpass_request(const char* C1, const char* C2, const char* R1, const char* R2, const char* K) {
  return request(sk_highpass, {{"C1", C1}, {"C2", C2}, {"R1", R1}, {"R2", R2}, {"K", K}});
}
std::string design_request(const char* fc, const char* Q, const char* C) {
  return request(sk_design, {{"fc", fc}, {"Q", Q}, {"C", C}});
}

TEST(ActiveFilterAnswers, SallenKeyAnalyses) {
  const std::string highpass_name = "INVALID_INPUT: Sallen-Key high-pass filter: f0, Q and gain: ";
  expect_answer_lines({
      {lowpass_request("10000 ohm", "10000 ohm", "20 nF", "10 nF", "1"),
       answered(0.707106781187,
                solved({{"f0", 1125.3953952}, {"Q", 0.707106781187}, {"H0", 1.0}, {"peak_gain", 0.707106781187}}))},
      {lowpass_request("15000 ohm", "15000 ohm", "10 nF", "10 nF", "1.586"),
       answered(0.707213578501,
                solved({{"f0", 1061.03295395}, {"Q", 0.707213578501}, {"H0", 1.586}, {"peak_gain", 1.1216407355}}))},
      // Equal components: D = 3 - K, so K = 2.9 gives Q = 10 and the gain K Q at f0.
      {lowpass_request("10000 ohm", "10000 ohm", "10 nF", "10 nF", "2.9"),
       answered(10.0, solved({{"f0", 1591.54943092}, {"Q", 10.0}, {"H0", 2.9}, {"peak_gain", 29.0}}))},
      {lowpass_request("10000 ohm", "10000 ohm", "20 nF", "10 nF", "0"),
       "INVALID_INPUT: Sallen-Key low-pass filter: f0, Q and gain: R1, R2, C1, C2 and K must be a positive number."},
      {lowpass_request("10000 ohm", "10000 ohm", "10 nF", "10 nF", "3"),
       "INVALID_INPUT: Sallen-Key low-pass filter: f0, Q and gain: the gain K makes the filter unstable (the s "
       "coefficient is not positive)."},
      {highpass_request("10 nF", "10 nF", "11250 ohm", "22500 ohm", "1"),
       answered(0.707106781187, solved({{"f0", 1000.3514624}, {"Q", 0.707106781187}, {"H_inf", 1.0}}))},
      {highpass_request("22 nF", "22 nF", "10000 ohm", "10000 ohm", "2"),
       answered(1.0, solved({{"f0", 723.431559509}, {"Q", 1.0}, {"H_inf", 2.0}}))},
      // D is exactly 0.0 here.
      {highpass_request("10 nF", "10 nF", "10000 ohm", "10000 ohm", "3"),
       highpass_name + "the gain K makes the filter unstable (the s coefficient is not positive)."},
      {highpass_request("10 nF", "10 nF", "10000 ohm", "10000 ohm", "3.5"),
       highpass_name + "the gain K makes the filter unstable (the s coefficient is not positive)."},
      {highpass_request("10 nF", "-10 nF", "10000 ohm", "10000 ohm", "1"),
       highpass_name + "C1, C2, R1, R2 and K must be a positive number."},
      // R1 R2 C1 C2 underflows to zero and the division for f0 fails.
      {lowpass_request("1e-100 ohm", "1e-100 ohm", "1e-100 F", "1e-100 F", "1"), internal_error_line},
  });
}

TEST(ActiveFilterAnswers, SallenKeyDesign) {
  const std::string name = "INVALID_INPUT: Equal-component Sallen-Key low-pass design: ";
  const std::string range = name + "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3).";
  expect_answer_lines({
      {design_request("1000 Hz", "0.7071", "10 nF"),
       answered(15915.4943092, solved({{"R", 15915.4943092}, {"K", 1.58577287512}, {"Rf_over_Rg", 0.585772875124}}))},
      {design_request("5000 Hz", "2", "2.2 nF"),
       answered(14468.6311902, solved({{"R", 14468.6311902}, {"K", 2.5}, {"Rf_over_Rg", 1.5}}))},
      {design_request("1000 Hz", "0.5", "10 nF"),
       answered(15915.4943092, solved({{"R", 15915.4943092}, {"K", 1.0}, {"Rf_over_Rg", 0.0}}))},
      {design_request("1000 Hz", "20", "10 nF"),
       answered(15915.4943092, solved({{"R", 15915.4943092}, {"K", 2.95}, {"Rf_over_Rg", 1.95}}))},
      {design_request("1000 Hz", "0.49", "10 nF"), range},
      {design_request("1000 Hz", "20.5", "10 nF"), range},
      {design_request("1000 Hz", "0", "10 nF"), name + "fc, Q and C must be a positive number."},
  });
}

// Whole values stay floats, and H0 is K itself.
TEST(ActiveFilterAnswers, SallenKeyValueKinds) {
  expect_request_lines({
      {sk_highpass, R"({"C1":"22 nF","C2":"22 nF","R1":"10000 ohm","R2":"10000 ohm","K":"2"})",
       "SOLVED 1.0: f0=723.431559509 Q=1.0 H_inf=2.0"},
  });
}

TEST(ActiveFilterProcedures, SallenKeyChecks) {
  expect_cases({
      {sk_highpass, {{"C1", Flt(1e-08)}, {"C2", Flt(1e-08)}, {"R1", Flt(nan)}, {"R2", Flt(22500)}, {"K", Flt(1)}},
       refused("C1, C2, R1, R2 and K must be a positive number")},
      {sk_lowpass, {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"C1", Flt(2e-08)}, {"C2", Flt(1e-08)}, {"K", Bool(true)}},
       refused("R1, R2, C1, C2 and K must be a positive number")},
      // An infinite K makes D minus infinity.
      {sk_lowpass,
       {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"C1", Flt(2e-08)}, {"C2", Flt(1e-08)}, {"K", Flt(1e308)}},
       refused("the gain K makes the filter unstable (the s coefficient is not positive)")},
      {sk_design, {{"fc", Flt(1000)}, {"Q", Flt(nan)}, {"C", Flt(1e-08)}}, refused("fc, Q and C must be a positive number")},
      // A missing input fails before the body runs.
      {sk_design, {{"fc", Flt(1000)}, {"Q", Flt(0.7071)}}, "failed"},
  });
}

// ---------------------------------------------------------------------------------
// Inverting filters

constexpr const char* mfb_lowpass = "elx_mfb_lowpass";
constexpr const char* mfb_bandpass = "elx_mfb_bandpass";
constexpr const char* first_order = "elx_first_order_active_lowpass";

std::string mfb_request(const char* key, const char* R1, const char* R2, const char* R3, const char* C1,
                        const char* C2) {
  return request(key, {{"R1", R1}, {"R2", R2}, {"R3", R3}, {"C1", C1}, {"C2", C2}});
}
std::string first_order_request(const char* R1, const char* Rf, const char* C, const char* f) {
  return request(first_order, {{"R1", R1}, {"Rf", Rf}, {"C", C}, {"f", f}});
}

TEST(ActiveFilterAnswers, MultipleFeedbackFilters) {
  expect_answer_lines({
      {mfb_request(mfb_lowpass, "10000 ohm", "10000 ohm", "5000 ohm", "47 nF", "4.7 nF"),
       answered(1.11803398875, solved({{"f0", 1514.38839025}, {"Q", 1.11803398875}, {"H0", -1.0}}))},
      {mfb_request(mfb_lowpass, "4700 ohm", "47000 ohm", "10000 ohm", "100 nF", "1 nF"),
       answered(1.38085881457, solved({{"f0", 734.127009572}, {"Q", 1.38085881457}, {"H0", -10.0}}))},
      // R1 enters Q and the gain only.
      {mfb_request(mfb_lowpass, "20000 ohm", "10000 ohm", "5000 ohm", "47 nF", "4.7 nF"),
       answered(1.27775313, solved({{"f0", 1514.38839025}, {"Q", 1.27775313}, {"H0", -0.5}}))},
      {mfb_request(mfb_bandpass, "15900 ohm", "1330 ohm", "31800 ohm", "10 nF", "10 nF"),
       answered(2547.56238423,
                solved({{"f0", 2547.56238423}, {"Q", 2.54508224013}, {"BW", 1000.97448485}, {"H_peak", -1.0}}))},
      {mfb_request(mfb_bandpass, "10000 ohm", "470 ohm", "100000 ohm", "22 nF", "22 nF"),
       answered(1079.74664354,
                solved({{"f0", 1079.74664354}, {"Q", 7.4626730708}, {"BW", 144.686311902}, {"H_peak", -5.0}}))},
      // R2 moves f0 and Q together; the bandwidth and the gain stay.
      {mfb_request(mfb_bandpass, "15900 ohm", "2000 ohm", "31800 ohm", "10 nF", "10 nF"),
       answered(2117.48102447,
                solved({{"f0", 2117.48102447}, {"Q", 2.11541958013}, {"BW", 1000.97448485}, {"H_peak", -1.0}}))},
      {mfb_request(mfb_bandpass, "15900 ohm", "1330 ohm", "0 ohm", "10 nF", "10 nF"),
       "INVALID_INPUT: Multiple-feedback (MFB) band-pass filter: R1, R2, R3, C1 and C2 must be a positive number."},
      {mfb_request(mfb_lowpass, "10000 ohm", "10000 ohm", "5000 ohm", "-47 nF", "4.7 nF"),
       "INVALID_INPUT: Multiple-feedback (MFB) low-pass filter: R1, R2, R3, C1 and C2 must be a positive number."},
      // P underflows to zero and the division for f0 fails.
      {mfb_request(mfb_lowpass, "10000 ohm", "1e-100 ohm", "1e-100 ohm", "1e-100 F", "1e-100 F"), internal_error_line},
      // The five-fold product underflows to zero under the root.
      {mfb_request(mfb_bandpass, "1e-100 ohm", "1e-100 ohm", "1e-100 ohm", "1e-100 F", "1e-100 F"), internal_error_line},
  });
}

TEST(ActiveFilterAnswers, FirstOrderLowpass) {
  const std::string name = "INVALID_INPUT: First-order active low-pass filter (inverting): ";
  expect_answer_lines({
      {first_order_request("10000 ohm", "100000 ohm", "1.59 nF", "1000 Hz"),
       answered(1000.97448485,
                solved({{"H0", -10.0}, {"fc", 1000.97448485}, {"gain_f", 7.07451061927}, {"gain_dB", 16.9939280565}}))},
      {first_order_request("4700 ohm", "47000 ohm", "10 nF", "500 Hz"),
       answered(338.627538493,
                solved({{"H0", -10.0}, {"fc", 338.627538493}, {"gain_f", 5.60754907423}, {"gain_dB", 14.9754616596}}))},
      {first_order_request("10000 ohm", "100000 ohm", "1.59 nF", "0 Hz"), name + "R1, Rf, C and f must be a positive number."},
      // The square of f/fc overflows.
      {first_order_request("10000 ohm", "100000 ohm", "1.59 nF", "1e200 Hz"), internal_error_line},
      // f/fc is infinite, the gain zero, and its decibel value has no logarithm.
      {first_order_request("10000 ohm", "1e10 ohm", "1 F", "1e300 Hz"), name + "math domain error."},
  });
}

}  // namespace
