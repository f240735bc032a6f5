// A map of a text-valued answer over two knobs at once.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/kinds.hpp"
#include "zelq/figures/knobs.hpp"
#include "zelq/figures/labels.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/rewrite.hpp"
#include "zelq/figures/svg_text.hpp"

namespace figures {
namespace {

// 121 is an 11 × 11 grid and 25 a 5 × 5 one, matching kMostSide and kLeastSide.
constexpr std::uint64_t kMostCells = 121;
constexpr std::uint64_t kLeastCellsWanted = 25;
constexpr std::size_t kLeastSide = 5;
constexpr std::size_t kMostSide = 11;
constexpr std::size_t kMostTexts = 4;
constexpr std::size_t kLeastAnswered = 8;

// One class per distinct text, indexed by Cell::text, so kMostTexts must not exceed this array's
// length.
const char* kCellClasses[] = {"zelqp-b", "zelqp-b2", "zelqp-b3", "zelqp-b4"};

// One answered grid point; unanswered points get no Cell and stay blank.
struct Cell {
  std::size_t column = 0;
  std::size_t row = 0;
  std::size_t text = 0;  // position in the list of distinct texts
};

// The edges of cell i lie half-way to the neighbouring values.
std::pair<double, double> cell_edges(const std::vector<double>& values, std::size_t i) {
  // A single value gives a zero-width cell. Outer cells reach half their one neighbouring gap
  // outwards: values {1, 2, 4} give [0.5, 1.5], [1.5, 3] and [3, 5].
  if (values.size() == 1) return {values[0], values[0]};
  double low = i == 0 ? values[0] - (values[1] - values[0]) / 2 : (values[i - 1] + values[i]) / 2;
  double high = i + 1 == values.size() ? values[i] + (values[i] - values[i - 1]) / 2
                                       : (values[i] + values[i + 1]) / 2;
  return {low, high};
}

}  // namespace

// Returns the values unchanged when there are no more than n of them. Otherwise it takes indices
// i·(size−1)/(n−1) with integer division, so the first and last values are always kept: 8 values
// with n 7 take indices 0, 1, 2, 3, 4, 5, 7.
std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n) {
  if (values.size() <= n) return values;
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
  return out;
}

