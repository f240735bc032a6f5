#pragma once
// The drawing kit of the plotting figures: the plot frame (x 96 to 504, y 44 to 278 of the
// 520 × 340 document, larger values drawn higher), axes with grid lines and tick labels at
// round values, axis titles, the path data of a line through data points, the legend above
// the frame's right end and the note above its left end. The kit writes element texts that
// the kinds append to their bodies; every text it writes into an element is escaped. Every
// kind takes the frame's and the document's geometry from the names below.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace figures {

// The document every figure is drawn in.
inline constexpr double document_width = 520;

// The plot frame, in document units.
inline constexpr double frame_left = 96;
inline constexpr double frame_right = 504;
inline constexpr double frame_top = 44;
inline constexpr double frame_bottom = 278;
inline constexpr double frame_width = frame_right - frame_left;
inline constexpr double frame_height = frame_bottom - frame_top;
inline constexpr double frame_centre_x = (frame_left + frame_right) / 2;
inline constexpr double frame_centre_y = (frame_top + frame_bottom) / 2;

// The texts around the frame: tick labels below it and left of it, the axis titles, the
// legend band above its right end and the note above its left end.
inline constexpr double x_tick_baseline = 298;
inline constexpr double y_tick_right = 90;
inline constexpr double x_title_baseline = 326;
inline constexpr double y_title_x = 16;
inline constexpr double legend_top = 28;
inline constexpr double legend_baseline = 37;
inline constexpr double note_baseline = 20;

// One axis of a plot. Kinds pass frame_left and frame_right as the pixels of an x axis and
// frame_bottom and frame_top as those of a y axis. Expected: min < max, both finite;
// min > 0 on a logarithmic axis.
struct Axis {
  double min = 0;
  double max = 1;
  double first_pixel = 0;
  double last_pixel = 1;
  bool logarithmic = false;
};

struct LegendEntry {
  std::string label;
  std::string style_class;  // the swatch's class, e.g. "zelqp-c2"
};

struct PlotPoint {
  double x = 0;
  double y = 0;
};

// A linear axis over lo..hi between the two pixels, as the list plot and the grid fix it:
// an empty or non-finite range widened by 1 (lo 0) or |lo| / 10 on both sides, then 6 %
// margins. None when the range is still not finite.
std::optional<Axis> padded_axis(double lo, double hi, double first_pixel, double last_pixel);

// ---------------------------------------------------------------------------------------
// Texts inside the document. A figure's texts are measured at 0.602 × their font size per
// character (the advance of DejaVu Sans Mono, wider than the sans-serif faces) and keep
// edge_gap from either edge of the document: a text placed by its content moves in from
// the edge, and one wider than the whole document is cut by clip_text to the characters
// that fit, "..." included.

// The font sizes of the style sheet's text classes: tick labels (zelqp-t), axis titles and
// the values line (zelqp-l, zelqp-mt), and the bar values, legends and node values
// (zelqp-bt, zelqp-lt, zelqp-vt).
inline constexpr double tick_font_size = 14;
inline constexpr double title_font_size = 15;
inline constexpr double small_font_size = 13;
inline constexpr double char_advance_per_font_size = 0.602;
inline constexpr double edge_gap = 2;

// The width of the text at the font size, in characters (Unicode scalar values).
double text_width(std::string_view text, double font_size);

// The most characters that a text at the font size may have to fit in the room.
std::size_t chars_within(double room, double font_size);

// The advance of one character of the 14 px monospace tick labels: 0.602 × 14 rounded up
// to hundredths, so a tick label is measured a little wider than text_width would.
inline constexpr double tick_char_width = 8.43;

// The width of a tick label (zelqp-t) or of a category label written like one, wherever
// one is placed or kept apart from its neighbours.
double tick_label_width(std::string_view label);

// Where a text of the width centred at x is written: x moved just enough that the text
// stays edge_gap inside the document; a text wider than that is centred on the document.
double centred_x_within(double x, double width);

// Where a text of the width that starts at x is written: never so far right that it ends
// past the edge gap, never left of it.
double start_x_within(double x, double width);

// Where a text of the width placed beside a point at x starts: right of the point by gap
// when it fits there, else left of it, else as far in as start_x_within takes it.
double beside_point_x(double x, double gap, double width);

// The extent of a label drawn along an axis, from its left (or top) end to its right (or
// bottom) end, in document units.
struct LabelExtent {
  double low = 0;
  double high = 0;
};

// Where a tick label centred under x is written: x moved just enough that the label stays
// edge_gap inside the document. The tick itself stays at x; only its label moves.
double centred_tick_x(double x, std::string_view label);

// The extent of a tick label written centred at x.
LabelExtent tick_label_extent(double x, std::string_view label);

// Which of a row of labels, in order along their axis, are drawn so that every two drawn
// neighbours stay at least least_gap apart: all of them when they do, else every second
// from the first, then every third, and so on. The last label is always drawn (a tick
// label the edge moved in included); the drawn label before it gives way when the two
// come too close. When not even the first and the last fit together, the last stands
// alone: one labelled tick still tells the scale with its grid line.
std::vector<bool> spaced_labels(const std::vector<LabelExtent>& extents, double least_gap);

// The least gap between two drawn tick labels: half a character.
inline constexpr double least_tick_label_gap = tick_char_width / 2;

// The document coordinate of the value v on the axis.
double axis_position(const Axis& axis, double v);

// Where the plane figures place a value of an axis that spans the whole frame: the frame's
// edge plus the value's share of the frame's size. This order of operations differs from
// axis_position in the last bits, and the drawn documents keep to it.
double frame_x(const Axis& axis, double v);
double frame_y(const Axis& axis, double v);

// Tick values at round numbers, ascending: at most 12 on a linear axis, at most 6 powers
// of ten on a logarithmic one.
std::vector<double> nice_ticks(const Axis& axis);

// Appends grid lines and tick labels (under the frame), the frame, the axis titles and the
// note. A kind without an x axis (a bar chart) gets only horizontal grid lines.
void draw_axes(std::string& body, const std::optional<Axis>& x_axis,
               const std::optional<Axis>& y_axis, std::string_view x_title,
               std::string_view y_title, std::string_view note);

// The "d" attribute of a line through the points; an absent point breaks the line.
std::string path_data(const std::vector<std::optional<PlotPoint>>& points, const Axis& x_axis,
                      const Axis& y_axis);

// Appends the legend: at most the last four entries with a label, from right to left.
void legend(std::string& body, const std::vector<LegendEntry>& entries);

// The axes of a plane figure with one unit taking the same number of pixels on both: the
// larger extent (at least 1e-300) sets h = 0.58 × span, the y range is centre ± h and the
// x range centre ± h × 408 / 234. NaN values are passed over. None when a range is not
// finite even after widening.
struct PlaneAxes {
  Axis x;
  Axis y;
};
std::optional<PlaneAxes> equal_scale_fit(const std::vector<double>& xs,
                                         const std::vector<double>& ys);

// Appends the note above the frame's left end (nothing for an empty note).
void marker_text(std::string& body, std::string_view note);

// Opens a group clipped to the frame, for the lines and points that may run past it; the
// caller closes it with "</g>".
void open_frame_clip(std::string& body);

}  // namespace figures
