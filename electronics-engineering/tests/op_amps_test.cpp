// The Op-amps procedures: through the dispatcher, the templates, the boundaries of the
// checks, the refusals and the non-finite results, one table per group of capabilities;
// then answers through the engine's JSON entry, with the inputs as the desktop sends them.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// ---------------------------------------------------------------------------------
// Feedback and frequency response

constexpr const char* negative_feedback = "elx_negative_feedback";
constexpr const char* phase_margin = "elx_two_pole_phase_margin";
constexpr const char* bandwidth = "elx_closed_loop_bandwidth";

// Af = A / (1 + A beta) and fH_closed = fH (1 + A beta) in the cases below, so A acts as the
// open-loop gain and fH as the open-loop bandwidth in hertz.
Inputs negative_feedback_inputs(double A, double beta, double fH) {
  return {{"A", Flt(A)}, {"beta", Flt(beta)}, {"fH", Flt(fH)}};
}
// The two pole frequencies may be given in either order: the swapped case gives the same outputs.
Inputs phase_inputs(double A0, double f1, double f2, double beta) {
  return {{"A0", Flt(A0)}, {"f1", Flt(f1)}, {"f2", Flt(f2)}, {"beta", Flt(beta)}};
}
// config is the one text input of this group; the dispatcher takes it as given, so its case
// matters there, while the JSON entry trims and lowers it first.
Inputs bandwidth_inputs(double GBW, const char* config, double Rf, double R1) {
  return {{"GBW", Flt(GBW)}, {"config", Str(config)}, {"Rf", Flt(Rf)}, {"R1", Flt(R1)}};
}

// For feedback, Af = 10000/101 = 99.0099, the desensitivity 1 + A beta = 101 is 20 log10(101) =
// 40.086 dB, and fH_closed = fH * 101. For bandwidth, noise_gain = 1 + Rf/R1 = 10 and f_3dB = GBW
// / noise_gain = 100 kHz; G0 is 1 + Rf/R1 for non-inverting and -Rf/R1 for inverting.
TEST(OpAmpProcedures, FeedbackAndFrequencyResponse) {
  const std::string feedback_positive = refused("A, beta and fH must be a positive number");
  const std::string phase_positive = refused("A0, f1, f2 and beta must be a positive number");
  const std::string no_crossover = refused("the loop gain A0 beta must exceed 1 for a crossover to exist");
  // Positivity comes before the config check: GBW = 0 with the unrecognised "Inverting" gets this
  // message.
  const std::string bandwidth_positive = refused("GBW, Rf and R1 must be a positive number");
  // The crossover solves (1 + f^2/f1^2)(1 + f^2/f2^2) = (A0 beta)^2, which is symmetric in f1 and
  // f2. PM_deg is 180 minus atan(f_c/f1) + atan(f_c/f2), here 180 - 89.991 - 72.036 = 17.974, and
  // Af = 20000/20001.
  const std::string second_phase = solved({{"f_c", 616846.563288}, {"PM_deg", 17.9735245301}, {"Af", 0.9999500025}});
  const std::string worked_bandwidth = solved({{"G0", 10.0}, {"noise_gain", 10.0}, {"f_3dB", 100000.0}});
  expect_cases({
      {negative_feedback, negative_feedback_inputs(10000, 0.01, 1000),
       solved({{"Af", 99.0099009901},
               {"loop_gain", 100.0},
               {"desensitivity", 101.0},
               {"desensitivity_dB", 40.0864274757},
               {"fH_closed", 101000.0}})},
      {negative_feedback, negative_feedback_inputs(200000, 0.1, 10),
       solved({{"Af", 9.999500025},
               {"loop_gain", 20000.0},
               {"desensitivity", 20001.0},
               {"desensitivity_dB", 86.0210341969},
               {"fH_closed", 200010.0}})},
      // The loop gain overflows: infinite outputs, and the closed-loop gain is 0.0.
      {negative_feedback, negative_feedback_inputs(1e200, 1e200, 1000),
       "Af=0.0 loop_gain=null desensitivity=null desensitivity_dB=null fH_closed=null"},
      {negative_feedback, negative_feedback_inputs(10000, 0, 1000), feedback_positive},
      {negative_feedback, negative_feedback_inputs(-10000, 0.01, 1000), feedback_positive},
      {negative_feedback, negative_feedback_inputs(10000, 0.01, 0), feedback_positive},
      {phase_margin, phase_inputs(100000, 10, 1000000, 0.1),
       solved({{"f_c", 99508.5486792}, {"PM_deg", 84.3230453856}, {"Af", 9.99900009999}})},
      {phase_margin, phase_inputs(20000, 100, 200000, 1), second_phase},
      {phase_margin, phase_inputs(20000, 200000, 100, 1), second_phase},
      // L = 2, a = 1, b = 2: the discriminant is 16 and the crossover exactly 1 Hz.
      {phase_margin, phase_inputs(4, 1, 1, 0.5), solved({{"f_c", 1.0}, {"PM_deg", 90.0}, {"Af", 1.33333333333}})},
      {phase_margin, phase_inputs(2, 10, 1000000, 0.5), no_crossover},  // a loop gain of exactly 1
      {phase_margin, phase_inputs(1, 10, 1000000, 0.5), no_crossover},
      {phase_margin, phase_inputs(0, 10, 1000000, 0.5), phase_positive},
      {phase_margin, phase_inputs(100000, 10, 1000000, not_a_number), phase_positive},
      // f1^2 f2^2 underflows to zero and the division by it fails.
      {phase_margin, phase_inputs(100000, 1e-82, 1e-82, 0.1), "failed"},
      // An infinite loop gain makes the crossover NaN; the closed-loop gain is still 0.0.
      {phase_margin, phase_inputs(1e200, 10, 1000000, 1e200), "f_c=null PM_deg=null Af=0.0"},
      {bandwidth, bandwidth_inputs(1000000, "non-inverting", 90000, 10000), worked_bandwidth},
      // The configuration changes only the signal gain.
      {bandwidth, bandwidth_inputs(1000000, "inverting", 90000, 10000),
       solved({{"G0", -9.0}, {"noise_gain", 10.0}, {"f_3dB", 100000.0}})},
      {bandwidth, bandwidth_inputs(10000000, "inverting", 100000, 10000),
       solved({{"G0", -10.0}, {"noise_gain", 11.0}, {"f_3dB", 909090.909091}})},
      {bandwidth, bandwidth_inputs(1000000, "Inverting", 90000, 10000), refused("config: inverting or non-inverting")},
      {bandwidth, bandwidth_inputs(0, "Inverting", 90000, 10000), bandwidth_positive},
      {bandwidth, bandwidth_inputs(1000000, "inverting", 0, 10000), bandwidth_positive},
  });
}

