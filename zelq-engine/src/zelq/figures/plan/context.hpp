#pragma once
// What every figure kind receives from the planner: the capability's declared inputs as
// the figures see them, and the plan's reading of the base answer.

#include <optional>
#include <string>
#include <vector>

#include "zelq/figures/plan/outputs.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"

namespace figures {

// One declared input of the capability.
struct InputSpec {
  std::optional<double> min;             // a formula symbol: 0 when its sign rule demands one
  std::optional<double> max;             // absent for a formula symbol
  std::optional<pack::ProcInput> input;  // absent for a formula symbol
  std::string symbol;
  std::string meaning;
  pack::InputType type = pack::InputType::Quantity;
  std::string unit;                      // the kind's SI unit; "" for "number" or an unknown kind
  std::vector<std::string> choices;      // ["true", "false"] for a boolean
};

// The plan's view of one solved call; kinds only read it.
struct PlanContext {
  std::string primary;                   // the headline output's name
  std::vector<AnswerOutput> outputs;     // of the base answer, in its order
  std::vector<OutputRef> series;         // plotted by default; the first is the headline
  std::string summary;                   // at most 64 characters
  std::vector<InputSpec> specs;          // in declaration order
  std::optional<std::string> text_output;
  std::vector<lib::NamedInput> inputs;   // as the caller wrote them
};

// The declared inputs of the capability: a procedure's inputs, else a formula relation's
// symbols; empty for an unknown key.
std::vector<InputSpec> input_specs(const pack::Pack& model, std::string_view key);

// The first spec whose symbol is the name, or null.
const InputSpec* find_spec(const std::vector<InputSpec>& specs, std::string_view name);

}  // namespace figures
