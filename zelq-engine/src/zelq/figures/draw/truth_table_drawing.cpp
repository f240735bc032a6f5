// The drawings of a truth table: its rows as a table, or its one column as a Karnaugh map.

#include "zelq/figures/draw/truth_table_drawing.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// A cell holding a value: its box (shaded darker for a non-zero value) and the value to
// four significant digits centred at (text_x, text_y).
struct CellBox {
  // The box of a value cell, in document units.
  double x, y, width, height;
};
// A non-zero value is filled with bars[0] and a zero with bars[3]. The value is escaped after it
// is formatted.
void append_value_cell(std::string& body, double v, CellBox box, double text_x, double text_y, double font_size) {
  append_element(body,
                 "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                 "height=\"{:.1}\"/><text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" "
                 "text-anchor=\"middle\" font-size=\"{:.0}\">{}</text>",
                 {v != 0 ? classes::bars[0] : classes::bars[3], box.x, box.y, box.width, box.height, classes::bar_text,
                  text_x, text_y, font_size,
                  xml_escape(num::format_sig(v, 4))});
}

// The table fills the band below the note, centred in the document; its rows are never
// taller than max_row_height nor its columns wider than max_column_width.
constexpr double table_band_top = 34;
// The table is centred in a band 300 high and 440 wide, starting 34 from the top of the document.
constexpr double table_band_height = 300;
constexpr double table_band_width = 440;
constexpr double max_row_height = 24;
constexpr double max_column_width = 72;
// A row's text stands on this share of its height, at a font of the same share.
constexpr double row_text_share = 0.72;
// Row text never goes below 8 px or above 14 px, however short the rows are.
constexpr double min_font_size = 8;
constexpr double max_font_size = 14;
// Headings are clipped to column_width / 6.8 characters, but never to fewer than 3, even in narrow
// columns.
constexpr double heading_char_width = 6.8;
constexpr double min_heading_chars = 3;

// The counts are held as doubles because they are used only in coordinate arithmetic.
struct TableLayout {
  double variable_count = 0;
  double column_count = 0;
  double row_count = 0;  // without the heading row
  double row_height = 0;
  double column_width = 0;
  double top = 0;
  double left = 0;
  double font = 0;
  std::size_t heading_chars = 0;
};

// Example with 3 variables and 2 columns: 8 rows plus the heading make 9, and 300 / 9 = 33.3 is
// capped at 24. The 5 columns give 440 / 5 = 88, capped at 72. top = (300 − 216) / 2 + 34 = 76 and
// left = (520 − 360) / 2 = 80. The font is 0.72 × 24 = 17.28, capped at 14, and the headings keep
// floor(72 / 6.8) = 10 characters.
TableLayout table_layout(std::size_t variable_count, std::size_t column_count) {
  TableLayout layout;
  layout.variable_count = static_cast<double>(variable_count);
  layout.column_count = static_cast<double>(column_count);
  // There are 2^k assignments, one per row.
  layout.row_count = static_cast<double>(std::size_t{1} << variable_count);
  double all_rows = layout.row_count + 1;
  double all_columns = layout.variable_count + layout.column_count;
  layout.row_height = std::min(table_band_height / all_rows, max_row_height);
  layout.column_width = std::min(table_band_width / all_columns, max_column_width);
  layout.top = (table_band_height - layout.row_height * all_rows) / 2 + table_band_top;
  layout.left = (document_width - layout.column_width * all_columns) / 2;
  layout.font = std::min(std::max(row_text_share * layout.row_height, min_font_size), max_font_size);
  layout.heading_chars =
      static_cast<std::size_t>(std::max(std::floor(layout.column_width / heading_char_width), min_heading_chars));
  return layout;
}

// The centre of the j-th column, variables first.
double column_centre(const TableLayout& layout, std::size_t j) {
  // j counts the variable columns first and the result columns after them; for example, with 3
  // variables, j = 3 is the first result column.
  return (static_cast<double>(j) + 0.5) * layout.column_width + layout.left;
}

