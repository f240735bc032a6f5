// Procedure bodies of the catalogue topic Data converters.
//
//   Analog to digital     elx_adc_code, elx_sar_conversion, elx_dual_slope_adc
//   Digital to analog     elx_dac_output, elx_dac_binary_weighted
//   Sampling              elx_sample_hold_droop
//   Noise and resolution  elx_adc_quantization_snr, elx_adc_enob, elx_aperture_jitter_snr
//
// Every converter here is ideal and unipolar: its codes run from 0 to 2^n - 1 over the
// range from 0 to the reference. Resolutions, codes and counts arrive as Ints, and the
// powers of two that bound the codes stay exact Ints until a voltage meets them; the
// noise figures take 2.0 ** n as a float.

#include <cstdint>
#include <string_view>

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Whole-number inputs

// A whole number of the runtime: an Int or a BigInt, and a Bool too, which the runtime
// counts among its integers. A Float never is one, even 8.0.
bool is_whole(const V& x) { return x.value().is_integer() || x.value().is_bool(); }

// A resolution of 1 to `most` bits. The comparisons run left to right and only while
// the earlier parts hold, so a value that is no number is refused before it is compared.
void check_resolution(const V& n, std::int64_t most, std::string_view message) {
  require(is_whole(n) && 1 <= n && n <= most, message);
}

constexpr std::string_view up_to_16_bits = "the resolution must be a whole number of bits from 1 to 16";

// A code of an n-bit converter, 0 to 2^n - 1. The bound is formed as an exact Int, so
// 65535 passes at 16 bits; the message names the formula, whatever n is.
void check_code(const V& code, const V& n) {
  require(is_whole(code) && 0 <= code && code <= pow(2, n) - 1, "the code must be a whole number from 0 to 2^n - 1");
}

// ---------------------------------------------------------------------------------
// Analog to digital

// A truncating converter: the code is the floor of Vin 2^n / Vref, without a tolerance,
// so a ratio a rounding below a whole number gives the lower code. Only the top is
// limited: Vin = Vref lands exactly on 2^n, one past the largest code.
V elx_adc_code(V Vin, V Vref, V n) {
  CHECK_POSITIVE(Vref);
  check_finite({Vin});
  check_resolution(n, 16, up_to_16_bits);
  require(0.0 <= Vin && Vin <= Vref, "the input must lie between 0 and Vref (unipolar converter)");
  V LSB = Vref / pow(2, n);
  V code = int_(floor((Vin * pow(2, n)) / Vref));
  if (pow(2, n) - 1 < code) code = pow(2, n) - 1;
  return clean_result(dict({
      {"code", code},
      {"bits", code_bits(code, n)},
      {"LSB", LSB},
      {"V_code", code * LSB},
      {"error", Vin - code * LSB},
  }));
}

// The successive-approximation search, most significant bit first: each step sets the
// next bit on the code found so far and keeps it when the input reaches the trial DAC
// voltage, equality included. Every trial voltage is reported, kept bit or not. Vref
// itself is out of range: the search can reach at most 2^n - 1 codes.
V elx_sar_conversion(V Vin, V Vref, V n) {
  CHECK_POSITIVE(Vref);
  check_finite({Vin});
  check_resolution(n, 16, up_to_16_bits);
  require(0.0 <= Vin && Vin < Vref, "the input must lie in [0, Vref)");
  V LSB = Vref / pow(2, n);
  V code = 0;
  V trials = list({});
  V k = n - 1;
  while (0 <= k) {
    V trial = code + pow(2, k);
    call(trials, "append", {trial * LSB});
    if (trial * LSB <= Vin) code = trial;
    k = k - 1;
  }
  return clean_result(dict({
      {"code", code},
      {"bits", code_bits(code, n)},
      {"trials", trials},
      {"V_dac", code * LSB},
      {"cycles", n},
  }));
}

// The integrator runs up on Vin for N1 clock periods and down on Vref until it is back at
// zero, so the down count is N1 Vin / Vref. It is reported as it comes, not rounded to
// the whole count that a counter would show.
V elx_dual_slope_adc(V Vin, V Vref, V N1, V fclk, V R, V C) {
  CHECK_POSITIVE(Vin, Vref, fclk, R, C);
  require(is_whole(N1) && 1 <= N1, "the fixed count N1 must be a whole number");
  require(Vin <= Vref, "the input must not exceed the reference");
  V T1 = N1 / fclk;
  return clean_result(dict({
      {"T1", T1},
      {"T2", (T1 * Vin) / Vref},
      {"N2", (N1 * Vin) / Vref},
      {"V_peak", (Vin * T1) / (R * C)},
  }));
}

// ---------------------------------------------------------------------------------
// Digital to analog

// Each code step is Vref / 2^n; the all-ones code stops one step short of Vref.
V elx_dac_output(V n, V code, V Vref) {
  check_resolution(n, 16, up_to_16_bits);
  check_code(code, n);
  CHECK_POSITIVE(Vref);
  V LSB = Vref / pow(2, n);
  return clean_result(dict({
      {"Vout", code * LSB},
      {"LSB", LSB},
      {"V_full_scale", (pow(2, n) - 1) * LSB},
  }));
}

