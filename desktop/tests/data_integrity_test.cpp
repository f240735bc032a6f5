// The embedded data of the built capabilities: their documented question forms in the
// model data, the member order of their records, the formula trees of their catalogue
// records, and their worked examples, which must solve.
//
// The list below names the built capabilities with the outcomes of their question lists,
// in order; the model data must hold them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "electronics_engineering/model_catalogue.hpp"
#include "electronics_engineering/model_data.hpp"
#include "support/embedded_data.hpp"
#include "velmor/typeset/tree.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using data_test::embedded_catalogue;
using data_test::embedded_model_data;
using data_test::member_names;
using data_test::text_member;

// The outcome of reading each question of a capability's question list, in order:
// S "SOLVED", N "NEEDS_INPUT", U "UNRECOGNIZED_FORMAT", I "INVALID_INPUT".
struct Expected {
  const char* key;
  const char* outcomes;
};

constexpr Expected expected_capabilities[] = {
    {"elx_zener_series_resistor_design", "SSNU"},
    {"elx_zener_regulator", "SSNUI"},
    {"elx_series_pass_regulator", "SSNU"},
    {"elx_led_series_resistor", "SSNU"},
    {"elx_shockley_diode_current", "SSNU"},
    {"elx_diode_voltage", "SSNU"},
    {"elx_diode_operating_point", "SSNU"},
    {"elx_rectifier_averages", "SSNUS"},
    {"elx_capacitor_filter_ripple", "SSNU"},
    {"elx_thermal_voltage", "SSNUS"},
    {"elx_semiconductor_conductivity", "SSNU"},
    {"elx_einstein_diffusion", "SSNU"},
    {"elx_drift_current", "SSNU"},
    {"elx_intrinsic_carrier_concentration", "SSNU"},
    {"elx_doped_carrier_concentrations", "SSNU"},
    {"elx_builtin_potential", "SSNU"},
    {"elx_depletion_width", "SSNU"},
    {"elx_junction_capacitance", "SSNU"},
    {"elx_linear_regulator_efficiency", "SSNU"},
    {"elx_adjustable_regulator_output", "SSNU"},
    {"elx_heat_sink_temperatures", "SSNUS"},
    {"elx_heat_sink_required", "SSNU"},
    {"elx_bjt_fixed_bias", "SSNUI"},
    {"elx_bjt_emitter_bias", "SSNU"},
    {"elx_bjt_voltage_divider_bias", "SSNU"},
    {"elx_bjt_collector_feedback_bias", "SSNU"},
    {"elx_common_emitter_amplifier", "SSNU"},
    {"elx_common_collector_amplifier", "SSNU"},
    {"elx_common_base_amplifier", "SSNU"},
    {"elx_bjt_cascode", "SSNU"},
    {"elx_bjt_small_signal_parameters", "SSNU"},
    {"elx_transition_frequency", "SSNU"},
    {"elx_miller_high_cutoff", "SSNU"},
    {"elx_low_frequency_cutoff", "SSNU"},
    {"elx_bjt_current_relations", "SSNU"},
    {"elx_current_mirror", "SSNU"},
    {"elx_wilson_current_mirror", "SSNU"},
    {"elx_differential_pair", "SSNU"},
    {"elx_inverting_amplifier", "SSNU"},
    {"elx_noninverting_amplifier", "SSNU"},
    {"elx_inverting_amplifier_finite_gain", "SSNU"},
    {"elx_negative_feedback", "SSNU"},
    {"elx_two_pole_phase_margin", "SSNU"},
    {"elx_closed_loop_bandwidth", "SSNUS"},
    {"elx_summing_amplifier", "SSNU"},
    {"elx_difference_amplifier", "SSNU"},
    {"elx_instrumentation_amplifier", "SSNU"},
    {"elx_slew_rate_limit", "SSNU"},
    {"elx_opamp_dc_offset", "SSNU"},
    {"elx_schmitt_trigger", "SSNU"},
    {"elx_opamp_integrator", "SSNU"},
    {"elx_opamp_differentiator", "SSNU"},
    {"elx_rc_delay_rise_time", "SSNU"},
    {"elx_elmore_delay", "SSNU"},
    {"elx_mosfet_drain_current", "SSNU"},
    {"elx_mosfet_divider_bias", "SSNU"},
    {"elx_mosfet_body_effect", "SSNU"},
    {"elx_mosfet_gm_ro", "SSNU"},
    {"elx_source_follower", "SSNU"},
    {"elx_common_source_amplifier", "SSNU"},
    {"elx_cmos_switching_threshold", "SSNU"},
    {"elx_cmos_propagation_delay", "SSNU"},
    {"elx_cmos_dynamic_power", "SSNU"},
    {"elx_setup_hold_timing", "SSNU"},
    {"elx_metastability_mtbf", "SSNU"},
    {"elx_sallen_key_lowpass", "SSNU"},
    {"elx_sallen_key_highpass", "SSNU"},
    {"elx_sallen_key_equal_component_design", "SSNU"},
    {"elx_mfb_lowpass", "SSNU"},
    {"elx_mfb_bandpass", "SSNU"},
    {"elx_first_order_active_lowpass", "SSNU"},
    {"elx_filter_order", "SSNUSU"},
    {"elx_butterworth_section_q", "SSNU"},
    {"elx_chebyshev_sections", "SSNU"},
    {"elx_adc_code", "SSNU"},
    {"elx_sar_conversion", "SSNU"},
    {"elx_dual_slope_adc", "SSNU"},
    {"elx_dac_output", "SSNU"},
    {"elx_dac_binary_weighted", "SSNU"},
    {"elx_sample_hold_droop", "SSNU"},
    {"elx_adc_quantization_snr", "SSNU"},
    {"elx_adc_enob", "SSNU"},
    {"elx_aperture_jitter_snr", "SSNU"},
    {"elx_wien_bridge_oscillator", "SSNU"},
    {"elx_rc_phase_shift_oscillator", "SSNU"},
    {"elx_opamp_relaxation_oscillator", "SSNU"},
    {"elx_hartley_oscillator", "SSNU"},
    {"elx_colpitts_oscillator", "SSNU"},
    {"elx_crystal_oscillator", "SSNU"},
    {"elx_555_monostable", "SSNU"},
    {"elx_555_astable", "SSNU"},
    {"elx_pll_loop_dynamics", "SSNU"},
};

