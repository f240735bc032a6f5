// The Data converters procedures: answers through the engine's JSON entry, with the
// inputs as the desktop sends them (the worked examples, the ends of the ranges, the
// refusals of the bodies and of input coercion, and the failures); then, through the
// dispatcher, the bodies' own checks of values that coercion stops before a body runs.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// ---------------------------------------------------------------------------------
// Analog to digital

constexpr const char* adc_code = "elx_adc_code";
constexpr const char* sar = "elx_sar_conversion";
constexpr const char* dual_slope = "elx_dual_slope_adc";

std::string adc_request(const char* Vin, const char* Vref, const char* n) {
  return request(adc_code, {{"Vin", Vin}, {"Vref", Vref}, {"n", n}});
}
std::string sar_request(const char* Vin, const char* Vref, const char* n) {
  return request(sar, {{"Vin", Vin}, {"Vref", Vref}, {"n", n}});
}
// The worked example's clock and integrator around the given input, reference and count.
std::string dual_slope_request(const char* Vin, const char* Vref, const char* N1, const char* R = "100000 ohm",
                               const char* C = "0.1 uF") {
  return request(dual_slope,
                 {{"Vin", Vin}, {"Vref", Vref}, {"N1", N1}, {"fclk", "100000 Hz"}, {"R", R}, {"C", C}});
}

Inputs converter_inputs(TestValue Vin, TestValue Vref, TestValue n) { return {{"Vin", Vin}, {"Vref", Vref}, {"n", n}}; }
Inputs dual_slope_inputs(double Vin, double Vref, TestValue N1) {
  return {{"Vin", Flt(Vin)}, {"Vref", Flt(Vref)}, {"N1", N1}, {"fclk", Flt(100000)}, {"R", Flt(100000)}, {"C", Flt(1e-07)}};
}

TEST(DataConverterAnswers, AdcCodeAndSarConversion) {
  const std::string adc_name = "INVALID_INPUT: ADC output code, LSB and quantisation error: ";
  const std::string sar_name = "INVALID_INPUT: Successive-approximation (SAR) ADC conversion: ";
  expect_answer_lines({
      {adc_request("3.2 V", "5 V", "8"),
       answered(163, solved({{"code", 163.0}, {"bits", "10100011"}, {"LSB", 0.01953125}, {"V_code", 3.18359375},
                             {"error", 0.01640625}}))},
      {adc_request("1.234 V", "2.5 V", "12"),
       answered(2021, solved({{"code", 2021.0}, {"bits", "011111100101"}, {"LSB", 0.0006103515625},
                              {"V_code", 1.23352050781}, {"error", 0.0004794921875}}))},
      // Vin = Vref lands on 2^n exactly and is held at the full-scale code.
      {adc_request("5 V", "5 V", "8"),
       answered(255, solved({{"code", 255.0}, {"bits", "11111111"}, {"LSB", 0.01953125}, {"V_code", 4.98046875},
                             {"error", 0.01953125}}))},
      {adc_request("3 V", "5 V", "1"),
       answered(1, solved({{"code", 1.0}, {"bits", "1"}, {"LSB", 2.5}, {"V_code", 2.5}, {"error", 0.5}}))},
      {adc_request("0 V", "5 V", "8"),
       answered(0, solved({{"code", 0.0}, {"bits", "00000000"}, {"LSB", 0.01953125}, {"V_code", 0.0}, {"error", 0.0}}))},
      {adc_request("5.5 V", "5 V", "8"), adc_name + "the input must lie between 0 and Vref (unipolar converter)."},
      {adc_request("-0.1 V", "5 V", "8"), adc_name + "the input must lie between 0 and Vref (unipolar converter)."},
      {adc_request("3.2 V", "5 V", "17"), "INVALID_INPUT: n: must be at most 16, got 17."},
      {adc_request("3.2 V", "5 V", "0"), "INVALID_INPUT: n: must be at least 1, got 0."},
      {sar_request("1.7 V", "3.3 V", "8"),
       answered(131, solved({{"code", 131.0}, {"bits", "10000011"}}) +
                         " trials=[1.65,2.475,2.0625,1.85625,1.753125,1.7015625,1.67578125,1.688671875] " +
                         solved({{"V_dac", 1.688671875}, {"cycles", 8.0}}))},
      // An input equal to a trial voltage keeps that bit.
      {sar_request("2.5 V", "5 V", "2"),
       answered(2, solved({{"code", 2.0}, {"bits", "10"}}) + " trials=[2.5,3.75] " +
                       solved({{"V_dac", 2.5}, {"cycles", 2.0}}))},
      {sar_request("0 V", "5 V", "3"),
       answered(0, solved({{"code", 0.0}, {"bits", "000"}}) + " trials=[2.5,1.25,0.625] " +
                       solved({{"V_dac", 0.0}, {"cycles", 3.0}}))},
      // Vref itself is beyond the search's last code, unlike the direct conversion.
      {sar_request("5 V", "5 V", "8"), sar_name + "the input must lie in [0, Vref)."},
      {sar_request("0 V", "0 V", "8"), sar_name + "Vref must be a positive number."},
  });
}

