#include "zelq/figures/draw/bar_chart.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// At most this many category labels, so that they do not run into one another.
constexpr std::size_t max_category_labels = 14;
// Value labels only while the bars are few enough to carry them.
constexpr std::size_t max_labelled_bars = 16;
// Category labels are cut shorter once this many categories share the frame's width.
constexpr std::size_t crowded_categories = 9;
constexpr std::size_t max_category_chars = 12;
constexpr std::size_t max_crowded_category_chars = 6;

// Positive values whose largest is more than this many times the smallest are drawn on a
// logarithmic scale, with a factor's room above and below; a linear scale gets margins.
constexpr double logarithmic_span = 10000;
constexpr double logarithmic_room = 1.3;
constexpr double linear_margin = 0.06;

// The bars of one category share this part of its slot, each at most max_bar_width wide.
constexpr double bars_share = 0.78;
constexpr double max_bar_width = 60;
constexpr double min_bar_height = 0.5;

// A value label stands above its bar (below a negative one), its text never above the
// frame's top.
constexpr double value_label_rise = 4;
constexpr double value_label_drop = 13;
constexpr double min_value_label_y = 55;

struct ValueRange {
  double low = 0;
  double high = 0;
  bool logarithmic = false;
};

std::optional<ValueRange> value_range(double lo, double hi) {
  ValueRange range;
  if (lo > 0 && hi / lo > logarithmic_span) {
    range = {lo / logarithmic_room, hi * logarithmic_room, true};
  } else {
    double top = std::max(hi, 0.0);
    double bottom = std::min(lo, 0.0);
    if (!(top > bottom) || !std::isfinite(top - bottom)) {
      double d = bottom == 0 ? 1 : std::fabs(bottom) / 10;
      bottom = bottom - d;
      top = top + d;
    }
    range = {bottom - linear_margin * (top - bottom), top + linear_margin * (top - bottom), false};
  }
  if (!std::isfinite(range.low) || !std::isfinite(range.high) ||
      !std::isfinite(range.high - range.low) || !(range.low < range.high)) {
    return std::nullopt;
  }
  return range;
}

double value_y(const ValueRange& range, double v) {
  if (range.logarithmic) {
    return frame_bottom - frame_height * (num::log10(v) - num::log10(range.low)) /
                              (num::log10(range.high) - num::log10(range.low));
  }
  return frame_bottom - frame_height * (v - range.low) / (range.high - range.low);
}

std::string_view series_class(std::size_t j) { return classes::bars[j % 4]; }

// The value range of the present values of all series; none when there is no value.
std::optional<ValueRange> range_of(const std::vector<BarSeries>& series) {
  std::optional<double> lowest;
  std::optional<double> highest;
  for (const BarSeries& one : series) {
    for (const std::optional<double>& v : one.values) {
      if (!v) continue;
      lowest = lowest ? std::min(*lowest, *v) : *v;
      highest = highest ? std::max(*highest, *v) : *v;
    }
  }
  if (!lowest) return std::nullopt;
  return value_range(*lowest, *highest);
}

struct BarLayout {
  ValueRange range;
  std::size_t category_count = 0;
  std::size_t series_count = 0;  // at least 1
  double slot = 0;               // the width of one category
  double width = 0;              // the width of one bar with its gap
  double drawn_width = 0;
  double baseline = 0;
  bool highlight = false;
  bool value_labels = false;
  std::size_t label_stride = 1;
};

BarLayout bar_layout(const ValueRange& range, std::size_t category_count,
                     const std::vector<BarSeries>& series,
                     const std::vector<std::size_t>& highlighted) {
  BarLayout layout;
  layout.range = range;
  layout.category_count = category_count;
  layout.series_count = std::max<std::size_t>(series.size(), 1);
  layout.slot = frame_width / static_cast<double>(category_count);
  layout.width = std::min(bars_share * layout.slot / static_cast<double>(layout.series_count), max_bar_width);
  layout.drawn_width = std::max(layout.width - 1, 1.0);
  layout.baseline = range.logarithmic ? frame_bottom : value_y(range, 0);
  layout.highlight = series.size() == 1 && !highlighted.empty();
  layout.value_labels = layout.series_count * category_count <= max_labelled_bars;
  layout.label_stride =
      std::max<std::size_t>((category_count + max_category_labels - 1) / max_category_labels, 1);
  return layout;
}

void append_value_label(std::string& body, const BarLayout& layout, double value, double x,
                        double y, double top) {
  double label_y = value >= 0 || layout.range.logarithmic
                       ? top - value_label_rise
                       : top + std::fabs(y - layout.baseline) + value_label_drop;
  label_y = std::max(label_y, min_value_label_y);
  std::string text = num::format_sig(value, 4);
  // The label of a narrow bar at either end of many moves in rather than leave the document.
  double label_x = centred_x_within(x + layout.width / 2, text_width(text, small_font_size));
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" "
                 "text-anchor=\"middle\">{}</text>",
                 {classes::bar_text, label_x, label_y, xml_escape(text)});
}