const std::map<char, std::string> outcome_codes = {
    {'S', "SOLVED"}, {'N', "NEEDS_INPUT"}, {'U', "UNRECOGNIZED_FORMAT"}, {'I', "INVALID_INPUT"}};

const pack::Procedure* find_procedure(std::string_view key) {
  return electronics_engineering::model().find_procedure(key);
}

// The listed capabilities that the model data holds.
std::vector<const Expected*> present_capabilities() {
  std::vector<const Expected*> present;
  for (const Expected& expected : expected_capabilities)
    if (find_procedure(expected.key) != nullptr) present.push_back(&expected);
  return present;
}

// ---------------------------------------------------------------------------------
// Questions as number tokens and the text between them

// A number stands alone: not glued to a name ("R1"), an exponent ("V^2", "cm^-3") or
// another number. A number in a unit ("1/V") stands alone too.
bool starts_number(std::string_view text, std::size_t at) {
  const bool after_word = at > 0 && (ascii::is_letter(text[at - 1]) || ascii::is_digit(text[at - 1]) ||
                                     text[at - 1] == '_' || text[at - 1] == '^' || text[at - 1] == '.');
  if (after_word) return false;
  if (at > 1 && text[at - 1] == '-' && text[at - 2] == '^') return false;
  if (ascii::is_digit(text[at])) return true;
  return text[at] == '-' && at + 1 < text.size() && ascii::is_digit(text[at + 1]);
}

