#pragma once
// The list outputs of an answer as the list plot reads them.

#include <string_view>
#include <vector>

#include "zelq/figures/plan/outputs.hpp"

namespace figures {

// An output whose value is an array of 2 to 400 finite numbers.
struct ListOutput {
  const AnswerOutput* output = nullptr;
  std::vector<double> values;
};

// The list outputs, in the answer's order.
std::vector<ListOutput> list_outputs(const std::vector<AnswerOutput>& outputs);

// The lists that may share an entry plot with the first: same length, same unit, whole
// numbers exactly when the first has them, and a similar name. The first comes first.
std::vector<const ListOutput*> companion_lists(const std::vector<ListOutput>& lists,
                                               const ListOutput& first);

}  // namespace figures
