// The embedded model as a whole: the documented question forms against the procedures'
// question lists, the catalogue records against the model data, and the counts of the
// complete model, which point at the topic fragment to mend when one of them is off.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "electronics_engineering/procedures/procedures.hpp"
#include "support/embedded_data.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using data_test::array_member;
using data_test::member_names;
using data_test::text_member;

// Both accessors return the embedded model data and catalogue from the support code, and every
// test reads the data through them.
const json::Value& model_data() { return data_test::embedded_model_data(); }
const json::Value& model_catalogue() { return data_test::embedded_catalogue(); }

// Returns true when any of the procedure's inputs has this symbol, by a linear scan of the inputs
// array.
bool has_input(const json::Value& procedure, const std::string& name) {
  for (const json::Value& input : array_member(procedure, "inputs"))
    if (text_member(input, "symbol") == name) return true;
  return false;
}

// The question's tokens as the question reader sees them.
std::vector<std::string> token_texts(const std::string& q) {
  // Keeps only the token texts, so the comparison ignores anything else a token carries.
  std::vector<std::string> texts;
  for (const ask::QuestionToken& token : ask::tokenize(q)) texts.push_back(token.text);
  return texts;
}

// A check asks the form's question with one token changed: one value of one input.
void expect_one_token_changed(const std::string& q, const std::string& check) {
  // Both questions must split into the same number of tokens, with exactly one position differing.
  // A check that adds a token, drops one or changes two fails.
  const std::vector<std::string> original = token_texts(q);
  const std::vector<std::string> changed = token_texts(check);
  ASSERT_EQ(changed.size(), original.size()) << check;
  int differing = 0;
  for (std::size_t i = 0; i < original.size(); ++i) differing += original[i] != changed[i] ? 1 : 0;
  EXPECT_EQ(differing, 1) << check;
}

// The forms are, in order, each procedure's distinct questions in model order; a solved
// form names the procedure whose question it is, with that procedure's inputs.
TEST(WholeModel, FormsAreTheProceduresQuestions) {
  // Collects each question text in model order the first time it appears. emplace keeps an
  // existing entry, so a question shared by two procedures counts once and belongs to the first
  // one.
  std::vector<std::string> questions;
  std::map<std::string, const json::Value*> owner;
  for (const json::Value& procedure : array_member(model_data(), "procedures"))
    for (const json::Value& q : array_member(procedure, "questions"))
      if (owner.emplace(q.as_string(), &procedure).second) questions.push_back(q.as_string());

  const json::Array& forms = array_member(model_data(), "forms");
  // There must be one form per distinct question, in the same order.
  ASSERT_EQ(forms.size(), questions.size());
  for (std::size_t k = 0; k < forms.size(); ++k) {
    const json::Value& form = forms[k];
    const std::string q = text_member(form, "q");
    ASSERT_EQ(q, questions[k]);
    // A form with any outcome other than SOLVED holds only outcome and q. Each expected list is
    // written alphabetically, so member_names must give the names in that order.
    if (text_member(form, "outcome") != "SOLVED") {
      EXPECT_EQ(member_names(form), (std::vector<std::string>{"outcome", "q"})) << q;
      continue;
    }
    EXPECT_EQ(member_names(form), (std::vector<std::string>{"checks", "inputs", "key", "outcome", "q"})) << q;
    const json::Value& procedure = *owner.at(q);
    EXPECT_EQ(text_member(form, "key"), text_member(procedure, "key")) << q;
    const json::Value* inputs = form.find("inputs");
    ASSERT_TRUE(inputs != nullptr && inputs->is_object()) << q;
    // Every input the form gives must be an input of its owning procedure. Inputs the form leaves
    // out are not checked.
    for (const std::string& name : member_names(*inputs)) EXPECT_TRUE(has_input(procedure, name)) << q << ": " << name;
    const json::Array& checks = array_member(form, "checks");
    // A form must have between 1 and 10 checks. Each check gives the same input names as the form
    // and asks the form's question with one token changed.
    EXPECT_TRUE(checks.size() >= 1 && checks.size() <= 10) << q;
    for (const json::Value& check : checks) {
      EXPECT_EQ(member_names(*check.find("inputs")), member_names(*inputs)) << text_member(check, "q");
      expect_one_token_changed(q, text_member(check, "q"));
    }
  }
}

// Each record says what its procedure says: the name, the conditions (its assumptions),
// the worked question (its first template) and the outputs; the equation is a group and
// every condition has one tree or null when any has one.
TEST(WholeModel, CatalogueRecordsAgreeWithTheProcedures) {
  // The catalogue must hold a caps object, since it is dereferenced without a null check.
  const json::Value& caps = *model_catalogue().find("caps");
  for (const json::Value& procedure : array_member(model_data(), "procedures")) {
    const std::string key = text_member(procedure, "key");
    const json::Value* record = caps.find(key);
    ASSERT_NE(record, nullptr) << key;
    EXPECT_EQ(text_member(*record, "name"), text_member(procedure, "name")) << key;
    // The conditions must equal the assumptions as whole arrays, order included.
    EXPECT_EQ(array_member(*record, "conditions"), array_member(procedure, "assumptions")) << key;
    // The templates must not be empty before the first one is read as the worked question.
    ASSERT_FALSE(array_member(procedure, "templates").empty()) << key;
    EXPECT_EQ(text_member(*record, "question"), array_member(procedure, "templates")[0].as_string()) << key;
    const json::Array& outputs = array_member(*record, "outputs");
    const json::Array& declared = array_member(procedure, "outputs");
    ASSERT_EQ(outputs.size(), declared.size()) << key;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      EXPECT_EQ(text_member(outputs[i], "symbol"), text_member(declared[i], "symbol")) << key;
      EXPECT_EQ(text_member(outputs[i], "meaning"), text_member(declared[i], "meaning")) << key;
    }
    const json::Array& math = array_member(*record, "math");
    // The equation tree must be non-empty and start with "g".
    EXPECT_TRUE(!math.empty() && math[0] == json::Value("g")) << key;
    // cond_math is optional, but when present it holds one entry per condition.
    if (record->find("cond_math") != nullptr) {
      EXPECT_EQ(array_member(*record, "cond_math").size(), array_member(*record, "conditions").size()) << key;
    }
  }
}

