// The complex outputs of an answer as points in the complex plane, with the lines they
// trace while one knob runs over its range.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/kinds.hpp"
#include "zelq/figures/plot.hpp"
#include "zelq/figures/rewrite.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {
namespace {

// At most this many complex outputs are drawn. The cap also keeps every trace index within
// kTraceClasses.
constexpr std::size_t kMostRoots = 4;
// The upper bound on knob samples for the traces.
constexpr std::size_t kMostSamples = 31;

const char* kTraceClasses[] = {"zelqp-c", "zelqp-c2", "zelqp-c3", "zelqp-c4"};

using Complex = std::pair<double, double>;

// A root at the inputs as entered. It is drawn as a marker and listed in the description.
struct EnteredRoot {
  std::string name;
  double re = 0;
  double im = 0;
};

// One solved knob value. roots runs parallel to the traced names, and a root the answer lacks
// stays nullopt at its index.
struct SampleRecord {
  double x = 0;
  std::vector<std::optional<Complex>> roots;
};

// Only the presence of "re" and "im" members is checked here; complex_value decides later whether
// they give a number.
bool is_complex_output(const AnswerOutput& output) {
  return output.value.is_object() && output.value.as_object().find("re") != nullptr &&
         output.value.as_object().find("im") != nullptr;
}

std::optional<Complex> root_value(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  return output ? complex_value(output->value) : std::nullopt;
}

std::vector<std::vector<PlotPoint>> trace_roots(Sampler& sampler, const PlanContext& context,
                                                const Knob& knob,
                                                const std::vector<std::string>& names) {
  std::uint64_t r = sampler.remaining();
  std::uint64_t share = static_cast<std::uint64_t>(0.3 * static_cast<double>(r));
  // Takes 30% of the remaining budget, but at least min(remaining, 9), never fewer than 2 and
  // never more than 31. For example, remaining 100 gives share 30 and n = 30; remaining 5 gives 5;
  // remaining 0 gives 2; remaining 200 gives 31.
  std::size_t n = static_cast<std::size_t>(
      std::min<std::uint64_t>(kMostSamples, std::max<std::uint64_t>(2, std::max(std::min<std::uint64_t>(r, 9), share))));
  std::vector<double> values = knob_samples(knob, n);
  std::vector<SampleRecord> records;
  // Values are visited in bisection_order, not ascending, so the records arrive out of order; the
  // stable sort below puts them back by knob value.
  for (std::size_t k : bisection_order(values.size())) {
    // Sampling stops once the sampler would refuse; points already solved are still drawn.
    if (sampler.would_refuse()) break;
    std::optional<engine::Answer> answer = sampler.solve_point(inputs_with_number(context.inputs, knob, values[k]));
    // A failed solve only drops that knob value.
    if (!answer) continue;
    std::vector<AnswerOutput> outputs = answer_outputs(sampler.model(), sampler.key(), *answer);
    SampleRecord record{values[k], {}};
    for (const std::string& name : names) record.roots.push_back(root_value(outputs, name));
    records.push_back(std::move(record));
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const SampleRecord& a, const SampleRecord& b) { return a.x < b.x; });
  std::vector<std::vector<PlotPoint>> traces(names.size());
  for (const SampleRecord& record : records) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      // A root missing at one sample is skipped, so its line joins the neighbouring samples
      // directly instead of breaking.
      if (record.roots[j]) traces[j].push_back({record.roots[j]->first, record.roots[j]->second});
    }
  }
  return traces;
}

bool speaks_of_a_radius(const std::vector<AnswerOutput>& outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const AnswerOutput& output) {
    return output.meaning.find("radius") != std::string::npos || output.name == "radius";
  });
}

}  // namespace

