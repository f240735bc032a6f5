// The Zener-referenced series-pass regulator through the dispatcher: the worked
// examples, the starved Zener and the chained voltage condition.

#include "dispatch_cases.hpp"

namespace {

using namespace dispatch_cases;

constexpr const char* key = "elx_series_pass_regulator";

Inputs circuit(double Vin, double Vz, double Rs, double RL, double beta, double VBE) {
  return {{"Vin", f(Vin)}, {"Vz", f(Vz)}, {"Rs", f(Rs)}, {"RL", f(RL)}, {"beta", f(beta)}, {"VBE", f(VBE)}};
}

const std::string chain = refused("need Vin > Vz > VBE");
const std::string positive = refused("Vin, Vz, Rs, RL, beta and VBE must be a positive number");

TEST(SeriesPassRegulator, WorkedExamplesAndRefusals) {
  expect_cases({
      // The load current 0.09300000000000001 is reported rounded.
      {key, circuit(15, 10, 1000, 100, 100, 0.7),
       "Vout=9.3 I_L=0.093 I_B=0.000920792079208 I_z=0.00407920792079 I_Rs=0.005 P_Q=0.524851485149"},
      {key, circuit(20, 12.7, 470, 50, 60, 0.7),
       "Vout=12.0 I_L=0.24 I_B=0.00393442622951 I_z=0.0115974886641 I_Rs=0.0155319148936 P_Q=1.88852459016"},
      // Rs above about 5.43 kohm leaves the Zener no current.
      {key, circuit(15, 10, 10000, 100, 100, 0.7),
       refused("the Zener is starved (Rs too large for this load): no regulation")},
      {key, circuit(15, 10, 5400, 100, 100, 0.7),
       "Vout=9.3 I_L=0.093 I_B=0.000920792079208 I_z=5.13384671801e-6 I_Rs=0.000925925925926 "
       "P_Q=0.524851485149"},
      // Both comparisons of the chain are strict.
      {key, circuit(15, 0.7, 1000, 100, 100, 0.7), chain},
      {key, circuit(10, 10, 1000, 100, 100, 0.7), chain},
      {key, circuit(9, 10, 1000, 100, 100, 20), chain},
      {key, circuit(15, 10, 1000, 100, 0, 0.7), positive},
      {key, circuit(15, 10, 1000, 100, 100, 0), positive},
  });
}

}  // namespace
