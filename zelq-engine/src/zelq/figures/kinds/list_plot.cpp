// List outputs drawn as an x–y plot or against their entry numbers.

#include "zelq/figures/kinds/list_plot.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/line_chart.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

constexpr std::size_t min_list_length = 2;
constexpr std::size_t max_list_length = 400;
// A list can serve as the x axis only with at least 4 entries.
constexpr std::size_t min_x_list_length = 4;
constexpr std::size_t max_partners = 3;
// At most the first 200 points of each series get a dot, though the line runs through all of them.
constexpr std::size_t max_dots = 200;
// Stems from the zero line to each dot are drawn only when the x list has at most 40 entries.
constexpr std::size_t max_stemmed = 40;
constexpr std::size_t max_bar_entries = 40;
constexpr std::size_t max_listed_values = 8;


// Whole-numbered lists read as counts or entry numbers rather than measured values; an empty list
// counts as whole-numbered.
bool whole_numbered(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return v == std::trunc(v); });
}

// Equal neighbours fail the test, so {1, 2, 2, 3} is not strictly rising; an empty or one-entry
// list passes.
bool strictly_rising(const std::vector<double>& values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!(values[i] > values[i - 1])) return false;
  }
  return true;
}

// Names match when equal, when both are shorter than 3 bytes, or when they share their first or
// last three code points. "speed_a" and "speed_b" match on "spe", but "x_in" and "x_out" share
// neither end. A name of one or two characters never matches a longer one.
bool similar_names(std::string_view a, std::string_view b) {
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  std::u32string ca = uni::decode_valid(a);
  std::u32string cb = uni::decode_valid(b);
  if (ca.size() < 3 || cb.size() < 3) return false;
  return ca.substr(0, 3) == cb.substr(0, 3) ||
         ca.substr(ca.size() - 3) == cb.substr(cb.size() - 3);
}

std::string label_of(const PlanContext& context, const ListOutput& list) {
  return series_label(context.outputs, OutputRef::whole(list.output->name));
}

std::string joined_names(const std::vector<const ListOutput*>& lists, std::string_view separator) {
  std::string out;
  for (const ListOutput* list : lists) {
    if (!out.empty()) out += separator;
    out += list->output->name;
  }
  return out;
}

std::optional<FigureBody> xy_plot(const PlanContext& context, const ListOutput& x_list,
                                  const std::vector<const ListOutput*>& partners) {
  const std::vector<double>& xs = x_list.values;
  // Both limits start at 0, so the y range always holds zero: values from 3 to 7 give 0 to 7, and
  // the stems start from a visible zero line.
  double y_lo = 0;
  double y_hi = 0;
  for (const ListOutput* partner : partners) {
    for (double v : partner->values) {
      y_lo = std::min(y_lo, v);
      y_hi = std::max(y_hi, v);
    }
  }
  // The first and last x are the smallest and largest, because the x list rises strictly.
  std::optional<Axis> x_axis = padded_axis(xs.front(), xs.back(), frame_left, frame_right);
  std::optional<Axis> y_axis = padded_axis(y_lo, y_hi, frame_bottom, frame_top);
  // If either axis cannot be made from its range, there is no figure.
  if (!x_axis || !y_axis) return std::nullopt;
  auto px = [&](double x) { return frame_x(*x_axis, x); };
  auto py = [&](double y) { return frame_y(*y_axis, y); };

  std::string x_title = label_of(context, x_list);
  // The y axis takes the partner's label only when there is one partner; with several, it has the
  // generic value title.
  std::string y_title = partners.size() == 1 ? label_of(context, *partners.front()) : std::string(text::value_axis);
  std::string body;
  draw_axes(body, x_axis, y_axis, x_title, y_title, context.summary);
  std::vector<LegendEntry> entries;
  for (std::size_t k = 0; k < partners.size(); ++k) {
    const std::vector<double>& ys = partners[k]->values;
    std::vector<LinePoint> points;
    // Each partner list has the same length as the x list, because partners are chosen with the x
    // list's length.
    for (std::size_t i = 0; i < xs.size(); ++i) points.push_back(PlotPoint{xs[i], ys[i]});
    append_element(body, "<path class=\"{}\" d=\"{}\"/>",
                   {classes::lines[k], path_data(points, *x_axis, *y_axis)});
    for (std::size_t i = 0; i < std::min(xs.size(), max_dots); ++i) {
      if (xs.size() <= max_stemmed) {
        append_element(body,
                       "<line class=\"{3}\" x1=\"{0:.1}\" y1=\"{1:.1}\" x2=\"{0:.1}\" "
                       "y2=\"{2:.1}\"/>",
                       {px(xs[i]), py(0), py(ys[i]), classes::grid});
      }
      append_element(body, "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"3.5\"/>",
                     {classes::dots[k], px(xs[i]), py(ys[i])});
    }
    entries.push_back({partners[k]->output->name, std::string(classes::bars[k])});
  }
  // A legend appears only with two or more partners; with one, the y title already names it.
  if (partners.size() >= 2) legend(body, entries);

  std::string ty = clip_text(strip_paren_suffix(y_title), 50);
  std::string tx = sentence_case(clip_text(strip_paren_suffix(x_title), 50));
  return FigureBody{
      fill_figure_text(text::list_plot_title, {ty, tx}), std::move(body),
      fill_figure_text(text::list_plot_description,
                       {joined_names(partners, text::and_between), x_list.output->name, xs.size()})};
}