// Inputs may be bare JSON numbers or texts with units. The reported value is the main output: Af
// with no unit for feedback, PM_deg for phase margin, and f_3dB in Hz for bandwidth. A non-finite
// main output prints as null, and a failure gives internal_error_line.
TEST(OpAmpProcedures, FeedbackAndFrequencyResponseAnswer) {
  const char* const phase_name = "Phase margin of a two-pole amplifier with feedback: ";
  const std::string second_bandwidth = solved({{"G0", -10.0}, {"noise_gain", 11.0}, {"f_3dB", 909090.909091}});
  expect_request_lines({
      {negative_feedback, R"({"A":10000.0,"beta":0.01,"fH":"1000 Hz"})",
       "SOLVED 99.0099009901: " + solved({{"Af", 99.0099009901},
                                          {"loop_gain", 100.0},
                                          {"desensitivity", 101.0},
                                          {"desensitivity_dB", 40.0864274757},
                                          {"fH_closed", 101000.0}})},
      {negative_feedback, R"({"A":1e200,"beta":1e200,"fH":"1000 Hz"})",
       "SOLVED 0.0: Af=0.0 loop_gain=null desensitivity=null desensitivity_dB=null fH_closed=null"},
      {negative_feedback, R"({"A":10000.0,"beta":0,"fH":"1000 Hz"})",
       "INVALID_INPUT: Negative feedback: closed-loop gain and bandwidth extension: A, beta and fH must be a positive "
       "number."},
      {phase_margin, R"({"A0":100000.0,"f1":"10 Hz","f2":"1000000 Hz","beta":0.1})",
       "SOLVED 84.3230453856: " + solved({{"f_c", 99508.5486792}, {"PM_deg", 84.3230453856}, {"Af", 9.99900009999}})},
      {phase_margin, R"({"A0":1,"f1":"10 Hz","f2":"1000000 Hz","beta":0.5})",
       std::string("INVALID_INPUT: ") + phase_name + "the loop gain A0 beta must exceed 1 for a crossover to exist."},
      {phase_margin, R"({"A0":0,"f1":"10 Hz","f2":"1000000 Hz","beta":0.5})",
       std::string("INVALID_INPUT: ") + phase_name + "A0, f1, f2 and beta must be a positive number."},
      {phase_margin, R"({"A0":100000,"f1":"1e-82 Hz","f2":"1e-82 Hz","beta":0.1})", internal_error_line},
      {phase_margin, R"({"A0":1e200,"f1":"10 Hz","f2":"1000000 Hz","beta":1e200})",
       "SOLVED null: f_c=null PM_deg=null Af=0.0"},
      {bandwidth, R"({"GBW":"10000000 Hz","config":"inverting","Rf":"100000 ohm","R1":"10000 ohm"})",
       "SOLVED 909090.909091 Hz: " + second_bandwidth},
      // Coercion trims the choice and lowers its case before the body sees it.
      {bandwidth, R"({"GBW":"10000000 Hz","config":" NON-INVERTING ","Rf":"100000 ohm","R1":"10000 ohm"})",
       "SOLVED 909090.909091 Hz: " + solved({{"G0", 11.0}, {"noise_gain", 11.0}, {"f_3dB", 909090.909091}})},
      {bandwidth, R"({"GBW":"1 MHz","config":"non-inverting","Rf":"90 kohm","R1":"10 kohm"})",
       "SOLVED 100000.0 Hz: " + solved({{"G0", 10.0}, {"noise_gain", 10.0}, {"f_3dB", 100000.0}})},
  });
}

// ---------------------------------------------------------------------------------
// Basic gain stages

constexpr const char* inverting = "elx_inverting_amplifier";
constexpr const char* noninverting = "elx_noninverting_amplifier";
constexpr const char* finite_gain = "elx_inverting_amplifier_finite_gain";

// G = -Rf/Rin, Vout = G Vin and Zin = Rin; 47k over 4.7k with Vin = -0.2 V gives Vout = 2 V.
Inputs inverting_inputs(double Rf, double Rin, double Vin) {
  return {{"Rf", Flt(Rf)}, {"Rin", Flt(Rin)}, {"Vin", Flt(Vin)}};
}
// G = 1 + Rf/Rg, so 22k over 4.7k gives 5.68085 and Vout = 1.2 G = 6.81702 V.
Inputs noninverting_inputs(double Rf, double Rg, double Vin) {
  return {{"Rf", Flt(Rf)}, {"Rg", Flt(Rg)}, {"Vin", Flt(Vin)}};
}
// G = -(Rf/R1) / (1 + (1 + Rf/R1)/A0) and error = 1 - G/G_ideal. For example, 100k/1k with A0 =
// 10000 gives -100 / 1.0101 = -99.0001 and an error of 0.0099990.
Inputs finite_gain_inputs(double Rf, double R1, double A0, double Vin) {
  return {{"Rf", Flt(Rf)}, {"R1", Flt(R1)}, {"A0", Flt(A0)}, {"Vin", Flt(Vin)}};
}