// Bit k (0 the least significant) switches Vref onto R 2^(n-1-k), so the currents of the
// set bits sum to Vref code / (R 2^(n-1)) in closed form; the inverting summer turns the
// current into -Rf I. Twelve bits keep the resistor spread at 2048 to 1.
V elx_dac_binary_weighted(V n, V code, V Vref, V R, V Rf) {
  check_resolution(n, 12, "the resolution must be a whole number of bits from 1 to 12");
  check_code(code, n);
  CHECK_POSITIVE(Vref, R, Rf);
  V I_total = (Vref * code) / (R * pow(2, n - 1));
  return clean_result(dict({
      {"Vout", (-Rf) * I_total},
      {"I_total", I_total},
      {"R_LSB", R * pow(2, n - 1)},
  }));
}

// ---------------------------------------------------------------------------------
// Sampling

// A constant leakage current ramps the held voltage at I/C. The longest hold within half
// a step of the converter is (LSB / 2) / (I/C). Unlike the converters above, the values
// are checked before the resolution. An LSB or a droop rate that underflows to zero fails
// the division by it.
V elx_sample_hold_droop(V I_leak, V C, V t_hold, V Vref, V n) {
  CHECK_POSITIVE(I_leak, C, t_hold, Vref);
  check_resolution(n, 24, "the resolution must be a whole number of bits from 1 to 24");
  V droop_rate = I_leak / C;
  V LSB = Vref / pow(2, n);
  return clean_result(dict({
      {"droop_rate", droop_rate},
      {"droop", droop_rate * t_hold},
      {"droop_lsb", (droop_rate * t_hold) / LSB},
      {"t_max_half_lsb", (LSB / 2.0) / droop_rate},
  }));
}

// ---------------------------------------------------------------------------------
// Noise and resolution
//
// A full-scale sine over an n-bit quantiser has the SNR 20 log10(2^n sqrt(1.5)), which is
// what 6.02 n + 1.76 rounds; the SNRs here are computed in that exact form. Going back
// from decibels to bits uses the rounded constants, as converter data sheets do.

constexpr std::string_view up_to_32_bits = "the resolution must be a whole number of bits from 1 to 32";

// Oversampling spreads the quantisation noise over OSR times the signal band, and a sine
// below full scale loses 20 log10 A of signal. The full-scale figure ignores both.
V elx_adc_quantization_snr(V n, V OSR, V A_frac) {
  check_resolution(n, 32, up_to_32_bits);
  require(1.0 <= OSR, "the oversampling ratio must be at least 1");
  require(0.0 < A_frac && A_frac <= 1.0, "the amplitude fraction must be in (0, 1] of full scale");
  V SNR_dB = 20.0 * log10((A_frac * pow(2.0, n)) * sqrt(1.5)) + 10.0 * log10(OSR);
  V noise_rms_lsb = 1.0 / sqrt(12.0 * OSR);
  V SNR_full_scale_dB = 20.0 * log10(pow(2.0, n) * sqrt(1.5));
  return clean_result(dict({
      {"SNR_dB", SNR_dB},
      {"noise_rms_lsb", noise_rms_lsb},
      {"SNR_full_scale_dB", SNR_full_scale_dB},
  }));
}

// A SINAD below 1.76 dB is accepted and gives a negative ENOB.
V elx_adc_enob(V SINAD, V n) {
  check_finite({SINAD});
  check_resolution(n, 32, "the nominal resolution must be a whole number of bits from 1 to 32");
  V ENOB = (SINAD - 1.76) / 6.02;
  return clean_result(dict({{"ENOB", ENOB}, {"bits_lost", n - ENOB}}));
}

// Jitter of tj seconds rms on a sine of frequency f gives the noise 2 pi f tj relative to
// the signal. It and the quantisation noise are uncorrelated, so their powers relative to
// the full-scale signal add. A product 2 pi f tj that underflows to zero has no
// logarithm: the runtime's domain error is the refusal.
V elx_aperture_jitter_snr(V f, V tj, V n) {
  CHECK_POSITIVE(f, tj);
  check_resolution(n, 32, up_to_32_bits);
  V SNR_jitter_dB = (-V(20.0)) * log10((two_pi * f) * tj);
  V SNR_quant_dB = 20.0 * log10(pow(2.0, n) * sqrt(1.5));
  V SNR_total_dB = (-V(10.0)) * log10(pow(10.0, (-SNR_jitter_dB) / 10.0) + pow(10.0, (-SNR_quant_dB) / 10.0));
  return clean_result(dict({
      {"SNR_jitter_dB", SNR_jitter_dB},
      {"SNR_quant_dB", SNR_quant_dB},
      {"SNR_total_dB", SNR_total_dB},
      {"ENOB_total", (SNR_total_dB - 1.76) / 6.02},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> data_converter_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_adc_code, {"Vin", "Vref", "n"}),
      PROCEDURE(elx_sar_conversion, {"Vin", "Vref", "n"}),
      PROCEDURE(elx_dual_slope_adc, {"Vin", "Vref", "N1", "fclk", "R", "C"}),
      PROCEDURE(elx_dac_output, {"n", "code", "Vref"}),
      PROCEDURE(elx_dac_binary_weighted, {"n", "code", "Vref", "R", "Rf"}),
      PROCEDURE(elx_sample_hold_droop, {"I_leak", "C", "t_hold", "Vref", "n"}),
      PROCEDURE(elx_adc_quantization_snr, {"n", optional_float("OSR", 1.0), optional_float("A_frac", 1.0)}),
      PROCEDURE(elx_adc_enob, {"SINAD", "n"}),
      PROCEDURE(elx_aperture_jitter_snr, {"f", "tj", "n"}),
  };
  return table;
}

}  // namespace procedures
