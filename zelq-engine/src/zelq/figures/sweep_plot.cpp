// Figures: the sweep plot. Not drawn in this build yet: it gives no figure, and the planner goes on
// with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> sweep_plot(Sampler&, const PlanContext&, const Knob&, std::size_t) { return std::nullopt; }

}  // namespace figures
