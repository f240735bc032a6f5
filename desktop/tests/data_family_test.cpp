// The family catalogue: its reading rules on small texts, its lookups, and the embedded
// text against the model catalogue and the model data.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/model_catalogue.hpp"
#include "velmor/data/family.hpp"
#include "velmor/data/identity.hpp"
#include "velmor/data/models.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A topic object holding the entries given as JSON text.
std::string topic(std::string_view name, std::string_view entries) {
  // Builds the topic object; the name is written without escaping. The entries text goes into
  // "caps" unchanged, so callers pass the entry tuples as JSON arrays.
  return "{\"name\":\"" + std::string(name) + "\",\"caps\":[" + std::string(entries) + "]}";
}

// A model object with the given id and topics.
std::string model(std::string_view id, std::string_view topics) {
  // The display, field, summary and version members are fixed. The topics text goes inside the
  // array, so passing "" gives a model with no topics.
  return "{\"id\":\"" + std::string(id) +
         "\",\"display\":\"Electronics Engineering\",\"field\":\"Engineering\",\"summary\":\"S\",\"version\":\"1.0.0\","
         "\"topics\":[" +
         std::string(topics) + "]}";
}

// The installed model with one topic holding one entry, so it has one capability.
const std::string ours = model("electronics_engineering", topic("Diodes", R"(["k1","Title one","procedure"])"));

