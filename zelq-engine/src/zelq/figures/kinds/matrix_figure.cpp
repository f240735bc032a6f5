// A heat map of a matrix output.

#include <string>
#include <vector>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/heat_map.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"

namespace figures {
namespace {

// One-based labels: 3 gives "1", "2", "3".
std::vector<std::string> numbered_labels(std::size_t count) {
  std::vector<std::string> labels;
  for (std::size_t i = 1; i <= count; ++i) labels.push_back(std::to_string(i));
  return labels;
}

}  // namespace

std::optional<FigureBody> matrix_figure(const PlanContext& context) {
  for (const AnswerOutput& output : context.outputs) {
    // Edge lists and adjacency tables belong to the network graph.
    if (output.name.find("edge") != std::string::npos) continue;
    std::optional<MatrixRows> rows = matrix_rows(output.value);
    if (!rows) continue;
    std::size_t row_count = rows->size();
    std::size_t column_count = rows->front().size();
    // A 1 × 1 matrix is a single value, not a heat map, so the search moves on to the next output.
    if (row_count * column_count <= 1) continue;

    std::string body = heat_map(*rows, numbered_labels(row_count), numbered_labels(column_count),
                                context.summary);
    // The output's meaning is preferred to its name as the label, clipped to 60 characters.
    std::string label = clip_text(output.meaning.empty() ? output.name : output.meaning, 60);
    return FigureBody{
        fill_figure_text(text::matrix_title, {computed_title(label), row_count, column_count}), std::move(body),
        fill_figure_text(text::matrix_description, {output.name})};
  }
  return std::nullopt;
}

}  // namespace figures
