// What the answer would have been with each other choice of a boolean or choice input.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// Inputs with fewer than two or more than twelve choices are not charted.
constexpr std::size_t min_choices = 2;
constexpr std::size_t max_choices = 12;

bool offers_choices(const InputSpec& spec) {
  const bool of_choice_type = spec.type == pack::InputType::Boolean || spec.type == pack::InputType::Choice;
  return of_choice_type && spec.choices.size() >= min_choices && spec.choices.size() <= max_choices;
}

}  // namespace

std::optional<FigureBody> choice_bars(Sampler& sampler, const PlanContext& context) {
  // The headline is the first series; without one there is no value to compare.
  if (context.series.empty()) return std::nullopt;
  const OutputRef& headline = context.series.front();
  // Inputs are tried in order, and the first one that yields a varying set of values is charted.
  for (const lib::NamedInput& input : context.inputs) {
    const InputSpec* spec = find_spec(context.specs, input.name);
    // Choices − 1 solves are needed because the entered choice reuses the base answer.
    if (spec == nullptr || !offers_choices(*spec) || sampler.remaining() < spec->choices.size() - 1) {
      continue;
    }
    // Matching is case-insensitive against the trimmed entered text; an input with no text becomes
    // the empty string.
    std::string entered = uni::to_lower(uni::trim(input_text(input.value).value_or("")));
    std::vector<std::optional<double>> values;
    std::vector<std::size_t> highlighted;
    for (std::size_t i = 0; i < spec->choices.size(); ++i) {
      const std::string& choice = spec->choices[i];
      if (uni::to_lower(choice) == entered) {
        // The entered choice's value is the base answer's; it is not solved again.
        values.push_back(output_number(context.outputs, headline));
        // Only the first matching choice is highlighted, though each matching choice reuses the
        // base value.
        if (highlighted.empty()) highlighted.push_back(i);
        continue;
      }
      std::optional<engine::Answer> answer =
          sampler.solve_point(inputs_with_text(context.inputs, input.name, choice));
      // A failed solve or a missing headline leaves a gap bar for that choice.
      values.push_back(answer ? output_number(answer_outputs(sampler.model(), sampler.key(), *answer), headline)
                              : std::nullopt);
    }
    std::vector<double> present;
    for (const auto& v : values) {
      if (v) present.push_back(*v);
    }
    if (present.size() < 2) continue;
    double hi = *std::max_element(present.begin(), present.end());
    double lo = *std::min_element(present.begin(), present.end());
    // The spread must exceed 1e-12 of the larger magnitude; written with a negation, NaN also
    // fails. Values of 5 and 5 give 0 > 5e-12, which is false, so the input is skipped as flat.
    if (!(hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo)))) continue;

    std::string y_title = series_label(context.outputs, headline);
    const std::string& meaning = spec->meaning;
    std::string body = bar_chart(spec->choices, {BarSeries{"", values}}, highlighted,
                                 capitalize(clip_text(meaning, 50)), y_title, context.summary);
    // An empty chart ends the search rather than trying the next input.
    if (body.empty()) return std::nullopt;
    std::string listed;
    for (std::size_t i = 0; i < spec->choices.size(); ++i) {
      if (!listed.empty()) listed += "; ";
      // Choices without a value are listed with the no-answer text.
      listed += fill_figure_text(text::choice_value,
                                 {spec->choices[i], values[i] ? sig4(*values[i]) : std::string(text::no_answer)});
    }
    return FigureBody{
        fill_figure_text(text::choice_bars_title,
                         {clip_text(strip_paren_suffix(y_title), 60), sentence_case(clip_text(meaning, 50))}),
        std::move(body),
        fill_figure_text(text::choice_bars_description,
                         {capitalize(strip_paren_suffix(y_title)), input.name, listed})};
  }
  return std::nullopt;
}

}  // namespace figures
