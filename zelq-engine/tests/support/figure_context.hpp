#pragma once
// The parts of a plan context that the figure tests write by hand: an answer's output
// with its value written as JSON text, and a declared input's spec.

#include <string>
#include <string_view>
#include <utility>

#include "support/json_text.hpp"
#include "zelq/figures/plan/context.hpp"
#include "zelq/figures/plan/outputs.hpp"
#include "zelq/model/pack.hpp"

namespace figure_test {

inline figures::AnswerOutput answer_output(std::string name, std::string_view json_value, std::string unit = "",
                                           std::string meaning = "") {
  return {std::move(name), json_test::parsed(json_value), std::move(unit), std::move(meaning)};
}

inline figures::InputSpec spec_of(const char* symbol, const char* type, std::string unit = "") {
  pack::ProcInput input;
  input.symbol = symbol;
  input.type_text = type;
  input.type = pack::input_type_of(type);
  figures::InputSpec spec;
  spec.input = input;
  spec.symbol = symbol;
  spec.type = pack::input_type_of(type);
  spec.unit = std::move(unit);
  return spec;
}

}  // namespace figure_test