struct Tokens {
  std::vector<std::string> texts;    // the text around the numbers, one more than numbers
  std::vector<std::string> numbers;
};

Tokens tokenize(std::string_view text) {
  Tokens tokens;
  std::string current;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!starts_number(text, i)) {
      current += text[i++];
      continue;
    }
    const std::size_t start = i;
    if (text[i] == '-') ++i;
    auto digits = [&] {
      while (i < text.size() && ascii::is_digit(text[i])) ++i;
    };
    digits();
    if (i < text.size() && text[i] == '.') {
      ++i;
      digits();
    }
    if (i + 1 < text.size() && text[i] == 'e' &&
        (ascii::is_digit(text[i + 1]) || text[i + 1] == '+' || text[i + 1] == '-')) {
      ++i;
      if (text[i] == '+' || text[i] == '-') ++i;
      digits();
    }
    tokens.texts.push_back(current);
    current.clear();
    tokens.numbers.emplace_back(text.substr(start, i - start));
  }
  tokens.texts.push_back(current);
  return tokens;
}

// The input named just before a number: "..., NAME = " ends the text before it.
std::string name_before(const std::string& text) {
  const std::string marker = " = ";
  if (text.size() < marker.size() || text.compare(text.size() - marker.size(), marker.size(), marker) != 0) return "";
  const std::size_t end = text.size() - marker.size();
  std::size_t start = end;
  auto name_char = [](char c) { return ascii::is_letter(c) || ascii::is_digit(c) || c == '_'; };
  while (start > 0 && name_char(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// The input that the number at `at` belongs to: the one named before the nearest " = "
// on its left, so that every entry of a list ("V = [1, 2]") and a number in a unit
// ("lam = 0.02 1/V") belong to its input.
std::string owner_of(const Tokens& tokens, std::size_t at) {
  for (std::size_t k = at + 1; k-- > 0;) {
    const std::string& text = tokens.texts[k];
    const std::size_t marker = text.rfind(" = ");
    if (marker != std::string::npos) return name_before(text.substr(0, marker + 3));
  }
  return "";
}

// The numbers of a question that belong to one input, in order.
std::vector<double> numbers_of_input(const Tokens& tokens, const std::string& name) {
  std::vector<double> numbers;
  for (std::size_t k = 0; k < tokens.numbers.size(); ++k)
    if (owner_of(tokens, k) == name) numbers.push_back(std::stod(tokens.numbers[k]));
  return numbers;
}

// The numbers of an input's value: a JSON number, or the numbers of its text (a quantity
// such as "0.5 V" or "0.02 1/V", or the entries of a list such as "[1, 2, -0.5]").
std::vector<double> numbers_of_value(const json::Value& value) {
  if (value.is_number()) return {value.to_double().value_or(std::numeric_limits<double>::quiet_NaN())};
  std::vector<double> numbers;
  if (value.is_string())
    for (const std::string& number : tokenize(value.as_string()).numbers) numbers.push_back(std::stod(number));
  return numbers;
}

// A vector input's value is the bracketed list text of its question ("[1, 2, -0.5]").
bool is_list_text(const json::Value& value) {
  return value.is_string() && value.as_string().size() >= 2 && value.as_string().front() == '[' &&
         value.as_string().back() == ']';
}

const pack::ProcInput* find_input(const pack::Procedure& procedure, std::string_view name) {
  for (const pack::ProcInput& input : procedure.inputs)
    if (input.symbol == name) return &input;
  return nullptr;
}

// ---------------------------------------------------------------------------------
// Documented question forms

// The forms of the model data whose question is q.
std::vector<const json::Value*> forms_of_question(const std::string& q) {
  std::vector<const json::Value*> found;
  for (const json::Value& form : embedded_model_data().find("forms")->as_array())
    if (text_member(form, "q") == q) found.push_back(&form);
  return found;
}

// The inputs that a solved form names in its question, in the order the question names
// them, without the choice inputs (which get no check); an input once for each number
// of its value, since each entry of a list, and a number in a unit ("0.02 1/V"), has a
// check of its own.
std::vector<std::string> checked_inputs_in_question_order(const pack::Procedure& procedure, const json::Value& form) {
  std::string q = " ";  // every name in the question follows a blank
  q += text_member(form, "q");
  struct Named {
    std::size_t position;
    std::string name;
    std::size_t checks;
  };
  std::vector<Named> named;
  for (const json::Member& input : form.find("inputs")->as_object()) {
    const pack::ProcInput* declared = find_input(procedure, input.name);
    if (declared == nullptr || declared->type == pack::InputType::Choice) continue;
    const std::size_t checks = numbers_of_value(input.value).size();
    named.push_back({q.find(msg::fill(" {} = ", input.name)), input.name, checks});
  }
  std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.position < b.position; });
  std::vector<std::string> names;
  for (const Named& input : named) names.insert(names.end(), input.checks, input.name);
  return names;
}

// One check of a solved form: its question differs from the form's in one number only,
// that number belongs to `changed`, and its inputs differ from the form's in that input
// only, whose new value holds the numbers that the new question gives it.
void expect_check(const json::Value& form, const json::Value& check, const std::string& changed) {
  const std::string where = text_member(check, "q");
  EXPECT_EQ(member_names(check), (std::vector<std::string>{"inputs", "q"})) << where;
  const Tokens original = tokenize(text_member(form, "q"));
  const Tokens modified = tokenize(text_member(check, "q"));
  ASSERT_EQ(original.texts, modified.texts) << where;
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < original.numbers.size(); ++i)
    if (original.numbers[i] != modified.numbers[i]) differing.push_back(i);
  ASSERT_EQ(differing.size(), 1u) << where;
  const std::size_t at = differing[0];
  EXPECT_EQ(owner_of(original, at), changed) << where;

  const json::Value* inputs = check.find("inputs");
  ASSERT_TRUE(inputs != nullptr && inputs->is_object()) << where;
  const json::Object& before = form.find("inputs")->as_object();
  EXPECT_EQ(member_names(*inputs), member_names(*form.find("inputs"))) << where;
  for (const json::Member& input : inputs->as_object()) {
    const json::Value* old_value = before.find(input.name);
    if (input.name != changed) {
      EXPECT_TRUE(old_value != nullptr && *old_value == input.value) << where << ": " << input.name;
      continue;
    }
    EXPECT_FALSE(old_value != nullptr && *old_value == input.value) << where;
    EXPECT_EQ(numbers_of_value(input.value), numbers_of_input(modified, changed)) << where;
    EXPECT_EQ(input.value.is_number(), old_value != nullptr && old_value->is_number()) << where;
    EXPECT_EQ(is_list_text(input.value), old_value != nullptr && is_list_text(*old_value)) << where;
  }
}