TEST(DataConverterAnswers, DualSlopeAdc) {
  const std::string name = "INVALID_INPUT: Dual-slope integrating ADC: ";
  const std::string positive = name + "Vin, Vref, fclk, R and C must be a positive number.";
  expect_answer_lines({
      {dual_slope_request("0.5 V", "1 V", "1000"),
       answered(0.005, solved({{"T1", 0.01}, {"T2", 0.005}, {"N2", 500.0}, {"V_peak", 0.5}}))},
      // The count keeps its fraction.
      {dual_slope_request("0.3333 V", "1 V", "1000"),
       answered(0.003333, solved({{"T1", 0.01}, {"T2", 0.003333}, {"N2", 333.3}, {"V_peak", 0.3333}}))},
      {dual_slope_request("1 V", "1 V", "1000"),
       answered(0.01, solved({{"T1", 0.01}, {"T2", 0.01}, {"N2", 1000.0}, {"V_peak", 1.0}}))},
      {dual_slope_request("1.5 V", "1 V", "1000"), name + "the input must not exceed the reference."},
      {dual_slope_request("0 V", "1 V", "1000"), positive},
      {dual_slope_request("0.5 V", "1 V", "2000000000"), "INVALID_INPUT: N1: must be at most 1000000000, got 2e+09."},
      // R C underflows to zero and the peak voltage's division fails.
      {dual_slope_request("0.5 V", "1 V", "1000", "1e-200 ohm", "1e-200 F"), internal_error_line},
  });
}

// Codes and cycle counts are JSON integers, the bit text a string, the trial voltages an
// array and the de-integration count a float even when it is whole. The answer's value
// is a number and its SI echo lists the quantities only, not the integer inputs.
TEST(DataConverterAnswers, ValueKindsByteForByte) {
  expect_answers({
      {R"({"key":"elx_sar_conversion","inputs":{"Vin":"3.2 V","Vref":"5 V","n":"4"},"target":null})",
       R"({"outcome":"SOLVED","message":"","value":10.0,"unit":"","solved_for":"code",)"
       R"("si":[["Vin",3.2],["Vref",5.0]],)"
       R"("values":[["code",10,""],["bits","1010",""],["trials",[2.5,3.75,3.125,3.4375],""],)"
       R"(["V_dac",3.125,"V"],["cycles",4,""]],"target":"code","phrase":"final code",)"
       R"("assumptions":["0 <= Vin < Vref"],"name":"Successive-approximation (SAR) ADC conversion",)"
       R"x("equation":"for each bit from the MSB: set it, keep it if Vin >= DAC(trial); LSB = Vref/2^n"})x"},
      {R"({"key":"elx_dual_slope_adc","inputs":{"Vin":"1.234 V","Vref":"2 V","N1":"2000","fclk":"1000000 Hz",)"
       R"("R":"47000 ohm","C":"0.22 uF"},"target":null})",
       R"({"outcome":"SOLVED","message":"","value":0.001234,"unit":"s","solved_for":"T2",)"
       R"("si":[["Vin",1.234],["Vref",2.0],["fclk",1000000.0],["R",47000.0],["C",2.1999999999999998e-7]],)"
       R"("values":[["T1",0.002,"s"],["T2",0.001234,"s"],["N2",1234.0,""],["V_peak",0.238684719536,"V"]],)"
       R"("target":"T2","phrase":"de-integration time","assumptions":["0 < Vin <= Vref"],)"
       R"("name":"Dual-slope integrating ADC",)"
       R"x("equation":"T1 = N1/fclk; T2 = T1 Vin/Vref; N2 = N1 Vin/Vref; V_peak = Vin T1/(R C)"})x"},
  });
}

