/*
 * Turns JSON matrices into checked rows of finite numbers and draws such rows as an SVG heat map.
 * matrix_rows reads and validates a matrix. heat_map lays square cells centred in a fixed plot
 * area starting at x 110 and y 52. Each cell is shaded by its magnitude relative to the largest
 * finite magnitude and coloured by its sign. Value texts are added only for small grids, and row
 * and column labels are thinned to at most sixteen each. clip_front shortens column labels from
 * their front, so their ends stay readable.
 */
#include "zelq/figures/heat_map.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/document.hpp"
#include "zelq/figures/labels.hpp"
#include "zelq/figures/outputs.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Caps both the row count and the row length accepted by matrix_rows.
constexpr std::size_t kMostMatrixSide = 40;
// Value texts only while the cells are few enough to hold them.
constexpr std::size_t kMostValueCells = 144;
// At most this many row labels and column labels.
constexpr std::size_t kMostLabels = 16;

// The ceiling of count/16, at least 1. For 40 rows the stride is 3, so labels go at 0, 3, 6 and so
// on. For 16 or fewer rows every label is drawn.
std::size_t label_stride(std::size_t count) {
  return std::max<std::size_t>((count + kMostLabels - 1) / kMostLabels, 1);
}

}  // namespace

// Any non-array, empty, over-long, ragged or non-finite part rejects the whole matrix, not just
// that row.
std::optional<MatrixRows> matrix_rows(const json::Value& value) {
  if (!value.is_array()) return std::nullopt;
  const json::Array& rows = value.as_array();
  if (rows.empty() || rows.size() > kMostMatrixSide) return std::nullopt;
  MatrixRows out;
  for (const json::Value& row : rows) {
    if (!row.is_array()) return std::nullopt;
    const json::Array& entries = row.as_array();
    if (entries.empty() || entries.size() > kMostMatrixSide) return std::nullopt;
    // Every row must match the first row's length.
    if (!out.empty() && entries.size() != out.front().size()) return std::nullopt;
    std::vector<double> numbers;
    for (const json::Value& entry : entries) {
      std::optional<double> x = finite_number(entry);
      if (!x) return std::nullopt;
      numbers.push_back(*x);
    }
    out.push_back(std::move(numbers));
  }
  return out;
}

// Keeps the last n−2 characters after two dots, giving n characters in all. byte_offset turns that
// character count into a byte position, so multi-byte characters are not split.
std::string clip_front(std::string_view text, std::size_t n) {
  std::size_t count = uni::char_count(text);
  if (count <= n) return std::string(text);
  return ".." + std::string(text.substr(uni::byte_offset(text, count - (n - 2))));
}

std::string heat_map(const MatrixRows& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note) {
  std::string body;
  marker_text(body, note);
  std::size_t row_count = rows.size();
  // The column count comes from the first row only, while the loops below walk each row's own
  // length.
  std::size_t column_count = rows.empty() ? 0 : rows.front().size();
  double r = static_cast<double>(row_count);
  double c = static_cast<double>(column_count);
  // The cell side fits the grid into 394 × 254 with cells at most 70. A 3 × 3 matrix gets
  // min(131.3, 84.7, 70) = 70. Ten rows of 40 get 9.85.
  double s = std::min({394 / c, 254 / r, 70.0});
  // Centres the grid horizontally; for 3 × 3 with s 70, x0 is 110 + (394 − 210)/2 = 202.
  double x0 = 110 + (394 - s * c) / 2;
  // vmax is the largest finite magnitude; it stays 0 when every value is zero or non-finite.
  double vmax = 0;
  for (const auto& row : rows) {
    for (double v : row) {
      if (std::isfinite(v)) vmax = std::max(vmax, std::fabs(v));
    }
  }
  // The value-text size is 0.32·s clamped to 8–14, so s 70 gives 14.
  double f = std::min(std::max(0.32 * s, 8.0), 14.0);
  bool value_texts = row_count * column_count <= kMostValueCells;

  for (std::size_t i = 0; i < row_count; ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      double v = rows[i][j];
      double x = x0 + static_cast<double>(j) * s;
      double y = 52 + static_cast<double>(i) * s;
      // Non-finite values draw a full-size outlined cell, with no fill shading and no text.
      if (!std::isfinite(v)) {
        append_element(body,
                       "<rect class=\"zelqp-f\" x=\"{0:.1}\" y=\"{1:.1}\" width=\"{2:.1}\" "
                       "height=\"{2:.1}\"/>",
                       {x, y, s});
        continue;
      }
      // Opacity runs from 0.12 to 0.90 with magnitude. With vmax 4, a value of −2 gives 0.51 in
      // the negative class. An all-zero grid is uniformly 0.12.
      double opacity = vmax == 0 ? 0.12 : 0.12 + 0.78 * std::fabs(v) / vmax;
      // A side of s−1 leaves a one-unit gap between neighbouring cells.
      append_element(body,
                     "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                     "height=\"{:.1}\" fill-opacity=\"{:.2}\"/>",
                     {v < 0 ? "zelqp-hn" : "zelqp-hp", x, y, s - 1, s - 1, opacity});
      if (value_texts) {
        std::string text = xml_escape(num::format_sig(v, 3));
        append_element(body,
                       "<text class=\"zelqp-ht\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                       "font-size=\"{:.0}\">{}</text>",
                       {x + s / 2, y + s / 2 + 0.35 * f, f, text});
      }
    }
  }

  // The label size is 0.6·s clamped to 8–12.
  double g = std::max(std::min(0.6 * s, 12.0), 8.0);
  std::size_t kr = label_stride(row_count);
  std::size_t kc = label_stride(column_count);
  // Labels are placed by their index with the row stride, right-aligned 5 units left of the grid.
  for (std::size_t i = 0; i < row_labels.size(); i += kr) {
    std::string label = xml_escape(clip_text(row_labels[i], 10));
    append_element(body,
                   "<text class=\"zelqp-lt\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {x0 - 5, 52 + (static_cast<double>(i) + 0.5) * s + 4, g, label});
  }
  // The column label length in characters grows with the space between drawn labels: s 70 with
  // stride 1 gives floor(9.33) = 9, capped to 8, and s 9.85 with stride 3 gives 3.
  double m = std::min(std::max(std::floor(s * static_cast<double>(kc) / 7.5), 2.0), 8.0);
  for (std::size_t j = 0; j < column_labels.size(); j += kc) {
    std::string label = xml_escape(clip_front(column_labels[j], static_cast<std::size_t>(m)));
    append_element(body,
                   "<text class=\"zelqp-lt\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {x0 + (static_cast<double>(j) + 0.5) * s, 52 + r * s + 15, g, label});
  }
  return body;
}

}  // namespace figures
