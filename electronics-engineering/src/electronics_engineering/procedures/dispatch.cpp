// The dispatcher: the table of the model's 92 capabilities, fixed in the program, and
// the call of one capability's body and wrapper.
//
// Each entry lists the capability's inputs in the order of its body's parameters (the
// order of the model data's inputs), with the defaults of the optional ones. A
// capability whose body is not built yet has the body `not_built` and answers Failed.

#include <algorithm>

#include "electronics_engineering/procedures/body.hpp"
#include "electronics_engineering/procedures/diodes.hpp"
#include "electronics_engineering/procedures/power_supplies.hpp"
#include "electronics_engineering/procedures/procedures.hpp"
#include "electronics_engineering/procedures/semiconductors.hpp"
#include "zelq/runtime/procargs.hpp"

namespace procedures {

py::PyValue InputSpec::default_value() const {
  switch (default_kind) {
    case Default::Float: return py::PyValue::from_float(float_default);
    case Default::Int: return py::PyValue::integer(int_default);
    case Default::Required: break;
  }
  zelq::stop_thread("the default of a required input");
}

namespace {

using body::entry_point;

constexpr Body not_built{};

constexpr Entry table[] = {
    // Diodes
    entry("elx_zener_series_resistor_design", {"Vin_min", "Vin_max", "Vz", "IL_min", "IL_max", "Iz_min"},
          entry_point<&body::elx_zener_series_resistor_design>()),
    entry("elx_zener_regulator", {"Vin", "Rs", "Vz", "RL", optional_float("rz", 0.0)},
          entry_point<&body::elx_zener_regulator>()),
    entry("elx_led_series_resistor", {"Vs", "Vf", "If", optional_int("n", 1)},
          entry_point<&body::elx_led_series_resistor>()),
    entry("elx_shockley_diode_current", {"Is", "n", "VD", "T"}, entry_point<&body::elx_shockley_diode_current>()),
    entry("elx_diode_voltage", {"ID", "Is", "n", "T"}, entry_point<&body::elx_diode_voltage>()),
    entry("elx_diode_operating_point", {"VS", "R", "Is", "n", "T"}, entry_point<&body::elx_diode_operating_point>()),
    entry("elx_rectifier_averages", {"Vm", "circuit", "Von"}, entry_point<&body::elx_rectifier_averages>()),
    entry("elx_capacitor_filter_ripple", {"Vp", "f", "RL", "C", "circuit"},
          entry_point<&body::elx_capacitor_filter_ripple>()),
    // Power supplies
    entry("elx_series_pass_regulator", {"Vin", "Vz", "Rs", "RL", "beta", "VBE"},
          entry_point<&body::elx_series_pass_regulator>()),
    entry("elx_linear_regulator_efficiency", {"Vin", "Vout", "Iload", "Iq"},
          entry_point<&body::elx_linear_regulator_efficiency>()),
    entry("elx_adjustable_regulator_output", {"R1", "R2", "Vref", optional_float("Iadj", 0.0)},
          entry_point<&body::elx_adjustable_regulator_output>()),
    entry("elx_heat_sink_temperatures", {"P", "Ta", "theta_jc", "theta_cs", "theta_sa"},
          entry_point<&body::elx_heat_sink_temperatures>()),
    entry("elx_heat_sink_required", {"P", "Ta", "Tj_max", "theta_jc", "theta_cs"},
          entry_point<&body::elx_heat_sink_required>()),
    // Semiconductors
    entry("elx_thermal_voltage", {"T"}, entry_point<&body::elx_thermal_voltage>()),
    entry("elx_semiconductor_conductivity", {"n", "p", "mu_n", "mu_p"},
          entry_point<&body::elx_semiconductor_conductivity>()),
    entry("elx_einstein_diffusion", {"mu", "T", "tau"}, entry_point<&body::elx_einstein_diffusion>()),
    entry("elx_drift_current", {"n", "mu", "V", "L", "A"}, entry_point<&body::elx_drift_current>()),
    entry("elx_intrinsic_carrier_concentration", {"Nc", "Nv", "Eg", "T"},
          entry_point<&body::elx_intrinsic_carrier_concentration>()),
    entry("elx_doped_carrier_concentrations", {"ND", "NA", "ni"},
          entry_point<&body::elx_doped_carrier_concentrations>()),
    entry("elx_builtin_potential", {"NA", "ND", "ni", "T"}, entry_point<&body::elx_builtin_potential>()),
    entry("elx_depletion_width", {"NA", "ND", "Vbi", "VR", "eps_r"}, entry_point<&body::elx_depletion_width>()),
    entry("elx_junction_capacitance", {"Cj0", "Vbi", "VR", "m"}, entry_point<&body::elx_junction_capacitance>()),
    // BJT
    entry("elx_bjt_cascode", {"IC", "beta", "VT", "VA", "RL"}, not_built),
    entry("elx_bjt_collector_feedback_bias", {"VCC", "RC", "RF", "beta", "VBE", optional_float("RE", 0.0)},
          not_built),
    entry("elx_bjt_current_relations", {"IB", "beta"}, not_built),
    entry("elx_bjt_emitter_bias", {"VCC", "VEE", "RB", "RC", "RE", "beta", "VBE"}, not_built),
    entry("elx_bjt_fixed_bias", {"VCC", "RB", "RC", "beta", "VBE"}, not_built),
    entry("elx_bjt_small_signal_parameters", {"IC", "beta", "VT", "VA"}, not_built),
    entry("elx_bjt_voltage_divider_bias", {"VCC", "R1", "R2", "RC", "RE", "beta", "VBE"}, not_built),
    entry("elx_common_base_amplifier", {"IC", "beta", "VT", "RC", "RL", "RE", "Rsig"}, not_built),
    entry("elx_common_collector_amplifier", {"IC", "beta", "VT", "RE", "RL", "RB", "Rsig"}, not_built),
    entry("elx_common_emitter_amplifier", {"IC", "beta", "VT", "RC", "RL", "RE1", "RB", "Rsig"}, not_built),
    entry("elx_current_mirror", {"VCC", "R", "VBE", "beta"}, not_built),
    entry("elx_differential_pair", {"I_tail", "beta", "VT", "RC", "REE"}, not_built),
    entry("elx_low_frequency_cutoff", {"Rsig", "RB", "r_pi", "beta", "RE", "RC", "RL", "C1", "C2", "CE"}, not_built),
    entry("elx_miller_high_cutoff", {"gm", "r_pi", "Cpi", "Cmu", "RLp", "Rsigp"}, not_built),
    entry("elx_transition_frequency", {"gm", "beta", "Cpi", "Cmu"}, not_built),
    entry("elx_wilson_current_mirror", {"Iref", "beta"}, not_built),
    // MOSFET, CMOS and timing
    entry("elx_cmos_dynamic_power", {"alpha", "C", "VDD", "f"}, not_built),
    entry("elx_cmos_propagation_delay", {"Rn", "Rp", "CL"}, not_built),
    entry("elx_cmos_switching_threshold", {"VDD", "Vtn", "Vtp", "kn", "kp"}, not_built),
    entry("elx_common_source_amplifier", {"gm", "ro", "RD", "RL", "RS", "RG", "Rsig"}, not_built),
    entry("elx_elmore_delay", {"R", "C"}, not_built),
    entry("elx_metastability_mtbf", {"tr", "tau", "T0", "fclk", "fdata"}, not_built),
    entry("elx_mosfet_body_effect", {"Vt0", "gamma", "phi2F", "VSB"}, not_built),
    entry("elx_mosfet_divider_bias", {"VDD", "R1", "R2", "RD", "RS", "kn", "Vt"}, not_built),
    entry("elx_mosfet_drain_current", {"kn", "Vt", "VGS", "VDS", optional_float("lam", 0.0)}, not_built),
    entry("elx_mosfet_gm_ro", {"kn", "ID", "lam", "Vt"}, not_built),
    entry("elx_rc_delay_rise_time", {"R", "C"}, not_built),
    entry("elx_setup_hold_timing", {"T", "tcq", "tpd", "tsu", "tskew", "tccq", "tcd", "th"}, not_built),
    entry("elx_source_follower", {"gm", "ro", "RS", "RL", "RG", "Rsig"}, not_built),
    // Op-amps
    entry("elx_closed_loop_bandwidth", {"GBW", "config", "Rf", "R1"}, not_built),
    entry("elx_difference_amplifier", {"R1", "R2", "R3", "R4", "V1", "V2"}, not_built),
    entry("elx_instrumentation_amplifier", {"R1", "RG", "R2", "R3", "V1", "V2"}, not_built),
    entry("elx_inverting_amplifier", {"Rf", "Rin", "Vin"}, not_built),
    entry("elx_inverting_amplifier_finite_gain", {"Rf", "R1", "A0", "Vin"}, not_built),
    entry("elx_negative_feedback", {"A", "beta", "fH"}, not_built),
    entry("elx_noninverting_amplifier", {"Rf", "Rg", "Vin"}, not_built),
    entry("elx_opamp_dc_offset", {"Vos", "IB", "Ios", "Rf", "R1", "Rp"}, not_built),
    entry("elx_opamp_differentiator", {"R", "C", "A", "f"}, not_built),
    entry("elx_opamp_integrator", {"R", "C", "Vin", "t", optional_float("V0", 0.0)}, not_built),
    entry("elx_schmitt_trigger", {"Rf", "R1", "VsatH", "VsatL", "Vref"}, not_built),
    entry("elx_slew_rate_limit", {"SR", "Vp", "f"}, not_built),
    entry("elx_summing_amplifier", {"V", "R", "Rf"}, not_built),
    entry("elx_two_pole_phase_margin", {"A0", "f1", "f2", "beta"}, not_built),
    // Active filters and oscillators
    entry("elx_555_astable", {"RA", "RB", "C"}, not_built),
    entry("elx_555_monostable", {"R", "C"}, not_built),
    entry("elx_butterworth_section_q", {"n"}, not_built),
    entry("elx_chebyshev_sections", {"n", "ripple"}, not_built),
    entry("elx_colpitts_oscillator", {"L", "C1", "C2"}, not_built),
    entry("elx_crystal_oscillator", {"Lm", "Cm", "Rm", "C0"}, not_built),
    entry("elx_filter_order", {"ftype", "fp", "fs", "Ap", "As"}, not_built),
    entry("elx_first_order_active_lowpass", {"R1", "Rf", "C", "f"}, not_built),
    entry("elx_hartley_oscillator", {"L1", "L2", "M", "C"}, not_built),
    entry("elx_mfb_bandpass", {"R1", "R2", "R3", "C1", "C2"}, not_built),
    entry("elx_mfb_lowpass", {"R1", "R2", "R3", "C1", "C2"}, not_built),
    entry("elx_opamp_relaxation_oscillator", {"R", "C", "R1", "R2"}, not_built),
    entry("elx_pll_loop_dynamics", {"Kd", "Ko", "tau1", "tau2"}, not_built),
    entry("elx_rc_phase_shift_oscillator", {"R", "C", "ladder"}, not_built),
    entry("elx_sallen_key_equal_component_design", {"fc", "Q", "C"}, not_built),
    entry("elx_sallen_key_highpass", {"C1", "C2", "R1", "R2", "K"}, not_built),
    entry("elx_sallen_key_lowpass", {"R1", "R2", "C1", "C2", "K"}, not_built),
    entry("elx_wien_bridge_oscillator", {"R1", "C1", "R2", "C2"}, not_built),
    // Data converters
    entry("elx_adc_code", {"Vin", "Vref", "n"}, not_built),
    entry("elx_adc_enob", {"SINAD", "n"}, not_built),
    entry("elx_adc_quantization_snr", {"n", optional_float("OSR", 1.0), optional_float("A_frac", 1.0)}, not_built),
    entry("elx_aperture_jitter_snr", {"f", "tj", "n"}, not_built),
    entry("elx_dac_binary_weighted", {"n", "code", "Vref", "R", "Rf"}, not_built),
    entry("elx_dac_output", {"n", "code", "Vref"}, not_built),
    entry("elx_dual_slope_adc", {"Vin", "Vref", "N1", "fclk", "R", "C"}, not_built),
    entry("elx_sample_hold_droop", {"I_leak", "C", "t_hold", "Vref", "n"}, not_built),
    entry("elx_sar_conversion", {"Vin", "Vref", "n"}, not_built),
};

constexpr auto shortest_key =
    std::min_element(std::begin(table), std::end(table), [](const Entry& a, const Entry& b) {
      return a.key.size() < b.key.size();
    })->key.size();
constexpr auto longest_key =
    std::max_element(std::begin(table), std::end(table), [](const Entry& a, const Entry& b) {
      return a.key.size() < b.key.size();
    })->key.size();

}  // namespace

std::span<const Entry> dispatch_table() { return table; }

const Entry* find_entry(std::string_view key) {
  if (key.size() < shortest_key || key.size() > longest_key) return nullptr;
  for (const Entry& candidate : table)
    if (candidate.key == key) return &candidate;
  return nullptr;
}

void dispatch(engine::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
  const Entry* found = find_entry(key);
  if (found == nullptr || !found->built()) {
    out.set_failed();
    return;
  }
  // The dispatcher does not judge an argument's variant: a text where a number is
  // expected reaches the body as a Str, and the body's checks decide.
  std::vector<py::PyValue> values;
  values.reserve(found->input_count);
  for (const InputSpec& input : found->inputs()) {
    const auto given = args.find(std::string(input.name));
    if (given != args.end()) {
      values.push_back(py::from_proc_arg(given->second));
    } else if (!input.required()) {
      values.push_back(input.default_value());
    } else {
      out.set_failed();
      return;
    }
  }
  wrap(out, found->body.call(values), args, *found);
}

}  // namespace procedures