// Takes the first array output of exactly n entries that are all strings as the entry labels, each
// clipped to 10 characters. Otherwise the entries are numbered 1 to n.
std::vector<std::string> entry_labels(const PlanContext& context, std::size_t n) {
  for (const AnswerOutput& output : context.outputs) {
    if (!output.value.is_array() || output.value.as_array().size() != n) continue;
    const json::Array& items = output.value.as_array();
    if (!std::all_of(items.begin(), items.end(), [](const json::Value& v) { return v.is_string(); })) {
      continue;
    }
    std::vector<std::string> labels;
    for (const json::Value& item : items) labels.push_back(clip_text(item.as_string(), 10));
    return labels;
  }
  std::vector<std::string> labels;
  for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
  return labels;
}

std::optional<FigureBody> entry_plot(const PlanContext& context,
                                     const std::vector<ListOutput>& lists) {
  // The first list passes every companion test against itself, so it is always series[0] and s is
  // at least 1; cutting to three keeps it.
  std::vector<const ListOutput*> series = companion_lists(lists, lists.front());
  if (series.size() > max_partners) series.resize(max_partners);
  const ListOutput& first = lists.front();
  std::size_t n = first.values.size();
  std::size_t s = series.size();

  std::string y_title;
  if (s == 1) {
    y_title = label_of(context, first);
  } else {
    const std::string& unit = first.output->unit;
    // With several series, the y title gives their shared unit, unless the unit is empty or
    // dimensionless.
    y_title = unit.empty() || units::is_dimensionless(unit) ? std::string(text::value_axis)
                                                            : fill_figure_text(text::value_axis_in, {unit});
  }
  std::string body;
  // Up to 40 entries are drawn as grouped bars; longer lists become lines over the entry numbers 1
  // to n.
  if (n <= max_bar_entries) {
    std::vector<BarSeries> bars;
    for (const ListOutput* list : series) {
      BarSeries bar{list->output->name, {}};
      for (double v : list->values) bar.values.push_back(v);
      bars.push_back(std::move(bar));
    }
    body = bar_chart(entry_labels(context, n), bars, {}, text::entry_axis, y_title, context.summary);
  } else {
    std::vector<LineSeries> lines;
    for (const ListOutput* list : series) {
      LineSeries line{list->output->name, {}};
      for (std::size_t i = 0; i < list->values.size(); ++i) {
        line.points.push_back(PlotPoint{static_cast<double>(i + 1), list->values[i]});
      }
      lines.push_back(std::move(line));
    }
    LineChartSpec spec;
    spec.x_low = 1;
    spec.x_high = static_cast<double>(n);
    spec.x_title = text::entry_axis;
    spec.y_title = y_title;
    spec.note = context.summary;
    spec.x_values = XValues::Discrete;
    body = line_chart(lines, {}, spec);
  }
  if (body.empty()) return std::nullopt;

  std::string names = joined_names(series, ", ");
  std::string title = s == 1 ? computed_title(strip_paren_suffix(y_title))
                             : fill_figure_text(text::computed, {names});
  std::string values;
  // The description quotes up to the first 8 values of the first list and adds a "more" note when
  // n is larger.
  for (std::size_t i = 0; i < std::min(n, max_listed_values); ++i) {
    if (!values.empty()) values += ", ";
    values += sig4(first.values[i]);
  }
  std::string first_named = s > 1 ? fill_figure_text(text::named_first, {first.output->name}) : "";
  return FigureBody{std::move(title), std::move(body),
                    fill_figure_text(text::entries_description,
                                     {names, n, first_named, values, n > max_listed_values ? text::more_listed : ""})};
}

}  // namespace

// Keeps arrays of 2 to 400 entries that json_numbers turns into numbers. Each ListOutput points
// into `outputs`, so it is valid only while that vector lives unchanged.
std::vector<ListOutput> list_outputs(const std::vector<AnswerOutput>& outputs) {
  std::vector<ListOutput> lists;
  for (const AnswerOutput& output : outputs) {
    if (!output.value.is_array()) continue;
    const json::Array& items = output.value.as_array();
    if (items.size() < min_list_length || items.size() > max_list_length) continue;
    if (std::optional<std::vector<double>> values = json_numbers(items)) {
      lists.push_back({&output, std::move(*values)});
    }
  }
  return lists;
}

std::vector<const ListOutput*> companion_lists(const std::vector<ListOutput>& lists,
                                               const ListOutput& first) {
  std::vector<const ListOutput*> out;
  // Computed once, so every candidate is compared against the same whole-number flag of the first
  // list.
  bool first_whole = whole_numbered(first.values);
  for (const ListOutput& list : lists) {
    if (list.values.size() == first.values.size() && list.output->unit == first.output->unit &&
        whole_numbered(list.values) == first_whole &&
        similar_names(list.output->name, first.output->name)) {
      out.push_back(&list);
    }
  }
  return out;
}

std::optional<FigureBody> list_plot(const PlanContext& context) {
  std::vector<ListOutput> lists = list_outputs(context.outputs);
  if (lists.empty()) return std::nullopt;
  // Tries each rising list of 4 or more entries as the x axis, in output order. The first one that
  // finds partners is drawn.
  for (const ListOutput& candidate : lists) {
    if (candidate.values.size() < min_x_list_length || !strictly_rising(candidate.values)) continue;
    std::vector<const ListOutput*> partners;
    for (const ListOutput& list : lists) {
      // No more than three partners are taken.
      if (partners.size() == max_partners) break;
      if (list.output->name != candidate.output->name &&
          list.values.size() == candidate.values.size() && !whole_numbered(list.values)) {
        partners.push_back(&list);
      }
    }
    if (!partners.empty()) return xy_plot(context, candidate, partners);
  }
  // With no rising list that has partners, the lists are drawn against their entry numbers, led by
  // the first list.
  return entry_plot(context, lists);
}

}  // namespace figures
