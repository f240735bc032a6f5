/*
 * Builds a line chart's elements as one text: the horizontal range comes from the spec, the
 * vertical range from the series' values and the marker, then category bands, frame and axes,
 * clipped lines and dots, a legend and the marked point are appended in that order. Bands come
 * first so that they lie behind everything. Lines and dots sit inside the frame's clip group,
 * which is closed before the legend and marker so that those are never cut. A range that stays
 * infinite empties the result; no y values at all leaves only the frame, axes and titles.
 */
#include "zelq/figures/draw/line_chart.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// Ten or more values make percentiles meaningful enough to cut outliers.
constexpr std::size_t min_values_for_outliers = 10;
// At most this many dots per series; up to 12 points a continuous line gets dots too.
constexpr std::size_t max_dots = 64;
constexpr std::size_t max_dotted_line_points = 12;

// A range whose low end is not below its high end, or whose width is not finite, is
// widened by 1 (low end 0) or by a tenth of the low end on both sides.
void widen_degenerate(double& lo, double& hi) {
  // lo = hi = 5 widens to 4.5 and 5.5; lo = hi = 0 widens to −1 and 1.
  if (lo < hi && std::isfinite(hi - lo)) return;
  double d = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
  lo = lo - d;
  hi = hi + d;
}

void add_margins(double& lo, double& hi) {
  // Six percent on each side: 0 to 100 becomes −6 to 106.
  double margin = 0.06 * (hi - lo);
  lo = lo - margin;
  hi = hi + margin;
}

bool finite_range(double lo, double hi) {
  return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) && lo < hi;
}

std::optional<Axis> x_axis_for(const LineChartSpec& spec) {
  double lo = spec.x_low;
  double hi = spec.x_high;
  // A logarithmic scale that is asked for but has a non-positive or non-increasing range falls
  // back to linear.
  bool logarithmic = spec.x_scale == XScale::Logarithmic && lo > 0 && hi > lo;
  bool margins = spec.x_values == XValues::Discrete || lo == hi;
  if (logarithmic) {
    // A factor instead of a sum keeps the margins equal on a logarithmic axis: 10 to 1000 becomes
    // about 7.69 to 1300.
    if (margins) {
      lo = lo / 1.3;
      hi = hi * 1.3;
    }
  } else {
    widen_degenerate(lo, hi);
    if (margins) add_margins(lo, hi);
  }
  // Huge finite ends can still give an infinite width; the null then makes line_chart return
  // empty.
  if (!finite_range(lo, hi)) return std::nullopt;
  return Axis{lo, hi, frame_left, frame_right, logarithmic};
}

struct YRange {
  // present without an axis means values exist but no finite range could be built.
  bool present = false;  // false: no y values, no y axis
  std::optional<Axis> axis;
};

YRange y_axis_for(const std::vector<LineSeries>& series, const LineChartSpec& spec) {
  std::vector<double> values;
  for (const LineSeries& one : series) {
    for (const LinePoint& point : one.points) {
      if (point) values.push_back(point->y);
    }
  }
  if (spec.marker) values.push_back(spec.marker->y);
  std::optional<double> min;
  std::optional<double> max;
  for (double v : values) {
    if (std::isnan(v)) continue;
    min = min ? std::min(*min, v) : v;
    max = max ? std::max(*max, v) : v;
  }
  if (!min) return {};
  // All positive and spread over more than three decades gives a logarithmic axis without trimming
  // or margins: 0.5 to 2000 becomes about 0.385 to 2600.
  if (*min > 0 && *max / *min > 1000) {
    double lo = *min / 1.3;
    double hi = *max * 1.3;
    if (!finite_range(lo, hi)) return {true, std::nullopt};
    return {true, Axis{lo, hi, frame_bottom, frame_top, true}};
  }
  double lo = *min;
  double hi = *max;
  std::size_t n = values.size();
  // With n = 20, p10 and p90 are sorted[2] and sorted[18]. Only a total spread of more than eight
  // times their distance d is cut: with p10 = 1, p90 = 9 and one value at 1000, the range becomes
  // −7 to 17, and the lines leave the frame through its clip.
  if (n >= min_values_for_outliers) {
    std::vector<double> sorted = values;
    std::stable_sort(sorted.begin(), sorted.end(), [](double a, double b) { return a < b; });
    double p10 = sorted[n / 10];
    double p90 = sorted[9 * n / 10];
    if (p90 > p10 && *max - *min > 8 * (p90 - p10)) {
      double d = p90 - p10;
      lo = std::max(*min, p10 - d);
      hi = std::min(*max, p90 + d);
      // The marker stays inside the range even when the trimming would cut it off.
      if (spec.marker && !std::isnan(spec.marker->y)) {
        lo = std::min(lo, spec.marker->y);
        hi = std::max(hi, spec.marker->y);
      }
    }
  }
  widen_degenerate(lo, hi);
  add_margins(lo, hi);
  if (!finite_range(lo, hi)) return {true, std::nullopt};
  return {true, Axis{lo, hi, frame_bottom, frame_top, false}};
}

