// Figures: the complex roots figure. Not drawn in this build yet: it gives no figure, and the
// planner goes on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> complex_roots_figure(Sampler&, const PlanContext&, const Knob*) { return std::nullopt; }

}  // namespace figures