// The outcome of solving the capability with these inputs through the JSON entry.
std::string outcome_of(const std::string& key, const json::Value& inputs) {
  const json::Value request(json::Object{{"key", json::Value(key)}, {"inputs", inputs}, {"target", json::Value()}});
  const std::string answer = engine::solve_json(electronics_engineering::model(), json::write(request));
  return text_member(json::parse(answer).value(), "outcome");
}

void expect_solved_form(const pack::Procedure& procedure, const json::Value& form) {
  const std::string q = text_member(form, "q");
  EXPECT_EQ(member_names(form), (std::vector<std::string>{"checks", "inputs", "key", "outcome", "q"})) << q;
  EXPECT_EQ(text_member(form, "key"), procedure.key) << q;
  const json::Value* inputs = form.find("inputs");
  const json::Value* checks = form.find("checks");
  ASSERT_TRUE(inputs != nullptr && inputs->is_object() && checks != nullptr && checks->is_array()) << q;
  for (const json::Member& input : inputs->as_object()) {
    const pack::ProcInput* declared = find_input(procedure, input.name);
    ASSERT_NE(declared, nullptr) << q << ": " << input.name;
    // Inputs of kind number are JSON numbers; quantities, integers and choices texts,
    // vectors their list texts.
    EXPECT_EQ(input.value.is_number(), declared->kind == "number" && declared->type != pack::InputType::Integer &&
                                           declared->type != pack::InputType::Choice && declared->type != pack::InputType::Vector)
        << q << ": " << input.name;
    EXPECT_EQ(is_list_text(input.value), declared->type == pack::InputType::Vector) << q << ": " << input.name;
  }
  const std::vector<std::string> checked = checked_inputs_in_question_order(procedure, form);
  ASSERT_EQ(checks->as_array().size(), checked.size()) << q;
  for (std::size_t i = 0; i < checked.size(); ++i) expect_check(form, checks->as_array()[i], checked[i]);
  // The reading's inputs are answered. A check's inputs need not be: a check varies one
  // number of the question to show that the reading follows it (a Zener voltage raised
  // above the input, for one, is refused).
  EXPECT_EQ(outcome_of(procedure.key, *inputs), "SOLVED") << q;
}

