// Reading engine answers into what the window shows: a real answer of the engine, and
// small answer texts for the rules of each member.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "velmor/compute/answer.hpp"
#include "velmor/data/model.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using Texts = std::vector<std::string>;

// Takes one string member from each shown value through a pointer to member, so a single helper
// serves name, meaning, unit, text and exact.
Texts value_field(const compute::ShownAnswer& answer, std::string compute::ShownValue::*field) {
  Texts out;
  for (const compute::ShownValue& value : answer.values) out.push_back(value.*field);
  return out;
}

// An empty echo of the inputs, so no input value is there for an explanation to fill in.
const json::Value no_echo = json::Value(json::Object{});

TEST(ShownAnswer, ZenerRegulatorWorkedExample) {
  // The form supplies the key, the input rows and the target that read_answer uses to name values
  // and attach meanings.
  const auto form = compute::build_inputs("elx_zener_regulator");
  ASSERT_TRUE(form.has_value());
  const std::string answer_text = engine::solve_json(
      electronics_engineering::model(),
      R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},"target":null})");
  // The 1.5 is the solve time, passed straight through to shown.ms.
  const compute::ShownAnswer shown = compute::read_answer(data::MODELS[0], answer_text, 1.5,
                                                          {form->key, form->rows, form->target, no_echo});
  ASSERT_TRUE(shown.solved()) << answer_text;
  EXPECT_EQ(shown.outcome, engine::Solved);
  EXPECT_EQ(shown.message, "");
  EXPECT_EQ(shown.ms, 1.5);
  EXPECT_EQ(value_field(shown, &compute::ShownValue::name), (Texts{"Vout", "I_s", "I_L", "I_z", "P_z"}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::meaning),
            (Texts{"load voltage", "current in the series resistor", "load current", "Zener current", "Zener power"}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::unit), (Texts{"V", "A", "A", "A", "W"}));
  // The display text keeps fewer digits than the exact text. For example, I_s = (20 − 10)/220 =
  // 0.0454545…, shown as "0.0454545" with exact "0.0454545454545".
  EXPECT_EQ(shown.values[0].text, "10");
  EXPECT_EQ(shown.values[0].exact, "10.0");
  EXPECT_EQ(shown.values[1].text, "0.0454545");
  EXPECT_EQ(shown.values[1].exact, "0.0454545454545");
  EXPECT_EQ(shown.equation,
            "Zener shunt regulator: load voltage and currents: ideal: Vout = Vz, Iz = (Vin - Vz)/Rs - Vz/RL; with rz: "
            "node equation at the load");
  EXPECT_EQ(shown.assumptions, (Texts{"the Zener must be in breakdown: Vin RL/(Rs + RL) > Vz"}));
  EXPECT_FALSE(shown.explanation.has_value());
}

// A form with one row "x" meaning "row meaning", read without a catalogue.
std::vector<compute::InputRow> form_rows() {
  compute::InputRow row;
  row.symbol = "x";
  row.meaning = "row meaning";
  return {row};
}
// Built once at namespace scope; read() passes these rows with key "k" and no catalogue.
const std::vector<compute::InputRow> x_form_rows = form_rows();

compute::ShownAnswer read(const std::string& text, const std::optional<std::string>& target = std::nullopt) {
  return compute::read_answer(nullptr, text, 0.0, {"k", x_form_rows, target, no_echo});
}

// An outcome that is missing, not a string or not an exact upper-case code reads as
// INTERNAL_ERROR, and a message that is not a string reads as empty. Text that is not JSON gives
// both. An unsolved answer shows no values, equation or assumptions, even when the answer carries
// them, as in the first case.
TEST(ShownAnswer, OutcomeAndMessage) {
  const struct {
    std::string text;
    std::string outcome, message;
  } cases[] = {
      {R"({"outcome":"INVALID_INPUT","message":"m","values":[["x",1,"V"]],"value":1,"name":"N"})", "INVALID_INPUT",
       "m"},
      {R"({"outcome":"NEEDS_INPUT","message":"Give x.","value":2.5})", "NEEDS_INPUT", "Give x."},
      {"not JSON", "INTERNAL_ERROR", ""},
      {R"({"outcome":5,"message":"m"})", "INTERNAL_ERROR", "m"},
      {R"({"outcome":"","message":7})", "INTERNAL_ERROR", ""},
      {R"({"outcome":"solved","message":"m"})", "INTERNAL_ERROR", "m"},
  };
  for (const auto& c : cases) {
    const compute::ShownAnswer shown = read(c.text);
    EXPECT_EQ(engine::outcome_code(shown.outcome), c.outcome) << c.text;
    EXPECT_EQ(shown.message, c.message) << c.text;
    EXPECT_FALSE(shown.solved()) << c.text;
    EXPECT_TRUE(shown.values.empty() && shown.equation.empty() && shown.assumptions.empty()) << c.text;
  }
}

