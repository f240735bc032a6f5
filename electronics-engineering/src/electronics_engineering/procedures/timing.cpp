// Procedure bodies of the catalogue topic Timing.
//
//   RC delay and interconnect   elx_rc_delay_rise_time, elx_elmore_delay

#include <cstdint>

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// RC delay and interconnect

// A step through a first-order RC low-pass: 50 % at ln 2 RC, 10 % to 90 % in ln 9 RC.
// ln 9 is taken from the logarithm at every call; the rise-time-bandwidth product is
// formed from the two outputs, so it shows their rounding rather than a constant.
V elx_rc_delay_rise_time(V R, V C) {
  check_positive("R and C", {R, C});
  V tau = R * C;
  V ln9 = log(9.0);
  V t_rise = ln9 * tau;
  V w = two_pi() * tau;
  V f_3dB = 1.0 / w;
  return clean_result(dict({
      {"tau", tau},
      {"t50", ln2() * tau},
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
      {"t50", ln2() * D[-V(1)]},
      {"delays", D},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> timing_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_rc_delay_rise_time, {"R", "C"}),
      PROCEDURE(elx_elmore_delay, {"R", "C"}),
  };
  return table;
}

}  // namespace procedures