void append_headings(std::string& body, const TableLayout& layout, const std::vector<std::string>& variables,
                     const std::vector<TableColumn>& columns) {
  // The variable names head the bit columns, and the column names follow them.
  std::vector<std::string> headings = variables;
  for (const TableColumn& column : columns) headings.push_back(column.name);
  for (std::size_t j = 0; j < headings.size(); ++j) {
    // The heading is clipped before it is escaped, so entities do not count toward heading_chars.
    std::string heading = xml_escape(clip_text(headings[j], layout.heading_chars));
    append_element(body,
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {classes::bar_text, column_centre(layout, j), layout.top + row_text_share * layout.row_height,
                    layout.font,
                    heading});
  }
}

// The rule between the variables and the results, and the one under the headings.
void append_rules(std::string& body, const TableLayout& layout) {
  double row_height = layout.row_height;
  double width = layout.column_width;
  // Numbered slots let one x coordinate and one class serve both ends. The first line is vertical,
  // at the border between the bit columns and the result columns, and runs down the whole table.
  // The second line is horizontal, under the heading row, across every column.
  append_element(body,
                 "<line class=\"{7}\" x1=\"{0:.1}\" y1=\"{1:.1}\" x2=\"{0:.1}\" y2=\"{2:.1}\"/>"
                 "<line class=\"{7}\" x1=\"{3:.1}\" y1=\"{4:.1}\" x2=\"{5:.1}\" y2=\"{6:.1}\"/>",
                 {layout.left + layout.variable_count * width, layout.top,
                  layout.top + (layout.row_count + 1) * row_height, layout.left, layout.top + row_height,
                  layout.left + (layout.variable_count + layout.column_count) * width, layout.top + row_height,
                  classes::grid});
}

// x and y are the top-left corner of the cell. A value's box is inset by 3 on the left and right
// and by 1 on the top and bottom. A cell without a value shows "-" in the tick-label class.
void append_result_cell(std::string& body, const TableLayout& layout, std::optional<double> value, double x,
                        double y) {
  double height = layout.row_height;
  double width = layout.column_width;
  if (value) {
    append_value_cell(body, *value, {x + 3, y + 1, width - 6, height - 2}, x + width / 2,
                      y + row_text_share * height, layout.font);
    return;
  }
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                 "font-size=\"{:.0}\">-</text>",
                 {classes::tick_text, x + width / 2, y + row_text_share * height, layout.font});
}

// One row: its bits, its results ("-" where there is none) and, when ringed, its outline.
void append_table_row(std::string& body, const TableLayout& layout, std::size_t row, std::size_t variable_count,
                      const std::vector<TableColumn>& columns, std::optional<std::size_t> ringed_row) {
  double height = layout.row_height;
  double width = layout.column_width;
  // The + 1 skips the heading row, which occupies the layout's first row.
  double y = (static_cast<double>(row) + 1) * height + layout.top;
  std::vector<int> bits = row_bits(row, variable_count);
  for (std::size_t j = 0; j < bits.size(); ++j) {
    append_element(body,
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\" "
                   "font-size=\"{:.0}\">{}</text>",
                   {classes::tick_text, column_centre(layout, j), y + row_text_share * height, layout.font,
                    bits[j] ? "1" : "0"});
  }
  for (std::size_t j = 0; j < columns.size(); ++j) {
    double x = layout.left + (layout.variable_count + static_cast<double>(j)) * width;
    const auto& values = columns[j].values;
    // A column with fewer values than the table has rows shows "-" in the rows past its end.
    append_result_cell(body, layout, row < values.size() ? values[row] : std::nullopt, x, y);
  }
  // The outline is drawn after the row's cells and reaches 2 past the table on each side, while
  // keeping to the row's height.
  if (ringed_row && *ringed_row == row) {
    append_element(body,
                   "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                   {classes::outline, layout.left - 2, y, (layout.variable_count + layout.column_count) * width + 4,
                    height});
  }
}

