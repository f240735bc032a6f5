// The documented question forms of the model: every form that reads its question as
// answered carries inputs that the engine solves, and every documented value that a
// question can be read by stands in a slot of the form's index entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/search/form_entry.hpp"
#include "zelq/ask/search/form_match.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/ask/search/values.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

const std::set<std::string> keys = {
    "elx_series_pass_regulator",      "elx_led_series_resistor",         "elx_shockley_diode_current",
    "elx_diode_voltage",              "elx_diode_operating_point",       "elx_rectifier_averages",
    "elx_capacitor_filter_ripple",    "elx_linear_regulator_efficiency", "elx_adjustable_regulator_output",
    "elx_heat_sink_temperatures",     "elx_heat_sink_required",
};

std::string text_member_or_empty(const json::Value& form, const char* name) {
  const json::Value* member = form.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : "";
}

TEST(DocumentedForms, SolvedFormsSolveWithTheirInputs) {
  std::set<std::string> seen;
  for (const json::Value& form : electronics_engineering::model().forms) {
    const std::string key = text_member_or_empty(form, "key");
    if (keys.count(key) == 0) continue;
    seen.insert(key);
    ASSERT_EQ(text_member_or_empty(form, "outcome"), "SOLVED") << text_member_or_empty(form, "q");
    const json::Value* inputs = form.find("inputs");
    ASSERT_NE(inputs, nullptr) << text_member_or_empty(form, "q");
    json::Object request;
    request.append("key", json::Value(key));
    request.append("inputs", *inputs);
    const json::Value answer =
        json::parse(engine::solve_json(electronics_engineering::model(), json::write(json::Value(request)))).value();
    EXPECT_EQ(text_member_or_empty(answer, "outcome"), "SOLVED")
        << text_member_or_empty(form, "q") << ": " << json::write(answer);
  }
  EXPECT_EQ(seen, keys);
}

// A documented value written as a number and a unit ("10 uF"): its tokens, when the unit
// reads whole within the tokens a unit may take.
std::optional<std::vector<ask::QuestionToken>> number_and_unit(const json::Value& value) {
  if (!value.is_string()) return std::nullopt;
  auto tokens = ask::tokenize(value.as_string());
  if (tokens.size() < 2 || tokens.front().kind != ask::TokenKind::Number) return std::nullopt;
  const std::optional<ask::UnitRead> unit = ask::read_unit_text(tokens, 0);
  if (!unit || unit->count + 1 != tokens.size()) return std::nullopt;
  return tokens;
}

// The positions of the question's Number tokens with the value's number, exponents not
// counted.
std::vector<std::size_t> places_of(const std::vector<ask::QuestionToken>& question, double number) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < question.size(); ++i) {
    const bool exponent = i > 0 && question[i - 1].text == "^";
    if (!exponent && question[i].kind == ask::TokenKind::Number && ask::numbers_close(question[i].value, number))
      out.push_back(i);
  }
  return out;
}

// Whether the question writes the value's unit right after its number, token for token.
bool unit_written_at(const std::vector<ask::QuestionToken>& question, std::size_t place,
                     const std::vector<ask::QuestionToken>& value) {
  if (place + value.size() > question.size()) return false;
  for (std::size_t k = 1; k < value.size(); ++k)
    if (question[place + k].text != value[k].text) return false;
  return true;
}

// Whether a check changes the value by more than the reader's tolerance: a check that
// moves "1000000000 Hz" to "1000000001 Hz" (one part in 1e9) leaves it the same value, so
// it confirms no slot.
bool some_check_changes(const json::Value& form, const std::string& name, const json::Value& documented) {
  const json::Value* checks = form.find("checks");
  if (checks == nullptr || !checks->is_array()) return false;
  for (const json::Value& check : checks->as_array()) {
    const json::Value* inputs = check.find("inputs");
    const json::Value* changed = inputs != nullptr ? inputs->find(name) : nullptr;
    if (changed != nullptr && !ask::input_values_equal(*changed, documented, ask::FormOf::Procedure)) return true;
  }
  return false;
}

// Whether another input's value has the same number.
bool number_shared(const json::Object& inputs, const std::string& name, double number) {
  for (const json::Member& other : inputs) {
    const auto tokens = number_and_unit(other.value);
    if (other.name != name && tokens && ask::numbers_close(tokens->front().value, number)) return true;
  }
  return false;
}

// A hand-typed check can agree with its question and still lose its value's slot: every
// value that its question writes once, as documented, and that a check changes must be a
// slot. (The model also documents values that no question reads as written: a unit longer
// than a unit may be, "cm^2/(V*s)", or a question that writes another unit than its value,
// "degC/W" for "K/W"; those stay fixed.)
TEST(DocumentedForms, EveryPlainValueIsASlot) {
  const pack::Pack& model = electronics_engineering::model();
  std::size_t slots_expected = 0;
  for (const json::Value& form : model.forms) {
    const std::string q = text_member_or_empty(form, "q");
    const std::optional<ask::FormEntry> entry = ask::form_entry(model, form);
    const json::Value* inputs = form.find("inputs");
    const bool solved = text_member_or_empty(form, "outcome") == "SOLVED";
    if (solved && (text_member_or_empty(form, "key").empty() || inputs == nullptr || !inputs->is_object())) {
      EXPECT_FALSE(entry.has_value()) << q;
      continue;
    }
    ASSERT_TRUE(entry.has_value()) << q;
    if (!solved) continue;
    const auto question = ask::tokenize(q);
    for (const json::Member& input : inputs->as_object()) {
      const auto value = number_and_unit(input.value);
      if (!value) continue;
      const double number = value->front().value;
      const std::vector<std::size_t> places = places_of(question, number);
      if (places.size() != 1 || !unit_written_at(question, places.front(), *value) ||
          number_shared(inputs->as_object(), input.name, number) || !some_check_changes(form, input.name, input.value))
        continue;
      ++slots_expected;
      const auto found = std::find_if(entry->inputs.begin(), entry->inputs.end(),
                                      [&](const ask::FormInput& i) { return i.name == input.name; });
      ASSERT_NE(found, entry->inputs.end()) << q;
      EXPECT_NE(found->slot(), nullptr) << q << ": " << input.name << " = " << json::write(input.value);
    }
  }
  EXPECT_GT(slots_expected, 0u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
