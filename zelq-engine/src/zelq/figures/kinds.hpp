#pragma once
// The figure kinds: each gives a figure body for the answer when it applies, or nothing.
// The planner tries them in its order and pushes every body it gets.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/figures/budget.hpp"
#include "zelq/figures/context.hpp"
#include "zelq/figures/document.hpp"
#include "zelq/figures/knobs.hpp"

namespace figures {

// The members of the first output whose value is an object of at least `least_count`
// (and at most 30) members, numbers among them, one bar per numeric member.
std::optional<FigureBody> parts_bars(const PlanContext& context, std::size_t least_count);

// The numeric outputs of the most common unit side by side, when at least `least_count`.
std::optional<FigureBody> answers_side_by_side(const PlanContext& context,
                                               std::size_t least_count);

// A heat map of the first matrix output (more than one entry; names holding "edge" are
// left to the network graph).
std::optional<FigureBody> matrix_figure(const PlanContext& context);

// The list outputs as an x–y plot when one list rises and others read as values over it,
// otherwise as an entry plot of the first list and its companions.
std::optional<FigureBody> list_plot(const PlanContext& context);

// The answer re-solved over n sample values of one knob, drawn as lines over it.
std::optional<FigureBody> sweep_plot(Sampler& sampler, const PlanContext& context,
                                     const Knob& knob, std::size_t n);

// The headline for every choice of the first boolean or choice input whose choices change it.
std::optional<FigureBody> choice_bars(Sampler& sampler, const PlanContext& context);

// A text result over a grid of values of two knobs, one colour per text.
std::optional<FigureBody> grid_2d(Sampler& sampler, const PlanContext& context,
                                  const Knob& first, const Knob& second);

// At most n of the values, evenly spread, the first and the last always among them.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n);

// How far each letter of a text input moved along the alphabet in a text output.
std::optional<FigureBody> letter_shift(const PlanContext& context);

// The complex outputs in the complex plane; with a knob, the lines they trace as it varies.
std::optional<FigureBody> complex_roots_figure(Sampler& sampler, const PlanContext& context,
                                               const Knob* knob);

// The rows of an entered two-column matrix as points in the plane, or else two-entry
// vectors as arrows from the origin; never beside an "edges" input.
std::optional<FigureBody> points_figure(const PlanContext& context);

// A network from an "edges" input or from outputs whose names hold "edge".
std::optional<FigureBody> graph_figure(const PlanContext& context);

// The pieces of a text split at every ",", ";" and blank, trimmed, empty ones skipped.
std::vector<std::string> list_items(std::string_view text);


}  // namespace figures