// Each malformed text must make read_family throw zelq::ProgrammingError. The cases are a missing
// member, a repeated member, a model array of five elements where six are read, entry tuples of
// two or four elements, a non-text kind, text after the array, and an object where an array is
// read.
TEST(FamilyCatalogue, DefectsStopTheReadingThread) {
  struct Case {
    std::string text;
    std::string error;  // part of the message after the fixed prefix
  };
  const Case cases[] = {
      {R"([{"id":"electronics_engineering","display":"D","field":"F","version":"1","topics":[]}])",
       "missing field `summary`"},
      {"[" + model("electronics_engineering", R"({"name":"A","name":"B","caps":[]})") + "]", "duplicate field `name`"},
      {R"([["electronics_engineering","D","F","S","1"]])", "struct IndexModel with 6 elements"},
      {"[" + model("electronics_engineering", topic("A", R"(["k","T"])")) + "]", "expected a tuple of size 3"},
      {"[" + model("electronics_engineering", topic("A", R"(["k","T","procedure","x"])")) + "]", "trailing characters"},
      {"[" + model("electronics_engineering", topic("A", R"(["k","T",3])")) + "]", "invalid type"},
      {"[] x", "trailing characters"},
      {"{}", "expected a sequence"},
  };
  for (const Case& c : cases) {
    try {
      (void)data::read_family(c.text);
      // Reached only when read_family returned instead of throwing.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const zelq::ProgrammingError& error) {
      const std::string message = error.what();
      // rfind with a start position of 0 matches only at the beginning, so this checks the fixed
      // prefix.
      EXPECT_EQ(message.rfind("the bundled index is valid: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      EXPECT_NE(message.find(" at line "), std::string::npos) << message;
    }
  }
}

// read_family keeps only the installed model, wherever it stands in the list. Unknown members are
// skipped at every level. A model or topic may also be written as an array of its members in
// order.
TEST(FamilyCatalogue, KeepsOnlyTheInstalledModels) {
  struct Case {
    std::string name;
    std::string text;
    std::size_t entries;  // of our model, when kept
  };
  const Case cases[] = {
      {"another model first", "[" + model("acoustics", topic("Waves", R"(["a1","A","formula"])")) + "," + ours + "]",
       1},
      {"unknown members skipped",
       R"([{"extra":{"a":[1,null,{"b":true}]},"id":"electronics_engineering","display":"D","field":"F",)"
       R"("summary":"S","version":"1","topics":[{"more":[[]],"name":"A","caps":[["k","T","procedure"]]}],"z":null}])",
       1},
      {"a model and topic written as arrays",
       R"([["electronics_engineering","D","F","S","1",[["A",[["k","T","procedure"],["j","U","procedure"]]]]]])", 2},
  };
  for (const Case& c : cases) {
    const std::vector<data::IndexModel> models = data::read_family(c.text);
    ASSERT_EQ(models.size(), 1u) << c.name;
    EXPECT_EQ(models[0].id, "electronics_engineering") << c.name;
    EXPECT_EQ(data::capability_count(models[0]), c.entries) << c.name;
  }
  // A list with no installed model reads as empty rather than failing.
  EXPECT_TRUE(data::read_family("[" + model("acoustics", "") + "]").empty());
}

// The title is "Velmor" followed by the installed model's display name, or "Velmor" alone when no
// model is kept. Called with no argument, it reads the embedded catalogue.
TEST(FamilyCatalogue, WindowTitleNamesTheInstalledModel) {
  EXPECT_EQ(data::window_title(data::read_family("[" + ours + "]")), "Velmor Electronics Engineering");
  EXPECT_EQ(data::window_title(data::read_family("[" + model("acoustics", "") + "]")), "Velmor");
  EXPECT_EQ(data::window_title(), "Velmor Electronics Engineering");
}

// Only installed models are searched. Keys are case-sensitive, and the first matching entry over
// all topics wins. The result points at its topic and at the model inside the vector passed in.
TEST(FamilyCatalogue, Lookups) {
  const std::vector<data::IndexModel> models = data::read_family(
      "[" + model("acoustics", topic("Waves", R"(["k2","Elsewhere","formula"])")) + "," +
      model("electronics_engineering", topic("BJT", R"(["k1","Bias","procedure"])") + "," +
                                           topic("MOSFET", R"(["k2","Gain","procedure"],["k2","Again","formula"])")) +
      "]");
  const auto found = data::find_capability(models, "electronics_engineering", "k2");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->title, "Gain");  // the first entry with the key
  EXPECT_EQ(found->kind, "procedure");
  EXPECT_EQ(found->topic->name, "MOSFET");
  EXPECT_EQ(found->model, &models[0]);

  EXPECT_FALSE(data::find_capability(models, "electronics_engineering", "k3"));
  EXPECT_FALSE(data::find_capability(models, "electronics_engineering", "K1"));
  EXPECT_FALSE(data::find_capability(models, "acoustics", "k2"));  // listed, but not installed
  EXPECT_EQ(data::find_model(models, "acoustics"), nullptr);
  // Gives 3: k1 in BJT plus both k2 entries in MOSFET. A repeated key is counted each time.
  EXPECT_EQ(data::capability_count(models), 3u);
}

// Fields keep the order in which they first appear. Each group holds pointers into the vector
// passed in, so that vector must outlive the groups.
TEST(FamilyCatalogue, TreeGroupsModelsByFieldInOrderOfFirstAppearance) {
  std::vector<data::IndexModel> models(3);
  models[0].field = "Engineering";
  models[1].field = "Physics";
  models[2].field = "Engineering";
  const std::vector<data::FieldGroup> groups = data::models_by_field(models);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].field, "Engineering");
  EXPECT_EQ(groups[0].models, (std::vector<const data::IndexModel*>{&models[0], &models[2]}));
  EXPECT_EQ(groups[1].field, "Physics");
  EXPECT_EQ(groups[1].models, (std::vector<const data::IndexModel*>{&models[1]}));
}

// ---------------------------------------------------------------------------------------
// The embedded text