// Vin may be zero or negative; only the resistors and A0 must be strictly positive.
TEST(OpAmpProcedures, BasicGainStages) {
  const std::string inverting_positive = refused("Rf and Rin must be a positive number");
  const std::string finite_positive = refused("Rf, R1 and A0 must be a positive number");
  expect_cases({
      {inverting, inverting_inputs(100000, 10000, 0.5), solved({{"G", -10.0}, {"Vout", -5.0}, {"Zin", 10000.0}})},
      {inverting, inverting_inputs(47000, 4700, -0.2), solved({{"G", -10.0}, {"Vout", 2.0}, {"Zin", 4700.0}})},
      {inverting, inverting_inputs(100000, 10000, 0), solved({{"G", -10.0}, {"Vout", 0.0}, {"Zin", 10000.0}})},
      // The gain overflows; the outputs stay infinite (null in JSON) without a refusal.
      {inverting, inverting_inputs(1e300, 1e-300, 0.5), "G=null Vout=null Zin=1e-300"},
      {inverting, inverting_inputs(0, 10000, 0.5), inverting_positive},
      {inverting, inverting_inputs(100000, -1, 0.5), inverting_positive},
      {inverting, inverting_inputs(100000, 10000, not_a_number), refused(not_finite)},
      // The resistors are checked first, even when Vin is not finite as well.
      {inverting, inverting_inputs(0, 10000, infinity), inverting_positive},
      // 3.0000000000000004 before the rounding.
      {noninverting, noninverting_inputs(90000, 10000, 0.3), solved({{"G", 10.0}, {"Vout", 3.0}})},
      {noninverting, noninverting_inputs(22000, 4700, 1.2), solved({{"G", 5.68085106383}, {"Vout", 6.8170212766}})},
      {noninverting, noninverting_inputs(22000, 0, 1.2), refused("Rf and Rg must be a positive number")},
      {noninverting, noninverting_inputs(22000, 4700, -infinity), refused(not_finite)},
      {finite_gain, finite_gain_inputs(100000, 1000, 10000, 0.01),
       solved({{"G", -99.0000990001}, {"G_ideal", -100.0}, {"Vout", -0.990000990001}, {"error", 0.00999900999901}})},
      {finite_gain, finite_gain_inputs(10000, 1000, 1000, 0.1),
       solved({{"G", -9.89119683482}, {"G_ideal", -10.0}, {"Vout", -0.989119683482}, {"error", 0.0108803165183}})},
      // The denominator rounds to exactly 1.0.
      {finite_gain, finite_gain_inputs(100000, 1000, 1e300, 0.01),
       solved({{"G", -100.0}, {"G_ideal", -100.0}, {"Vout", -1.0}, {"error", 0.0}})},
      {finite_gain, finite_gain_inputs(100000, 1000, 0, 0.01), finite_positive},
      {finite_gain, finite_gain_inputs(100000, 1000, -10000, 0.01), finite_positive},
      {finite_gain, finite_gain_inputs(100000, 1000, 10000, infinity), refused(not_finite)},
      // G_ideal underflows to zero and the gain error divides by it.
      {finite_gain, finite_gain_inputs(1e-300, 1e300, 10000, 0.01), "failed"},
  });
}

// The inverting and non-inverting stages report Vout in V; the finite-gain stage reports G with no
// unit. An overflowing output prints as null with its unit.
TEST(OpAmpProcedures, BasicGainStagesAnswer) {
  // A0 is a bare JSON number here, 1000.0 or 1e300, beside the unit texts of the other inputs.
  expect_request_lines({
      {inverting, R"({"Rf":"47000 ohm","Rin":"4700 ohm","Vin":"-0.2 V"})",
       "SOLVED 2.0 V: " + solved({{"G", -10.0}, {"Vout", 2.0}, {"Zin", 4700.0}})},
      {inverting, R"({"Rf":"100000 ohm","Rin":"10000 ohm","Vin":"0 V"})",
       "SOLVED 0.0 V: " + solved({{"G", -10.0}, {"Vout", 0.0}, {"Zin", 10000.0}})},
      {inverting, R"({"Rf":"1e300 ohm","Rin":"1e-300 ohm","Vin":"0.5 V"})",
       "SOLVED null V: G=null Vout=null Zin=1e-300"},
      {noninverting, R"({"Rf":"22000 ohm","Rg":"4700 ohm","Vin":"1.2 V"})",
       "SOLVED 6.8170212766 V: " + solved({{"G", 5.68085106383}, {"Vout", 6.8170212766}})},
      {finite_gain, R"({"Rf":"10000 ohm","R1":"1000 ohm","A0":1000.0,"Vin":"0.1 V"})",
       "SOLVED -9.89119683482: " +
           solved({{"G", -9.89119683482}, {"G_ideal", -10.0}, {"Vout", -0.989119683482}, {"error", 0.0108803165183}})},
      {finite_gain, R"({"Rf":"100000 ohm","R1":"1000 ohm","A0":1e300,"Vin":"0.01 V"})",
       "SOLVED -100.0: " + solved({{"G", -100.0}, {"G_ideal", -100.0}, {"Vout", -1.0}, {"error", 0.0}})},
      {finite_gain, R"({"Rf":"100000 ohm","R1":"1000 ohm","A0":0,"Vin":"0.01 V"})",
       "INVALID_INPUT: Inverting amplifier with finite open-loop gain: Rf, R1 and A0 must be a positive number."},
      {finite_gain, R"({"Rf":"1e-300 ohm","R1":"1e300 ohm","A0":10000,"Vin":"0.01 V"})",
       internal_error_line},
  });
}

