// Capability forms: built from the installed model and its worked examples, and from a
// small pack for the formula (relation) path, which this model does not use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/data/model.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Collects one member from every row of the form, in row order, through a pointer to member, so
// that a test can check a whole column against an expected vector in one assertion.
template <class Field>
std::vector<Field> row_field(const compute::CapabilityForm& form, Field compute::InputRow::*field) {
  std::vector<Field> out;
  for (const compute::InputRow& row : form.rows) out.push_back(row.*field);
  return out;
}

using Texts = std::vector<std::string>;

// The zener regulator form is built from the installed model and its worked example, and rows come
// in the example's order. rz is the one row with no example value, and it is also the one row that
// is not required.
TEST(CapabilityForm, ProcedureRowsFromTheWorkedExample) {
  const auto form = compute::build_inputs("elx_zener_regulator");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->key, "elx_zener_regulator");
  EXPECT_EQ(row_field(*form, &compute::InputRow::symbol), (Texts{"Vin", "Rs", "Vz", "RL", "rz"}));
  EXPECT_EQ(row_field(*form, &compute::InputRow::value), (Texts{"20", "220", "10", "1000", ""}));
  EXPECT_EQ(row_field(*form, &compute::InputRow::unit), (Texts{"V", "ohm", "V", "ohm", "ohm"}));
  EXPECT_EQ(row_field(*form, &compute::InputRow::unit_kind), (Texts{"V", "ohm", "V", "ohm", "ohm"}));
  // Each row is filled from the worked example, so the example columns must equal the value and
  // unit columns.
  EXPECT_EQ(row_field(*form, &compute::InputRow::example_value), row_field(*form, &compute::InputRow::value));
  EXPECT_EQ(row_field(*form, &compute::InputRow::example_unit), row_field(*form, &compute::InputRow::unit));
  for (const compute::InputRow& row : form->rows) {
    EXPECT_EQ(row.required, row.symbol != "rz") << row.symbol;
    EXPECT_EQ(row.type, pack::InputType::Quantity) << row.symbol;
  }
  // A procedure form has no target and does not offer a choice of target.
  EXPECT_FALSE(form->target.has_value());
  EXPECT_FALSE(form->example_target.has_value());
  EXPECT_FALSE(form->choose_target);
  EXPECT_EQ(form->model_id, "electronics_engineering");
}

// A choice row keeps its options in the listed order and starts on the first of them. Its unit
// kind and unit are "1", which is the plain-number kind.
TEST(CapabilityForm, ChoiceInput) {
  const auto form = compute::build_inputs("elx_rectifier_averages");
  ASSERT_TRUE(form.has_value());
  auto circuit = std::find_if(form->rows.begin(), form->rows.end(),
                              [](const compute::InputRow& row) { return row.symbol == "circuit"; });
  ASSERT_NE(circuit, form->rows.end());
  EXPECT_EQ(circuit->type, pack::InputType::Choice);
  EXPECT_EQ(circuit->choices, (Texts{"half-wave", "bridge", "center-tapped"}));
  EXPECT_EQ(circuit->value, "half-wave");
  EXPECT_EQ(circuit->unit_kind, "1");
  EXPECT_EQ(circuit->unit, "1");
}

// Keys are looked up exactly. A key in another letter case, one with a trailing space, and the
// empty key all give no form.
TEST(CapabilityForm, KeysMatchExactly) {
  for (const char* key : {"ELX_ZENER_REGULATOR", "elx_zener_regulator ", ""})
    EXPECT_FALSE(compute::build_inputs(key).has_value()) << key;
}

// The form shows, fills and sends a unit only for a known kind that is no plain number.
TEST(CapabilityForm, OnlyRowsOfAKnownDimensionedKindHaveAUnit) {
  // Every other member of the row stays default-constructed, so unit_kind alone decides the
  // result.
  struct Case {
    const char* unit_kind;
    bool has_unit;
  };
  for (const Case& c : {Case{"V", true}, Case{"ohm", true}, Case{"1", false}, Case{"", false}}) {
    compute::InputRow row;
    row.unit_kind = c.unit_kind;
    EXPECT_EQ(compute::has_unit(row), c.has_unit) << c.unit_kind;
  }
}

// kind_unit matches the kind name with case kept, so "Voltage" finds nothing. An unknown or empty
// name gives "", and an empty pack gives "" for any kind.
TEST(CapabilityForm, KindUnit) {
  const pack::Pack& pack = electronics_engineering::model();
  const std::pair<const char*, const char*> cases[] = {
      {"voltage", "V"}, {"Voltage", ""}, {"number", "1"}, {"temperature_difference", "K"}, {"", ""}};
  for (const auto& [kind, unit] : cases) EXPECT_EQ(compute::kind_unit(pack, kind), unit) << kind;
  EXPECT_EQ(compute::kind_unit(pack::Pack{}, "voltage"), "");
}