// Values that input coercion refuses before a body runs meet the bodies' own checks
// here, in the bodies' order.
TEST(DataConverterProcedures, AnalogToDigitalChecks) {
  const std::string resolution = refused("the resolution must be a whole number of bits from 1 to 16");
  const std::string vref_positive = refused("Vref must be a positive number");
  const std::string whole_count = refused("the fixed count N1 must be a whole number");
  expect_cases({
      {adc_code, converter_inputs(Flt(3.2), Flt(5), Int(0)), resolution},
      {adc_code, converter_inputs(Flt(3.2), Flt(5), Int(17)), resolution},
      {adc_code, converter_inputs(Flt(3.2), Flt(5), Flt(8)), resolution},
      {adc_code, converter_inputs(Flt(not_a_number), Flt(0), Int(8)), vref_positive},
      {adc_code, converter_inputs(Flt(not_a_number), Flt(5), Int(8)), refused("every input must be a finite number")},
      // A resolution that is refused is never compared with the input.
      {adc_code, converter_inputs(Flt(6), Flt(5), Int(17)), resolution},
      {sar, converter_inputs(Flt(3.2), Flt(5), Int(0)), resolution},
      {sar, converter_inputs(Flt(3.2), Flt(5), Int(17)), resolution},
      {sar, converter_inputs(Flt(not_a_number), Flt(0), Int(8)), vref_positive},
      {adc_code, converter_inputs(Flt(3.2), Flt(5), Int(8)),
       R"(code=163 bits="10100011" LSB=0.01953125 V_code=3.18359375 error=0.01640625)"},
      {dual_slope, dual_slope_inputs(0.5, 1, Int(0)), whole_count},
      {dual_slope, dual_slope_inputs(0.5, 1, Flt(1000)), whole_count},
      // N1 is not among the positive inputs: the input's own refusal comes first.
      {dual_slope, dual_slope_inputs(0, 1, Int(0)), refused("Vin, Vref, fclk, R and C must be a positive number")},
      // The body sets no upper bound on the count.
      {dual_slope, dual_slope_inputs(0.5, 1, Int(2000000000)), "T1=20000.0 T2=10000.0 N2=1000000000.0 V_peak=1000000.0"},
  });
}

// ---------------------------------------------------------------------------------
// Digital to analog and sampling

constexpr const char* dac = "elx_dac_output";
constexpr const char* binary_weighted = "elx_dac_binary_weighted";
constexpr const char* droop = "elx_sample_hold_droop";

std::string dac_request(const char* n, const char* code, const char* Vref) {
  return request(dac, {{"n", n}, {"code", code}, {"Vref", Vref}});
}
// The worked example's reference and resistors around the given resolution and code,
// or its resolution and code around the given resistors.
std::string weighted_request(const char* n, const char* code, const char* R = "10000 ohm",
                             const char* Rf = "5000 ohm") {
  return request(binary_weighted, {{"n", n}, {"code", code}, {"Vref", "5 V"}, {"R", R}, {"Rf", Rf}});
}
std::string droop_request(const char* I_leak, const char* Vref, const char* n) {
  return request(droop, {{"I_leak", I_leak}, {"C", "1 nF"}, {"t_hold", "10 us"}, {"Vref", Vref}, {"n", n}});
}