// The map stands in a band right of its row labels, below its titles; its cells are
// squares no larger than max_map_cell_side.
constexpr double map_band_left = 120;
// The map is centred horizontally in a band 380 wide starting at x 120, and its rows begin at y
// 74.
constexpr double map_band_width = 380;
constexpr double map_band_height = 240;
constexpr double map_top = 74;
constexpr double max_map_cell_side = 48;
constexpr double map_font_share = 0.4;
constexpr double map_title_baseline = 48;
constexpr double map_label_baseline = 68;
constexpr double row_title_gap = 40;
constexpr double row_label_gap = 6;

// The row variables are the first half of the variables, so they supply the high bits of each
// table row.
struct MapLayout {
  std::size_t row_variables = 0;  // the first half of the variables, rounded down
  std::size_t column_variables = 0;
  std::size_t rows = 0;
  std::size_t columns = 0;
  double cell = 0;
  double font = 0;
  double left = 0;
};

// With 5 variables there are 2 row variables and 3 column variables, giving 4 × 8 cells. The cell
// is min(47.5, 60, 48) = 47.5, the font is 0.4 × 47.5 = 19 capped at 14, and left = 120. With 6
// variables the map is 8 × 8, the cell is 30, the font is 12 and left = (380 − 240) / 2 + 120 =
// 190.
MapLayout map_layout(std::size_t variable_count) {
  MapLayout layout;
  layout.row_variables = variable_count / 2;
  layout.column_variables = variable_count - layout.row_variables;
  layout.rows = std::size_t{1} << layout.row_variables;
  layout.columns = std::size_t{1} << layout.column_variables;
  double columns = static_cast<double>(layout.columns);
  layout.cell =
      std::min({map_band_width / columns, map_band_height / static_cast<double>(layout.rows), max_map_cell_side});
  layout.font = std::min(std::max(map_font_share * layout.cell, min_font_size), max_font_size);
  layout.left = (map_band_width - columns * layout.cell) / 2 + map_band_left;
  return layout;
}

// Consecutive n differ in exactly one bit: 0 to 7 map to 0, 1, 3, 2, 6, 7, 5, 4. This keeps
// neighbouring map cells one variable apart.
std::size_t gray_code(std::size_t n) { return n ^ (n >> 1); }

// The Gray code of n written with `digits` binary digits, the highest first.
std::string gray_label(std::size_t n, std::size_t digits) {
  std::string label;
  std::size_t code = gray_code(n);
  // i runs from digits − 1 down to 0. For example, n = 2 with 3 digits gives code 3, written
  // "011".
  for (std::size_t i = digits; i-- > 0;) label += ((code >> i) & 1) ? '1' : '0';
  return label;
}

// The variables of the columns above the map, those of the rows left of it, and the Gray
// codes of each column. Long variable names are cut where their titles would leave the
// document.
void append_map_titles(std::string& body, const MapLayout& layout, const std::vector<std::string>& variables) {
  // The names before split title the rows, and those from split onward title the columns.
  auto split = variables.begin() + static_cast<std::ptrdiff_t>(layout.row_variables);
  double column_title_x = layout.left + static_cast<double>(layout.columns) * layout.cell / 2;
  double row_title_x = layout.left - row_title_gap;
  // The column title is centred, so it gets twice its distance to the nearer edge. With 5
  // variables, x = 120 + 8 × 47.5 / 2 = 310, and min(308, 208) gives a room of 416.
  double column_room = 2 * std::min(column_title_x - edge_gap, document_width - edge_gap - column_title_x);
  std::string column_title = clip_text(msg::joined(std::vector<std::string>(split, variables.end()), " "),
                                       chars_within(column_room, title_font_size));
  std::string row_title = clip_text(msg::joined(std::vector<std::string>(variables.begin(), split), " "),
                                    chars_within(row_title_x - edge_gap, title_font_size));
  // The row title ends 40 left of the map, on the same baseline as the column codes. The codes are
  // not escaped because they hold only '0' and '1'.
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{}\" text-anchor=\"middle\">{}</text>"
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\">{}</text>",
                 {classes::axis_title, column_title_x, map_title_baseline, xml_escape(column_title),
                  classes::axis_title, row_title_x, map_label_baseline, xml_escape(row_title)});
  for (std::size_t column = 0; column < layout.columns; ++column) {
    std::string label = gray_label(column, layout.column_variables);
    append_element(body, "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"middle\">{}</text>",
                   {classes::legend_text, (static_cast<double>(column) + 0.5) * layout.cell + layout.left,
                    map_label_baseline, label});
  }
}