// ---------------------------------------------------------------------------------
// Amplifiers of several inputs

constexpr const char* summing = "elx_summing_amplifier";
constexpr const char* difference = "elx_difference_amplifier";
constexpr const char* instrumentation = "elx_instrumentation_amplifier";

// Voltages in volts, resistors in kilohms.
Inputs summing_inputs(TestValue V, TestValue R, double Rf) { return {{"V", V}, {"R", R}, {"Rf", Flt(Rf)}}; }
// Vout = a1 V1 + a2 V2 with a1 = -R2/R1 and a2 = (R4/(R3 + R4))(1 + R2/R1); Ad = (a2 - a1)/2 and
// Acm = a1 + a2. For 10k, 50k, 10.5k and 49k, a1 = -5 and a2 = 4.94118, so Ad = 4.97059 and Acm =
// -0.05882. The resistors are checked before the finiteness of V1 and V2.
Inputs difference_inputs(double R1, double R2, double R3, double R4, double V1, double V2) {
  return {{"R1", Flt(R1)}, {"R2", Flt(R2)}, {"R3", Flt(R3)}, {"R4", Flt(R4)}, {"V1", Flt(V1)}, {"V2", Flt(V2)}};
}
// G_stage1 = 1 + 2 R1/RG and G = G_stage1 R3/R2, with Vout = G (V2 - V1); 49.4k and 494 ohm give
// 201, doubled by R3/R2 = 2 to 402.
Inputs instrumentation_inputs(double R1, double RG, double R2, double R3, double V1, double V2) {
  return {{"R1", Flt(R1)}, {"RG", Flt(RG)}, {"R2", Flt(R2)}, {"R3", Flt(R3)}, {"V1", Flt(V1)}, {"V2", Flt(V2)}};
}

// For the summing stage, Vout = -Rf * sum(V_i / R_i) and I_f is that sum of currents: 1/10k +
// 2/20k - 0.5/5k = 0.1 mA, so Rf = 10k gives -1 V. Rf is checked before the two lists are matched,
// and each pair after that. For the instrumentation stage, V2 - V1 may be negative: V1 = 2 gives
// 51 * (-0.99) = -50.49 V.
TEST(OpAmpProcedures, AmplifiersOfSeveralInputs) {
  // The same text refuses a single input and lists of unequal length.
  const std::string one_resistor_each = refused("give one resistor per input voltage (at least two inputs)");
  expect_cases({
      {summing, summing_inputs(Vec({1, 2, -0.5}), Vec({10, 20, 5}), 10000), solved({{"Vout", -1.0}, {"I_f", 0.0001}})},
      {summing, summing_inputs(Vec({1, 2, -0.5}), Vec({10, 20, 5}), 10001),
       solved({{"Vout", -1.0001}, {"I_f", 0.0001}})},
      // The currents cancel: the product -1000.0 * 0.0 is -0.0, reported as 0.0.
      {summing, summing_inputs(Vec({1, -1}), Vec({1, 1}), 1000), solved({{"Vout", 0.0}, {"I_f", 0.0}})},
      {summing, summing_inputs(Vec({1}), Vec({1}), 1000), one_resistor_each},
      {summing, summing_inputs(Vec({1, 2, 3}), Vec({1, 2}), 1000), one_resistor_each},
      {summing, summing_inputs(Vec({1, 2, 3}), Vec({1, 2}), 0), refused("Rf must be a positive number")},
      // The pairs are tested in order, the voltage of a pair before its resistor.
      {summing, summing_inputs(Vec({1, infinity}), Vec({0, 1}), 1000),
       refused("every input resistor must be a positive number")},
      {summing, summing_inputs(Vec({infinity, 1}), Vec({0, 1}), 1000), refused(not_finite)},
      {difference, difference_inputs(10000, 100000, 10000, 100000, 1, 1.2),
       solved({{"Vout", 2.0}, {"Ad", 10.0}, {"Acm", 0.0}})},
      {difference, difference_inputs(10000, 50000, 10500, 49000, 2, 2.1),
       solved({{"Vout", 0.376470588235}, {"Ad", 4.97058823529}, {"Acm", -0.0588235294118}})},
      // A matched set: a1 + a2 leaves about 5.55e-17, below 1e-12 of Ad.
      {difference, difference_inputs(2200, 1000, 2200, 1000, 1, 1.2),
       solved({{"Vout", 0.0909090909091}, {"Ad", 0.454545454545}, {"Acm", 0.0}})},
      {difference, difference_inputs(10000, 50000, 10500, 49000, 1, 1),
       solved({{"Vout", -0.0588235294118}, {"Ad", 4.97058823529}, {"Acm", -0.0588235294118}})},
      {difference, difference_inputs(10000, 100000, 0, 100000, 1, infinity),
       refused("R1, R2, R3 and R4 must be a positive number")},
      {difference, difference_inputs(10000, 100000, 10000, 100000, not_a_number, 1.2), refused(not_finite)},
      // 0.5100000000000005 before the rounding.
      {instrumentation, instrumentation_inputs(25000, 1000, 10000, 10000, 1, 1.01),
       solved({{"G", 51.0}, {"G_stage1", 51.0}, {"Vout", 0.51}})},
      {instrumentation, instrumentation_inputs(49400, 494, 10000, 20000, 0.5, 0.502),
       solved({{"G", 402.0}, {"G_stage1", 201.0}, {"Vout", 0.804}})},
      {instrumentation, instrumentation_inputs(25000, 1000, 10000, 10000, 2, 1.01),
       solved({{"G", 51.0}, {"G_stage1", 51.0}, {"Vout", -50.49}})},
      {instrumentation, instrumentation_inputs(25000, 1000, 10000, 10000, 1, 1),
       solved({{"G", 51.0}, {"G_stage1", 51.0}, {"Vout", 0.0}})},
      {instrumentation, instrumentation_inputs(25000, 0, 10000, 10000, 1, 1.01),
       refused("R1, RG, R2 and R3 must be a positive number")},
      {instrumentation, instrumentation_inputs(25000, 1000, 10000, 10000, 1, -infinity), refused(not_finite)},
  });
}

