// The CMOS inverter and switching-power procedures: through the dispatcher, the worked
// examples, the second templates, the boundaries of the checks and the refusals; then
// answers through the engine's JSON entry. Expected numbers are the 12-digit values that
// the result cleaning reports, so they compare exactly.

#include <string>

#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

// Dispatcher keys of the three procedures. The JSON requests in the answers test use the same
// keys, so both paths name the same procedures.
constexpr const char* threshold = "elx_cmos_switching_threshold";
constexpr const char* delay = "elx_cmos_propagation_delay";
constexpr const char* power = "elx_cmos_dynamic_power";

// Each helper wraps plain doubles as Flt values under the input names the procedure expects, so a
// case reads as its numbers in the order of the formula's symbols.
Inputs threshold_inputs(double VDD, double Vtn, double Vtp, double kn, double kp) {
  return {{"VDD", Flt(VDD)}, {"Vtn", Flt(Vtn)}, {"Vtp", Flt(Vtp)}, {"kn", Flt(kn)}, {"kp", Flt(kp)}};
}
Inputs delay_inputs(double Rn, double Rp, double CL) { return {{"Rn", Flt(Rn)}, {"Rp", Flt(Rp)}, {"CL", Flt(CL)}}; }
Inputs power_inputs(double alpha, double C, double VDD, double f) {
  return {{"alpha", Flt(alpha)}, {"C", Flt(C)}, {"VDD", Flt(VDD)}, {"f", Flt(f)}};
}

// The positivity refusal comes before the supply check. VDD = 0.5 with kn = 0 would also fail VDD
// > 0.4 + 0.4, yet the expected reply is this message.
const char* const threshold_positive = "VDD, Vtn, |Vtp|, kn and kp must be a positive number";
// Equality is refused as well: VDD = 0.8 with Vtn = Vtp = 0.4 equals the sum exactly.
const char* const threshold_supply = "VDD must exceed Vtn + |Vtp|";
// Shared with the answers test, where the line puts the procedure's name in front and a full stop
// after.
const char* const activity = "the activity factor must be between 0 and 1";

const std::string threshold_second = solved({{"r", 0.632455532034}, {"VM", 1.35233695079}});
// The delays are tpHL = ln 2 Rn CL and tpLH = ln 2 Rp CL, with tp their mean. So ln 2 * 5000 *
// 5e-14 = 1.7328679514e-10, ln 2 * 12000 * 5e-14 = 4.15888308336e-10, and their average is
// 2.94587551738e-10.
const std::string delay_second =
    solved({{"tpHL", 1.7328679514e-10}, {"tpLH", 4.15888308336e-10}, {"tp", 2.94587551738e-10}});
// P = alpha C VDD^2 f = 0.25 * 5e-11 * 10.89 * 1e8 = 0.0136125. E_supply = C VDD^2 = 5.445e-10,
// E_stored is half of that, and I_avg = P/VDD = 0.004125.
const std::string power_second =
    solved({{"P", 0.0136125}, {"E_supply", 5.445e-10}, {"E_stored", 2.7225e-10}, {"I_avg", 0.004125}});

// Unequal strengths move VM. kp = 4 kn gives r = 2 and VM = (0.4 + 2 * 2.1)/3 = 1.53333333333,
// while kn = 4 kp gives r = 0.5 and VM = 1.45/1.5 = 0.966666666667. For the delay, equal Rn and Rp
// make all three delays equal, and a zero CL or negative Rn is refused.
TEST(CmosProcedures, InverterThresholdAndDelay) {
  expect_cases({
      {threshold, threshold_inputs(2.5, 0.4, 0.4, 0.0001, 0.0001), solved({{"r", 1.0}, {"VM", 1.25}})},
      {threshold, threshold_inputs(3.3, 0.5, 0.6, 0.0002, 0.00008), threshold_second},
      // With kn = kp the threshold is (Vtn + VDD - Vtp)/2.
      {threshold, threshold_inputs(3.53, 0.4, 0.4, 0.0001, 0.0001), solved({{"r", 1.0}, {"VM", 1.765}})},
      {threshold, threshold_inputs(2.5, 0.4, 0.4, 0.0001, 0.0004), solved({{"r", 2.0}, {"VM", 1.53333333333}})},
      {threshold, threshold_inputs(2.5, 0.4, 0.4, 0.0004, 0.0001), solved({{"r", 0.5}, {"VM", 0.966666666667}})},
      // The supply test is strict on the floating sum: 0.1 + 0.2 exceeds 0.3.
      {threshold, threshold_inputs(0.8, 0.4, 0.4, 0.0001, 0.0001), refused(threshold_supply)},
      {threshold, threshold_inputs(0.3, 0.1, 0.2, 0.0001, 0.0001), refused(threshold_supply)},
      // Vtp is a magnitude: a signed PMOS threshold is refused, not folded.
      {threshold, threshold_inputs(2.5, 0.4, -0.4, 0.0001, 0.0001), refused(threshold_positive)},
      {threshold, threshold_inputs(2.5, 0, 0.4, 0.0001, 0.0001), refused(threshold_positive)},
      {threshold, threshold_inputs(0.5, 0.4, 0.4, 0, 0.0001), refused(threshold_positive)},
      {delay, delay_inputs(10000, 20000, 1e-13),
       solved({{"tpHL", 6.9314718056e-10}, {"tpLH", 1.38629436112e-09}, {"tp", 1.03972077084e-09}})},
      {delay, delay_inputs(5000, 12000, 5e-14), delay_second},
      {delay, delay_inputs(10000, 10000, 1e-13),
       solved({{"tpHL", 6.9314718056e-10}, {"tpLH", 6.9314718056e-10}, {"tp", 6.9314718056e-10}})},
      {delay, delay_inputs(10000, 20000, 0), refused("Rn, Rp and CL must be a positive number")},
      {delay, delay_inputs(-1, 20000, 1e-13), refused("Rn, Rp and CL must be a positive number")},
  });
}

