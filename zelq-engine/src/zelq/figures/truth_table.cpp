// Figures: the truth table. Not drawn in this build yet: it gives no figure, and the planner goes
// on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> truth_table(Sampler&, const PlanContext&) { return std::nullopt; }

}  // namespace figures
