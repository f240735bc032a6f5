// The complex outputs of an answer as points in the complex plane, with the lines they
// trace while one knob runs over its range.
//
// Sections: the data; the chart; the description.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/classes.hpp"
#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// Up to four complex outputs, taken in output order, each with its own line class.
constexpr std::size_t max_roots = 4;
// A trace takes three tenths of the remaining budget, at least the whole of a small one
// (up to small_budget_samples), never fewer than min_samples nor more than max_samples.
constexpr double budget_share = 0.3;
// trace_sample_count examples: remaining 5 gives 5, remaining 50 gives floor(15) = 15, remaining
// 200 gives 60 capped to 31, and remaining 0 gives the minimum 2.
constexpr std::uint64_t small_budget_samples = 9;
constexpr std::uint64_t min_samples = 2;
constexpr std::size_t max_samples = 31;

// A root's marker label stands right of and above it (left of it when it would leave the
// document there); labels of later roots step down so that roots close together keep
// readable labels.
constexpr double label_right = 9;
constexpr double label_rise = 8;
constexpr double label_step = 16;

using Complex = std::pair<double, double>;

// A root at the entered inputs, as shown by its marker and description.
struct EnteredRoot {
  std::string name;
  double re = 0;
  double im = 0;
};

// One solved knob value, with a slot per root name that is empty when that output is absent or not
// complex.
struct SampleRecord {
  double x = 0;
  std::vector<std::optional<Complex>> roots;
};

// ---------------------------------------------------------------------------------------
// The data: the roots of the entered inputs and, with a knob, their traces.

bool is_complex_output(const AnswerOutput& output) {
  // Only an object with both "re" and "im" members counts as a complex output.
  return output.value.is_object() && output.value.as_object().find("re") != nullptr &&
         output.value.as_object().find("im") != nullptr;
}

// Empty when the output is missing or complex_value cannot read it.
std::optional<Complex> root_value(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  return output ? complex_value(output->value) : std::nullopt;
}

std::vector<std::string> complex_output_names(const PlanContext& context) {
  std::vector<std::string> names;
  for (const AnswerOutput& output : context.outputs) {
    // The scan continues past four matches but adds nothing more, so the first four complex
    // outputs are kept.
    if (names.size() < max_roots && is_complex_output(output)) names.push_back(output.name);
  }
  return names;
}

std::vector<EnteredRoot> entered_roots(const PlanContext& context, const std::vector<std::string>& names) {
  std::vector<EnteredRoot> entered;
  for (const std::string& name : names) {
    // Roots whose value cannot be read are left out of the markers and the description.
    if (std::optional<Complex> value = root_value(context.outputs, name)) {
      entered.push_back({name, value->first, value->second});
    }
  }
  return entered;
}

std::size_t trace_sample_count(std::uint64_t remaining) {
  std::uint64_t share = static_cast<std::uint64_t>(budget_share * static_cast<double>(remaining));
  return static_cast<std::size_t>(std::min<std::uint64_t>(
      max_samples,
      std::max<std::uint64_t>(min_samples,
                              std::max(std::min<std::uint64_t>(remaining, small_budget_samples), share))));
}

// The roots at the knob's sample values, solved in bisection order while the budget lasts,
// then sorted by the knob's value.
std::vector<SampleRecord> sample_roots(Sampler& sampler, const PlanContext& context, const Knob& knob,
                                       const std::vector<std::string>& names) {
  // The sample count comes from the budget left before this trace starts.
  std::vector<double> values = knob_samples(knob, trace_sample_count(sampler.remaining()));
  std::vector<SampleRecord> records;
  for (std::size_t position : bisection_order(values.size())) {
    // would_refuse is checked before each solve, so the loop stops once the sampler would decline.
    // Failed solves leave no record.
    if (sampler.would_refuse()) break;
    std::optional<engine::Answer> answer =
        sampler.solve_point(inputs_with_number(context.inputs, knob, values[position]));
    if (!answer) continue;
    std::vector<AnswerOutput> outputs = answer_outputs(sampler.model(), sampler.key(), *answer);
    SampleRecord record{values[position], {}};
    for (const std::string& name : names) record.roots.push_back(root_value(outputs, name));
    records.push_back(std::move(record));
  }
  // Records are re-sorted by knob value so each trace runs along the knob; stable sorting keeps
  // equal values in solve order.
  std::stable_sort(records.begin(), records.end(),
                   [](const SampleRecord& a, const SampleRecord& b) { return a.x < b.x; });
  return records;
}

std::vector<std::vector<PlotPoint>> trace_roots(Sampler& sampler, const PlanContext& context,
                                                const Knob& knob,
                                                const std::vector<std::string>& names) {
  // One trace per name, empty or not, so trace j lines up with name j and line class j.
  std::vector<std::vector<PlotPoint>> traces(names.size());
  for (const SampleRecord& record : sample_roots(sampler, context, knob, names)) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      // Samples where a root is missing are skipped, and the path joins that root's neighbouring
      // present points.
      if (record.roots[j]) traces[j].push_back({record.roots[j]->first, record.roots[j]->second});
    }
  }
  return traces;
}

// The match is case-sensitive: "radius" anywhere in a meaning, or an output named exactly
// "radius".
bool speaks_of_a_radius(const std::vector<AnswerOutput>& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const AnswerOutput& output) {
    return output.meaning.find("radius") != std::string::npos || output.name == "radius";
  });
}

