#pragma once
// Procedure bodies of the catalogue topic Semiconductors.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures::body {

// Thermal voltage and carrier transport
V elx_thermal_voltage(V T);
V elx_einstein_diffusion(V mu, V T, V tau);
V elx_semiconductor_conductivity(V n, V p, V mu_n, V mu_p);
V elx_drift_current(V n, V mu, V voltage, V L, V A);

// Carrier concentrations
V elx_intrinsic_carrier_concentration(V Nc, V Nv, V Eg, V T);
V elx_doped_carrier_concentrations(V ND, V NA, V ni);

// The pn junction
V elx_builtin_potential(V NA, V ND, V ni, V T);
V elx_depletion_width(V NA, V ND, V Vbi, V VR, V eps_r);
V elx_junction_capacitance(V Cj0, V Vbi, V VR, V m);

}  // namespace procedures::body
