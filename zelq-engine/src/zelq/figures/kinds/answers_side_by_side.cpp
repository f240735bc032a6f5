// The numeric outputs of one unit side by side.

#include <string>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/model/units.hpp"

namespace figures {
namespace {

// Outputs of the chosen group beyond twelve are left out of both the chart and the description.
constexpr std::size_t max_bars = 12;

// An output paired with its finite number.
struct NumericOutput {
  const AnswerOutput* output;
  double value;
};

// The outputs of the largest unit group; of equal groups, the unit met first.
std::vector<NumericOutput> largest_unit_group(const std::vector<NumericOutput>& numeric) {
  // Each candidate gathers every output sharing its unit, so a group keeps the outputs' original
  // order, and the strict comparison keeps the earliest group on ties.
  std::vector<NumericOutput> best;
  for (const NumericOutput& candidate : numeric) {
    std::vector<NumericOutput> group;
    for (const NumericOutput& other : numeric) {
      if (other.output->unit == candidate.output->unit) group.push_back(other);
    }
    if (group.size() > best.size()) best = std::move(group);
  }
  return best;
}

}  // namespace

std::optional<FigureBody> answers_side_by_side(const PlanContext& context,
                                               std::size_t least_count) {
  std::vector<NumericOutput> numeric;
  for (const AnswerOutput& output : context.outputs) {
    // Only outputs whose value reads as a finite number take part.
    if (std::optional<double> x = finite_number(output.value)) numeric.push_back({&output, *x});
  }
  if (numeric.empty()) return std::nullopt;
  std::vector<NumericOutput> group = largest_unit_group(numeric);
  // Fewer outputs than least_count in the largest group gives no figure.
  if (group.size() < least_count) return std::nullopt;

  std::size_t shown = std::min(group.size(), max_bars);
  std::vector<std::string> categories;
  BarSeries series;
  std::string listed;
  for (std::size_t i = 0; i < shown; ++i) {
    const AnswerOutput& output = *group[i].output;
    categories.push_back(clip_text(output.name, 12));
    series.values.push_back(group[i].value);
    if (!listed.empty()) listed += "; ";
    // An output with no meaning is described by its name.
    const std::string& meaning = output.meaning.empty() ? output.name : output.meaning;
    listed += fill_figure_text(text::value_with_meaning, {output.name, meaning, sig4(group[i].value)});
  }
  const std::string& unit = group.front().output->unit;
  // All outputs in the group share one unit, so the first one's unit titles the axis; an empty or
  // dimensionless unit gets the plain title.
  std::string y_title = unit.empty() || units::is_dimensionless(unit) ? std::string(text::value_axis)
                                                                      : fill_figure_text(text::value_axis_in, {unit});
  std::string body = bar_chart(categories, {series}, {}, "", y_title, context.summary);
  if (body.empty()) return std::nullopt;

  std::string title(text::side_by_side_title);
  std::string lead(text::every_answer_of_one_unit);
  // A lone bar takes its title from that output's label instead of the side-by-side title.
  if (group.size() == 1) {
    std::string label = series_label(context.outputs, OutputRef::whole(group.front().output->name));
    title = computed_title(strip_paren_suffix(label));
    lead = text::the_answer;
  }
  return FigureBody{std::move(title), std::move(body),
                    fill_figure_text(text::for_your_inputs, {lead, listed})};
}

}  // namespace figures
