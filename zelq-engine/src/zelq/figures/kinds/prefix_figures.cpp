// The headline over growing prefixes of a word or phrase input: a line for one such
// input, a heat map over the prefixes of two.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/heat_map.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/line_chart.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// Builds a figure from up to two text inputs made only of letters and spaces, by solving the model
// again with each input cut to shorter prefixes. prefix_figures collects these inputs through
// TextInputs::next. For one input it draws a line of the headline output over prefix length; for
// two it draws a heat map over both inputs' prefix lengths. The sampler's remaining budget caps
// how many points are solved. The full-length point reuses the entered answer instead of solving
// again. Each builder returns nothing when too few values come back.
constexpr std::size_t min_chars = 3;
constexpr std::size_t max_chars = 400;
constexpr std::uint64_t max_line_points = 40;
constexpr std::uint64_t max_grid_side = 10;
constexpr std::size_t min_line_points = 3;
constexpr std::size_t min_grid_cells = 4;

// Here k counts decoded characters, not bytes, so the prefix is cut on character boundaries before
// it is encoded back.
std::string prefix_of(const std::u32string& chars, std::size_t k) { return uni::encode(chars.substr(0, k)); }

std::optional<double> value_for(Sampler& sampler, const PlanContext& context,
                                const std::vector<lib::NamedInput>& inputs) {
  std::optional<engine::Answer> answer = sampler.solve_point(inputs);
  if (!answer) return std::nullopt;
  // Returns the first series output's number from this answer. It is empty when the solve fails or
  // that output has no number.
  return output_number(answer_outputs(sampler.model(), sampler.key(), *answer), context.series.front());
}

std::optional<FigureBody> prefix_line(Sampler& sampler, const PlanContext& context,
                                      const std::string& name, const std::string& text) {
  const OutputRef& h = context.series.front();
  std::u32string chars = uni::decode_valid(text);
  std::size_t length = chars.size();
  // Takes the smaller of the remaining budget and 40, and prefix_lengths spreads that many lengths
  // over 1..length.
  std::size_t n = static_cast<std::size_t>(std::min(sampler.remaining(), max_line_points));
  LineSeries line;
  std::vector<double> values;
  std::optional<double> base = output_number(context.outputs, h);
  for (std::size_t k : prefix_lengths(length, n)) {
    // The full length is the entered input itself, so it takes the base answer and spends no
    // solve.
    std::optional<double> value =
        k == length ? base : value_for(sampler, context, inputs_with_text(context.inputs, name, prefix_of(chars, k)));
    if (value) {
      line.points.push_back(PlotPoint{static_cast<double>(k), *value});
      values.push_back(*value);
    } else {
      line.points.push_back(std::nullopt);
    }
  }
  // Needs at least three values, and also the base value, because the marker is placed on it.
  if (values.size() < min_line_points || !base) return std::nullopt;
  double hi = *std::max_element(values.begin(), values.end());
  double lo = *std::min_element(values.begin(), values.end());
  // This is a relative flatness test. With hi == lo == 5, 0 > 5e-12 is false, so the figure is
  // dropped. The negated form also drops NaN differences.
  if (!(hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo)))) return std::nullopt;

  std::string y_title = series_label(context.outputs, h);
  std::string x_title = fill_figure_text(text::prefix_length_axis, {name});
  LineChartSpec spec;
  spec.x_low = 1;
  spec.x_high = static_cast<double>(length);
  spec.x_title = x_title;
  spec.y_title = y_title;
  spec.marker = PlotPoint{static_cast<double>(length), *base};
  spec.marker_label = text::full_input_mark;
  spec.note = context.summary;
  spec.x_values = XValues::Discrete;
  std::string body = line_chart({line}, {}, spec);
  if (body.empty()) return std::nullopt;
  std::string stripped = strip_paren_suffix(y_title);
  return FigureBody{
      fill_figure_text(text::prefix_line_title, {clip_text(stripped, 50), name}), std::move(body),
      fill_figure_text(text::prefix_line_description, {capitalize(stripped), name, indexed_label(h), sig4(*base)})};
}

