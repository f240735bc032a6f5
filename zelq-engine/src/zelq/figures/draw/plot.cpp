#include "zelq/figures/draw/plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// A split of the line when consecutive points jump through a pole: more than 60 % of the
// frame's height between two values of opposite sign.
constexpr double pole_jump = 140.4;

std::int32_t clamp_to_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(v);
}

std::vector<double> linear_ticks(double min, double max) {
  double span = max - min;
  if (!(span > 0) || !std::isfinite(span)) return {min};
  double raw = span / 5;
  double mag = std::pow(10.0, std::floor(num::log10(raw)));
  double m = raw / mag;
  double step = m < 1.5 ? mag * 1 : m < 3 ? mag * 2 : m < 7 ? mag * 5 : mag * 10;
  double eps = step * 1e-9;
  double limit = max + eps;
  std::vector<double> ticks;
  // Repeated addition, not multiplication: the labels come from the accumulated sums.
  for (double t = std::ceil(min / step) * step; t <= limit && ticks.size() < 12; t = t + step) {
    ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
  }
  return ticks;
}

std::vector<double> log_ticks(double min, double max) {
  std::int64_t lo = clamp_to_int32(std::ceil(num::log10(min)));
  std::int64_t hi = clamp_to_int32(std::floor(num::log10(max)));
  if (hi < lo) return {std::sqrt(max / min) * min};
  std::int64_t count = std::max<std::int64_t>(hi - lo + 1, 1);
  std::int64_t step = std::max<std::int64_t>((count + 5) / 6, 1);
  std::vector<double> ticks;
  for (std::int64_t k = lo; k <= hi; k += step) {
    ticks.push_back(std::pow(10.0, static_cast<double>(k)));
  }
  return ticks;
}

struct Extent {
  double low = NAN;
  double high = NAN;
};

Extent extent_of(const std::vector<double>& values) {
  Extent extent;
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (std::isnan(extent.low) || v < extent.low) extent.low = v;
    if (std::isnan(extent.high) || v > extent.high) extent.high = v;
  }
  return extent;
}

// A range whose low end is not below its high end, or whose width is not finite, is
// widened on both sides by 1 (low end 0) or by a tenth of the low end.
void widen_empty_range(double& low, double& high) {
  if (low < high && std::isfinite(high - low)) return;
  double d = low == 0 ? 1 : 0.1 * std::fabs(low);
  low = low - d;
  high = high + d;
}

// The legend's entries: a swatch and its label, placed leftwards from the frame's right end.
constexpr std::size_t max_legend_entries = 4;
constexpr std::size_t max_legend_label_chars = 22;
constexpr std::size_t min_legend_label_chars = 4;
constexpr double legend_char_width = 7;
constexpr double legend_swatch_and_gaps = 22;
constexpr double legend_label_offset = 16;

// Every tick keeps its grid line; its label is drawn when spaced_labels keeps it.
void append_x_ticks(std::string& body, const Axis& x_axis) {
  const std::vector<double> ticks = nice_ticks(x_axis);
  std::vector<std::string> labels;
  std::vector<double> label_xs;
  std::vector<LabelExtent> extents;
  for (double v : ticks) {
    labels.push_back(num::format_sig(v, 4));
    label_xs.push_back(centred_tick_x(axis_position(x_axis, v), labels.back()));
    extents.push_back(tick_label_extent(label_xs.back(), labels.back()));
  }
  const std::vector<bool> drawn = spaced_labels(extents, least_tick_label_gap);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    double x = axis_position(x_axis, ticks[i]);
    append_element(body, "<line class=\"{3}\" x1=\"{0:.1}\" y1=\"{1}\" x2=\"{0:.1}\" y2=\"{2}\"/>",
                   {x, frame_top, frame_bottom, classes::grid});
    if (!drawn[i]) continue;
    append_element(body, "<text class=\"{}\" x=\"{:.1}\" y=\"{}\" text-anchor=\"middle\">{}</text>",
                   {classes::tick_text, label_xs[i], x_tick_baseline, xml_escape(labels[i])});
  }
}

