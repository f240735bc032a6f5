#pragma once
// Procedure bodies of the catalogue topic Power supplies.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures::body {

// Zener-referenced emitter-follower regulator: output voltage, currents, dissipation.
V elx_series_pass_regulator(V Vin, V Vz, V Rs, V RL, V beta, V VBE);
// Linear regulator: input and output power, dissipation and efficiency.
V elx_linear_regulator_efficiency(V Vin, V Vout, V Iload, V Iq);
// Adjustable three-terminal regulator: output voltage from its divider.
V elx_adjustable_regulator_output(V R1, V R2, V Vref, V Iadj);
// Heat-sink thermal path: junction, case and sink temperatures.
V elx_heat_sink_temperatures(V P, V Ta, V theta_jc, V theta_cs, V theta_sa);
// Heat-sink thermal path: the largest sink-to-ambient resistance allowed.
V elx_heat_sink_required(V P, V Ta, V Tj_max, V theta_jc, V theta_cs);

}  // namespace procedures::body
