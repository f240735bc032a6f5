#pragma once
// Procedure bodies of the catalogue topic Diodes.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures::body {

// Zener shunt regulator: the largest series resistance and the worst-case ratings.
V elx_zener_series_resistor_design(V Vin_min, V Vin_max, V Vz, V IL_min, V IL_max, V Iz_min);
// Zener shunt regulator: load voltage and currents of a given circuit.
V elx_zener_regulator(V Vin, V Rs, V Vz, V RL, V rz);
// Current-limiting resistor of one LED or n equal LEDs in series.
V elx_led_series_resistor(V Vs, V Vf, V If, V n);
// Shockley equation: the current at a voltage, the voltage at a current.
V elx_shockley_diode_current(V Is, V n, V VD, V T);
V elx_diode_voltage(V ID, V Is, V n, V T);
// Diode and series resistor on a DC source: the exact operating point.
V elx_diode_operating_point(V VS, V R, V Is, V n, V T);
// Unfiltered rectifier: average, RMS, ripple factor, PIV and conduction angle.
V elx_rectifier_averages(V Vm, V circuit, V Von);
// Rectifier with a smoothing capacitor: ripple and DC output.
V elx_capacitor_filter_ripple(V Vp, V f, V RL, V C, V circuit);

}  // namespace procedures::body