// Without any "values" entries, the single "value" is shown. A string target in the answer names
// it, even an empty one. A target of another type falls back to the form's target, and with
// neither it is called "value". Units "1" and null read as empty.
TEST(ShownAnswer, PrimaryValueAlone) {
  const struct {
    std::string text;
    std::optional<std::string> form_target;
    std::string name, unit;
  } cases[] = {
      {R"({"outcome":"SOLVED","value":2.5,"unit":"1","target":""})", "x", "", ""},
      {R"({"outcome":"SOLVED","value":2.5,"unit":"V","values":[]})", std::nullopt, "value", "V"},
      {R"({"outcome":"SOLVED","value":2.5,"unit":null,"target":3})", "x", "x", ""},
  };
  for (const auto& c : cases) {
    const compute::ShownAnswer shown = read(c.text, c.form_target);
    ASSERT_EQ(shown.values.size(), 1u) << c.text;
    EXPECT_EQ(shown.values[0].name, c.name) << c.text;
    EXPECT_EQ(shown.values[0].unit, c.unit) << c.text;
    EXPECT_EQ(shown.values[0].text, "2.5") << c.text;
  }
  // A null primary value gives no row at all.
  EXPECT_TRUE(read(R"({"outcome":"SOLVED","value":null})").values.empty());
}

// Each entry should be [name, value, unit]. A name that is not a string reads as empty; null and a
// non-array entry read "none" with exact "null". A complex value reads "1.5 - 2i" with its JSON as
// the exact text. A non-string unit, "1" or "" all read as empty. Only "x" gets a meaning, from
// the form row.
TEST(ShownAnswer, ValueTextsAndMeanings) {
  const compute::ShownAnswer shown = read(
      R"({"outcome":"SOLVED","values":[[7,null],["n",12345678,"1"],["c",{"re":1.5,"im":-2},""],)"
      R"(["x","text",5],["b",true],"odd"]})");
  EXPECT_EQ(value_field(shown, &compute::ShownValue::name), (Texts{"", "n", "c", "x", "b", ""}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::text), (Texts{"none", "12345678", "1.5 - 2i", "text", "true", "none"}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::exact),
            (Texts{"null", "12345678", R"({"re":1.5,"im":-2})", "text", "true", "null"}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::unit), (Texts{"", "", "", "", "", ""}));
  EXPECT_EQ(value_field(shown, &compute::ShownValue::meaning), (Texts{"", "", "", "row meaning", "", ""}));
}

// Name and equation are joined by ": ". An equation equal to the name collapses to the name alone.
// A missing equation leaves the name, and a missing name still keeps the separator. Members of the
// wrong type give nothing.
TEST(ShownAnswer, EquationLineAndAssumptions) {
  const struct {
    std::string members;
    std::string equation;
  } cases[] = {
      {R"("name":"N","equation":"a = b")", "N: a = b"},
      {R"("name":"N","equation":"N")", "N"},
      {R"("name":"N")", "N"},
      {R"("equation":"a = b")", ": a = b"},
      {R"("name":1,"equation":[])", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read(R"({"outcome":"SOLVED",)" + c.members + "}").equation, c.equation) << c.members;
  // Assumptions that are not strings are dropped, and an assumptions member that is not an array
  // gives none.
  EXPECT_EQ(read(R"({"outcome":"SOLVED","assumptions":["a",3,"b"]})").assumptions, (Texts{"a", "b"}));
  EXPECT_TRUE(read(R"({"outcome":"SOLVED","assumptions":"a"})").assumptions.empty());
}

// Meanings from the catalogue's outputs (first match), a form row of the name winning;
// explanation templates "standard", then "short".
TEST(ShownAnswer, CatalogueMeaningsAndExplanation) {
  // The echo gives input x the value 2 V, which fills {in:x} as "2 V".
  const json::Value echo = json::parse(R"({"x":{"value":2,"unit":"V"}})").value();
  const std::string answer = R"({"outcome":"SOLVED","values":[["y",3,"1"],["x",4,"V"]]})";
  const struct {
    std::string explain;
    std::optional<std::string> explanation;
  } cases[] = {
      {R"({"standard":"{out:missing} is out","short":"{val:y}"})", "3"},
      {R"({"standard":"{in:x} gives {out:y}","short":"{val:y}"})", "2 V gives 3"},
      {R"({"standard":"","short":"y = {out:y}"})", "y = 3"},
      {R"({"standard":"{out:missing}"})", std::nullopt},
      {R"({})", std::nullopt},
  };
  // The catalogue is rebuilt for each explanation template. Its outputs list y twice and also x,
  // so the meanings show that y takes the first entry while x takes the form row.
  for (const auto& c : cases) {
    const data::ModelData catalogue = data::read_model_data(
        R"({"id":"m","display":"M","caps":{"k":{"name":"K","outputs":[{"symbol":"y","meaning":"first y"},)"
        R"({"symbol":"y","meaning":"second y"},{"symbol":"x","meaning":"output x"}]}},"explain":{"k":)" +
        c.explain + "}}");
    ASSERT_EQ(catalogue.explain.size(), 1u) << c.explain;
    const compute::ShownAnswer shown =
        compute::read_answer(&catalogue, answer, 0.0, {"k", x_form_rows, std::nullopt, echo});
    // A "standard" template with an unknown placeholder, or an empty one, gives way to "short".
    // When no usable template remains, there is no explanation.
    EXPECT_EQ(shown.explanation, c.explanation) << c.explain;
    EXPECT_EQ(value_field(shown, &compute::ShownValue::meaning), (Texts{"first y", "row meaning"}));
    EXPECT_EQ(value_field(shown, &compute::ShownValue::unit), (Texts{"", "V"}));
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
