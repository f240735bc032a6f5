#pragma once
// The truth table over the boolean variables of a text input: drawn as a table up to four
// variables and as a Karnaugh map for five or six.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/plan/booleans.hpp"
#include "zelq/figures/plan/budget.hpp"
#include "zelq/figures/plan/context.hpp"

namespace figures {

// The entered inputs of declared type "text" that have a text, as (name, text).
std::vector<std::pair<std::string, std::string>> text_input_values(const PlanContext& context);

struct FormulaInput {
  std::string name;
  std::string text;
  BoolFormula formula;
};

// The first `count` text inputs whose text is a boolean formula.
std::vector<FormulaInput> formula_inputs(const PlanContext& context, std::size_t count);

// The formula text with every variable occurrence replaced by the literal of its bit; bits
// follow the variable names, and a name not among them counts as 0.
std::string rewrite_variables(std::string_view text,
                              const std::vector<VariableOccurrence>& occurrences,
                              const std::vector<std::string>& variables,
                              const std::vector<int>& bits, std::string_view true_literal,
                              std::string_view false_literal);

std::optional<FigureBody> truth_table(Sampler& sampler, const PlanContext& context);

}  // namespace figures
