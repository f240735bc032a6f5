// Figures: the letter shift. Not drawn in this build yet: it gives no figure, and the planner goes
// on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> letter_shift(const PlanContext&) { return std::nullopt; }

}  // namespace figures
