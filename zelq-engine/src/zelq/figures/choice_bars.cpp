// Figures: the choice bars. Not drawn in this build yet: it gives no figure, and the planner goes
// on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> choice_bars(Sampler&, const PlanContext&) { return std::nullopt; }

}  // namespace figures
