// Figures: the plan context.

#include "zelq/figures/context.hpp"

namespace figures {

const InputSpec* find_spec(const std::vector<InputSpec>& specs, std::string_view name) {
  for (const InputSpec& spec : specs) {
    if (spec.symbol == name) return &spec;
  }
  return nullptr;
}

}  // namespace figures