TEST(DataIntegrity, DocumentedFormsFollowTheQuestionLists) {
  const std::vector<const Expected*> present = present_capabilities();
  EXPECT_EQ(present.size(), std::size(expected_capabilities));
  for (const Expected* expected : present) {
    const pack::Procedure& procedure = *find_procedure(expected->key);
    std::vector<std::string> questions;
    for (const std::string& q : procedure.questions)
      if (std::find(questions.begin(), questions.end(), q) == questions.end()) questions.push_back(q);
    const std::string outcomes = expected->outcomes;
    ASSERT_EQ(questions.size(), outcomes.size()) << procedure.key;
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const std::vector<const json::Value*> forms = forms_of_question(questions[i]);
      ASSERT_EQ(forms.size(), 1u) << questions[i];
      const json::Value& form = *forms[0];
      EXPECT_EQ(text_member(form, "outcome"), outcome_codes.at(outcomes[i])) << questions[i];
      if (outcomes[i] == 'S')
        expect_solved_form(procedure, form);
      else
        EXPECT_EQ(member_names(form), (std::vector<std::string>{"outcome", "q"})) << questions[i];
    }
  }
  // A form that names one of these capabilities asks one of its questions.
  for (const json::Value& form : embedded_model_data().find("forms")->as_array()) {
    const pack::Procedure* procedure = find_procedure(text_member(form, "key"));
    if (procedure == nullptr) continue;
    const std::vector<std::string>& questions = procedure->questions;
    EXPECT_NE(std::find(questions.begin(), questions.end(), text_member(form, "q")), questions.end())
        << text_member(form, "q");
  }
}

// Every procedure of the model data is listed, so that the checks here, the worked
// examples' included, reach all of them.
TEST(DataIntegrity, EveryProcedureIsListed) {
  for (const pack::Procedure& procedure : electronics_engineering::model().procedures)
    EXPECT_TRUE(std::any_of(std::begin(expected_capabilities), std::end(expected_capabilities),
                            [&](const Expected& listed) { return procedure.key == listed.key; }))
        << procedure.key;
}

// ---------------------------------------------------------------------------------
// Record member order

bool members_sorted(const json::Value& value) {
  if (value.is_array())
    return std::all_of(value.as_array().begin(), value.as_array().end(), members_sorted);
  if (!value.is_object()) return true;
  const std::vector<std::string> names = member_names(value);
  if (!std::is_sorted(names.begin(), names.end()) || std::adjacent_find(names.begin(), names.end()) != names.end())
    return false;
  return std::all_of(value.as_object().begin(), value.as_object().end(),
                     [](const json::Member& member) { return members_sorted(member.value); });
}

const std::vector<std::string> catalogue_member_order = {"name",     "kind",     "purpose", "eq",        "conditions",
                                                         "outputs",  "question", "math",    "cond_math", "example"};