// V and R arrive as list texts, bracketed or bare and comma-separated. Coercion caps a list at 16
// entries and refuses 17 with its own message, ahead of the procedure's pair count check.
TEST(OpAmpProcedures, AmplifiersOfSeveralInputsAnswer) {
  // Summing reports Vout in V: [1, 2, -0.79] gives 0.1 + 0.1 - 0.158 = 0.042 mA and -0.42 V. For
  // the difference stage with matched resistors, V1 = 2 and V2 = 1.2 give 10 * (1.2 - 2) = -8 V.
  expect_request_lines({
      {summing, R"({"V":"[1, 2, -0.5]","R":"[10, 20, 5]","Rf":"10000 ohm"})",
       "SOLVED -1.0 V: " + solved({{"Vout", -1.0}, {"I_f", 0.0001}})},
      // -2.8200000000000003 and 0.0006000000000000001 before the rounding.
      {summing, R"({"V":"[0.2, 0.4]","R":"[1, 1]","Rf":"4700 ohm"})",
       "SOLVED -2.82 V: " + solved({{"Vout", -2.82}, {"I_f", 0.0006}})},
      {summing, R"({"V":"[1, 2, -0.5]","R":"[11, 20, 5]","Rf":"10000 ohm"})",
       "SOLVED -0.909090909091 V: " + solved({{"Vout", -0.909090909091}, {"I_f", 9.09090909091e-05}})},
      {summing, R"({"V":"[1, 2, -0.79]","R":"[10, 20, 5]","Rf":"10000 ohm"})",
       "SOLVED -0.42 V: " + solved({{"Vout", -0.42}, {"I_f", 4.2e-05}})},
      {summing, R"({"V":"1, 2, 3","R":"1, 2","Rf":"10000 ohm"})",
       "INVALID_INPUT: Inverting summing amplifier: give one resistor per input voltage (at least two inputs)."},
      {summing, R"({"V":"1, 2, 3","R":"1, 2","Rf":"0 ohm"})",
       "INVALID_INPUT: Inverting summing amplifier: Rf must be a positive number."},
      {summing, R"({"V":"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17","R":"1, 2","Rf":"10000 ohm"})",
       "INVALID_INPUT: V: allows at most 16 entries, got 17."},
      {difference, R"({"R1":"10000 ohm","R2":"100000 ohm","R3":"10000 ohm","R4":"100000 ohm","V1":"1 V","V2":"1.2 V"})",
       "SOLVED 2.0 V: " + solved({{"Vout", 2.0}, {"Ad", 10.0}, {"Acm", 0.0}})},
      {difference, R"({"R1":"10000 ohm","R2":"50000 ohm","R3":"10500 ohm","R4":"49000 ohm","V1":"2 V","V2":"2.1 V"})",
       "SOLVED 0.376470588235 V: " +
           solved({{"Vout", 0.376470588235}, {"Ad", 4.97058823529}, {"Acm", -0.0588235294118}})},
      {difference, R"({"R1":"10000 ohm","R2":"100000 ohm","R3":"10000 ohm","R4":"100000 ohm","V1":"2 V","V2":"1.2 V"})",
       "SOLVED -8.0 V: " + solved({{"Vout", -8.0}, {"Ad", 10.0}, {"Acm", 0.0}})},
      {instrumentation,
       R"({"R1":"25000 ohm","RG":"1000 ohm","R2":"10000 ohm","R3":"10000 ohm","V1":"1 V","V2":"1.01 V"})",
       "SOLVED 0.51 V: " + solved({{"G", 51.0}, {"G_stage1", 51.0}, {"Vout", 0.51}})},
      {instrumentation,
       R"({"R1":"49400 ohm","RG":"494 ohm","R2":"10000 ohm","R3":"20000 ohm","V1":"0.5 V","V2":"0.502 V"})",
       "SOLVED 0.804 V: " + solved({{"G", 402.0}, {"G_stage1", 201.0}, {"Vout", 0.804}})},
      {instrumentation, R"({"R1":"25000 ohm","RG":"0 ohm","R2":"10000 ohm","R3":"10000 ohm","V1":"1 V","V2":"1.01 V"})",
       "INVALID_INPUT: Three-op-amp instrumentation amplifier: R1, RG, R2 and R3 must be a positive number."},
  });
}

// ---------------------------------------------------------------------------------
// Large-signal and DC limits

constexpr const char* slew = "elx_slew_rate_limit";
constexpr const char* offset = "elx_opamp_dc_offset";
constexpr const char* schmitt = "elx_schmitt_trigger";

