#pragma once
// The input form of an open capability: one row per declared input, filled with the
// capability's worked example so that it can be computed at once and then edited. The
// form is plain data owned by its capability view; the compute worker gets a copy.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/data/records.hpp"
#include "zelq/model/pack.hpp"

namespace compute {

struct InputRow {
  std::string symbol;     // the input's name as the engine knows it
  std::string meaning;    // shown beside the input
  std::string unit_kind;  // SI unit of the input's kind; "1" for a plain number, empty for an unknown kind
  pack::InputType type = pack::InputType::Quantity;
  std::vector<std::string> choices;
  std::string value;  // edited by the user
  std::string unit;   // edited by the user
  std::string example_value;
  std::string example_unit;
  bool required = true;
};

// Whether the row's value is written with a unit: its kind is known and is not a plain
// number. The unit field is shown, filled and sent only then.
bool has_unit(const InputRow& row);

struct CapabilityForm {
  std::string key;
  std::vector<InputRow> rows;  // in declaration order
  std::optional<std::string> target;          // the quantity to find; none for a procedure
  std::optional<std::string> example_target;  // target as first built, for "Reset"
  std::string_view model_id;
  bool choose_target = false;  // only a formula capability offers the choice of target
};

// The form of the installed model's capability with exactly this key, filled with its
// worked example; none when the model has no capability of that key. Builds the domain
// static and reads the model catalogue on first use.
std::optional<CapabilityForm> build_inputs(std::string_view key);

// The same from a given model pack and catalogue.
std::optional<CapabilityForm> build_inputs(const pack::Pack& pack, const data::ModelData& catalogue,
                                           std::string_view key);

// The SI unit text of the kind in the pack's kinds table, matched exactly: "1" for
// "number"; empty for a kind the table does not hold. The solver's rule: engine::kind_unit.
std::string kind_unit(const pack::Pack& pack, std::string_view kind);

}  // namespace compute