// A y label ends at y_tick_right, or further right when it is too wide to start inside
// the document. Ticks stand more than 31 units apart on either scale (a linear step is at
// least 2/15 of the axis, a logarithmic one more than a seventh), so y labels never stack
// closer than their line height and need no thinning.
void append_y_ticks(std::string& body, const Axis& y_axis) {
  for (double v : nice_ticks(y_axis)) {
    double y = axis_position(y_axis, v);
    std::string label = num::format_sig(v, 4);
    double right = std::max(y_tick_right, std::ceil((edge_gap + tick_label_width(label)) * 10) / 10);
    append_element(body,
                   "<line class=\"{6}\" x1=\"{0}\" y1=\"{1:.1}\" x2=\"{2}\" "
                   "y2=\"{1:.1}\"/><text class=\"{7}\" x=\"{3}\" y=\"{4:.1}\" "
                   "text-anchor=\"end\">{5}</text>",
                   {frame_left, y, frame_right, right, y + 5, xml_escape(label), classes::grid, classes::tick_text});
  }
}

void append_axis_titles(std::string& body, std::string_view x_title, std::string_view y_title) {
  if (!x_title.empty()) {
    std::string title = xml_escape(clip_text(x_title, max_x_title_chars));
    append_element(body,
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{}\" "
                   "text-anchor=\"middle\">{}</text>",
                   {classes::axis_title, frame_centre_x, x_title_baseline, title});
  }
  if (!y_title.empty()) {
    std::string title = xml_escape(clip_text(y_title, max_y_title_chars));
    append_element(body,
                   "<text class=\"{}\" transform=\"translate({},{:.1}) rotate(-90)\" "
                   "text-anchor=\"middle\">{}</text>",
                   {classes::axis_title, y_title_x, frame_centre_y, title});
  }
}

// The entries drawn, rightmost first: the last max_legend_entries with a label.
std::vector<const LegendEntry*> drawn_legend_entries(const std::vector<LegendEntry>& entries) {
  std::vector<const LegendEntry*> drawn;
  for (auto it = entries.rbegin(); it != entries.rend() && drawn.size() < max_legend_entries; ++it) {
    if (!it->label.empty()) drawn.push_back(&*it);
  }
  return drawn;
}

// The most characters of every label that lets the legend, laid leftwards from the
// frame's right end, start inside the document: max_legend_label_chars when it fits, and
// fewer for all labels alike when the labels are long.
std::size_t legend_label_chars(const std::vector<const LegendEntry*>& drawn) {
  std::size_t chars = max_legend_label_chars;
  for (; chars > min_legend_label_chars; --chars) {
    double x = frame_right;
    for (const LegendEntry* entry : drawn) {
      double shown = static_cast<double>(uni::char_count(clip_text(entry->label, chars)));
      x = x - (legend_char_width * shown + legend_swatch_and_gaps);
    }
    if (x >= edge_gap) break;
  }
  return chars;
}

}  // namespace

std::optional<Axis> padded_axis(double lo, double hi, double first_pixel, double last_pixel) {
  if (!(lo < hi) || !std::isfinite(hi - lo)) {
    double d = lo == 0 ? 1 : std::fabs(lo) / 10;
    lo = lo - d;
    hi = hi + d;
  }
  double margin = 0.06 * (hi - lo);
  lo = lo - margin;
  hi = hi + margin;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) return std::nullopt;
  return Axis{lo, hi, first_pixel, last_pixel, false};
}

double text_width(std::string_view text, double font_size) {
  return char_advance_per_font_size * font_size * static_cast<double>(uni::char_count(text));
}