// The bar of series j in the category centred at `centre`.
void append_bar(std::string& body, const BarLayout& layout, std::string_view style, double centre,
                std::size_t j, double value) {
  double x = centre - static_cast<double>(layout.series_count) * layout.width / 2 +
             static_cast<double>(j) * layout.width;
  double y = value_y(layout.range, value);
  double top = std::min(y, layout.baseline);
  double height = std::max(std::fabs(y - layout.baseline), min_bar_height);
  append_element(body,
                 "<rect class=\"{}\" x=\"{:.1}\" y=\"{:.1}\" width=\"{:.1}\" "
                 "height=\"{:.1}\"/>",
                 {style, x, top, layout.drawn_width, height});
  if (layout.value_labels) append_value_label(body, layout, value, x, y, top);
}

double category_centre(const BarLayout& layout, std::size_t i) {
  return frame_left + (static_cast<double>(i) + 0.5) * layout.slot;
}

struct CategoryLabel {
  std::size_t category = 0;
  std::string name;
  double x = 0;
};

// The labels under the bars: every label_stride-th category offers one, cut short, and
// of those the ones spaced_labels keeps apart are drawn, as the ticks of an axis are.
std::vector<CategoryLabel> category_labels(const BarLayout& layout, const std::vector<std::string>& categories) {
  std::size_t chars = layout.category_count < crowded_categories ? max_category_chars : max_crowded_category_chars;
  std::vector<CategoryLabel> offered;
  std::vector<LabelExtent> extents;
  for (std::size_t i = 0; i < categories.size(); i += layout.label_stride) {
    std::string name = clip_text(categories[i], chars);
    double x = centred_tick_x(category_centre(layout, i), name);
    extents.push_back(tick_label_extent(x, name));
    offered.push_back({i, std::move(name), x});
  }
  const std::vector<bool> drawn = spaced_labels(extents, least_tick_label_gap);
  std::vector<CategoryLabel> labels;
  for (std::size_t k = 0; k < offered.size(); ++k) {
    if (drawn[k]) labels.push_back(std::move(offered[k]));
  }
  return labels;
}

void append_category_label(std::string& body, const CategoryLabel& label) {
  append_element(body,
                 "<text class=\"{}\" x=\"{:.1}\" y=\"{}\" "
                 "text-anchor=\"middle\">{}</text>",
                 {classes::tick_text, label.x, x_tick_baseline, xml_escape(label.name)});
}

// The bars of category i, one per series with a drawable value.
void append_category(std::string& body, const BarLayout& layout, const std::vector<BarSeries>& series,
                     const std::vector<std::size_t>& highlighted, std::size_t i) {
  double centre = category_centre(layout, i);
  for (std::size_t j = 0; j < series.size(); ++j) {
    const auto& values = series[j].values;
    if (i >= values.size() || !values[i]) continue;
    double value = *values[i];
    if (layout.range.logarithmic && !(value > 0)) continue;
    std::string_view style = series_class(j);
    if (layout.highlight) {
      bool marked = std::find(highlighted.begin(), highlighted.end(), i) != highlighted.end();
      style = marked ? classes::bars[0] : classes::bars[3];
    }
    append_bar(body, layout, style, centre, j, value);
  }
}

void append_series_legend(std::string& body, const std::vector<BarSeries>& series) {
  if (series.size() < 2) return;
  std::vector<LegendEntry> entries;
  for (std::size_t j = 0; j < series.size(); ++j) {
    entries.push_back({series[j].name, std::string(series_class(j))});
  }
  legend(body, entries);
}

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories,
                      const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlighted, std::string_view x_title,
                      std::string_view y_title, std::string_view note) {
  if (categories.empty()) return {};
  std::optional<ValueRange> range = range_of(series);
  if (!range) return {};

  std::string body;
  Axis y_axis{range->low, range->high, frame_bottom, frame_top, range->logarithmic};
  draw_axes(body, std::nullopt, y_axis, x_title, y_title, note);
  BarLayout layout = bar_layout(*range, categories.size(), series, highlighted);
  std::vector<CategoryLabel> labels = category_labels(layout, categories);
  auto label = labels.begin();
  for (std::size_t i = 0; i < categories.size(); ++i) {
    append_category(body, layout, series, highlighted, i);
    if (label != labels.end() && label->category == i) append_category_label(body, *label++);
  }
  append_series_legend(body, series);
  return body;
}

std::string computed_title(std::string_view label) {
  std::string cut = clip_text(label, 70);
  std::string lower = uni::to_lower(cut);
  if (lower.size() >= 4 && lower.starts_with("the ")) {
    return fill_figure_text(text::as_computed, {capitalize(cut)});
  }
  return fill_figure_text(text::computed, {sentence_case(cut)});
}

}  // namespace figures