TEST(CmosProcedures, DynamicPower) {
  // C VDD^2 and its half do not involve alpha, so the cases at alpha = 0 and alpha = 1 share this
  // text and differ only in P and I_avg. The literal spells the numbers as the result cleaning
  // prints them.
  const std::string example_energies = "E_supply=1e-9 E_stored=5e-10";
  expect_cases({
      {power, power_inputs(0.1, 1e-09, 1, 1e9),
       solved({{"P", 0.1}, {"E_supply", 1e-09}, {"E_stored", 5e-10}, {"I_avg", 0.1}})},
      {power, power_inputs(0.25, 5e-11, 3.3, 1e8), power_second},
      // Both bounds of the activity factor are inclusive.
      {power, power_inputs(0, 1e-09, 1, 1e9), "P=0.0 " + example_energies + " I_avg=0.0"},
      {power, power_inputs(1, 1e-09, 1, 1e9), "P=1.0 " + example_energies + " I_avg=1.0"},
      {power, power_inputs(-0.1, 1e-09, 1, 1e9), refused(activity)},
      {power, power_inputs(1.0000001, 1e-09, 1, 1e9), refused(activity)},
      // The positivity check comes first.
      {power, power_inputs(2, 0, 1, 1e9), refused("C, VDD and f must be a positive number")},
      {power, power_inputs(0.1, 1e-09, 1, -1), refused("C, VDD and f must be a positive number")},
  });
}

// Inputs arrive as text with units and are turned to SI first: 0.2 mA/V^2 is 0.0002, 50 fF is
// 5e-14 and 50 pF is 5e-11. These requests therefore reach the same numbers as the procedure
// tests, and bare numbers may sit beside unit-bearing ones in one request.
TEST(CmosAnswers, ValuesAndMessages) {
  // A refused line is INVALID_INPUT, then the procedure's name, then the body's message ending in
  // a full stop.
  const std::string threshold_name = "INVALID_INPUT: CMOS inverter switching threshold VM: ";
  const std::string power_name = "INVALID_INPUT: CMOS dynamic (switching) power: ";
  // The last case, alpha = 2 with C = 0, shows the positivity refusal winning over the activity
  // range through this entry too.
  expect_answer_lines({
      {request(threshold,
               {{"VDD", "3.3 V"}, {"Vtn", "0.5 V"}, {"Vtp", "0.6 V"}, {"kn", "0.2 mA/V^2"}, {"kp", "0.08 mA/V^2"}}),
       answered(1.35233695079, threshold_second)},
      {request(threshold, {{"VDD", "2.5"}, {"Vtn", "0.4"}, {"Vtp", "0.4"}, {"kn", "0.0001"}, {"kp", "0.4 mA/V^2"}}),
       answered(1.53333333333, solved({{"r", 2.0}, {"VM", 1.53333333333}}))},
      {request(threshold, {{"VDD", "2.5"}, {"Vtn", "0.4"}, {"Vtp", "0.4"}, {"kn", "0.4 mA/V^2"}, {"kp", "0.0001"}}),
       answered(0.966666666667, solved({{"r", 0.5}, {"VM", 0.966666666667}}))},
      {request(threshold, {{"VDD", "0.8"}, {"Vtn", "0.4"}, {"Vtp", "0.4"}, {"kn", "0.0001"}, {"kp", "0.0001"}}),
       threshold_name + threshold_supply + "."},
      {request(threshold, {{"VDD", "2.5"}, {"Vtn", "0.4"}, {"Vtp", "-0.4"}, {"kn", "0.0001"}, {"kp", "0.0001"}}),
       threshold_name + threshold_positive + "."},
      {request(delay, {{"Rn", "5000 ohm"}, {"Rp", "12000 ohm"}, {"CL", "50 fF"}}),
       answered(2.94587551738e-10, delay_second)},
      {request(power, {{"alpha", "0.25"}, {"C", "50 pF"}, {"VDD", "3.3 V"}, {"f", "100000000 Hz"}}),
       answered(0.0136125, power_second)},
      {request(power, {{"alpha", "0"}, {"C", "1e-09"}, {"VDD", "1"}, {"f", "1e9"}}),
       answered(0.0, solved({{"P", 0.0}, {"E_supply", 1e-09}, {"E_stored", 5e-10}, {"I_avg", 0.0}}))},
      {request(power, {{"alpha", "-0.1"}, {"C", "1e-09"}, {"VDD", "1"}, {"f", "1e9"}}), power_name + activity + "."},
      {request(power, {{"alpha", "2"}, {"C", "0"}, {"VDD", "1"}, {"f", "1e9"}}),
       power_name + "C, VDD and f must be a positive number."},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
