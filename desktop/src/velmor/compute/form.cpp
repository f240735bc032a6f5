#include "velmor/compute/form.hpp"

#include "zelq/solve/engine.hpp"

#include <algorithm>

#include "velmor/data/model.hpp"
#include "velmor/data/models.hpp"
#include "zelq/model/units.hpp"

namespace compute {
namespace {

// Fills value and unit from the worked example; an input the example does not give
// starts empty, in the SI unit of its kind, and so does a unit the example leaves empty.
void fill_from_example(InputRow& row, const data::CapData* record) {
  row.value.clear();
  row.unit = row.unit_kind;
  if (record != nullptr) {
    if (auto given = record->example.find(row.symbol); given != record->example.end()) {
      row.value = given->second.first;
      if (!given->second.second.empty()) row.unit = given->second.second;
    }
  }
  row.example_value = row.value;
  row.example_unit = row.unit;
}

InputRow procedure_row(const pack::Pack& pack, const pack::ProcInput& input, const data::CapData* record) {
  InputRow row;
  row.symbol = input.symbol;
  row.meaning = input.meaning;
  row.unit_kind = kind_unit(pack, input.kind);
  row.type = input.type;
  row.choices = input.choices;
  row.required = input.required;
  fill_from_example(row, record);
  return row;
}

// A symbol without a description is named after its kind ("temperature_difference" reads
// "temperature difference").
std::string symbol_meaning(const pack::RelationSymbol& symbol) {
  if (!symbol.desc.empty()) return symbol.desc;
  std::string meaning = symbol.kind;
  std::replace(meaning.begin(), meaning.end(), '_', ' ');
  return meaning;
}

InputRow relation_row(const pack::Pack& pack, const pack::RelationSymbol& symbol, const data::CapData* record) {
  InputRow row;
  row.symbol = symbol.name;
  row.meaning = symbol_meaning(symbol);
  row.unit_kind = kind_unit(pack, symbol.kind);
  row.type = pack::InputType::Quantity;
  row.required = !symbol.default_value.has_value();
  fill_from_example(row, record);
  return row;
}

// The catalogue's target when it names a symbol of the relation, else the relation's
// left-hand side.
std::string relation_target(const pack::Relation& relation, const data::CapData* record) {
  if (record != nullptr && record->target) {
    const bool names_symbol = std::any_of(relation.symbols.begin(), relation.symbols.end(),
                                          [&](const pack::RelationSymbol& symbol) { return symbol.name == *record->target; });
    if (names_symbol) return *record->target;
  }
  return relation.lhs;
}

}  // namespace

bool has_unit(const InputRow& row) { return !row.unit_kind.empty() && !units::is_dimensionless(row.unit_kind); }

std::string kind_unit(const pack::Pack& pack, std::string_view kind) { return engine::kind_unit(pack, kind); }

std::optional<CapabilityForm> build_inputs(const pack::Pack& pack, const data::ModelData& catalogue,
                                           std::string_view key) {
  const data::CapData* record = data::find_capability(catalogue, key);
  CapabilityForm form;
  form.key = std::string(key);
  form.model_id = data::MODELS[0].id;
  // A relation of the key wins over a procedure of the same key.
  if (const pack::Relation* relation = pack.find_relation(key)) {
    for (const pack::RelationSymbol& symbol : relation->symbols) form.rows.push_back(relation_row(pack, symbol, record));
    form.target = relation_target(*relation, record);
    form.example_target = form.target;
    form.choose_target = true;
    return form;
  }
  if (const pack::Procedure* procedure = pack.find_procedure(key)) {
    for (const pack::ProcInput& input : procedure->inputs) form.rows.push_back(procedure_row(pack, input, record));
    return form;
  }
  return std::nullopt;
}

std::optional<CapabilityForm> build_inputs(std::string_view key) {
  return build_inputs(data::MODELS[0].model(), data::model(0), key);
}

}  // namespace compute
