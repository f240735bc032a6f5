#pragma once
// The figure kinds that the planner tries. Each decides by itself whether it applies and
// gives no body otherwise; the planner only adds the conditions and sample counts of its
// own order.

#include <cstddef>
#include <optional>
#include <vector>

#include "zelq/figures/budget.hpp"
#include "zelq/figures/context.hpp"
#include "zelq/figures/document.hpp"
#include "zelq/figures/knobs.hpp"

namespace figures {

// The headline output against one knob, over n samples.
std::optional<FigureBody> sweep_plot(Sampler& sampler, const PlanContext& context, const Knob& knob, std::size_t n);
// The headline output for every choice of the first boolean or choice input.
std::optional<FigureBody> choice_bars(Sampler& sampler, const PlanContext& context);
// The truth table or Karnaugh map of a boolean assignment or formula input.
std::optional<FigureBody> truth_table(Sampler& sampler, const PlanContext& context);
// The genotype bars and grids of genotype text inputs.
std::vector<FigureBody> genotype_figures(Sampler& sampler, const PlanContext& context);
// An edge-list input drawn as a network.
std::optional<FigureBody> graph_figure(const PlanContext& context);
// Two-column matrix inputs as points, two-entry vectors as arrows.
std::optional<FigureBody> points_figure(const PlanContext& context);
// Complex outputs as roots in the plane, traced as the best knob (or none) varies.
std::optional<FigureBody> complex_roots_figure(Sampler& sampler, const PlanContext& context, const Knob* best);
// List outputs against another list output or their entry numbers.
std::optional<FigureBody> list_plot(const PlanContext& context);
// The first matrix output as a heat map.
std::optional<FigureBody> matrix_figure(const PlanContext& context);
// The parts of the answer as bars; mode 1 or 2.
std::optional<FigureBody> parts_bars(const PlanContext& context, int mode);
// The shift of each letter between a letter text input and a text output.
std::optional<FigureBody> letter_shift(const PlanContext& context);
// Two knobs varied together, cells coloured by the text result.
std::optional<FigureBody> grid_2d(Sampler& sampler, const PlanContext& context, const Knob& first, const Knob& second);
// The headline output for the growing prefixes of text inputs.
std::optional<FigureBody> prefix_figures(Sampler& sampler, const PlanContext& context);
// The answer's values side by side as bars; mode 1 or 2.
std::optional<FigureBody> answers_side_by_side(const PlanContext& context, int mode);

}  // namespace figures