// A small pack: the relation "rel" (dT = ...; V has a default) and a procedure of the
// same key, which the relation hides, and the procedure "proc" without a catalogue record.
pack::Pack synthetic_pack() {
  pack::Pack pack;
  // These two kinds give dT the unit K and V the unit V. The form falls back to these units where
  // the example leaves a unit empty.
  pack.kinds["temperature_difference"] = pack::Kind{"temperature_difference", "K", {}, true};
  pack.kinds["voltage"] = pack::Kind{"voltage", "V", {}, false};
  pack::Relation relation;
  relation.key = "rel";
  relation.lhs = "dT";
  // dT has no default and an empty meaning. For it the test expects the form to show the kind's
  // name with spaces in place of underscores. V has a default and the meaning "supply".
  relation.symbols.push_back(pack::RelationSymbol{"dT", "temperature_difference", "plain", "any", "", std::nullopt});
  relation.symbols.push_back(pack::RelationSymbol{"V", "voltage", "plain", "any", "supply", pack::SymbolDefault{}});
  pack.relations.push_back(relation);
  auto procedure = [](const char* key, const char* symbol, const char* kind, const char* meaning) {
    pack::ProcInput input;
    input.symbol = symbol;
    input.kind = kind;
    input.meaning = meaning;
    pack::Procedure made;
    made.key = key;
    made.inputs.push_back(input);
    return made;
  };
  // This procedure shares the key "rel" with the relation. The relation hides it, so its input x
  // must not appear in the rel form.
  pack.procedures.push_back(procedure("rel", "x", "voltage", "hidden"));
  pack.procedures.push_back(procedure("proc", "a", "speeed", "first"));  // a kind the pack lacks, no type
  return pack;
}

// Builds a catalogue with one capability, "rel", whose target text is spliced into the JSON
// without escaping. The example gives V as 5 mV and gives dT the value 3 with an empty unit.
data::ModelData synthetic_catalogue(const char* target) {
  return data::read_model_data(std::string(R"({"id":"m","display":"M","caps":{"rel":{"name":"Rel","target":")") +
                               target + R"(","example":{"V":["5","mV"],"dT":["3",""]}}}})");
}

// "nope" is not one of the relation's symbols, so the target falls back to the relation's left
// side, dT. "V" is a symbol and is kept.
TEST(CapabilityForm, RelationRowsAndTarget) {
  const pack::Pack pack = synthetic_pack();
  const struct {
    const char* catalogue_target;
    const char* target;
  } cases[] = {{"nope", "dT"}, {"V", "V"}};
  for (const auto& c : cases) {
    const data::ModelData catalogue = synthetic_catalogue(c.catalogue_target);
    ASSERT_EQ(catalogue.caps.size(), 1u);
    const auto form = compute::build_inputs(pack, catalogue, "rel");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(row_field(*form, &compute::InputRow::symbol), (Texts{"dT", "V"}));
    EXPECT_EQ(row_field(*form, &compute::InputRow::meaning), (Texts{"temperature difference", "supply"}));
    EXPECT_EQ(row_field(*form, &compute::InputRow::type),
              (std::vector<pack::InputType>{pack::InputType::Quantity, pack::InputType::Quantity}));
    EXPECT_EQ(row_field(*form, &compute::InputRow::value), (Texts{"3", "5"}));
    // dT's example unit is empty, so it takes K from its kind, while V keeps the example's mV.
    EXPECT_EQ(row_field(*form, &compute::InputRow::unit), (Texts{"K", "mV"}));
    // A symbol without a default is required, and one with a default is optional.
    EXPECT_TRUE(form->rows[0].required);
    EXPECT_FALSE(form->rows[1].required);
    EXPECT_EQ(form->target, c.target);
    EXPECT_EQ(form->example_target, form->target);
    EXPECT_TRUE(form->choose_target);
  }
}

// With no catalogue record, the meaning comes from the procedure input. The unknown kind "speeed"
// leaves the unit kind, unit and value empty, but the type is still Quantity.
TEST(CapabilityForm, ProcedureWithoutRecordOrKnownKind) {
  const auto form = compute::build_inputs(synthetic_pack(), data::ModelData{}, "proc");
  ASSERT_TRUE(form.has_value());
  ASSERT_EQ(form->rows.size(), 1u);
  const compute::InputRow& row = form->rows[0];
  EXPECT_EQ(row.meaning, "first");
  EXPECT_EQ(row.type, pack::InputType::Quantity);
  EXPECT_EQ(row.unit_kind, "");
  EXPECT_EQ(row.unit, "");
  EXPECT_EQ(row.value, "");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