double centred_x_within(double x, double width) {
  double lowest = edge_gap + width / 2;
  double highest = document_width - edge_gap - width / 2;
  // A text wider than the document cannot fit either way: it is centred on the document.
  if (lowest > highest) return document_width / 2;
  return std::min(std::max(x, lowest), highest);
}

double start_x_within(double x, double width) {
  return std::max(std::min(x, document_width - edge_gap - width), edge_gap);
}

double beside_point_x(double x, double gap, double width) {
  if (x + gap + width <= document_width - edge_gap) return x + gap;
  if (x - gap - width >= edge_gap) return x - gap - width;
  return start_x_within(x + gap, width);
}

std::size_t chars_within(double room, double font_size) {
  const double advance = char_advance_per_font_size * font_size;
  if (!(room >= advance)) return 0;
  // The quotient's rounding may put it a character off the product that text_width
  // measures with; the product decides.
  auto chars = static_cast<std::size_t>(std::floor(room / advance));
  while (static_cast<double>(chars + 1) * advance <= room) ++chars;
  while (chars > 0 && static_cast<double>(chars) * advance > room) --chars;
  return chars;
}

double tick_label_width(std::string_view label) {
  return tick_char_width * static_cast<double>(uni::char_count(label));
}

double centred_tick_x(double x, std::string_view label) { return centred_x_within(x, tick_label_width(label)); }

LabelExtent tick_label_extent(double x, std::string_view label) {
  const double half = tick_label_width(label) / 2;
  return {x - half, x + half};
}

std::vector<bool> spaced_labels(const std::vector<LabelExtent>& extents, double least_gap) {
  const std::size_t count = extents.size();
  std::vector<bool> drawn(count, true);
  if (count <= 1) return drawn;
  const std::size_t last = count - 1;
  for (std::size_t stride = 1;; ++stride) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < last; i += stride) kept.push_back(i);
    if (extents[last].low - extents[kept.back()].high < least_gap) kept.pop_back();
    kept.push_back(last);
    bool apart = true;
    for (std::size_t k = 1; k < kept.size() && apart; ++k) {
      apart = extents[kept[k]].low - extents[kept[k - 1]].high >= least_gap;
    }
    // The loop ends: at the stride `last` only the first and the last are left, apart, or
    // the last alone.
    if (apart) {
      std::fill(drawn.begin(), drawn.end(), false);
      for (std::size_t i : kept) drawn[i] = true;
      return drawn;
    }
  }
}

double axis_position(const Axis& axis, double v) {
  double t = axis.logarithmic
                 ? (num::log10(v) - num::log10(axis.min)) /
                       (num::log10(axis.max) - num::log10(axis.min))
                 : (v - axis.min) / (axis.max - axis.min);
  return t * (axis.last_pixel - axis.first_pixel) + axis.first_pixel;
}

double frame_x(const Axis& axis, double v) {
  return frame_left + frame_width * (v - axis.min) / (axis.max - axis.min);
}

double frame_y(const Axis& axis, double v) {
  return frame_bottom - frame_height * (v - axis.min) / (axis.max - axis.min);
}

std::vector<double> nice_ticks(const Axis& axis) {
  return axis.logarithmic ? log_ticks(axis.min, axis.max) : linear_ticks(axis.min, axis.max);
}

void draw_axes(std::string& body, const std::optional<Axis>& x_axis,
               const std::optional<Axis>& y_axis, std::string_view x_title,
               std::string_view y_title, std::string_view note) {
  if (x_axis) append_x_ticks(body, *x_axis);
  if (y_axis) append_y_ticks(body, *y_axis);
  append_element(body, "<rect class=\"{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>",
                 {classes::frame, frame_left, frame_top, frame_width, frame_height});
  append_axis_titles(body, x_title, y_title);
  marker_text(body, note);
}