std::optional<FigureBody> complex_roots_figure(Sampler& sampler, const PlanContext& context,
                                               const Knob* knob) {
  std::vector<std::string> names;
  for (const AnswerOutput& output : context.outputs) {
    // Keeps the first four complex outputs in output order and ignores the rest.
    if (names.size() < kMostRoots && is_complex_output(output)) names.push_back(output.name);
  }
  if (names.empty()) return std::nullopt;
  std::vector<EnteredRoot> entered;
  for (const std::string& name : names) {
    // An output whose complex_value is empty gets no marker and no place in the description,
    // though it may still have a trace.
    if (std::optional<Complex> value = root_value(context.outputs, name)) {
      entered.push_back({name, value->first, value->second});
    }
  }
  std::vector<std::vector<PlotPoint>> traces(names.size());
  // Without a knob, every trace stays empty and only the markers are drawn.
  if (knob != nullptr) traces = trace_roots(sampler, context, *knob, names);
  bool unit_circle = speaks_of_a_radius(context.outputs);

  // The origin is always part of the fit, so both axes contain 0. The unit circle below adds -1
  // and 1 on both axes so the whole circle fits.
  std::vector<double> re = {0};
  std::vector<double> im = {0};
  for (const auto& trace : traces) {
    for (const PlotPoint& p : trace) {
      re.push_back(p.x);
      im.push_back(p.y);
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
  // If no axes can be fitted, there is no figure.
  std::optional<PlaneAxes> axes = equal_scale_fit(re, im);
  if (!axes) return std::nullopt;
  const Axis& x_axis = axes->x;
  const Axis& y_axis = axes->y;
  // Maps values into the plot box, x from 96 to 504 and y from 278 up to 44. SVG y grows downward,
  // so larger imaginary parts sit higher. x_axis.min maps to 96 and y_axis.max to 44.
  auto px = [&](double v) { return 96 + 408 * (v - x_axis.min) / (x_axis.max - x_axis.min); };
  auto py = [&](double v) { return 278 - 234 * (v - y_axis.min) / (y_axis.max - y_axis.min); };

  std::string body;
  draw_axes(body, x_axis, y_axis, "Real part", "Imaginary part", context.summary);
  // The clip rectangle is the same box the mappings use. push_figure replaces CLIPID with an id
  // unique to the figure.
  append_element(body,
                 "<clipPath id=\"CLIPID\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>"
                 "</clipPath><g clip-path=\"url(#CLIPID)\">",
                 {96, 44, 408, 234});
  // The radius is one real unit in x pixels. It looks round only because the axes are fitted to
  // one scale.
  if (unit_circle) {
    append_element(body,
                   "<circle class=\"zelqp-c4\" stroke-dasharray=\"5 4\" cx=\"{:.1}\" cy=\"{:.1}\" "
                   "r=\"{:.1}\"/>",
                   {px(0), py(0), std::fabs(px(1) - px(0))});
  }
  for (std::size_t j = 0; j < traces.size(); ++j) {
    // Copied into optionals for path_data. There are no gaps here, so each trace becomes one
    // unbroken path.
    std::vector<std::optional<PlotPoint>> points(traces[j].begin(), traces[j].end());
    std::string path = path_data(points, x_axis, y_axis);
    if (!path.empty()) append_element(body, "<path class=\"{}\" d=\"{}\"/>", {kTraceClasses[j], path});
  }
  // Closes the clipped group. The markers and labels that follow are not clipped.
  body += "</g>";
  std::string listed;
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const EnteredRoot& root = entered[i];
    std::string text = fill_template("{} = {}", {root.name, complex_text(root.re, root.im)});
    if (!listed.empty()) listed += ", ";
    listed += text;
    std::string label = xml_escape(text);
    // Each later label sits 16 units lower so that labels of nearby roots do not overlap. The
    // third root (i = 2) has its label 24 units below its marker's centre.
    append_element(body,
                   "<circle class=\"zelqp-m\" cx=\"{:.1}\" cy=\"{:.1}\" r=\"6\"/><text "
                   "class=\"zelqp-mt\" x=\"{:.1}\" y=\"{:.1}\">{}</text>",
                   {px(root.re), py(root.im), px(root.re) + 9,
                    py(root.im) - 8 + 16 * static_cast<double>(i), label});
  }

  std::string title = knob ? fill_template("The roots in the complex plane as {} varies", {knob_name(*knob)})
                           : std::string("The roots in the complex plane");
  std::string description = fill_template("Your inputs give {}.", {listed});
  if (knob != nullptr) {
    auto [lo, hi] = knob_range(*knob);
    description += fill_template(
        " The lines trace each root as {} runs from {} to {} (the other inputs as entered).",
        {knob_name(*knob), num::format_sig(lo, 4), num::format_sig(hi, 4)});
  }
  if (unit_circle) description += " Dashed: the unit circle.";
  return FigureBody{std::move(title), std::move(body), std::move(description)};
}

}  // namespace figures