Inputs slew_inputs(double SR, double Vp, double f) { return {{"SR", Flt(SR)}, {"Vp", Flt(Vp)}, {"f", Flt(f)}}; }
// Vos in volts and IB and Ios in amperes; of the resistors only Rp may be zero.
Inputs offset_inputs(double Vos, double IB, double Ios, double Rf, double R1, double Rp) {
  return {{"Vos", Flt(Vos)}, {"IB", Flt(IB)}, {"Ios", Flt(Ios)}, {"Rf", Flt(Rf)}, {"R1", Flt(R1)}, {"Rp", Flt(Rp)}};
}
// V_TH and V_TL are Vref Rf/(Rf + R1) plus VsatH or VsatL times R1/(Rf + R1). With Rf = 90k, R1 =
// 10k and ±12 V they are ±1.2 V, and Vref = -1 V shifts both by -0.9 V, the center.
Inputs schmitt_inputs(double Rf, double R1, double VsatH, double VsatL, double Vref) {
  return {{"Rf", Flt(Rf)}, {"R1", Flt(R1)}, {"VsatH", Flt(VsatH)}, {"VsatL", Flt(VsatL)}, {"Vref", Flt(Vref)}};
}

TEST(OpAmpProcedures, LargeSignalAndDcLimits) {
  const std::string slew_positive = refused("SR, Vp and f must be a positive number");
  // Shared by the offset and Schmitt cases: both refuse a zero Rf or R1 with this text.
  const std::string resistors = refused("Rf and R1 must be a positive number");
  // Equal saturation levels are refused as well as reversed ones; the resistor check comes first,
  // so Rf = 0 with reversed levels gets the resistor message.
  const std::string saturation = refused("VsatH must exceed VsatL");
  // The double nearest 2 pi; with Vp = 1 and f = 1, slope_needed equals it exactly, so the case
  // sits on the boundary of the strict comparison with SR.
  constexpr double two_pi = 6.283185307179586;
  expect_cases({
      {slew, slew_inputs(500000, 10, 20000),
       solved({{"f_max", 7957.74715459},
               {"Vp_max", 3.9788735773},
               {"slope_needed", 1256637.06144},
               {"limited", "slew-limited"}})},
      {slew, slew_inputs(13000000, 5, 100000),
       solved({{"f_max", 413802.852039},
               {"Vp_max", 20.6901426019},
               {"slope_needed", 3141592.65359},
               {"limited", "not slew-limited"}})},
      // A slew rate equal to the sine's slope follows it; the next double below does not.
      {slew, slew_inputs(two_pi, 1, 1),
       solved({{"f_max", 1.0}, {"Vp_max", 1.0}, {"slope_needed", 6.28318530718}, {"limited", "not slew-limited"}})},
      {slew, slew_inputs(6.283185307179585, 1, 1),
       solved({{"f_max", 1.0}, {"Vp_max", 1.0}, {"slope_needed", 6.28318530718}, {"limited", "slew-limited"}})},
      {slew, slew_inputs(0, 10, 20000), slew_positive},
      {slew, slew_inputs(500000, -1, 20000), slew_positive},
      {slew, slew_inputs(500000, 10, infinity), slew_positive},
      {offset, offset_inputs(0.002, 1e-07, 1e-08, 100000, 10000, 0),
       solved({{"Vout_Vos", 0.022}, {"Vout_bias", 0.0105}, {"Vout_total", 0.0325}, {"Rp_optimal", 9090.90909091}})},
      {offset, offset_inputs(0.001, 8e-08, 2e-08, 100000, 10000, 9100),
       solved({{"Vout_Vos", 0.011}, {"Vout_bias", 0.001993}, {"Vout_total", 0.012993}, {"Rp_optimal", 9090.90909091}})},
      // Errors of opposite sign partly cancel.
      {offset, offset_inputs(-0.002, 1e-07, -1e-08, 100000, 10000, 0),
       solved({{"Vout_Vos", -0.022}, {"Vout_bias", 0.0095}, {"Vout_total", -0.0125}, {"Rp_optimal", 9090.90909091}})},
      // The cancelling Rp leaves the residue of the operations in their order, not 0.
      {offset, offset_inputs(0, 1e-07, 0, 100000, 10000, 9090.90909090909),
       solved({{"Vout_Vos", 0.0},
               {"Vout_bias", 1.73472347598e-18},
               {"Vout_total", 1.73472347598e-18},
               {"Rp_optimal", 9090.90909091}})},
      {offset, offset_inputs(0.002, 1e-07, 1e-08, 100000, 10000, -1), refused("Rp must be zero or positive")},
      {offset, offset_inputs(0.002, 1e-07, 1e-08, 0, 10000, 0), resistors},
      // The finiteness check runs first.
      {offset, offset_inputs(infinity, 1e-07, 1e-08, -1, 10000, 0), refused(not_finite)},
      {schmitt, schmitt_inputs(90000, 10000, 12, -12, 0),
       solved({{"V_TH", 1.2}, {"V_TL", -1.2}, {"hysteresis", 2.4}, {"center", 0.0}})},
      {schmitt, schmitt_inputs(100000, 22000, 4.8, 0.1, 2.5),
       solved({{"V_TH", 2.91475409836},
               {"V_TL", 2.06721311475},
               {"hysteresis", 0.847540983607},
               {"center", 2.49098360656}})},
      {schmitt, schmitt_inputs(90000, 10000, 12, -12, -1),
       solved({{"V_TH", 0.3}, {"V_TL", -2.1}, {"hysteresis", 2.4}, {"center", -0.9}})},
      {schmitt, schmitt_inputs(90000, 10000, 12, 12, 0), saturation},
      {schmitt, schmitt_inputs(90000, 10000, -12, 12, 0), saturation},
      {schmitt, schmitt_inputs(0, 10000, -12, 12, 0), resistors},
      {schmitt, schmitt_inputs(90000, 10000, not_a_number, -12, 0), refused(not_finite)},
  });
}