Inputs dac_inputs(TestValue n, TestValue code, double Vref) { return {{"n", n}, {"code", code}, {"Vref", Flt(Vref)}}; }
Inputs weighted_inputs(TestValue n, TestValue code) {
  return {{"n", n}, {"code", code}, {"Vref", Flt(5)}, {"R", Flt(10000)}, {"Rf", Flt(5000)}};
}
Inputs droop_inputs(double I_leak, TestValue n) {
  return {{"I_leak", Flt(I_leak)}, {"C", Flt(1e-09)}, {"t_hold", Flt(1e-05)}, {"Vref", Flt(5)}, {"n", n}};
}

TEST(DataConverterAnswers, DacOutputsAndDroop) {
  const std::string worked_droop =
      solved({{"droop_rate", 1.0}, {"droop", 1e-05}, {"droop_lsb", 0.008192}, {"t_max_half_lsb", 0.0006103515625}});
  expect_answer_lines({
      {dac_request("8", "200", "5 V"),
       answered(3.90625, solved({{"Vout", 3.90625}, {"LSB", 0.01953125}, {"V_full_scale", 4.98046875}}))},
      {dac_request("4", "11", "10 V"), answered(6.875, solved({{"Vout", 6.875}, {"LSB", 0.625}, {"V_full_scale", 9.375}}))},
      // The exact bound 2^16 - 1 passes, and the all-ones code is the full scale.
      {dac_request("16", "65535", "5 V"),
       answered(4.99992370605,
                solved({{"Vout", 4.99992370605}, {"LSB", 7.62939453125e-05}, {"V_full_scale", 4.99992370605}}))},
      {dac_request("1", "1", "5 V"), answered(2.5, solved({{"Vout", 2.5}, {"LSB", 2.5}, {"V_full_scale", 2.5}}))},
      // The body's bound 2^n - 1 is tighter than the model's 65535.
      {dac_request("1", "2", "5 V"),
       "INVALID_INPUT: DAC output voltage (R-2R or any binary DAC): the code must be a whole number from 0 to 2^n - 1."},
      {dac_request("8", "-1", "5 V"), "INVALID_INPUT: code: must be at least 0, got -1."},
      {weighted_request("4", "10"),
       answered(-3.125, solved({{"Vout", -3.125}, {"I_total", 0.000625}, {"R_LSB", 80000.0}}))},
      {request(binary_weighted,
               {{"n", "8"}, {"code", "129"}, {"Vref", "2.5 V"}, {"R", "1000 ohm"}, {"Rf", "1000 ohm"}}),
       answered(-2.51953125, solved({{"Vout", -2.51953125}, {"I_total", 0.00251953125}, {"R_LSB", 128000.0}}))},
      // A zero code gives a positive zero.
      {weighted_request("4", "0"), answered(0.0, solved({{"Vout", 0.0}, {"I_total", 0.0}, {"R_LSB", 80000.0}}))},
      {weighted_request("1", "1"), answered(-2.5, solved({{"Vout", -2.5}, {"I_total", 0.0005}, {"R_LSB", 10000.0}}))},
      {weighted_request("13", "10"), "INVALID_INPUT: n: must be at most 12, got 13."},
      {weighted_request("4", "10", "0 ohm"),
       "INVALID_INPUT: Binary-weighted resistor DAC: Vref, R and Rf must be a positive number."},
      {droop_request("1 nA", "5 V", "12"), answered(1e-05, worked_droop)},
      {request(droop, {{"I_leak", "0.05 nA"}, {"C", "0.1 nF"}, {"t_hold", "20 us"}, {"Vref", "10 V"}, {"n", "16"}}),
       answered(1e-05, solved({{"droop_rate", 0.5},
                               {"droop", 1e-05},
                               {"droop_lsb", 0.065536},
                               {"t_max_half_lsb", 0.000152587890625}}))},
      // One more bit doubles the droop in steps and halves the longest hold.
      {droop_request("1 nA", "5 V", "13"),
       answered(1e-05, solved({{"droop_rate", 1.0},
                               {"droop", 1e-05},
                               {"droop_lsb", 0.016384},
                               {"t_max_half_lsb", 0.00030517578125}}))},
      {droop_request("0 nA", "5 V", "12"),
       "INVALID_INPUT: Sample-and-hold droop: I_leak, C, t_hold and Vref must be a positive number."},
      // The step underflows to zero and the division by it fails.
      {droop_request("1 nA", "1e-320 V", "24"), internal_error_line},
  });
}