// Model-data records are sorted by member name at every level; catalogue records keep
// the catalogue's member order.
TEST(DataIntegrity, RecordMembersStandInOrder) {
  std::set<std::string> keys, questions;
  for (const Expected* expected : present_capabilities()) {
    keys.insert(expected->key);
    for (const std::string& q : find_procedure(expected->key)->questions) questions.insert(q);
  }
  for (const json::Value& procedure : embedded_model_data().find("procedures")->as_array()) {
    if (keys.count(text_member(procedure, "key")) == 0) continue;
    EXPECT_TRUE(members_sorted(procedure)) << text_member(procedure, "key");
  }
  for (const json::Value& form : embedded_model_data().find("forms")->as_array()) {
    if (questions.count(text_member(form, "q")) == 0) continue;
    EXPECT_TRUE(members_sorted(form)) << text_member(form, "q");
  }
  for (const std::string& key : keys) {
    const json::Value* record = embedded_catalogue().find("caps")->find(key);
    ASSERT_NE(record, nullptr) << key;
    std::vector<std::string> expected_order;
    for (const std::string& name : catalogue_member_order)
      if (record->find(name) != nullptr) expected_order.push_back(name);
    EXPECT_EQ(member_names(*record), expected_order) << key;
  }
}

// ---------------------------------------------------------------------------------
// Catalogue formula trees and worked examples

TEST(DataIntegrity, CatalogueFormulaTreesAreWellFormed) {
  for (const Expected* expected : present_capabilities()) {
    const json::Value& record = *embedded_catalogue().find("caps")->find(expected->key);
    const json::Value* math = record.find("math");
    ASSERT_NE(math, nullptr) << expected->key;
    const typeset::Check checked = typeset::check_node(*math);
    EXPECT_TRUE(checked.ok()) << expected->key << ": " << (checked.ok() ? "" : checked.error().text);
    EXPECT_EQ(math->as_array()[0], json::Value("g")) << expected->key;
    const json::Value* cond_math = record.find("cond_math");
    if (cond_math == nullptr) continue;
    EXPECT_EQ(cond_math->as_array().size(), record.find("conditions")->as_array().size()) << expected->key;
    for (const json::Value& tree : cond_math->as_array()) {
      if (tree.is_null()) continue;
      const typeset::Check condition = typeset::check_node(tree);
      EXPECT_TRUE(condition.ok()) << expected->key << ": " << (condition.ok() ? "" : condition.error().text);
    }
  }
}

// The worked example as the desktop sends it (each value with its unit when it has one)
// solves, and the answer names the catalogue's outputs with their units.
TEST(DataIntegrity, CatalogueWorkedExamplesSolve) {
  for (const Expected* expected : present_capabilities()) {
    const json::Value& record = *embedded_catalogue().find("caps")->find(expected->key);
    json::Object inputs;
    for (const json::Member& input : record.find("example")->as_object()) {
      const std::string& value = input.value.as_array()[0].as_string();
      const std::string& unit = input.value.as_array()[1].as_string();
      inputs.append(input.name, json::Value(unit.empty() ? value : value + " " + unit));
    }
    const json::Value request(json::Object{
        {"key", json::Value(expected->key)}, {"inputs", json::Value(std::move(inputs))}, {"target", json::Value()}});
    const std::string answer_text = engine::solve_json(electronics_engineering::model(), json::write(request));
    const json::Value answer = json::parse(answer_text).value();
    ASSERT_EQ(text_member(answer, "outcome"), "SOLVED") << answer_text;

    std::vector<std::string> answered, listed;
    for (const json::Value& value : answer.find("values")->as_array())
      answered.push_back(value.as_array()[0].as_string() + " " + value.as_array()[2].as_string());
    for (const json::Value& output : record.find("outputs")->as_array())
      listed.push_back(text_member(output, "symbol") + " " + text_member(output, "unit"));
    EXPECT_EQ(answered, listed) << expected->key;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
