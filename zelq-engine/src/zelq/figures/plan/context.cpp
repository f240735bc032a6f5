// Figures: the plan context.

#include "zelq/figures/plan/context.hpp"

#include "zelq/solve/engine.hpp"

namespace figures {

namespace {

// Bounds come from the declared input's min and max values; a boolean input always offers "true"
// and "false", whatever choices it declares.
InputSpec procedure_input_spec(const pack::Pack& model, const pack::ProcInput& input) {
  InputSpec spec;
  if (input.min) spec.min = input.min->value;
  if (input.max) spec.max = input.max->value;
  spec.input = input;
  spec.symbol = input.symbol;
  spec.meaning = input.meaning;
  spec.type = input.type;
  spec.unit = engine::unit_of_kind(model, input.kind);
  spec.choices = input.type == pack::InputType::Boolean ? std::vector<std::string>{"true", "false"} : input.choices;
  return spec;
}

// Any sign rule bounds the symbol below by 0; symbols have no upper bound and no declared input,
// and always count as quantities.
InputSpec relation_symbol_spec(const pack::Pack& model, const pack::RelationSymbol& symbol) {
  InputSpec spec;
  if (symbol.sign_rule != pack::SignRule::None) spec.min = 0.0;
  spec.symbol = symbol.name;
  spec.meaning = symbol.desc;
  spec.type = pack::InputType::Quantity;
  spec.unit = engine::unit_of_kind(model, symbol.kind);
  return spec;
}

}  // namespace

// A key naming a procedure is read as that procedure even if a relation shares the key; relations
// are looked up only otherwise.
std::vector<InputSpec> input_specs(const pack::Pack& model, std::string_view key) {
  std::vector<InputSpec> specs;
  if (const pack::Procedure* procedure = model.find_procedure(key)) {
    for (const pack::ProcInput& input : procedure->inputs) specs.push_back(procedure_input_spec(model, input));
    return specs;
  }
  if (const pack::Relation* relation = model.find_relation(key)) {
    for (const pack::RelationSymbol& symbol : relation->symbols) specs.push_back(relation_symbol_spec(model, symbol));
  }
  return specs;
}

// Linear search by symbol; with duplicate symbols the earlier spec wins.
const InputSpec* find_spec(const std::vector<InputSpec>& specs, std::string_view name) {
  for (const InputSpec& spec : specs) {
    if (spec.symbol == name) return &spec;
  }
  return nullptr;
}

}  // namespace figures
