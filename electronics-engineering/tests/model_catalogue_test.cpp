/*
 * Checks the catalogue JSON embedded in the library: it must parse, come back byte for byte from
 * the compact writer, keep a fixed root member order and fixed identity values, and list each
 * capability under the topics in the same order as the caps object. A second test compares the key
 * lists of the named topics with fixed tables, reparsing the text for each lookup through
 * topic_keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/model_catalogue.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Collects member names in the order the object holds them, so the comparisons below test the
// written order and not only membership; as_object assumes the value is an object.
std::vector<std::string> member_names(const json::Value& object) {
  std::vector<std::string> names;
  for (const json::Member& member : object.as_object()) names.push_back(member.name);
  return names;
}

// The catalogue is written compactly, its root in the desktop's order, with one record
// per procedure of the model data and the topics naming the records in their order.
TEST(ModelCatalogue, EmbeddedTextCoversTheModelData) {
  const std::string_view text = electronics_engineering::model_catalogue_text();
  auto parsed = json::parse(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().text;
  const json::Value& root = parsed.value();
  // Writing the parsed tree back must give the text unchanged, so the embedded text holds no
  // whitespace or layout that the compact writer would not produce.
  EXPECT_EQ(json::write(root), text);
  EXPECT_EQ(member_names(root), (std::vector<std::string>{"id", "dist", "display", "field", "summary", "version",
                                                          "topics", "caps", "explain"}));
  EXPECT_EQ(root.find("id")->as_string(), "electronics_engineering");
  EXPECT_EQ(root.find("dist")->as_string(), "electronics-engineering-velmor");
  EXPECT_EQ(root.find("version")->as_string(), "1.0.0");
  EXPECT_TRUE(root.find("explain")->as_object().empty());

  // Joining every topic's caps list, topic by topic, and comparing the result with the caps
  // object's member names means each capability appears under exactly one topic, and the topics
  // cover them in the caps object's own order.
  std::vector<std::string> listed;
  for (const json::Value& topic : root.find("topics")->as_array())
    for (const json::Value& key : topic.find("caps")->as_array()) listed.push_back(key.as_string());
  EXPECT_EQ(listed, member_names(*root.find("caps")));
  // Each procedure key of the model data needs an entry under caps; the failure message names the
  // key.
  for (const pack::Procedure& procedure : electronics_engineering::model().procedures)
    EXPECT_NE(root.find("caps")->find(procedure.key), nullptr) << procedure.key;
}

// The keys that the catalogue lists under a topic, in its order.
std::vector<std::string> topic_keys(std::string_view name) {
  // Parses the embedded text anew on each call and takes the value without checking; a name that
  // matches no topic yields an empty list, and topics that share a name would have their keys
  // concatenated.
  const json::Value root = json::parse(electronics_engineering::model_catalogue_text()).value();
  std::vector<std::string> keys;
  for (const json::Value& topic : root.find("topics")->as_array())
    if (topic.find("name")->as_string() == name)
      for (const json::Value& key : topic.find("caps")->as_array()) keys.push_back(key.as_string());
  return keys;
}

// A complete topic lists every one of its capabilities, in ascending order of the keys.
TEST(ModelCatalogue, CompleteTopicsListTheirKeysInOrder) {
  // Each row pairs a topic name with its expected keys in ascending order; the rows are looked up
  // by name, so their own order does not matter to the test.
  const struct {
    const char* topic;
    std::vector<std::string> keys;
  } topics[] = {
      {"Active filters",
       {"elx_butterworth_section_q", "elx_chebyshev_sections", "elx_filter_order", "elx_first_order_active_lowpass",
        "elx_mfb_bandpass", "elx_mfb_lowpass", "elx_sallen_key_equal_component_design", "elx_sallen_key_highpass",
        "elx_sallen_key_lowpass"}},
      {"CMOS", {"elx_cmos_propagation_delay", "elx_cmos_switching_threshold"}},
      {"Data converters",
       {"elx_adc_code", "elx_adc_enob", "elx_adc_quantization_snr", "elx_aperture_jitter_snr", "elx_dac_binary_weighted",
        "elx_dac_output", "elx_dual_slope_adc", "elx_sample_hold_droop", "elx_sar_conversion"}},
      {"MOSFET",
       {"elx_common_source_amplifier", "elx_mosfet_body_effect", "elx_mosfet_divider_bias", "elx_mosfet_drain_current",
        "elx_mosfet_gm_ro", "elx_source_follower"}},
      {"Op-amps",
       {"elx_closed_loop_bandwidth", "elx_difference_amplifier", "elx_instrumentation_amplifier",
        "elx_inverting_amplifier", "elx_inverting_amplifier_finite_gain", "elx_negative_feedback",
        "elx_noninverting_amplifier", "elx_opamp_dc_offset", "elx_opamp_differentiator", "elx_opamp_integrator",
        "elx_schmitt_trigger", "elx_slew_rate_limit", "elx_summing_amplifier", "elx_two_pole_phase_margin"}},
      {"Oscillators",
       {"elx_555_astable", "elx_555_monostable", "elx_colpitts_oscillator", "elx_crystal_oscillator",
        "elx_hartley_oscillator", "elx_opamp_relaxation_oscillator", "elx_pll_loop_dynamics",
        "elx_rc_phase_shift_oscillator", "elx_wien_bridge_oscillator"}},
      {"Timing",
       {"elx_cmos_dynamic_power", "elx_elmore_delay", "elx_metastability_mtbf", "elx_rc_delay_rise_time",
        "elx_setup_hold_timing"}},
  };
  for (const auto& topic : topics) EXPECT_EQ(topic_keys(topic.topic), topic.keys) << topic.topic;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
