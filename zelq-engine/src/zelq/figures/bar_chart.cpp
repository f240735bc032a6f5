/*
 * Draws a grouped bar chart as SVG element text and builds the title for a computed value.
 * bar_chart finds the extremes of every present value, value_range turns them into a padded linear
 * or logarithmic range, and value_y maps values onto the vertical span from 278 down to 44. Bars,
 * value labels, category labels and a legend are appended after the axes. An empty string means
 * nothing could be drawn.
 */
#include "zelq/figures/bar_chart.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/document.hpp"
#include "zelq/figures/labels.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// At most this many category labels, so that they do not run into one another.
constexpr std::size_t kMostCategoryLabels = 14;
// Value labels only while the bars are few enough to carry them.
constexpr std::size_t kMostLabelledBars = 16;

struct ValueRange {
  double low = 0;
  double high = 0;
  bool logarithmic = false;
};

// Positive values with hi/lo above 10000 get a log range widened by a factor of 1.3 each way;
// otherwise the range is stretched to include zero and padded by 6% of its span, so lo=2, hi=8
// gives [-0.48, 8.48].
std::optional<ValueRange> value_range(double lo, double hi) {
  ValueRange range;
  if (lo > 0 && hi / lo > 10000) {
    range = {lo / 1.3, hi * 1.3, true};
  } else {
    double top = std::max(hi, 0.0);
    double bottom = std::min(lo, 0.0);
    // Since top is at least 0 and bottom at most 0, the span is empty only when all values are
    // zero: [0,0] becomes [-1,1], then [-1.12,1.12].
    if (!(top > bottom) || !std::isfinite(top - bottom)) {
      double d = bottom == 0 ? 1 : std::fabs(bottom) / 10;
      bottom = bottom - d;
      top = top + d;
    }
    range = {bottom - 0.06 * (top - bottom), top + 0.06 * (top - bottom), false};
  }
  // A range that is still not finite gives nothing, and bar_chart then draws nothing.
  if (!std::isfinite(range.low) || !std::isfinite(range.high) ||
      !std::isfinite(range.high - range.low) || !(range.low < range.high)) {
    return std::nullopt;
  }
  return range;
}

// range.low lands at 278 and range.high at 44; with range [0,10], the value 5 gives 278 - 117 =
// 161. The log form needs v > 0, which the caller checks.
double value_y(const ValueRange& range, double v) {
  if (range.logarithmic) {
    return 278 - 234 * (num::log10(v) - num::log10(range.low)) /
                     (num::log10(range.high) - num::log10(range.low));
  }
  return 278 - 234 * (v - range.low) / (range.high - range.low);
}

// Series past the fourth reuse the classes in turn, so series 4 looks like series 0.
const char* series_class(std::size_t j) {
  static constexpr const char* kClasses[] = {"zelqp-b", "zelqp-b2", "zelqp-b3", "zelqp-b4"};
  return kClasses[j % 4];
}

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories,
                      const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_title,
                      std::string_view y_title, std::string_view note) {
  std::optional<double> lo;
  std::optional<double> hi;
  for (const BarSeries& one : series) {
    for (const std::optional<double>& v : one.values) {
      if (!v) continue;
      lo = lo ? std::min(*lo, *v) : *v;
      hi = hi ? std::max(*hi, *v) : *v;
    }
  }
  // No categories, or no present value in any series, yields an empty figure.
  if (categories.empty() || !lo) return {};
  std::optional<ValueRange> range = value_range(*lo, *hi);
  if (!range) return {};

  std::string body;
  Axis y_axis{range->low, range->high, 278, 44, range->logarithmic};
  draw_axes(body, std::nullopt, y_axis, x_title, y_title, note);

  std::size_t n = categories.size();
  std::size_t s = std::max<std::size_t>(series.size(), 1);
  // Each category gets an equal slot of the 408-wide plot from x=96. With n=4 and s=2, slot=102
  // and w=min(39.78, 60)=39.78.
  double slot = 408.0 / static_cast<double>(n);
  double w = std::min(0.78 * slot / static_cast<double>(s), 60.0);
  double drawn_width = std::max(w - 1, 1.0);
  // Bars grow from the zero line, or from the plot bottom on a log axis where zero has no place.
  double baseline = range->logarithmic ? 278 : value_y(*range, 0);
  // Highlighting applies only to a single series: marked categories take the first class and all
  // others the fourth.
  bool highlight = series.size() == 1 && !highlighted.empty();
  bool value_labels = s * n <= kMostLabelledBars;
  // A category label appears every stride-th category, so at most 14 are shown; with n=30,
  // stride=3 labels categories 0, 3, …, 27.
  std::size_t stride = std::max<std::size_t>((n + kMostCategoryLabels - 1) / kMostCategoryLabels, 1);

  for (std::size_t i = 0; i < n; ++i) {
    double cx = 96 + (static_cast<double>(i) + 0.5) * slot;
    for (std::size_t j = 0; j < series.size(); ++j) {
      const auto& values = series[j].values;
      if (i >= values.size() || !values[i]) continue;
      double v = *values[i];
      if (range->logarithmic && !(v > 0)) continue;
      const char* style = series_class(j);
      if (highlight) {
        bool marked = std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end();
        style = marked ? "zelqp-b" : "zelqp-b4";
      }
      double x = cx - static_cast<double>(s) * w / 2 + static_cast<double>(j) * w;
      double y = value_y(*range, v);
      double top = std::min(y, baseline);
      // A height of at least 0.5 keeps zero-valued bars visible.
      double height = std::max(std::fabs(y - baseline), 0.5);
      append_element(body,
                     "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                     "height=\"{:.1}\"/>",
                     {style, x, top, drawn_width, height});
      if (value_labels) {
        // Negative bars on a linear axis carry their label below the bar's end; all others carry
        // it above. Either way it stays at y 55 or lower.
        double label_y = v >= 0 || range->logarithmic ? top - 4
                                                      : top + std::fabs(y - baseline) + 13;
        label_y = std::max(label_y, 55.0);
        std::string text = xml_escape(num::format_sig(v, 4));
        append_element(body,
                       "<text class=\"zelqp-bt\" x=\"{:.1}\" y=\"{:.1}\" "
                       "text-anchor=\"middle\">{}</text>",
                       {x + w / 2, label_y, text});
      }
    }
    if (i % stride == 0) {
      std::string name = clip_text(categories[i], n < 9 ? 12 : 6);
      append_element(body,
                     "<text class=\"zelqp-t\" x=\"{:.1}\" y=\"{}\" "
                     "text-anchor=\"middle\">{}</text>",
                     {centred_tick_x(cx, name), 298, xml_escape(name)});
    }
  }

  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t j = 0; j < series.size(); ++j) {
      entries.push_back({series[j].name, series_class(j)});
    }
    legend(body, entries);
  }
  return body;
}

// A label starting with "the " becomes "…, as computed"; any other label follows "The computed ".
std::string computed_title(std::string_view label) {
  std::string cut = clip_text(label, 70);
  std::string lower = uni::to_lower(cut);
  if (lower.size() >= 4 && lower.starts_with("the ")) {
    return fill_template("{}, as computed", {capitalize(cut)});
  }
  return fill_template("The computed {}", {sentence_case(cut)});
}

}  // namespace figures
