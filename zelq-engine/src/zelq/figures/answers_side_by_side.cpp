// Figures: the answers side by side. Not drawn in this build yet: it gives no figure, and the
// planner goes on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> answers_side_by_side(const PlanContext&, int) { return std::nullopt; }

}  // namespace figures