// Every capability of the model by catalogue topic, topics in the catalogue's order.
const std::vector<std::pair<std::string, std::vector<std::string>>> membership = {
    {"Active filters",
     {"elx_butterworth_section_q", "elx_chebyshev_sections", "elx_filter_order", "elx_first_order_active_lowpass",
      "elx_mfb_bandpass", "elx_mfb_lowpass", "elx_sallen_key_equal_component_design", "elx_sallen_key_highpass",
      "elx_sallen_key_lowpass"}},
    {"BJT",
     {"elx_bjt_cascode", "elx_bjt_collector_feedback_bias", "elx_bjt_current_relations", "elx_bjt_emitter_bias",
      "elx_bjt_fixed_bias", "elx_bjt_small_signal_parameters", "elx_bjt_voltage_divider_bias",
      "elx_common_base_amplifier", "elx_common_collector_amplifier", "elx_common_emitter_amplifier",
      "elx_current_mirror", "elx_differential_pair", "elx_low_frequency_cutoff", "elx_miller_high_cutoff",
      "elx_transition_frequency", "elx_wilson_current_mirror"}},
    {"CMOS", {"elx_cmos_propagation_delay", "elx_cmos_switching_threshold"}},
    {"Data converters",
     {"elx_adc_code", "elx_adc_enob", "elx_adc_quantization_snr", "elx_aperture_jitter_snr", "elx_dac_binary_weighted",
      "elx_dac_output", "elx_dual_slope_adc", "elx_sample_hold_droop", "elx_sar_conversion"}},
    {"Diodes",
     {"elx_capacitor_filter_ripple", "elx_diode_operating_point", "elx_diode_voltage", "elx_led_series_resistor",
      "elx_rectifier_averages", "elx_shockley_diode_current", "elx_zener_regulator",
      "elx_zener_series_resistor_design"}},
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
    {"Power supplies",
     {"elx_adjustable_regulator_output", "elx_heat_sink_required", "elx_heat_sink_temperatures",
      "elx_linear_regulator_efficiency", "elx_series_pass_regulator"}},
    {"Semiconductors",
     {"elx_builtin_potential", "elx_depletion_width", "elx_doped_carrier_concentrations", "elx_drift_current",
      "elx_einstein_diffusion", "elx_intrinsic_carrier_concentration", "elx_junction_capacitance",
      "elx_semiconductor_conductivity", "elx_thermal_voltage"}},
    {"Timing",
     {"elx_cmos_dynamic_power", "elx_elmore_delay", "elx_metastability_mtbf", "elx_rc_delay_rise_time",
      "elx_setup_hold_timing"}},
};

// Calls zelq::stop_thread when the embedded catalogue lacks the model, so no null pointer is
// dereferenced below.
const data::IndexModel& embedded_model() {
  const data::IndexModel* found = data::find_model(data::catalogue(), "electronics_engineering");
  if (found == nullptr) zelq::stop_thread("the family catalogue does not list the installed model");
  return *found;
}

// The embedded catalogue lists as many models as data::MODELS. Its display, field, summary and
// version must equal the top-level members of the model catalogue text.
TEST(FamilyCatalogueText, ListsTheInstalledModelOnly) {
  ASSERT_EQ(data::catalogue().size(), data::MODELS.size());
  EXPECT_EQ(data::MODELS[0].id, electronics_engineering::model_id());
  const data::IndexModel& ours = embedded_model();
  const json::Value root = json::parse(electronics_engineering::model_catalogue_text()).value();
  for (const auto& [member, value] : {std::pair{"display", ours.display}, std::pair{"field", ours.field},
                                      std::pair{"summary", ours.summary}, std::pair{"version", ours.version}})
    EXPECT_EQ(root.find(member)->as_string(), value) << member;
  EXPECT_EQ(ours.display, "Electronics Engineering");
  EXPECT_EQ(ours.version, "1.0.0");
}