// Answers report f_max in Hz for slew, Vout_total for offset and the hysteresis for the Schmitt
// trigger, each in its SI unit.
TEST(OpAmpProcedures, LargeSignalAndDcLimitsAnswer) {
  // 0.5 V/us arrives as 500000 V/s and 13 V/us as 1.3e7 V/s, so these lines match the numeric
  // cases; 100 nA and 10 nA become 1e-7 and 1e-8 A.
  expect_request_lines({
      {slew, R"({"SR":"0.5 V/us","Vp":"10 V","f":"20000 Hz"})",
       "SOLVED 7957.74715459 Hz: " + solved({{"f_max", 7957.74715459},
                                             {"Vp_max", 3.9788735773},
                                             {"slope_needed", 1256637.06144},
                                             {"limited", "slew-limited"}})},
      {slew, R"({"SR":"13 V/us","Vp":"5 V","f":"100000 Hz"})",
       "SOLVED 413802.852039 Hz: " + solved({{"f_max", 413802.852039},
                                             {"Vp_max", 20.6901426019},
                                             {"slope_needed", 3141592.65359},
                                             {"limited", "not slew-limited"}})},
      {slew, R"({"SR":"0 V/us","Vp":"10 V","f":"20000 Hz"})",
       "INVALID_INPUT: Slew-rate limit: full-power bandwidth: SR, Vp and f must be a positive number."},
      {offset, R"({"Vos":"2 mV","IB":"100 nA","Ios":"10 nA","Rf":"100000 ohm","R1":"10000 ohm","Rp":"0 ohm"})",
       "SOLVED 0.0325 V: " +
           solved({{"Vout_Vos", 0.022}, {"Vout_bias", 0.0105}, {"Vout_total", 0.0325}, {"Rp_optimal", 9090.90909091}})},
      {offset, R"({"Vos":"1 mV","IB":"80 nA","Ios":"20 nA","Rf":"100000 ohm","R1":"10000 ohm","Rp":"9100 ohm"})",
       "SOLVED 0.012993 V: " + solved({{"Vout_Vos", 0.011},
                                       {"Vout_bias", 0.001993},
                                       {"Vout_total", 0.012993},
                                       {"Rp_optimal", 9090.90909091}})},
      {offset, R"({"Vos":"2 mV","IB":"100 nA","Ios":"10 nA","Rf":"100000 ohm","R1":"10000 ohm","Rp":"-1 ohm"})",
       "INVALID_INPUT: Op-amp output offset from input offset voltage and bias currents: Rp must be zero or "
       "positive."},
      {schmitt, R"({"Rf":"90000 ohm","R1":"10000 ohm","VsatH":"12 V","VsatL":"-12 V","Vref":"0 V"})",
       "SOLVED 2.4 V: " + solved({{"V_TH", 1.2}, {"V_TL", -1.2}, {"hysteresis", 2.4}, {"center", 0.0}})},
      {schmitt, R"({"Rf":"100000 ohm","R1":"22000 ohm","VsatH":"4.8 V","VsatL":"0.1 V","Vref":"2.5 V"})",
       "SOLVED 0.847540983607 V: " + solved({{"V_TH", 2.91475409836},
                                             {"V_TL", 2.06721311475},
                                             {"hysteresis", 0.847540983607},
                                             {"center", 2.49098360656}})},
      {schmitt, R"({"Rf":"90000 ohm","R1":"10000 ohm","VsatH":"12 V","VsatL":"12 V","Vref":"0 V"})",
       "INVALID_INPUT: Inverting Schmitt trigger thresholds: VsatH must exceed VsatL."},
      {schmitt, R"({"Rf":"0 ohm","R1":"10000 ohm","VsatH":"-12 V","VsatL":"12 V","Vref":"0 V"})",
       "INVALID_INPUT: Inverting Schmitt trigger thresholds: Rf and R1 must be a positive number."},
  });
}

// ---------------------------------------------------------------------------------
// Integrator and differentiator

constexpr const char* integrator = "elx_opamp_integrator";
constexpr const char* differentiator = "elx_opamp_differentiator";

Inputs integrator_inputs(double R, double C, double Vin, double t) {
  return {{"R", Flt(R)}, {"C", Flt(C)}, {"Vin", Flt(Vin)}, {"t", Flt(t)}};
}
// Appends the optional initial output V0 to the four required inputs.
Inputs integrator_inputs(double R, double C, double Vin, double t, double V0) {
  Inputs inputs = integrator_inputs(R, C, Vin, t);
  inputs.emplace_back("V0", Flt(V0));
  return inputs;
}
// gain = 2 pi f R C and Vout_peak = gain A: 10 kohm, 10 nF and 1 kHz give 2 pi * 1e-4 * 1000 =
// 0.62832, or 20 log10 of that = -4.036 dB. At f = 1/(2 pi R C) = 1591.55 Hz the gain is exactly
// 1, or 0 dB.
Inputs differentiator_inputs(double R, double C, double A, double f) {
  return {{"R", Flt(R)}, {"C", Flt(C)}, {"A", Flt(A)}, {"f", Flt(f)}};
}

