// Figures: the grid over two knobs. Not drawn in this build yet: it gives no figure, and the
// planner goes on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::optional<FigureBody> grid_2d(Sampler&, const PlanContext&, const Knob&, const Knob&) {
  return std::nullopt;
}

}  // namespace figures
