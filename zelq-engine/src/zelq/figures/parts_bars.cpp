// Figures: the parts bars. Not drawn in this build yet: it gives no figure, and the planner goes on
// with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> parts_bars(const PlanContext&, int) { return std::nullopt; }

}  // namespace figures