// Vout = V0 - Vin t / (R C) and slope = -Vin / (R C). With R C = 10 ms, Vin = 0.5 V over 2 ms
// gives -0.1 V, and f_unity = 1/(2 pi R C) = 15.915 Hz. With Vin = -1 V, t = 5 ms and V0 = -2 V,
// the ramp adds 0.5 V to reach -1.5 V.
TEST(OpAmpProcedures, IntegratorAndDifferentiator) {
  const std::string worked_integrator = solved({{"Vout", -0.1}, {"slope", -50.0}, {"f_unity", 15.9154943092}});
  // Only R, C and t must be strictly positive; Vin and V0 may be zero or negative but must be
  // finite.
  const std::string integrator_positive = refused("R, C and t must be a positive number");
  // The amplitude A must be positive too, so an infinite A falls under this check rather than the
  // finiteness one.
  const std::string differentiator_positive = refused("R, C, A and f must be a positive number");
  expect_cases({
      // Without V0 the output starts from 0.0, as with V0 given as 0.
      {integrator, integrator_inputs(10000, 1e-06, 0.5, 0.002), worked_integrator},
      {integrator, integrator_inputs(10000, 1e-06, 0.5, 0.002, 0), worked_integrator},
      {integrator, integrator_inputs(100000, 1e-07, -1, 0.005, -2),
       solved({{"Vout", -1.5}, {"slope", 100.0}, {"f_unity", 15.9154943092}})},
      // The negated zero input gives the slope -0.0, reported as 0.0.
      {integrator, integrator_inputs(10000, 1e-06, 0, 0.002, 1.5),
       solved({{"Vout", 1.5}, {"slope", 0.0}, {"f_unity", 15.9154943092}})},
      {integrator, integrator_inputs(10000, 1e-06, 0.5, 0), integrator_positive},
      {integrator, integrator_inputs(10000, 1e-06, 0.5, 0.002, not_a_number), refused(not_finite)},
      // R C underflows to zero and the ramp's division fails.
      {integrator, integrator_inputs(1e-200, 1e-200, 0.5, 0.002), "failed"},
      {differentiator, differentiator_inputs(10000, 1e-08, 1, 1000),
       solved({{"gain", 0.628318530718}, {"Vout_peak", 0.628318530718}, {"gain_dB", -4.03640263284}})},
      {differentiator, differentiator_inputs(100000, 1e-09, 0.5, 500),
       solved({{"gain", 0.314159265359}, {"Vout_peak", 0.157079632679}, {"gain_dB", -10.0570025461}})},
      {differentiator, differentiator_inputs(10000, 1e-08, 1, 1591.5494309189535),
       solved({{"gain", 1.0}, {"Vout_peak", 1.0}, {"gain_dB", 0.0}})},
      {differentiator, differentiator_inputs(10000, 1e-08, 0, 1000), differentiator_positive},
      {differentiator, differentiator_inputs(10000, 1e-08, infinity, 1000), differentiator_positive},
      {differentiator, differentiator_inputs(10000, 1e-08, 1, 0), differentiator_positive},
      // The gain underflows to zero: its logarithm is refused, not failed.
      {differentiator, differentiator_inputs(1e-200, 1e-200, 1, 1), refused("math domain error")},
  });
}

// Answer lines report Vout in V for the integrator and Vout_peak for the differentiator, with 1
// uF, 10 nF and 2 ms arriving in SI. An underflowing R C fails as internal_error_line, while the
// zero-gain logarithm keeps its refusal text after the procedure name.
TEST(OpAmpProcedures, IntegratorAndDifferentiatorAnswer) {
  // Shared by the request without V0 and the one with V0 = 0 V, which must answer alike.
  const std::string worked_integrator =
      "SOLVED -0.1 V: " + solved({{"Vout", -0.1}, {"slope", -50.0}, {"f_unity", 15.9154943092}});
  expect_request_lines({
      {integrator, R"({"R":"10000 ohm","C":"1 uF","Vin":"0.5 V","t":"2 ms"})", worked_integrator},
      {integrator, R"({"R":"10000 ohm","C":"1 uF","Vin":"0.5 V","t":"2 ms","V0":"0 V"})", worked_integrator},
      {integrator, R"({"R":"100000 ohm","C":"0.1 uF","Vin":"-1 V","t":"5 ms","V0":"-2 V"})",
       "SOLVED -1.5 V: " + solved({{"Vout", -1.5}, {"slope", 100.0}, {"f_unity", 15.9154943092}})},
      {integrator, R"({"R":"10000 ohm","C":"1 uF","Vin":"0 V","t":"2 ms","V0":"1.5 V"})",
       "SOLVED 1.5 V: " + solved({{"Vout", 1.5}, {"slope", 0.0}, {"f_unity", 15.9154943092}})},
      {integrator, R"({"R":"10000 ohm","C":"1 uF","Vin":"0.5 V","t":"0 ms"})",
       "INVALID_INPUT: Op-amp integrator: output ramp and unity-gain frequency: R, C and t must be a positive "
       "number."},
      {integrator, R"({"R":"1e-200 ohm","C":"1e-200 F","Vin":"0.5 V","t":"2 ms"})", internal_error_line},
      {differentiator, R"({"R":"10000 ohm","C":"10 nF","A":"1 V","f":"1000 Hz"})",
       "SOLVED 0.628318530718 V: " +
           solved({{"gain", 0.628318530718}, {"Vout_peak", 0.628318530718}, {"gain_dB", -4.03640263284}})},
      {differentiator, R"({"R":"100000 ohm","C":"1 nF","A":"0.5 V","f":"500 Hz"})",
       "SOLVED 0.157079632679 V: " +
           solved({{"gain", 0.314159265359}, {"Vout_peak", 0.157079632679}, {"gain_dB", -10.0570025461}})},
      {differentiator, R"({"R":"10000 ohm","C":"10 nF","A":"0 V","f":"1000 Hz"})",
       "INVALID_INPUT: Op-amp differentiator: gain and output amplitude: R, C, A and f must be a positive number."},
      {differentiator, R"({"R":"1e-200 ohm","C":"1e-200 F","A":"1 V","f":"1 Hz"})",
       "INVALID_INPUT: Op-amp differentiator: gain and output amplitude: math domain error."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
