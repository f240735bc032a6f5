// Procedure bodies of the catalogue topic CMOS.
//
//   The CMOS inverter   elx_cmos_switching_threshold, elx_cmos_propagation_delay

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// The CMOS inverter

// At the threshold both transistors saturate and carry the same current, so
// kn (VM - Vtn)^2 = kp (VDD - VM - |Vtp|)^2. Vtp is the magnitude of the PMOS threshold
// and is used as given: a signed (negative) PMOS threshold fails the positivity check.
V elx_cmos_switching_threshold(V VDD, V Vtn, V Vtp, V kn, V kp) {
  check_positive("VDD, Vtn, |Vtp|, kn and kp", {VDD, Vtn, Vtp, kn, kp});
  require(Vtn + Vtp < VDD, "VDD must exceed Vtn + |Vtp|");
  V r = sqrt(kp / kn);
  V VM = (Vtn + (r * (VDD - Vtp))) / (1.0 + r);
  return clean_result(dict({{"r", r}, {"VM", VM}}));
}

// Each edge charges or discharges CL through one network's on-resistance: the 50 % point
// of an RC step comes after ln 2 RC.
V elx_cmos_propagation_delay(V Rn, V Rp, V CL) {
  CHECK_POSITIVE(Rn, Rp, CL);
  V tpHL = (ln2 * Rn) * CL;
  V tpLH = (ln2 * Rp) * CL;
  V tp = (tpHL + tpLH) / 2.0;
  return clean_result(dict({{"tpHL", tpHL}, {"tpLH", tpLH}, {"tp", tp}}));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> cmos_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_cmos_switching_threshold, {"VDD", "Vtn", "Vtp", "kn", "kp"}),
      PROCEDURE(elx_cmos_propagation_delay, {"Rn", "Rp", "CL"}),
  };
  return table;
}

}  // namespace procedures
