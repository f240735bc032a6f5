// Procedure bodies of the catalogue topic MOSFET.
//
//   Square law and bias     elx_mosfet_drain_current, elx_mosfet_divider_bias,
//                           elx_mosfet_body_effect
//   Small-signal stages     elx_mosfet_gm_ro, elx_source_follower,
//                           elx_common_source_amplifier
//
// Every transistor here is an enhancement NMOS device in the long-channel square law;
// a PMOS device is computed with the magnitudes of its voltages.

#include "electronics_engineering/procedures/body.hpp"

namespace procedures {

namespace {

using namespace body;

// ---------------------------------------------------------------------------------
// Square law and bias

// The region decides the formula: a gate at or below threshold is cut off (reported, not
// refused), a drain below the overdrive is in triode, anything else in saturation, where
// alone the channel-length modulation acts.
V elx_mosfet_drain_current(V kn, V Vt, V VGS, V VDS, V lam) {
  CHECK_POSITIVE(kn, Vt);
  check_finite({VGS});
  check_nonnegative("VDS and lambda", {VDS, lam});
  V VOV = VGS - Vt;
  if (VOV <= 0) return clean_result(dict({{"region", "cutoff"}, {"ID", 0.0}, {"VOV", VOV}, {"VDS_sat", 0.0}}));
  V ID;
  V region;
  if (VDS < VOV) {
    region = "triode";
    ID = kn * ((VOV * VDS) - ((VDS * VDS) / 2.0));
  } else {
    region = "saturation";
    ID = (((kn / 2.0) * VOV) * VOV) * (1.0 + (lam * VDS));
  }
  return clean_result(dict({{"region", region}, {"ID", ID}, {"VOV", VOV}, {"VDS_sat", VOV}}));
}

// The gate loop VG - Vt = VOV + ID RS with ID = (kn/2) VOV^2 is a quadratic in VOV; its
// positive root is taken in the form 2x / (1 + sqrt(1 + 2 kn RS x)), which stays exact
// as RS goes to 0 (where VOV = x) instead of dividing by kn RS.
V elx_mosfet_divider_bias(V VDD, V R1, V R2, V RD, V RS, V kn, V Vt) {
  CHECK_POSITIVE(VDD, R1, R2, RD, kn, Vt);
  CHECK_NONNEGATIVE(RS);
  V VG = (VDD * R2) / (R1 + R2);
  require(Vt < VG, "the gate voltage is below the threshold: the transistor is off");
  V x = VG - Vt;
  V VOV = (2.0 * x) / (1.0 + sqrt(1.0 + (((2.0 * kn) * RS) * x)));
  V ID = ((kn / 2.0) * VOV) * VOV;
  V VS = ID * RS;
  V VD = VDD - (ID * RD);
  V VDS = VD - VS;
  // A drain below the source (negative VDS) fails the same test.
  require(VOV <= VDS, "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply");
  return clean_result(dict({
      {"VG", VG},
      {"VGS", Vt + VOV},
      {"VOV", VOV},
      {"ID", ID},
      {"VS", VS},
      {"VD", VD},
      {"VDS", VD - VS},
  }));
}

// phi2F is the whole surface potential 2 phi_F, used as given under both roots.
V elx_mosfet_body_effect(V Vt0, V gamma, V phi2F, V VSB) {
  check_positive("Vt0 and 2 phi_F", {Vt0, phi2F});
  CHECK_NONNEGATIVE(gamma, VSB);
  V dVt = gamma * (sqrt(phi2F + VSB) - sqrt(phi2F));
  V Vt = Vt0 + dVt;
  return clean_result(dict({{"Vt", Vt}, {"dVt", dVt}}));
}

// ---------------------------------------------------------------------------------
// Small-signal stages

// gm is formed from kn and ID rather than as 2 ID / VOV, which gives the same value
// without the rounding of VOV. A lambda of zero is refused: ro would be infinite.
V elx_mosfet_gm_ro(V kn, V ID, V lam, V Vt) {
  check_positive("kn, ID, lambda and Vt", {kn, ID, lam, Vt});
  V VOV = sqrt((2.0 * ID) / kn);
  V gm = sqrt((2.0 * kn) * ID);
  V r_o = 1.0 / (lam * ID);
  return clean_result(dict({{"VOV", VOV}, {"VGS", Vt + VOV}, {"gm", gm}, {"r_o", r_o}, {"A0", gm * r_o}}));
}

// The source drives RS, RL and ro in parallel; looking back into the source, the
// transistor adds 1/gm. The gate takes no current, so the input resistance is RG.
V elx_source_follower(V gm, V ro, V RS, V RL, V RG, V Rsig) {
  CHECK_POSITIVE(gm, ro, RS, RL, RG, Rsig);
  V R = parallel({RS, RL, ro});
  V Av = (gm * R) / (1.0 + (gm * R));
  return clean_result(dict({
      {"Av", Av},
      {"Rin", RG},
      {"Rout", parallel({RS, ro, 1.0 / gm})},
      {"Gv", (Av * RG) / (RG + Rsig)},
  }));
}

// Exact with ro: the unbypassed RS raises the resistance seen into the drain to
// ro + RS (1 + gm ro). RS = 0 is the bypassed stage, where Av = -gm (ro || RD || RL).
V elx_common_source_amplifier(V gm, V ro, V RD, V RL, V RS, V RG, V Rsig) {
  CHECK_POSITIVE(gm, ro, RD, RL, RG, Rsig);
  check_nonnegative("the unbypassed source resistance RS", {RS});
  V RDp = parallel({RD, RL});
  V N = ((-gm) * ro) * RDp;
  V D = (RDp + ro) + (RS * (1.0 + (gm * ro)));
  V Av = N / D;
  V Rout = parallel({RD, ro + (RS * (1.0 + (gm * ro)))});
  return clean_result(dict({
      {"Av", Av},
      {"Rin", RG},
      {"Rout", Rout},
      {"Gv", (Av * RG) / (RG + Rsig)},
  }));
}

}  // namespace

// The capabilities of this topic: each body with its inputs, named in the order of its
// parameters.
std::span<const Entry> mosfet_procedures() {
  static constexpr Entry table[] = {
      PROCEDURE(elx_mosfet_drain_current, {"kn", "Vt", "VGS", "VDS", optional_float("lam", 0.0)}),
      PROCEDURE(elx_mosfet_divider_bias, {"VDD", "R1", "R2", "RD", "RS", "kn", "Vt"}),
      PROCEDURE(elx_mosfet_body_effect, {"Vt0", "gamma", "phi2F", "VSB"}),
      PROCEDURE(elx_mosfet_gm_ro, {"kn", "ID", "lam", "Vt"}),
      PROCEDURE(elx_source_follower, {"gm", "ro", "RS", "RL", "RG", "Rsig"}),
      PROCEDURE(elx_common_source_amplifier, {"gm", "ro", "RD", "RL", "RS", "RG", "Rsig"}),
  };
  return table;
}

}  // namespace procedures