// Bands of equal category, behind everything, and their legend in the lower left corner.
void draw_shades(std::string& body, const std::vector<ShadeSample>& shades, const Axis& x_axis) {
  std::vector<std::string> categories;
  std::size_t count = shades.size();
  std::size_t a = 0;
  while (a < count) {
    if (!shades[a].category) {
      ++a;
      continue;
    }
    const std::string& category = *shades[a].category;
    std::size_t b = a;
    while (b + 1 < count && shades[b + 1].category == category) ++b;
    std::size_t index =
        std::find(categories.begin(), categories.end(), category) - categories.begin();
    if (index == categories.size()) categories.push_back(category);
    // Band edges lie midway between neighbouring samples, except at the ends: samples at 0, 1 and
    // 2 with categories A, A and B give A from 0 to 1.5 and B from 1.5 to 2.
    double left = a == 0 ? shades[a].x : (shades[a - 1].x + shades[a].x) / 2;
    double right = b + 1 == count ? shades[b].x : (shades[b].x + shades[b + 1].x) / 2;
    double left_px = std::max(axis_position(x_axis, left), frame_left);
    double right_px = std::min(axis_position(x_axis, right), frame_right);
    if (right_px > left_px) {
      append_element(body,
                     "<rect class=\"{}\" x=\"{:.1}\" y=\"{}\" width=\"{:.1}\" height=\"{}\"/>",
                     {classes::shades[index % 4], left_px, frame_top, right_px - left_px, frame_height});
    }
    a = b + 1;
  }
  // At most four legend rows, stacked so that the last ends at 270: three categories give rows at
  // 238, 254 and 270.
  std::size_t m = std::min<std::size_t>(categories.size(), 4);
  for (std::size_t k = 0; k < m; ++k) {
    double y = 270 - 16 * (static_cast<double>(m) - 1) + 16 * static_cast<double>(k);
    std::string text = xml_escape(clip_text(categories[k], 40));
    append_element(body,
                   "<rect class=\"{}\" x=\"{}\" y=\"{:.1}\" width=\"12\" height=\"10\"/>"
                   "<text class=\"{}\" x=\"{}\" y=\"{:.1}\">{}</text>",
                   {classes::shades[k], 104, y - 9, classes::legend_text, 120, y, text});
  }
}

void draw_series(std::string& body, const std::vector<LineSeries>& series, const Axis& x_axis,
                 const Axis& y_axis, XValues x_values) {
  for (std::size_t i = 0; i < series.size(); ++i) {
    const std::vector<LinePoint>& points = series[i].points;
    std::string path = path_data(points, x_axis, y_axis);
    if (!path.empty()) {
      append_element(body, "<path class=\"{}\" d=\"{}\"/>", {classes::lines[i % 4], path});
    }
    std::size_t present = std::count_if(points.begin(), points.end(),
                                        [](const LinePoint& p) { return p.has_value(); });
    // A continuous series with more than 12 present points gets no dots; a discrete series always
    // gets them.
    if (x_values != XValues::Discrete && present > max_dotted_line_points) continue;
    std::size_t taken = 0;
    for (const LinePoint& point : points) {
      if (!point) continue;
      // The count includes points skipped below on a logarithmic axis, so at most the first 64
      // present points get a dot.
      if (taken++ == max_dots) break;
      if (y_axis.logarithmic && !(point->y > 0)) continue;
      append_element(body, "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"3\"/>",
                     {classes::dots[i % 4], axis_position(x_axis, point->x),
                      axis_position(y_axis, point->y)});
    }
  }
}

void draw_marker(std::string& body, const LineChartSpec& spec, const Axis& x_axis,
                 const Axis& y_axis) {
  if (!spec.marker || (y_axis.logarithmic && !(spec.marker->y > 0))) return;
  double px = axis_position(x_axis, spec.marker->x);
  double py = axis_position(y_axis, spec.marker->y);
  std::string label = clip_text(spec.marker_label, 40);
  // The label's width is taken as 9 units per character. It goes right of the point when it fits,
  // else left, else it is centred on the frame and kept inside it.
  double w = 9 * static_cast<double>(uni::char_count(label));
  const char* anchor = "middle";
  double lx = std::clamp(frame_centre_x, frame_left + w / 2, frame_right - w / 2);
  if (px + 10 + w <= frame_right) {
    anchor = "start";
    lx = px + 10;
  } else if (px - 10 - w >= frame_left) {
    anchor = "end";
    lx = px - 10;
  }
  // A marker near the top gets its label below it.
  double ly = py < 74 ? py + 22 : py - 10;
  std::string escaped = xml_escape(label);
  append_element(body,
                 "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"6\"/>"
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" text-anchor=\"{}\">{}</text>",
                 {classes::marker, px, py, classes::marker_text, lx, ly, anchor, escaped});
}

}  // namespace

std::string line_chart(const std::vector<LineSeries>& series,
                       const std::vector<ShadeSample>& shades, const LineChartSpec& spec) {
  std::optional<Axis> x_axis = x_axis_for(spec);
  YRange y_range = y_axis_for(series, spec);
  // An x axis is needed always; a y axis only when some y value exists.
  if (!x_axis || (y_range.present && !y_range.axis)) return {};

  std::string body;
  if (!shades.empty()) draw_shades(body, shades, *x_axis);
  draw_axes(body, x_axis, y_range.axis, spec.x_title, spec.y_title, spec.note);
  // Without y values there is nothing to plot, so the frame, axes and note are the whole chart.
  if (!y_range.axis) return body;

  open_frame_clip(body);
  draw_series(body, series, *x_axis, *y_range.axis, spec.x_values);
  body += "</g>";
  // A single series needs no legend.
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < series.size(); ++i) {
      entries.push_back({series[i].name, std::string(classes::bars[i % 4])});
    }
    legend(body, entries);
  }
  draw_marker(body, spec, *x_axis, *y_range.axis);
  return body;
}

}  // namespace figures
