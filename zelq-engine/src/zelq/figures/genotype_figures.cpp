// Figures: the genotype figures. Not drawn in this build yet: it gives no figure, and the planner
// goes on with its next kind.

#include "zelq/figures/kinds.hpp"

namespace figures {

std::vector<FigureBody> genotype_figures(Sampler&, const PlanContext&) { return {}; }

}  // namespace figures