std::string path_data(const std::vector<std::optional<PlotPoint>>& points, const Axis& x_axis,
                      const Axis& y_axis) {
  std::string out;
  bool previous_drawn = false;
  bool any_drawn = false;
  double last_y = 0;
  double last_py = 0;
  for (const std::optional<PlotPoint>& point : points) {
    bool drawable = point.has_value() && !(x_axis.logarithmic && !(point->x > 0)) &&
                    !(y_axis.logarithmic && !(point->y > 0));
    double px = 0;
    double py = 0;
    if (drawable) {
      px = axis_position(x_axis, point->x);
      py = axis_position(y_axis, point->y);
      drawable = std::isfinite(px) && std::isfinite(py);
    }
    if (!drawable) {
      previous_drawn = false;
      continue;
    }
    bool through_pole =
        any_drawn && last_y * point->y < 0 && std::fabs(last_py - py) > pole_jump;
    const char* letter = previous_drawn && !through_pole ? "L" : "M";
    append_element(out, "{}{:.1},{:.1} ", {letter, px, py});
    previous_drawn = true;
    any_drawn = true;
    last_y = point->y;
    last_py = py;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void legend(std::string& body, const std::vector<LegendEntry>& entries) {
  const std::vector<const LegendEntry*> drawn = drawn_legend_entries(entries);
  const std::size_t chars = legend_label_chars(drawn);
  double x = frame_right;
  for (const LegendEntry* entry : drawn) {
    std::string label = clip_text(entry->label, chars);
    double shown = static_cast<double>(uni::char_count(label));
    x = x - (legend_char_width * shown + legend_swatch_and_gaps);
    append_element(body,
                   "<rect class=\"{}\" x=\"{:.1}\" y=\"{}\" width=\"12\" height=\"10\"/>"
                   "<text class=\"{}\" x=\"{:.1}\" y=\"{}\">{}</text>",
                   {entry->style_class, x, legend_top, classes::legend_text, x + legend_label_offset,
                    legend_baseline, xml_escape(label)});
  }
}

std::optional<PlaneAxes> equal_scale_fit(const std::vector<double>& xs,
                                         const std::vector<double>& ys) {
  Extent x = extent_of(xs);
  Extent y = extent_of(ys);
  double x_span = x.high - x.low;
  double y_span = y.high - y.low;
  double span = std::isnan(x_span) ? y_span : std::isnan(y_span) ? x_span : std::max(x_span, y_span);
  span = std::max(span, 1e-300);
  double h = 0.58 * span;
  double cy = (y.low + y.high) * 0.5;
  double cx = (x.low + x.high) * 0.5;
  double w = h * frame_width / frame_height;
  double x_low = cx - w;
  double x_high = cx + w;
  double y_low = cy - h;
  double y_high = cy + h;
  widen_empty_range(x_low, x_high);
  widen_empty_range(y_low, y_high);
  for (double v : {x_low, x_high, y_low, y_high, x_high - x_low, y_high - y_low}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return PlaneAxes{{x_low, x_high, frame_left, frame_right, false},
                   {y_low, y_high, frame_bottom, frame_top, false}};
}

// The note starts above the frame's left end and moves left as far as the document's
// edge gap when it is too long to end inside; one wider than the document is cut. Its
// start is rounded down to a tenth so that it never ends further right.
void marker_text(std::string& body, std::string_view note) {
  if (note.empty()) return;
  std::string line = clip_text(note, chars_within(document_width - 2 * edge_gap, title_font_size));
  double x = start_x_within(frame_left, text_width(line, title_font_size));
  append_element(body, "<text class=\"{}\" x=\"{}\" y=\"{}\">{}</text>",
                 {classes::marker_text, std::floor(x * 10) / 10, note_baseline, xml_escape(line)});
}

void open_frame_clip(std::string& body) {
  append_element(body,
                 "<clipPath id=\"CLIPID\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>"
                 "</clipPath><g clip-path=\"url(#CLIPID)\">",
                 {frame_left, frame_top, frame_width, frame_height});
}

}  // namespace figures
