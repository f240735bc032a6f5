#pragma once
// The figure planner: the module's one entry. Given one solved call of a capability, it
// takes over (or makes) the base answer, reads its outputs, chooses the headline and the
// series plotted beside it, writes a summary, finds and ranks the knobs, and tries the
// figure kinds in a fixed order under one re-solve budget. It never fails: whatever goes
// wrong only means fewer figures.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/plan/budget.hpp"
#include "zelq/figures/plan/context.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/solve/engine.hpp"

namespace figures {

// At most four figures of the call; `cached` is the solved answer of exactly this request
// with the work its solve cost, taken over instead of solving again.
std::vector<Figure> plan_figures(const pack::Pack& model, std::string_view key,
                                 const std::vector<lib::NamedInput>& inputs, const std::optional<std::string>& target,
                                 std::optional<std::uint64_t> budget, std::optional<double> ms,
                                 std::optional<engine::RecalledAnswer> cached);

// The kinds a plan calls; tests put their own in place of some.
struct FigureKinds {
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&, const Knob&, std::size_t)> sweep_plot =
      figures::sweep_plot;
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&)> choice_bars = figures::choice_bars;
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&)> truth_table = figures::truth_table;
  std::function<std::vector<FigureBody>(Sampler&, const PlanContext&)> genotype_figures = figures::genotype_figures;
  std::function<std::optional<FigureBody>(const PlanContext&)> graph_figure = figures::graph_figure;
  std::function<std::optional<FigureBody>(const PlanContext&)> points_figure = figures::points_figure;
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&, const Knob*)> complex_roots_figure =
      figures::complex_roots_figure;
  std::function<std::optional<FigureBody>(const PlanContext&)> list_plot = figures::list_plot;
  std::function<std::optional<FigureBody>(const PlanContext&)> matrix_figure = figures::matrix_figure;
  std::function<std::optional<FigureBody>(const PlanContext&, int)> parts_bars = figures::parts_bars;
  std::function<std::optional<FigureBody>(const PlanContext&)> letter_shift = figures::letter_shift;
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&, const Knob&, const Knob&)> grid_2d =
      figures::grid_2d;
  std::function<std::optional<FigureBody>(Sampler&, const PlanContext&)> prefix_figures = figures::prefix_figures;
  std::function<std::optional<FigureBody>(const PlanContext&, int)> answers_side_by_side =
      figures::answers_side_by_side;
};

// plan_figures with the clock and the kinds given.
std::vector<Figure> plan_figures_using(const pack::Pack& model, std::string_view key,
                                       const std::vector<lib::NamedInput>& inputs,
                                       const std::optional<std::string>& target, std::optional<std::uint64_t> budget,
                                       std::optional<double> ms, std::optional<engine::RecalledAnswer> cached,
                                       MonotonicClock clock, const FigureKinds& kinds);

// The plan's reading of a base answer; nothing when the answer has no outputs.
std::optional<PlanContext> plan_context(const pack::Pack& model, std::string_view key,
                                        const std::vector<lib::NamedInput>& inputs, const engine::Answer& base);

// The key with every "_" as "-".
std::string figure_slug(std::string_view key);

// " Your inputs: a = 1, b = 2." for the first eight inputs; empty without inputs.
std::string inputs_suffix(const std::vector<lib::NamedInput>& inputs);

}  // namespace figures