TEST(DataConverterProcedures, DigitalToAnalogAndDroopChecks) {
  const std::string sixteen_bits = refused("the resolution must be a whole number of bits from 1 to 16");
  const std::string code_range = refused("the code must be a whole number from 0 to 2^n - 1");
  const std::string droop_positive = refused("I_leak, C, t_hold and Vref must be a positive number");
  expect_cases({
      {dac, dac_inputs(Flt(8), Int(200), 5), sixteen_bits},
      // The resolution is tested before the code and the reference.
      {dac, dac_inputs(Int(17), Int(200), 0), sixteen_bits},
      {dac, dac_inputs(Int(0), Int(0), 5), sixteen_bits},
      {dac, dac_inputs(Int(4), Int(16), 5), code_range},
      {dac, dac_inputs(Int(4), Flt(3), 5), code_range},
      {dac, dac_inputs(Int(4), Int(3), 0), refused("Vref must be a positive number")},
      {binary_weighted, weighted_inputs(Int(13), Int(10)),
       refused("the resolution must be a whole number of bits from 1 to 12")},
      {binary_weighted, weighted_inputs(Int(4), Int(-1)), code_range},
      // Here the values are tested first and the resolution after them.
      {droop, droop_inputs(0, Int(25)), droop_positive},
      {droop, droop_inputs(1e-09, Int(25)), refused("the resolution must be a whole number of bits from 1 to 24")},
      {droop, droop_inputs(1e-09, Flt(12)), refused("the resolution must be a whole number of bits from 1 to 24")},
  });
}

// ---------------------------------------------------------------------------------
// Noise and resolution

constexpr const char* quantization = "elx_adc_quantization_snr";
constexpr const char* enob = "elx_adc_enob";
constexpr const char* jitter = "elx_aperture_jitter_snr";

std::string jitter_request(const char* f, const char* tj, const char* n) {
  return request(jitter, {{"f", f}, {"tj", tj}, {"n", n}});
}

