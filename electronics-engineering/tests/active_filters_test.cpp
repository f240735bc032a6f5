// The Active filters procedures: answers through the engine's JSON entry, with the
// inputs as the desktop sends them (worked examples, the ends of the ranges, refusals
// and failures); then, through the dispatcher, the values that a request cannot carry.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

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
      {sk_highpass,
       {{"C1", Flt(1e-08)}, {"C2", Flt(1e-08)}, {"R1", Flt(not_a_number)}, {"R2", Flt(22500)}, {"K", Flt(1)}},
       refused("C1, C2, R1, R2 and K must be a positive number")},
      {sk_lowpass,
       {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"C1", Flt(2e-08)}, {"C2", Flt(1e-08)}, {"K", Bool(true)}},
       refused("R1, R2, C1, C2 and K must be a positive number")},
      // An infinite K makes D minus infinity.
      {sk_lowpass,
       {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"C1", Flt(2e-08)}, {"C2", Flt(1e-08)}, {"K", Flt(1e308)}},
       refused("the gain K makes the filter unstable (the s coefficient is not positive)")},
      {sk_design,
       {{"fc", Flt(1000)}, {"Q", Flt(not_a_number)}, {"C", Flt(1e-08)}},
       refused("fc, Q and C must be a positive number")},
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

// ---------------------------------------------------------------------------------
// Approximations

constexpr const char* filter_order = "elx_filter_order";
constexpr const char* butterworth = "elx_butterworth_section_q";
constexpr const char* chebyshev = "elx_chebyshev_sections";

std::string order_request(const char* ftype, const char* fp, const char* fs, const char* Ap, const char* As) {
  return request(filter_order, {{"ftype", ftype}, {"fp", fp}, {"fs", fs}, {"Ap", Ap}, {"As", As}});
}

Inputs order_inputs(const char* ftype, double Ap) {
  return {{"ftype", Str(ftype)}, {"fp", Flt(1000)}, {"fs", Flt(2500)}, {"Ap", Flt(Ap)}, {"As", Flt(40)}};
}

TEST(ActiveFilterAnswers, FilterOrder) {
  const std::string name = "INVALID_INPUT: Butterworth or Chebyshev low-pass filter order: ";
  expect_answer_lines({
      // The bounds are about 5.763 and 3.813.
      {order_request("Butterworth", "1000 Hz", "2500 Hz", "1", "40"), answered(6, solved({{"n", 6.0}}))},
      {order_request("Butterworth", "1 kHz", "2.5 kHz", "1", "40"), answered(6, solved({{"n", 6.0}}))},
      {order_request("Chebyshev", "1000 Hz", "2500 Hz", "1", "40"), answered(4, solved({{"n", 4.0}}))},
      {order_request("Butterworth", "1000 Hz", "2000 Hz", "1", "40"), answered(8, solved({{"n", 8.0}}))},
      {order_request("Chebyshev", "1000 Hz", "2000 Hz", "0.5", "60"), answered(7, solved({{"n", 7.0}}))},
      // Input coercion brings the type to its listed spelling.
      {order_request(" butterworth ", "1000 Hz", "2500 Hz", "1", "40"), answered(6, solved({{"n", 6.0}}))},
      {order_request("Butterworth", "1000 Hz", "900 Hz", "1", "40"),
       name + "the stopband edge must be above the passband edge (low-pass)."},
      {order_request("Butterworth", "1000 Hz", "1000 Hz", "1", "40"),
       name + "the stopband edge must be above the passband edge (low-pass)."},
      {order_request("Chebyshev", "1000 Hz", "2500 Hz", "1", "1"),
       name + "the stopband attenuation must exceed the passband ripple."},
      {order_request("Chebyshev", "1000 Hz", "2500 Hz", "0", "40"), name + "fp, fs, Ap and As must be a positive number."},
      {order_request("elliptic", "1000 Hz", "2500 Hz", "1", "40"),
       "INVALID_INPUT: ftype: one of Butterworth, Chebyshev; got 'elliptic'."},
      // 10.0 ** 400 overflows.
      {order_request("Butterworth", "1000 Hz", "2500 Hz", "1", "4000"), internal_error_line},
  });
  // The order is a JSON integer.
  expect_request_lines({
      {filter_order, R"({"ftype":"Butterworth","fp":"1000 Hz","fs":"2500 Hz","Ap":"1","As":"40"})", "SOLVED 6.0: n=6"},
  });
}