std::optional<FigureBody> prefix_grid(Sampler& sampler, const PlanContext& context,
                                      const std::pair<std::string, std::string>& first,
                                      const std::pair<std::string, std::string>& second) {
  const OutputRef& h = context.series.front();
  // q becomes the integer square root of the budget, so q*q grid solves fit within it. The two
  // loops correct any rounding in the floating sqrt; for example, a budget of 50 gives q = 7.
  std::uint64_t q = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(sampler.remaining())));
  while ((q + 1) * (q + 1) <= sampler.remaining()) ++q;
  while (q * q > sampler.remaining()) --q;
  // A grid smaller than 3 by 3 is not drawn.
  if (q < 3) return std::nullopt;
  std::size_t n = static_cast<std::size_t>(std::min(q, max_grid_side));
  std::u32string chars1 = uni::decode_valid(first.second);
  std::u32string chars2 = uni::decode_valid(second.second);
  std::vector<std::size_t> rows = prefix_lengths(chars1.size(), n);
  std::vector<std::size_t> columns = prefix_lengths(chars2.size(), n);
  // Cells start as NaN, and a cell whose value cannot be read stays NaN.
  MatrixRows table(rows.size(), std::vector<double>(columns.size(), NAN));
  std::size_t finite = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < columns.size(); ++j) {
      std::vector<lib::NamedInput> inputs = inputs_with_text(
          inputs_with_text(context.inputs, first.first, prefix_of(chars1, rows[i])), second.first,
          prefix_of(chars2, columns[j]));
      // The cell where both inputs are whole is the entered case, so it reuses the entered
      // outputs.
      std::optional<double> value = rows[i] == chars1.size() && columns[j] == chars2.size()
                                        ? output_number(context.outputs, h)
                                        : value_for(sampler, context, inputs);
      if (value) {
        table[i][j] = *value;
        ++finite;
      }
    }
  }
  // At least four cells must hold values.
  if (finite < min_grid_cells) return std::nullopt;
  std::string stripped = strip_paren_suffix(series_label(context.outputs, h));
  return FigureBody{
      fill_figure_text(text::prefix_grid_title, {clip_text(stripped, 50), first.first, second.first}),
      heat_map(table, prefix_labels(rows, chars1), prefix_labels(columns, chars2), context.summary),
      fill_figure_text(text::prefix_grid_description, {sentence_case(stripped), first.first, second.first})};
}

}  // namespace

// Resumes from position_ and returns the next input that is text-typed and whose decoded text has
// 3 to 400 characters, all letters or spaces. After limit_ inputs have been returned it yields
// none.
std::optional<std::pair<std::string, std::string>> TextInputs::next() {
  while (taken_ < limit_ && position_ < context_.inputs.size()) {
    const lib::NamedInput& input = context_.inputs[position_++];
    const InputSpec* spec = find_spec(context_.specs, input.name);
    if (spec == nullptr || spec->type != pack::InputType::Text) continue;
    std::optional<std::string> text = input_text(input.value);
    if (!text) continue;
    std::u32string chars = uni::decode_valid(*text);
    if (chars.size() < min_chars || chars.size() > max_chars) continue;
    if (!std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c == U' ' || uni::is_alphabetic(c); })) {
      continue;
    }
    ++taken_;
    return std::pair{input.name, *text};
  }
  return std::nullopt;
}

// Chooses up to n lengths in 1..a. If n >= a, every length is used; if n <= 1, only a is used;
// otherwise the lengths are evenly spaced from 1 to a. For example, a=10 and n=4 gives 1, 4, 7,
// 10. With a=0 the result is empty.
std::vector<std::size_t> prefix_lengths(std::size_t a, std::size_t n) {
  std::vector<std::size_t> lengths;
  if (n >= a) {
    for (std::size_t k = 1; k <= a; ++k) lengths.push_back(k);
  } else if (n <= 1) {
    lengths.push_back(a);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t k = (a - 1) * i / (n - 1) + 1;
      // Integer division could repeat a length, so a length equal to the previous one is skipped.
      if (lengths.empty() || lengths.back() != k) lengths.push_back(k);
    }
  }
  return lengths;
}

std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths,
                                       const std::u32string& characters) {
  std::vector<std::string> labels;
  for (std::size_t k : lengths) labels.push_back(clip_front(uni::encode(characters.substr(0, k)), 6));
  return labels;
}

std::string indexed_label(const OutputRef& ref) {
  // The index is 0-based, so it is shown plus one.
  return ref.index ? fill_figure_text(text::entry_name, {ref.name, *ref.index + 1}) : ref.name;
}

std::optional<FigureBody> prefix_figures(Sampler& sampler, const PlanContext& context) {
  if (context.series.empty()) return std::nullopt;
  // Only the first two qualifying text inputs are collected.
  TextInputs texts(context, 2);
  std::vector<std::pair<std::string, std::string>> pairs;
  while (std::optional<std::pair<std::string, std::string>> pair = texts.next()) pairs.push_back(std::move(*pair));
  if (pairs.empty()) return std::nullopt;
  // One input gives the line over its prefixes, and two give the grid.
  if (pairs.size() == 1) return prefix_line(sampler, context, pairs[0].first, pairs[0].second);
  return prefix_grid(sampler, context, pairs[0], pairs[1]);
}

}  // namespace figures