std::optional<FigureBody> grid_2d(Sampler& sampler, const PlanContext& context, const Knob& first,
                                  const Knob& second) {
  // The first knob's text output names the answer whose text colours the cells; without one there
  // is nothing to map.
  if (!first.text_output) return std::nullopt;
  // Six tenths of the remaining budget, raised to min(r, 25) and capped at 121. For r 100 this
  // gives 60, so side 7. For r 10 it gives 10, so side 3 and no figure. For r 300 it gives 121, so
  // side 11.
  std::uint64_t r = sampler.remaining();
  std::uint64_t wanted = std::min(std::max<std::uint64_t>(r * 6 / 10, std::min(r, kLeastCellsWanted)), kMostCells);
  std::size_t side = static_cast<std::size_t>(std::sqrt(static_cast<double>(wanted)));
  while (static_cast<std::uint64_t>(side + 1) * (side + 1) <= wanted) ++side;
  while (static_cast<std::uint64_t>(side) * side > wanted) --side;
  if (side < kLeastSide) return std::nullopt;
  // knob_samples is asked for n−1 values, and pick_evenly trims whatever comes back to at most n.
  std::size_t n = std::min(side, kMostSide);

  std::vector<double> xs = pick_evenly(knob_samples(first, n - 1), n);
  std::vector<double> ys = pick_evenly(knob_samples(second, n - 1), n);
  std::vector<std::string> texts;
  std::vector<Cell> cells;
  // Rows follow the second knob and columns the first; each point changes both knobs and solves
  // once.
  for (std::size_t j = 0; j < ys.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      std::vector<lib::NamedInput> inputs =
          inputs_with_number(inputs_with_number(context.inputs, first, xs[i]), second, ys[j]);
      std::optional<engine::Answer> answer = sampler.solve_point(inputs);
      if (!answer) continue;
      std::vector<AnswerOutput> outputs = answer_outputs(sampler.model(), sampler.key(), *answer);
      const AnswerOutput* output = find_output(outputs, *first.text_output);
      std::optional<std::string> text = output ? short_value_text(output->value) : std::nullopt;
      if (!text) continue;
      // Texts keep their order of first appearance, and that order fixes each text's colour and
      // legend entry.
      auto found = std::find(texts.begin(), texts.end(), *text);
      if (found == texts.end()) {
        // A fifth text would need a colour the map does not have.
        if (texts.size() == kMostTexts) return std::nullopt;
        texts.push_back(*text);
        found = texts.end() - 1;
      }
      cells.push_back({i, j, static_cast<std::size_t>(found - texts.begin())});
    }
  }
  // A map needs at least two different texts and eight answered cells, or it shows nothing worth
  // drawing.
  if (texts.size() < 2 || cells.size() < kLeastAnswered) return std::nullopt;

  // The y pixel range runs from 278 down to 44 because SVG y grows downward, so larger values sit
  // higher.
  std::optional<Axis> x_axis = padded_axis(xs.front(), xs.back(), 96, 504);
  std::optional<Axis> y_axis = padded_axis(ys.front(), ys.back(), 278, 44);
  if (!x_axis || !y_axis) return std::nullopt;
  // These match the axes' pixel ranges, mapping the axis min to 96 or 278 and the max to 504 or
  // 44.
  auto px = [&](double v) { return 96 + 408 * (v - x_axis->min) / (x_axis->max - x_axis->min); };
  auto py = [&](double v) { return 278 - 234 * (v - y_axis->min) / (y_axis->max - y_axis->min); };

  std::string body;
  for (const Cell& cell : cells) {
    auto [left, right] = cell_edges(xs, cell.column);
    auto [bottom, top] = cell_edges(ys, cell.row);
    // Outer cells reach half a step past the first and last sample, so they are clamped to the
    // frame.
    double x1 = std::max(px(left), 96.0);
    double x2 = std::min(px(right), 504.0);
    double y1 = std::max(py(top), 44.0);
    double y2 = std::min(py(bottom), 278.0);
    // A cell that clamping collapsed to nothing is skipped.
    if (x2 > x1 && y2 > y1) {
      append_element(body, "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                     {kCellClasses[cell.text], x1, y1, x2 - x1, y2 - y1});
    }
  }
  // The axes are drawn after the cells so they stay visible over them.
  draw_axes(body, x_axis, y_axis, axis_title(first), axis_title(second, kYTitleChars), context.summary);
  // A ring with a dot inside marks the entered values of both knobs.
  append_element(body,
                 "<circle class=\"zelqp-k\" cx=\"{0:.1}\" cy=\"{1:.1}\" r=\"8\"/>"
                 "<circle class=\"zelqp-m\" cx=\"{0:.1}\" cy=\"{1:.1}\" r=\"4\"/>",
                 {px(first.value), py(second.value)});
  // Legend entries pair each text with the same class its cells use.
  std::vector<LegendEntry> entries;
  for (std::size_t i = 0; i < texts.size(); ++i) entries.push_back({texts[i], kCellClasses[i]});
  legend(body, entries);

  std::string label = capitalize(output_label(context.outputs, *first.text_output));
  // The empty text stands in when the entered inputs give no text for this output.
  std::string entered = output_value_text(context.outputs, first.text_output).value_or("");
  return FigureBody{
      fill_template("{} over {} and {}", {clip_text(label, 50), knob_name(first), knob_name(second)}),
      std::move(body),
      fill_template("{} for {} {} x {} combinations of {} and {} around your inputs (the other "
                    "inputs as entered); the ring marks your inputs, which give {}. Blank cells "
                    "admit no answer.",
                    {label, cells.size(), xs.size(), ys.size(), knob_name(first), knob_name(second),
                     entered})};
}

}  // namespace figures