// The body's own type check, met only when it is called without input coercion.
TEST(ActiveFilterProcedures, FilterOrderChecks) {
  expect_cases({
      {filter_order, order_inputs("Butterworth", 1), "n=6"},
      {filter_order, order_inputs("butterworth", 1), refused("type: butterworth or chebyshev")},
      // The positive check comes before the type.
      {filter_order, order_inputs("elliptic", 0), refused("fp, fs, Ap and As must be a positive number")},
  });
}

TEST(ActiveFilterAnswers, ButterworthAndChebyshevSections) {
  const std::string name = "INVALID_INPUT: Chebyshev type I filter: section Q and frequencies: ";
  const std::string ripple_range = name + "the passband ripple must be between 0.001 and 6 dB.";
  expect_request_lines({
      {butterworth, R"({"n":"2"})", "SOLVED 0.707106781187: Q_max=0.707106781187 Q=[0.707106781187] sections=1 first_order=0"},
      {butterworth, R"({"n":"3"})", "SOLVED 1.0: Q_max=1.0 Q=[1.0] sections=1 first_order=1"},
      {butterworth, R"({"n":"4"})",
       "SOLVED 1.30656296488: Q_max=1.30656296488 Q=[0.541196100146,1.30656296488] sections=2 first_order=0"},
      {butterworth, R"({"n":"5"})",
       "SOLVED 1.61803398875: Q_max=1.61803398875 Q=[0.61803398875,1.61803398875] sections=2 first_order=1"},
      {butterworth, R"({"n":"21"})", "INVALID_INPUT: n: must be at most 20, got 21."},
      {chebyshev, R"({"n":"4","ripple":"0.5"})",
       "SOLVED 2.94055417439: Q_max=2.94055417439 Q=[0.705110236803,2.94055417439] "
       "f0_ratio=[0.59700239512,1.03127040148] sections=2 real_pole=0.0"},
      {chebyshev, R"({"n":"3","ripple":"1"})",
       "SOLVED 2.01772034366: Q_max=2.01772034366 Q=[2.01772034366] f0_ratio=[0.997098082833] sections=1 "
       "real_pole=0.494170604942"},
      {chebyshev, R"({"n":"4","ripple":"0"})", ripple_range},
      {chebyshev, R"({"n":"4","ripple":"6.5"})", ripple_range},
      {chebyshev, R"({"n":"17","ripple":"0.5"})", "INVALID_INPUT: n: must be at most 16, got 17."},
  });
  for (const char* ripple : {"0.001", "6"})
    EXPECT_EQ(answer_line(request(chebyshev, {{"n", "4"}, {"ripple", ripple}})).rfind("value=", 0), 0u) << ripple;
}

// The answer's value of one output, as the answer writes it.
std::string answer_value(const std::string& request_text, const std::string& name) {
  const json::Value answer = json::parse(engine::solve_json(electronics_engineering::model(), request_text)).value();
  for (const json::Value& entry : answer.find("values")->as_array())
    if (entry.as_array()[0].as_string() == name) return json::write(entry.as_array()[1]);
  return "missing";
}

