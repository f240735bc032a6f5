#include "zelq/figures/draw/heat_map.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Value texts only while the cells are few enough to hold them.
constexpr std::size_t max_value_cells = 144;
// At most this many row labels and column labels.
constexpr std::size_t max_labels = 16;

// The grid's band: from the left edge, which leaves room for the row labels, to the
// frame's right end, and from its top down to where the column labels still fit below.
constexpr double grid_left = 110;
constexpr double grid_width = frame_right - grid_left;
constexpr double grid_top = 52;
constexpr double grid_height = 254;
constexpr double max_cell_side = 70;

// Font sizes follow the cell's size within readable bounds.
constexpr double value_font_share = 0.32;
constexpr double label_font_share = 0.6;
constexpr double min_font_size = 8;
constexpr double max_value_font_size = 14;
constexpr double max_label_font_size = 12;

// A cell's shade: its opacity grows with the value's share of the largest magnitude.
constexpr double min_shade = 0.12;
constexpr double shade_span = 0.78;
constexpr double value_text_drop = 0.35;  // of the font size, centring the text on its cell

// Row labels end left of the grid, column labels stand below it; a column label keeps as
// many characters of its end as the cells it spans are wide.
constexpr std::size_t max_row_label_chars = 10;
constexpr double row_label_gap = 5;
constexpr double row_label_drop = 4;
constexpr double column_label_drop = 15;
constexpr double column_label_char_width = 7.5;
constexpr double min_column_label_chars = 2;
constexpr double max_column_label_chars = 8;

std::size_t label_stride(std::size_t count) {
  return std::max<std::size_t>((count + max_labels - 1) / max_labels, 1);
}

struct HeatLayout {
  std::size_t row_count = 0;
  std::size_t column_count = 0;
  double cell = 0;  // the side of a square cell
  double left = 0;  // the grid's left edge, centred in its band
  double value_font = 0;
  double label_font = 0;
};

HeatLayout heat_layout(const MatrixRows& rows) {
  HeatLayout layout;
  layout.row_count = rows.size();
  layout.column_count = rows.empty() ? 0 : rows.front().size();
  double row_count = static_cast<double>(layout.row_count);
  double column_count = static_cast<double>(layout.column_count);
  layout.cell = std::min({grid_width / column_count, grid_height / row_count, max_cell_side});
  layout.left = grid_left + (grid_width - layout.cell * column_count) / 2;
  layout.value_font = std::min(std::max(value_font_share * layout.cell, min_font_size), max_value_font_size);
  layout.label_font = std::max(std::min(label_font_share * layout.cell, max_label_font_size), min_font_size);
  return layout;
}

// The greatest magnitude among the finite values; 0 when there is none.
double largest_magnitude(const MatrixRows& rows) {
  double largest = 0;
  for (const auto& row : rows) {
    for (double value : row) {
      if (std::isfinite(value)) largest = std::max(largest, std::fabs(value));
    }
  }
  return largest;
}

struct CellCorner {
  double x = 0;
  double y = 0;
};

void append_empty_cell(std::string& body, CellCorner corner, double cell) {
  append_element(body,
                 "<rect class=\"{3}\" x=\"{0:.1}\" y=\"{1:.1}\" width=\"{2:.1}\" "
                 "height=\"{2:.1}\"/>",
                 {corner.x, corner.y, cell, classes::frame});
}

void append_shaded_cell(std::string& body, double value, CellCorner corner, const HeatLayout& layout,
                        double largest, bool with_value_text) {
  double cell = layout.cell;
  double opacity = largest == 0 ? min_shade : min_shade + shade_span * std::fabs(value) / largest;
  append_element(body,
                 "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                 "height=\"{:.1}\" fill-opacity=\"{:.2}\"/>",
                 {value < 0 ? classes::heat_negative : classes::heat_positive, corner.x, corner.y, cell - 1,
                  cell - 1, opacity});
  if (!with_value_text) return;
  std::string text = num::format_sig(value, 3);
  // A value wider than a narrow cell at the grid's edge moves in rather than leave the document.
  double text_x = centred_x_within(corner.x + cell / 2, text_width(text, std::nearbyint(layout.value_font)));
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                 "font-size=\"{:.0}\">{}</text>",
                 {classes::heat_text, text_x, corner.y + cell / 2 + value_text_drop * layout.value_font,
                  layout.value_font,
                  xml_escape(text)});
}

void append_cells(std::string& body, const MatrixRows& rows, const HeatLayout& layout) {
  double largest = largest_magnitude(rows);
  bool with_value_texts = layout.row_count * layout.column_count <= max_value_cells;
  for (std::size_t i = 0; i < layout.row_count; ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      double value = rows[i][j];
      CellCorner corner{layout.left + static_cast<double>(j) * layout.cell,
                        grid_top + static_cast<double>(i) * layout.cell};
      if (std::isfinite(value)) {
        append_shaded_cell(body, value, corner, layout, largest, with_value_texts);
      } else {
        append_empty_cell(body, corner, layout.cell);
      }
    }
  }
}

void append_row_labels(std::string& body, const std::vector<std::string>& labels,
                       const HeatLayout& layout) {
  std::size_t stride = label_stride(layout.row_count);
  for (std::size_t i = 0; i < labels.size(); i += stride) {
    std::string label = xml_escape(clip_text(labels[i], max_row_label_chars));
    append_element(body,
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {classes::legend_text, layout.left - row_label_gap,
                    grid_top + (static_cast<double>(i) + 0.5) * layout.cell + row_label_drop,
                    layout.label_font, label});
  }
}

void append_column_labels(std::string& body, const std::vector<std::string>& labels,
                          const HeatLayout& layout) {
  std::size_t stride = label_stride(layout.column_count);
  double chars = std::min(
      std::max(std::floor(layout.cell * static_cast<double>(stride) / column_label_char_width),
               min_column_label_chars),
      max_column_label_chars);
  double baseline = grid_top + static_cast<double>(layout.row_count) * layout.cell + column_label_drop;
  for (std::size_t j = 0; j < labels.size(); j += stride) {
    std::string label = xml_escape(clip_front(labels[j], static_cast<std::size_t>(chars)));
    append_element(body,
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {classes::legend_text, layout.left + (static_cast<double>(j) + 0.5) * layout.cell, baseline,
                    layout.label_font, label});
  }
}

}  // namespace

std::string clip_front(std::string_view text, std::size_t n) {
  std::size_t count = uni::char_count(text);
  if (count <= n) return std::string(text);
  return ".." + std::string(text.substr(uni::byte_offset(text, count - (n - 2))));
}

std::string heat_map(const MatrixRows& rows, const std::vector<std::string>& row_labels,
                     const std::vector<std::string>& column_labels, std::string_view note) {
  std::string body;
  marker_text(body, note);
  HeatLayout layout = heat_layout(rows);
  append_cells(body, rows, layout);
  append_row_labels(body, row_labels, layout);
  append_column_labels(body, column_labels, layout);
  return body;
}

}  // namespace figures