using Counts = std::map<std::string, int>;

// The counts of the complete model, each a table from what is counted to how many.
Counts model_data_counts() {
  // operator[] creates a key at zero, and comparing whole maps fails on any extra or missing key.
  // A key never incremented is absent, so the expected table's lack of "output expressions" means
  // every output's expr is null.
  Counts counts;
  for (const json::Value& procedure : array_member(model_data(), "procedures")) {
    ++counts["procedures"];
    for (const json::Value& input : array_member(procedure, "inputs")) {
      ++counts["inputs"];
      ++counts["type " + text_member(input, "type")];
      // A missing "required" counts as required, and only an explicit false is counted.
      if (input.find("required") != nullptr && !input.find("required")->as_bool()) ++counts["not required"];
    }
    for (const json::Value& output : array_member(procedure, "outputs")) {
      ++counts["outputs"];
      // Every output must have an expr member, since find is dereferenced unchecked.
      if (!output.find("expr")->is_null()) ++counts["output expressions"];
    }
  }
  for (const json::Value& form : array_member(model_data(), "forms")) {
    ++counts["forms"];
    ++counts["outcome " + text_member(form, "outcome")];
  }
  return counts;
}

Counts catalogue_counts() {
  Counts counts;
  for (const json::Value& topic : array_member(model_catalogue(), "topics"))
    counts["topic " + text_member(topic, "name")] = static_cast<int>(array_member(topic, "caps").size());
  for (const json::Member& cap : model_catalogue().find("caps")->as_object()) {
    const json::Value& record = cap.value;
    ++counts["records"];
    // Each record's equation counts as one tree, and each non-null cond_math entry adds another.
    ++counts["trees"];  // the equation
    const std::size_t conditions = array_member(record, "conditions").size();
    counts["conditions"] += static_cast<int>(conditions);
    ++counts["records with " + std::to_string(conditions) + (conditions == 1 ? " condition" : " conditions")];
    if (record.find("cond_math") != nullptr) {
      ++counts["records with cond_math"];
      for (const json::Value& tree : array_member(record, "cond_math")) {
        ++counts["cond_math entries"];
        ++counts[tree.is_null() ? "cond_math nulls" : "trees"];
      }
    }
    for (const json::Value& output : array_member(record, "outputs")) {
      ++counts["outputs"];
      if (text_member(output, "unit").empty()) ++counts["outputs without a unit"];
    }
    for (const json::Member& input : record.find("example")->as_object()) {
      ++counts["example inputs"];
      // Each example input is an array whose second element is its unit text.
      if (input.value.as_array()[1].as_string().empty()) ++counts["example inputs without a unit"];
    }
  }
  return counts;
}

TEST(WholeModel, HoldsEveryCapability) {
  // The totals hang together: inputs 379 + 14 + 5 + 4 = 402, and forms 189 + 92 + 93 + 2 = 376.
  // NEEDS_INPUT equals the 92 procedures.
  EXPECT_EQ(model_data_counts(), (Counts{
                                     {"procedures", 92},
                                     {"inputs", 402},
                                     {"type number", 379},
                                     {"type integer", 14},
                                     {"type choice", 5},
                                     {"type vector", 4},
                                     {"not required", 8},
                                     {"outputs", 353},
                                     {"forms", 376},
                                     {"outcome SOLVED", 189},
                                     {"outcome NEEDS_INPUT", 92},
                                     {"outcome UNRECOGNIZED_FORMAT", 93},
                                     {"outcome INVALID_INPUT", 2},
                                 }));
  // The topic sizes sum to 92, matching the records. Conditions are 50·1 + 41·2 + 1·3 = 135. Trees
  // are 92 equations plus 77 − 19 = 58 non-null cond_math entries, 150 in all. Outputs are 353, as
  // in the model data.
  EXPECT_EQ(catalogue_counts(), (Counts{
                                    {"topic Active filters", 9},
                                    {"topic BJT", 16},
                                    {"topic CMOS", 2},
                                    {"topic Data converters", 9},
                                    {"topic Diodes", 8},
                                    {"topic MOSFET", 6},
                                    {"topic Op-amps", 14},
                                    {"topic Oscillators", 9},
                                    {"topic Power supplies", 5},
                                    {"topic Semiconductors", 9},
                                    {"topic Timing", 5},
                                    {"records", 92},
                                    {"conditions", 135},
                                    {"records with 1 condition", 50},
                                    {"records with 2 conditions", 41},
                                    {"records with 3 conditions", 1},
                                    {"records with cond_math", 46},
                                    {"cond_math entries", 77},
                                    {"cond_math nulls", 19},
                                    {"trees", 150},
                                    {"outputs", 353},
                                    {"outputs without a unit", 120},
                                    {"example inputs", 394},
                                    {"example inputs without a unit", 394},
                                }));
  // Every capability's body is built: no entry of the dispatch tables is left without one.
  int entries = 0;
  // Every entry of every dispatch topic must have its body built. The entries must number 92, the
  // same as the procedures.
  for (const procedures::TopicTable topic : procedures::dispatch_topics())
    for (const procedures::Entry& entry : topic()) {
      ++entries;
      EXPECT_TRUE(entry.built()) << entry.key;
    }
  EXPECT_EQ(entries, 92);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