// The highest orders: the sections come in ascending Q, and the Chebyshev sections'
// frequencies rise with their Q.
TEST(ActiveFilterAnswers, HighestOrders) {
  EXPECT_EQ(answer_value(request(butterworth, {{"n", "20"}}), "Q"),
            "[0.501546099241,0.514207596833,0.541196100146,0.586413848307,0.657543499945,0.769884521611,"
            "0.956940427715,1.30656296488,2.14182878487,6.37274742159]");
  const std::string chebyshev_request = request(chebyshev, {{"n", "16"}, {"ripple", "6"}});
  EXPECT_EQ(answer_value(chebyshev_request, "Q"),
            "[1.51569694739,4.43519833657,7.78128935528,11.9330413744,17.7090933839,27.1839826769,47.8939640118,"
            "147.502892462]");
  EXPECT_EQ(answer_value(chebyshev_request, "f0_ratio"),
            "[0.10389079787,0.292320255768,0.472652961034,0.635327299174,0.773777163718,0.882593368768,"
            "0.957559786246,0.995780386574]");
  EXPECT_EQ(answer_value(chebyshev_request, "Q_max"), "147.502892462");
  EXPECT_EQ(answer_value(chebyshev_request, "sections"), "8");
}

// Orders that input coercion stops before a body runs meet the bodies' own checks here.
TEST(ActiveFilterProcedures, SectionOrderChecks) {
  const std::string up_to_20 = refused("the order must be a whole number from 2 to 20");
  const std::string up_to_16 = refused("the order must be a whole number from 2 to 16");
  expect_cases({
      {butterworth, {{"n", Flt(4)}}, up_to_20},
      {butterworth, {{"n", Bool(true)}}, up_to_20},
      {butterworth, {{"n", Int(1)}}, up_to_20},
      {butterworth, {{"n", Int(21)}}, up_to_20},
      {chebyshev, {{"n", Flt(4)}, {"ripple", Flt(0.5)}}, up_to_16},
      {chebyshev, {{"n", Int(17)}, {"ripple", Flt(0.5)}}, up_to_16},
      // The order is checked before the ripple; a NaN ripple fails its range.
      {chebyshev, {{"n", Int(1)}, {"ripple", Flt(not_a_number)}}, up_to_16},
      {chebyshev,
       {{"n", Int(4)}, {"ripple", Flt(not_a_number)}},
       refused("the passband ripple must be between 0.001 and 6 dB")},
  });
}

// ---------------------------------------------------------------------------------
// Work of one run of a body on its worked example: every product, quotient, sum,
// difference and comparison in the written order, each formed as often as it is
// written; negation, powers and math functions count nothing, the cleaning of each
// float output one unit.

TEST(ActiveFilterProcedures, WorkOfOneRun) {
  expect_body_work({
      {sk_lowpass, {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"C1", Flt(2e-08)}, {"C2", Flt(1e-08)}, {"K", Flt(1)}}, 25},
      {sk_highpass, {{"C1", Flt(1e-08)}, {"C2", Flt(1e-08)}, {"R1", Flt(11250)}, {"R2", Flt(22500)}, {"K", Flt(1)}}, 21},
      {sk_design, {{"fc", Flt(1000)}, {"Q", Flt(0.7071)}, {"C", Flt(1e-08)}}, 14},
      // The range test stops at its first comparison.
      {sk_design, {{"fc", Flt(1000)}, {"Q", Flt(0.49)}, {"C", Flt(1e-08)}}, 4},
      // R2 R3 is formed again for D.
      {mfb_lowpass, {{"R1", Flt(10000)}, {"R2", Flt(10000)}, {"R3", Flt(5000)}, {"C1", Flt(4.7e-08)}, {"C2", Flt(4.7e-09)}},
       20},
      {mfb_bandpass,
       {{"R1", Flt(15900)}, {"R2", Flt(1330)}, {"R3", Flt(31800)}, {"C1", Flt(1e-08)}, {"C2", Flt(1e-08)}}, 26},
      {first_order, {{"R1", Flt(10000)}, {"Rf", Flt(100000)}, {"C", Flt(1.59e-09)}, {"f", Flt(1000)}}, 16},
      {filter_order, order_inputs("Butterworth", 1), 14},
      {filter_order, order_inputs("Chebyshev", 1), 13},
      {butterworth, {{"n", Int(4)}}, 24},
      // The sections' loop is counted, not compared; the even order's real pole is 0.0.
      {chebyshev, {{"n", Int(4)}, {"ripple", Flt(0.5)}}, 37},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
