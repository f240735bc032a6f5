#pragma once
// Procedure bodies of the catalogue topic Diodes.

#include "procedures/body.hpp"

namespace procedures::body {

// Zener shunt regulator: the largest series resistance and the worst-case ratings.
V elx_zener_series_resistor_design(V Vin_min, V Vin_max, V Vz, V IL_min, V IL_max, V Iz_min);
// Zener shunt regulator: load voltage and currents of a given circuit.
V elx_zener_regulator(V Vin, V Rs, V Vz, V RL, V rz);

}  // namespace procedures::body