// Equal scales around the origin, the traces, the entered roots and, when drawn, the unit
// circle.
std::optional<PlaneAxes> roots_plane(const std::vector<std::vector<PlotPoint>>& traces,
                                     const std::vector<EnteredRoot>& entered, bool unit_circle) {
  // The origin is always included so both axes span zero. The unit circle adds ±1 on both axes so
  // the whole circle fits.
  std::vector<double> re = {0};
  std::vector<double> im = {0};
  for (const auto& trace : traces) {
    for (const PlotPoint& point : trace) {
      re.push_back(point.x);
      im.push_back(point.y);
    }
  }
  for (const EnteredRoot& root : entered) {
    re.push_back(root.re);
    im.push_back(root.im);
  }
  if (unit_circle) {
    re.insert(re.end(), {-1, 1});
    im.insert(im.end(), {-1, 1});
  }
  // equal_scale_fit may give no axes; the caller then gives no figure.
  return equal_scale_fit(re, im);
}

// ---------------------------------------------------------------------------------------
// The chart: the traces clipped to the frame, then the entered roots over them.

std::string root_text(const EnteredRoot& root) {
  return fill_figure_text(text::equals, {root.name, complex_text(root.re, root.im)});
}

void append_unit_circle(std::string& body, const PlaneAxes& axes) {
  // The circle sits at the origin with a radius of one x unit in pixels; equal scales make it
  // round on both axes.
  append_element(body,
                 "<circle class=\"{}\" stroke-dasharray=\"5 4\" cx=\"{:.1}\" cy=\"{:.1}\" "
                 "r=\"{:.1}\"/>",
                 {classes::lines[3], frame_x(axes.x, 0), frame_y(axes.y, 0),
                  std::fabs(frame_x(axes.x, 1) - frame_x(axes.x, 0))});
}

void append_traces(std::string& body, const std::vector<std::vector<PlotPoint>>& traces,
                   const PlaneAxes& axes) {
  for (std::size_t j = 0; j < traces.size(); ++j) {
    // path_data takes optional points, so the present points are wrapped.
    std::vector<std::optional<PlotPoint>> points(traces[j].begin(), traces[j].end());
    std::string path = path_data(points, axes.x, axes.y);
    if (!path.empty()) append_element(body, "<path class=\"{}\" d=\"{}\"/>", {classes::lines[j], path});
  }
}

void append_root_markers(std::string& body, const std::vector<EnteredRoot>& entered,
                         const PlaneAxes& axes) {
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const EnteredRoot& root = entered[i];
    double x = frame_x(axes.x, root.re);
    double y = frame_y(axes.y, root.im);
    std::string label = clip_text(root_text(root), chars_within(document_width - 2 * edge_gap, title_font_size));
    double label_x = beside_point_x(x, label_right, text_width(label, title_font_size));
    append_element(body,
                   "<circle class=\"{}\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"6\"/><text "
                   "class=\"{}\" x=\"{:.1}\" y=\"{:.1}\">{}</text>",
                   {classes::marker, x, y, classes::marker_text, label_x,
                    y - label_rise + label_step * static_cast<double>(i), xml_escape(label)});
  }
}

std::string roots_chart(const PlanContext& context, const std::vector<std::vector<PlotPoint>>& traces,
                        const std::vector<EnteredRoot>& entered, bool unit_circle, const PlaneAxes& axes) {
  std::string body;
  draw_axes(body, axes.x, axes.y, text::real_part_axis, text::imaginary_part_axis, context.summary);
  // The circle and traces are drawn inside the frame clip group closed just after. The markers
  // come later, outside it, so they sit on top and are never clipped.
  open_frame_clip(body);
  if (unit_circle) append_unit_circle(body, axes);
  append_traces(body, traces, axes);
  body += "</g>";
  append_root_markers(body, entered, axes);
  return body;
}

// ---------------------------------------------------------------------------------------
// The description

std::string roots_title(const Knob* knob) {
  return knob ? fill_figure_text(text::roots_varying_title, {knob_name(*knob)}) : std::string(text::roots_title);
}

std::string roots_description(const std::vector<EnteredRoot>& entered, const Knob* knob, bool unit_circle) {
  std::string listed;
  for (const EnteredRoot& root : entered) {
    if (!listed.empty()) listed += ", ";
    listed += root_text(root);
  }
  std::string description = fill_figure_text(text::roots_description, {listed});
  // The traced range appears only when a knob was varied.
  if (knob != nullptr) {
    auto [lo, hi] = knob_range(*knob);
    description += fill_figure_text(text::roots_traced,
                                    {knob_name(*knob), num::format_sig(lo, 4), num::format_sig(hi, 4)});
  }
  if (unit_circle) description += text::unit_circle_dashed;
  return description;
}

}  // namespace

std::optional<FigureBody> complex_roots_figure(Sampler& sampler, const PlanContext& context,
                                               const Knob* knob) {
  std::vector<std::string> names = complex_output_names(context);
  if (names.empty()) return std::nullopt;
  std::vector<EnteredRoot> entered = entered_roots(context, names);
  // Without a knob the traces stay empty per name, so the plane and chart still work with just the
  // entered roots.
  std::vector<std::vector<PlotPoint>> traces(names.size());
  if (knob != nullptr) traces = trace_roots(sampler, context, *knob, names);
  bool unit_circle = speaks_of_a_radius(context.outputs);
  std::optional<PlaneAxes> axes = roots_plane(traces, entered, unit_circle);
  // No fitting axes gives no figure.
  if (!axes) return std::nullopt;
  return FigureBody{roots_title(knob), roots_chart(context, traces, entered, unit_circle, *axes),
                    roots_description(entered, knob, unit_circle)};
}

}  // namespace figures