// Topics in the catalogue's order, keys ascending within each, each entry where the
// membership table puts it; once every capability has landed, exactly the table.
TEST(FamilyCatalogueText, TopicsFollowTheMembership) {
  // topic_of maps each key to its topic, and topic_position maps each topic to its index in the
  // membership table.
  std::map<std::string, std::string> topic_of;
  std::map<std::string, std::size_t> topic_position;
  for (const auto& [name, keys] : membership) {
    // Emplacing the current size numbers the topics 0, 1, 2 in table order.
    topic_position.emplace(name, topic_position.size());
    for (const std::string& key : keys) topic_of.emplace(key, name);
  }
  // The table sums to 92 keys (9+16+2+9+8+6+14+9+5+9+5). emplace ignores a repeat, so a key listed
  // twice would lower the count.
  ASSERT_EQ(topic_of.size(), 92u);

  const data::IndexModel& ours = embedded_model();
  // Topics may be skipped but not repeated or reordered. Each one must stand at or after the
  // position following the previous one.
  std::size_t next_topic = 0;
  for (const data::IndexTopic& topic : ours.topics) {
    ASSERT_TRUE(topic_position.count(topic.name)) << topic.name;
    EXPECT_GE(topic_position.at(topic.name), next_topic) << topic.name << " out of order";
    next_topic = topic_position.at(topic.name) + 1;
    ASSERT_FALSE(topic.caps.empty()) << topic.name;
    for (std::size_t i = 0; i < topic.caps.size(); ++i) {
      const std::string& key = std::get<0>(topic.caps[i]);
      // operator[] inserts "" for a key missing from the table, and that fails against the topic
      // name.
      EXPECT_EQ(topic_of[key], topic.name) << key;
      EXPECT_EQ(std::get<2>(topic.caps[i]), "procedure") << key;
      if (i > 0) {
        // A strict less-than means keys ascend with no repeats within a topic.
        EXPECT_LT(std::get<0>(topic.caps[i - 1]), key) << topic.name;
      }
    }
  }
  // Only a catalogue holding all 92 capabilities is compared entry by entry with the table. A
  // partial one passes on the order checks alone.
  if (data::capability_count(ours) == topic_of.size()) {
    ASSERT_EQ(ours.topics.size(), membership.size());
    for (std::size_t t = 0; t < membership.size(); ++t) {
      std::vector<std::string> keys;
      for (const data::IndexEntry& entry : ours.topics[t].caps) keys.push_back(std::get<0>(entry));
      EXPECT_EQ(keys, membership[t].second) << membership[t].first;
    }
  }
}

// One entry per procedure of the model data and per record of the model catalogue, the
// titles being the records' names, in the model catalogue's topic order.
TEST(FamilyCatalogueText, AgreesWithTheModelCatalogueAndTheModelData) {
  // "caps" maps each capability key to its record, and "topics" lists the names and keys in order.
  const json::Value root = json::parse(electronics_engineering::model_catalogue_text()).value();
  const json::Value& caps = *root.find("caps");
  const json::Array& catalogue_topics = root.find("topics")->as_array();
  const data::IndexModel& ours = embedded_model();

  ASSERT_EQ(ours.topics.size(), catalogue_topics.size());
  std::set<std::string> listed;
  for (std::size_t t = 0; t < ours.topics.size(); ++t) {
    const data::IndexTopic& topic = ours.topics[t];
    EXPECT_EQ(topic.name, catalogue_topics[t].find("name")->as_string());
    const json::Array& keys = catalogue_topics[t].find("caps")->as_array();
    ASSERT_EQ(topic.caps.size(), keys.size()) << topic.name;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto& [key, title, kind] = topic.caps[i];
      EXPECT_EQ(key, keys[i].as_string());
      // Asserted first so that the next line never dereferences a missing record.
      ASSERT_NE(caps.find(key), nullptr) << key;
      EXPECT_EQ(title, caps.find(key)->find("name")->as_string()) << key;
      // insert returns false for a key already seen in an earlier topic.
      EXPECT_TRUE(listed.insert(key).second) << key << " listed twice";
    }
  }
  // Together with the insert check, every record of "caps" is listed exactly once.
  EXPECT_EQ(listed.size(), caps.as_object().size());
  std::set<std::string> procedures;
  // The listed keys must equal the keys of the model data's procedures.
  for (const pack::Procedure& procedure : electronics_engineering::model().procedures) procedures.insert(procedure.key);
  EXPECT_EQ(listed, procedures);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
