// The Data converters procedures: answers through the engine's JSON entry, with the
// inputs as the desktop sends them (the worked examples, the ends of the ranges, the
// refusals of the bodies and of input coercion, and the failures); then, through the
// dispatcher, the bodies' own checks of values that coercion stops before a body runs.
// Expected numbers are the 12-digit values that the result cleaning reports.

#include <limits>
#include <string>

#include "support/domain_test.hpp"

namespace {

using namespace domain_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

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
      {adc_code, converter_inputs(Flt(nan), Flt(0), Int(8)), vref_positive},
      {adc_code, converter_inputs(Flt(nan), Flt(5), Int(8)), refused("every input must be a finite number")},
      // A resolution that is refused is never compared with the input.
      {adc_code, converter_inputs(Flt(6), Flt(5), Int(17)), resolution},
      {sar, converter_inputs(Flt(3.2), Flt(5), Int(0)), resolution},
      {sar, converter_inputs(Flt(3.2), Flt(5), Int(17)), resolution},
      {sar, converter_inputs(Flt(nan), Flt(0), Int(8)), vref_positive},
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

}  // namespace
