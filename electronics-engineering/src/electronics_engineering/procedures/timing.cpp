// Procedure bodies of the catalogue topic Timing.
//
//   Switching power             elx_cmos_dynamic_power
//   Synchronous logic           elx_setup_hold_timing, elx_metastability_mtbf
//   RC delay and interconnect   elx_rc_delay_rise_time, elx_elmore_delay

#include <cstdint>

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Switching power

// Each 0 -> 1 transition draws C VDD^2 from the supply, half of it stored on C and half
// lost in the pull-up; alpha counts those transitions per clock cycle.
V elx_cmos_dynamic_power(V alpha, V C, V VDD, V f) {
  CHECK_POSITIVE(C, VDD, f);
  require(0.0 <= alpha && alpha <= 1.0, "the activity factor must be between 0 and 1");
  V P = (((alpha * C) * VDD) * VDD) * f;
  V E_supply = (C * VDD) * VDD;
  V E_stored = ((C * VDD) * VDD) / 2.0;
  V I_avg = P / VDD;
  return clean_result(dict({{"P", P}, {"E_supply", E_supply}, {"E_stored", E_stored}, {"I_avg", I_avg}}));
}

// ---------------------------------------------------------------------------------
// Synchronous logic

// A positive skew (the capture clock late) lends time to the setup budget and takes it
// from the hold budget. A slack of exactly zero meets timing.
V elx_setup_hold_timing(V T, V tcq, V tpd, V tsu, V tskew, V tccq, V tcd, V th) {
  check_positive("the clock period T", {T});
  CHECK_NONNEGATIVE(tcq, tpd, tsu, tccq, tcd, th);
  check_finite({tskew});
  V setup_slack = (T + tskew) - ((tcq + tpd) + tsu);
  V hold_slack = ((tccq + tcd) - th) - tskew;
  V path = ((tcq + tpd) + tsu) - tskew;
  require(0 < path, "the path needs no time: f_max is undefined");
  V verdict;
  if (0 <= setup_slack && 0 <= hold_slack)
    verdict = "meets timing";
  else if (setup_slack < 0 && hold_slack < 0)
    verdict = "setup and hold violations";
  else if (setup_slack < 0)
    verdict = "setup violation";
  else
    verdict = "hold violation";
  return clean_result(dict({
      {"setup_slack", setup_slack},
      {"hold_slack", hold_slack},
      {"f_max", 1.0 / path},
      {"verdict", verdict},
  }));
}

// The exponent is bounded before exp so that it stays finite; the quotient by a tiny
// event rate may still overflow to infinity. The decimal logarithm is taken from the
// exponent and the rate, so it stays finite when the MTBF itself does not.
V elx_metastability_mtbf(V tr, V tau, V T0, V fclk, V fdata) {
  CHECK_POSITIVE(tr, tau, T0, fclk, fdata);
  V x = tr / tau;
  require(x <= 700.0, "tr/tau is beyond the range of a double-precision exponential");
  V g = exp(tr / tau);
  V rate = (T0 * fclk) * fdata;
  V MTBF_s = g / rate;
  // The seconds of a year of 365.25 days are multiplied by the runtime like every
  // other step.
  return clean_result(dict({
      {"MTBF_s", MTBF_s},
      {"MTBF_years", MTBF_s / (V(365.25) * 86400.0)},
      {"log10_MTBF_s", ((tr / tau) / log(10.0)) - log10((T0 * fclk) * fdata)},
  }));
}

// ---------------------------------------------------------------------------------
// RC delay and interconnect

// A step through a first-order RC low-pass: 50 % at ln 2 RC, 10 % to 90 % in ln 9 RC.
// ln 9 is taken from the logarithm at every call; the rise-time-bandwidth product is
// formed from the two outputs, so it shows their rounding rather than a constant.
V elx_rc_delay_rise_time(V R, V C) {
  CHECK_POSITIVE(R, C);
  V tau = R * C;
  V ln9 = log(9.0);
  V t_rise = ln9 * tau;
  V w = two_pi * tau;
  V f_3dB = 1.0 / w;
  return clean_result(dict({
      {"tau", tau},
      {"t50", ln2 * tau},
      {"t_rise", t_rise},
      {"f_3dB", f_3dB},
      {"tr_times_bw", t_rise * f_3dB},
  }));
}

// Segment i of R leads to node i, which has the capacitance C[i] (in picofarads) to
// ground. The delay to node k sums C[i] times the resistance that the paths to nodes i
// and k share, which is the running total S[min(i, k)] from the driver. The lists hold
// at most 64 entries each, so the n^2 terms stay small.
V elx_elmore_delay(V R, V C) {
  require(len(R) == len(C) && 1 <= len(R), "give one capacitance per resistor segment");
  V S = list({});
  V s = 0.0;
  for (V r : each(R)) {
    check_positive("every resistance", {r});
    s += r;
    call(S, "append", {s});
  }
  for (V c : each(C)) check_nonnegative("every capacitance", {c});
  V D = list({});
  const std::int64_t n = unwrap(py::to_i64(V(len(R)).value()));
  for (std::int64_t k = 0; k < n; ++k) {
    V t = 0.0;
    const std::int64_t count = unwrap(py::to_i64(V(len(C)).value()));
    for (std::int64_t i = 0; i < count; ++i) t += (C[i] * 1e-12) * S[min(i, k)];
    call(D, "append", {t});
  }
  return clean_result(dict({
      {"tau_D", D[-V(1)]},
      {"t50", ln2 * D[-V(1)]},
      {"delays", D},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> timing_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_cmos_dynamic_power, {"alpha", "C", "VDD", "f"}),
      PROCEDURE(elx_setup_hold_timing, {"T", "tcq", "tpd", "tsu", "tskew", "tccq", "tcd", "th"}),
      PROCEDURE(elx_metastability_mtbf, {"tr", "tau", "T0", "fclk", "fdata"}),
      PROCEDURE(elx_rc_delay_rise_time, {"R", "C"}),
      PROCEDURE(elx_elmore_delay, {"R", "C"}),
  };
  return table;
}

}  // namespace procedures