// One row of the map: its Gray-code label and its cells; a cell holds the table row that
// its two codes spell.
void append_map_row(std::string& body, const MapLayout& layout, std::size_t map_row,
                    const std::vector<std::optional<double>>& values, std::optional<std::size_t> ringed_row) {
  double cell = layout.cell;
  // y is the top of the map row's cells.
  double y = map_top + static_cast<double>(map_row) * cell;
  append_element(body, "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"end\">{}</text>",
                 {classes::legend_text, layout.left - row_label_gap, y + cell / 2 + 4,
                  gray_label(map_row, layout.row_variables)});
  for (std::size_t map_column = 0; map_column < layout.columns; ++map_column) {
    double x = static_cast<double>(map_column) * cell + layout.left;
    // Because the row code is shifted above the column code, the row variables supply the high
    // bits. For example, with 5 variables, map row 2 and map column 3 give gray codes 3 and 2, so
    // the cell holds row (3 << 3) | 2 = 26, which is 11010.
    std::size_t row = (gray_code(map_row) << layout.column_variables) | gray_code(map_column);
    // A cell whose row has no value, or lies past the end of values, is drawn as an empty frame
    // square.
    if (row < values.size() && values[row]) {
      // Each square is cell − 2 wide, which leaves a gap of 2 between cells. The text is centred
      // on the square, with its baseline 0.35 × font below the square's middle.
      append_value_cell(body, *values[row], {x, y, cell - 2, cell - 2}, x + cell / 2 - 1,
                        y + cell / 2 + 0.35 * layout.font, layout.font);
    } else {
      append_element(body, "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                     {classes::frame, x, y, cell - 2, cell - 2});
    }
    if (ringed_row && *ringed_row == row) {
      // The outline runs from x − 2 to x + cell, which is 2 beyond the square on every side.
      append_element(body, "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" height=\"{:.1}\"/>",
                     {classes::outline, x - 2, y - 2, cell + 2, cell + 2});
    }
  }
}

}  // namespace

// Bit k − 1 − i comes first, so the highest bit leads. For example, row 5 with k = 3 gives 1, 0,
// 1.
std::vector<int> row_bits(std::size_t row, std::size_t k) {
  std::vector<int> bits;
  for (std::size_t i = 0; i < k; ++i) bits.push_back(static_cast<int>((row >> (k - 1 - i)) & 1));
  return bits;
}

// The elements are appended in order: note, headings, rules, then rows. The row count comes from
// the variables, not from the columns' lengths.
std::string truth_table_rows(const std::vector<std::string>& variables,
                             const std::vector<TableColumn>& columns,
                             std::optional<std::size_t> ringed_row, std::string_view note) {
  TableLayout layout = table_layout(variables.size(), columns.size());
  std::string body;
  marker_text(body, note);
  append_headings(body, layout, variables, columns);
  append_rules(body, layout);
  std::size_t rows = std::size_t{1} << variables.size();
  for (std::size_t row = 0; row < rows; ++row) {
    append_table_row(body, layout, row, variables.size(), columns, ringed_row);
  }
  return body;
}

// values is indexed by table row number; the map only arranges those rows in Gray order.
std::string karnaugh_map(const std::vector<std::string>& variables,
                         const std::vector<std::optional<double>>& values,
                         std::optional<std::size_t> ringed_row, std::string_view note) {
  MapLayout layout = map_layout(variables.size());
  std::string body;
  marker_text(body, note);
  append_map_titles(body, layout, variables);
  for (std::size_t map_row = 0; map_row < layout.rows; ++map_row) {
    append_map_row(body, layout, map_row, values, ringed_row);
  }
  return body;
}

}  // namespace figures
