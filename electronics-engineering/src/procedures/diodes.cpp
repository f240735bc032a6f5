// Procedure bodies of the catalogue topic Diodes.

#include "procedures/diodes.hpp"

namespace procedures::body {

// ---------------------------------------------------------------------------------
// Zener shunt regulator

// The worst case for regulation (lowest input, largest load) sets Rs_max so that Iz_min
// still flows; the opposite worst case (highest input, smallest load) sets the ratings.
V elx_zener_series_resistor_design(V Vin_min, V Vin_max, V Vz, V IL_min, V IL_max, V Iz_min) {
  check_positive("Vin_min, Vin_max, Vz and Iz_min", {Vin_min, Vin_max, Vz, Iz_min});
  check_nonnegative("the load currents", {IL_min, IL_max});
  require(Vin_min > Vz, "Vin_min must exceed Vz");
  require(Vin_max >= Vin_min && IL_max >= IL_min, "the maxima must not be below the minima");
  V Rs_max = (Vin_min - Vz) / (Iz_min + IL_max);
  V Iz_max = (Vin_max - Vz) / Rs_max - IL_min;
  return clean_result(dict({
      {"Rs_max", Rs_max},
      {"Iz_max", Iz_max},
      {"Pz_max", Vz * Iz_max},
      {"PRs_max", pow(Vin_max - Vz, 2) / Rs_max},
  }));
}

// An ideal Zener holds Vz; with a Zener resistance rz the Zener is Vz in series with rz
// and the load voltage follows from the node equation at the load.
V elx_zener_regulator(V Vin, V Rs, V Vz, V RL, V rz) {
  check_positive("Vin, Rs, Vz and RL", {Vin, Rs, Vz, RL});
  check_nonnegative("the Zener resistance rz", {rz});
  V Voc = Vin * RL / (Rs + RL);
  require(Voc > Vz, "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz");
  V Vout;
  V I_z;
  if (rz == 0) {
    Vout = Vz;
    I_z = (Vin - Vz) / Rs - Vz / RL;
  } else {
    Vout = (Vin / Rs + Vz / rz) / ((1.0 / Rs + 1.0 / RL) + 1.0 / rz);
    I_z = (Vout - Vz) / rz;
  }
  return clean_result(dict({
      {"Vout", Vout},
      {"I_s", (Vin - Vout) / Rs},
      {"I_L", Vout / RL},
      {"I_z", I_z},
      {"P_z", Vout * I_z},
  }));
}

}  // namespace procedures::body