TEST(DataConverterAnswers, NoiseAndResolution) {
  const std::string worked_snr =
      solved({{"SNR_dB", 74.0081115499}, {"noise_rms_lsb", 0.288675134595}, {"SNR_full_scale_dB", 74.0081115499}});
  const std::string amplitude = "INVALID_INPUT: ADC quantisation SNR with oversampling: the amplitude fraction must "
                                "be in (0, 1] of full scale.";
  expect_answer_lines({
      {request(quantization, {{"n", "12"}}), answered(74.0081115499, worked_snr)},
      // Leaving the optional inputs out is giving them as 1.
      {request(quantization, {{"n", "12"}, {"OSR", "1"}, {"A_frac", "1"}}), answered(74.0081115499, worked_snr)},
      {request(quantization, {{"n", "10"}, {"OSR", "16"}, {"A_frac", "0.5"}}),
       answered(67.9875116366, solved({{"SNR_dB", 67.9875116366},
                                       {"noise_rms_lsb", 0.0721687836487},
                                       {"SNR_full_scale_dB", 61.9669117234}}))},
      // The full-scale figure follows n alone.
      {request(quantization, {{"n", "16"}, {"A_frac", "0.1"}}),
       answered(78.090511203, solved({{"SNR_dB", 78.090511203},
                                      {"noise_rms_lsb", 0.288675134595},
                                      {"SNR_full_scale_dB", 98.090511203}}))},
      {request(quantization, {{"n", "12"}, {"A_frac", "0"}}), amplitude},
      {request(quantization, {{"n", "12"}, {"A_frac", "1.5"}}), amplitude},
      {request(quantization, {{"n", "12"}, {"OSR", "0.5"}}),
       "INVALID_INPUT: ADC quantisation SNR with oversampling: the oversampling ratio must be at least 1."},
      {request(quantization, {{"n", "33"}}), "INVALID_INPUT: n: must be at most 32, got 33."},
      {request(enob, {{"SINAD", "74"}, {"n", "14"}}), answered(12.0, solved({{"ENOB", 12.0}, {"bits_lost", 2.0}}))},
      {request(enob, {{"SINAD", "62.5"}, {"n", "12"}}),
       answered(10.0897009967, solved({{"ENOB", 10.0897009967}, {"bits_lost", 1.91029900332}}))},
      // Below 1.76 dB the effective resolution is negative.
      {request(enob, {{"SINAD", "1"}, {"n", "8"}}),
       answered(-0.126245847176, solved({{"ENOB", -0.126245847176}, {"bits_lost", 8.12624584718}}))},
      {jitter_request("100000000 Hz", "1 ps", "14"),
       answered(64.0364026328, solved({{"SNR_jitter_dB", 64.0364026328},
                                       {"SNR_quant_dB", 86.0493113765},
                                       {"SNR_total_dB", 64.0091674081},
                                       {"ENOB_total", 10.3403932572}}))},
      {jitter_request("10000000 Hz", "0.5 ps", "16"),
       answered(90.0570025461, solved({{"SNR_jitter_dB", 90.0570025461},
                                       {"SNR_quant_dB", 98.090511203},
                                       {"SNR_total_dB", 89.4226511826},
                                       {"ENOB_total", 14.5619021898}}))},
      {jitter_request("0 Hz", "1 ps", "14"),
       "INVALID_INPUT: SNR limit from sampling-clock (aperture) jitter: f and tj must be a positive number."},
      // 2 pi f tj underflows to zero, which has no logarithm.
      {jitter_request("1e-200 Hz", "1e-200 s", "14"),
       "INVALID_INPUT: SNR limit from sampling-clock (aperture) jitter: math domain error."},
  });
}

TEST(DataConverterProcedures, NoiseAndResolutionChecks) {
  expect_cases({
      {enob,
       {{"SINAD", Flt(62.5)}, {"n", Int(33)}},
       refused("the nominal resolution must be a whole number of bits from 1 to 32")},
      {enob, {{"SINAD", Flt(not_a_number)}, {"n", Int(33)}}, refused("every input must be a finite number")},
      {quantization, {{"n", Int(0)}}, refused("the resolution must be a whole number of bits from 1 to 32")},
      // A NaN ratio or fraction fails its comparison and is refused.
      {quantization,
       {{"n", Int(12)}, {"OSR", Flt(not_a_number)}},
       refused("the oversampling ratio must be at least 1")},
      {quantization,
       {{"n", Int(12)}, {"A_frac", Flt(not_a_number)}},
       refused("the amplitude fraction must be in (0, 1] of full scale")},
      {jitter,
       {{"f", Flt(1e8)}, {"tj", Flt(1e-12)}, {"n", Flt(14)}},
       refused("the resolution must be a whole number of bits from 1 to 32")},
      // A finite 2 pi f tj above about 1.3e154 overflows the power of ten: a failure.
      {jitter, {{"f", Flt(1e160)}, {"tj", Flt(1)}, {"n", Int(14)}}, "failed"},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
