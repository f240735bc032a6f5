// A map of a text-valued answer over two knobs at once.
//
// Sections: the data; the chart; the description.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/knobs.hpp"
#include "zelq/figures/plan/rewrite.hpp"

namespace figures {
namespace {

// Maps which text an answer takes over a square grid of values of two knobs. grid_2d sizes the
// grid from the sampler's remaining budget. solve_grid then solves each point through the sampler,
// collecting distinct texts in first-met order and recording each answered cell's text index.
// grid_chart paints each cell in the colour class of its text, draws the axes over the cells,
// rings the entered point and adds a legend. No figure results when the first knob has no text
// output, the budget is too small, a fifth text appears, or fewer than two texts or eight cells
// result.
constexpr std::uint64_t max_cells = 121;
constexpr std::uint64_t min_cells_wanted = 25;
// Sides of 5 to 11 give grids of 25 to 121 cells, matching min_cells_wanted and max_cells.
constexpr std::size_t min_side = 5;
constexpr std::size_t max_side = 11;
constexpr std::size_t max_texts = 4;
constexpr std::size_t min_answered = 8;


// Points with no answer get no Cell, so they are left unpainted.
struct Cell {
  std::size_t column = 0;
  std::size_t row = 0;
  std::size_t text = 0;  // position in the list of distinct texts
};

// The edges of cell i lie half-way to the neighbouring values.
std::pair<double, double> cell_edges(const std::vector<double>& values, std::size_t i) {
  // Values 1, 2, 4 give cells [0.5,1.5], [1.5,3] and [3,5]. A single value gives a cell of zero
  // width, which append_cells then skips.
  if (values.size() == 1) return {values[0], values[0]};
  double low = i == 0 ? values[0] - (values[1] - values[0]) / 2 : (values[i - 1] + values[i]) / 2;
  double high = i + 1 == values.size() ? values[i] + (values[i] - values[i - 1]) / 2
                                       : (values[i] + values[i + 1]) / 2;
  return {low, high};
}

// ---------------------------------------------------------------------------------------
// The data: a square grid as large as six tenths of the budget allows, solved cell by cell.

// The grid's side: the largest square within the wanted cells, at most max_side; none
// when the budget cannot pay for the smallest grid.
std::optional<std::size_t> grid_side(std::uint64_t remaining) {
  // wanted = min(max(60% of remaining, min(remaining, 25)), 121). Remaining 100 gives 60 and side
  // 7, 30 gives 25 and side 5, 1000 gives 121 and side 11. Remaining 20 gives 20 and side 4, which
  // is refused.
  std::uint64_t wanted = std::min(
      std::max<std::uint64_t>(remaining * 6 / 10, std::min(remaining, min_cells_wanted)), max_cells);
  // The two loops correct any rounding in the square root, so side * side <= wanted < (side +
  // 1)^2.
  std::size_t side = static_cast<std::size_t>(std::sqrt(static_cast<double>(wanted)));
  while (static_cast<std::uint64_t>(side + 1) * (side + 1) <= wanted) ++side;
  while (static_cast<std::uint64_t>(side) * side > wanted) --side;
  if (side < min_side) return std::nullopt;
  return std::min(side, max_side);
}

struct GridMap {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<std::string> texts;  // distinct, in the order first met
  std::vector<Cell> cells;         // the answered ones
};

// The text result at one point of the grid; none when the inputs admit no answer.
std::optional<std::string> text_at(Sampler& sampler, const PlanContext& context, const Knob& first,
                                   const Knob& second, double x, double y) {
  // Both knobs' values are set in a copy of the inputs; the text is read from the first knob's
  // text output.
  std::vector<lib::NamedInput> inputs =
      inputs_with_number(inputs_with_number(context.inputs, first, x), second, y);
  std::optional<engine::Answer> answer = sampler.solve_point(inputs);
  if (!answer) return std::nullopt;
  std::vector<AnswerOutput> outputs = answer_outputs(sampler.model(), sampler.key(), *answer);
  const AnswerOutput* output = find_output(outputs, *first.text_output);
  return output ? short_value_text(output->value) : std::nullopt;
}

// None when a fifth text turns up: it would need a colour the map does not have.
std::optional<GridMap> solve_grid(Sampler& sampler, const PlanContext& context, const Knob& first,
                                  const Knob& second, std::size_t side) {
  GridMap map;
  // If knob_samples gives fewer than side values, pick_evenly returns them all and that axis has
  // fewer cells.
  map.xs = pick_evenly(knob_samples(first, side - 1), side);
  map.ys = pick_evenly(knob_samples(second, side - 1), side);
  // Rows form the outer loop, so cells are listed row by row from the first y value.
  for (std::size_t j = 0; j < map.ys.size(); ++j) {
    for (std::size_t i = 0; i < map.xs.size(); ++i) {
      std::optional<std::string> text = text_at(sampler, context, first, second, map.xs[i], map.ys[j]);
      if (!text) continue;
      auto found = std::find(map.texts.begin(), map.texts.end(), *text);
      if (found == map.texts.end()) {
        if (map.texts.size() == max_texts) return std::nullopt;
        map.texts.push_back(*text);
        found = map.texts.end() - 1;
      }
      // The stored index picks both the cell's colour class and its legend entry.
      map.cells.push_back({i, j, static_cast<std::size_t>(found - map.texts.begin())});
    }
  }
  return map;
}

// ---------------------------------------------------------------------------------------
// The chart: the cells under the axes, the entered point ringed, one legend entry per text.

void append_cells(std::string& body, const GridMap& map, const Axis& x_axis, const Axis& y_axis) {
  // Cells at the ends reach half a step past the outer values and are clamped to the frame; a cell
  // clamped to nothing is not drawn.
  for (const Cell& cell : map.cells) {
    auto [left, right] = cell_edges(map.xs, cell.column);
    auto [bottom, top] = cell_edges(map.ys, cell.row);
    double left_x = std::max(frame_x(x_axis, left), frame_left);
    double right_x = std::min(frame_x(x_axis, right), frame_right);
    double top_y = std::max(frame_y(y_axis, top), frame_top);
    double bottom_y = std::min(frame_y(y_axis, bottom), frame_bottom);
    if (right_x > left_x && bottom_y > top_y) {
      append_element(body, "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                     {classes::bars[cell.text], left_x, top_y, right_x - left_x, bottom_y - top_y});
    }
  }
}

void append_entered_ring(std::string& body, const Axis& x_axis, const Axis& y_axis, const Knob& first,
                         const Knob& second) {
  // Two circles at the entered knob values: an outline of radius 8 around a marker of radius 4.
  append_element(body,
                 "<circle class=\"{2}\" cx=\"{0:.1}\" cy=\"{1:.1}\" r=\"8\"/>"
                 "<circle class=\"{3}\" cx=\"{0:.1}\" cy=\"{1:.1}\" r=\"4\"/>",
                 {frame_x(x_axis, first.value), frame_y(y_axis, second.value), classes::outline, classes::marker});
}

std::optional<std::string> grid_chart(const PlanContext& context, const GridMap& map, const Knob& first,
                                      const Knob& second) {
  std::optional<Axis> x_axis = padded_axis(map.xs.front(), map.xs.back(), frame_left, frame_right);
  // The y axis takes frame_bottom before frame_top, so larger values are drawn higher.
  std::optional<Axis> y_axis = padded_axis(map.ys.front(), map.ys.back(), frame_bottom, frame_top);
  if (!x_axis || !y_axis) return std::nullopt;
  std::string body;
  append_cells(body, map, *x_axis, *y_axis);
  // Axes are drawn after the cells so the cells do not cover them.
  draw_axes(body, x_axis, y_axis, axis_title(first), axis_title(second, max_y_title_chars), context.summary);
  append_entered_ring(body, *x_axis, *y_axis, first, second);
  std::vector<LegendEntry> entries;
  for (std::size_t i = 0; i < map.texts.size(); ++i) entries.push_back({map.texts[i], std::string(classes::bars[i])});
  legend(body, entries);
  return body;
}

// ---------------------------------------------------------------------------------------
// The description

FigureBody described_grid(const PlanContext& context, const GridMap& map, const Knob& first,
                          const Knob& second, std::string body) {
  // The label is capitalised and clipped to 50 characters in the title; the entered value text is
  // empty when the output has none.
  std::string label = capitalize(output_label(context.outputs, *first.text_output));
  std::string entered = output_value_text(context.outputs, first.text_output).value_or("");
  return FigureBody{
      fill_figure_text(text::grid_title, {clip_text(label, 50), knob_name(first), knob_name(second)}),
      std::move(body),
      fill_figure_text(text::grid_description, {label, map.cells.size(), map.xs.size(), map.ys.size(),
                                                knob_name(first), knob_name(second), entered})};
}

}  // namespace

// Keeps the first and last values and spreads the rest by integer index: 10 values with n = 4 give
// indices 0, 3, 6 and 9.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n) {
  if (values.size() <= n) return values;
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
  return out;
}

std::optional<FigureBody> grid_2d(Sampler& sampler, const PlanContext& context, const Knob& first,
                                  const Knob& second) {
  if (!first.text_output) return std::nullopt;
  std::optional<std::size_t> side = grid_side(sampler.remaining());
  if (!side) return std::nullopt;
  std::optional<GridMap> map = solve_grid(sampler, context, first, second, *side);
  // At least two texts are needed for a map to show a change, and at least min_answered cells,
  // such as 8 of 25.
  if (!map || map->texts.size() < 2 || map->cells.size() < min_answered) return std::nullopt;
  std::optional<std::string> body = grid_chart(context, *map, first, second);
  if (!body) return std::nullopt;
  return described_grid(context, *map, first, second, std::move(*body));
}

}  // namespace figures
