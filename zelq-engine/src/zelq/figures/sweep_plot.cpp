// The sweep plot: the answer re-solved over sample values of one knob, every other input
// as entered, drawn as lines over the knob with the entered value marked and the range
// shaded by a short text result where that changes.
//
// Sections: samples; sampling passes and the outward walk; reading the sweep; the figure.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/kinds.hpp"
#include "zelq/figures/knobs.hpp"
#include "zelq/figures/labels.hpp"
#include "zelq/figures/line_chart.hpp"
#include "zelq/figures/rewrite.hpp"
#include "zelq/figures/svg_text.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// One refinement pass at most, only while this many solves remain.
constexpr std::uint64_t kLeastRefinementSolves = 8;
// Caps m in refine, so one refinement pass adds at most 24 interior values between its two ends.
constexpr std::size_t kMostRefinementSteps = 25;
// The walk tries at most this many steps on each side of the entered value, so at most 800
// candidates.
constexpr int kMostWalkSteps = 400;
// The walk stops once this many samples are solutions, and the entered sample counts among them.
constexpr std::size_t kWalkSolutions = 16;
// A y-axis title longer than this gives way to the output's name and unit.
constexpr std::size_t kLongestYTitle = 35;

// One point of the sweep. Values run parallel to knob.series, one entry per series, and are empty
// where that output has no number. Text holds the short text result when the knob names a text
// output.
struct SweepSample {
  std::vector<std::optional<double>> values;
  double x = 0;
  std::optional<std::string> text;

  // A failed solve leaves every value empty and no text, so only samples that produced something
  // count as solutions.
  bool is_solution() const {
    return text.has_value() ||
           std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

// Samples gather across pass, refine and walk, and each of these sorts them by x when it ends, so
// positions taken afterwards follow the x axis. Values whose solve was interrupted go to too_long
// instead, so they are not retried and can be counted in the description.
class Sweep {
 public:
  // The tolerance is relative to the entered value: 50 gives 5e-11. The 1e-300 floor keeps it
  // above zero when the entered value is 0.
  Sweep(Sampler& sampler, const PlanContext& context, const Knob& knob)
      : sampler_(sampler), context_(context), knob_(knob),
        eps_(1e-12 * std::max(std::fabs(knob.value), 1e-300)) {}

  std::vector<SweepSample> samples;
  std::vector<double> too_long;

  // Visits the values in bisection order: both ends first, so a pass cut short by the
  // budget still spans the range. The entered value comes from the base answer.
  void pass(const std::vector<double>& xs) {
    for (std::size_t position : bisection_order(xs.size())) {
      double x = xs[position];
      // Exact equality is enough here, because repeated values in xs or in a later pass are the
      // same doubles.
      if (has_sample_at(x) || std::find(too_long.begin(), too_long.end(), x) != too_long.end()) continue;
      // A value within eps_ of the entered one takes the base answer and costs no solve, so the
      // marker and the line agree at x0.
      if (std::fabs(x - knob_.value) <= eps_) {
        if (!has_sample_at(knob_.value)) samples.push_back(entered());
        continue;
      }
      // A refused value is recorded nowhere, so a later pass may still try it.
      if (sampler_.would_refuse()) continue;
      solve_at(x);
    }
    sort();
  }

  void refine() {
    // Refinement runs only when fewer than half the samples are solutions (3 of 10, say) and at
    // least 8 solves remain.
    std::vector<std::size_t> ok = solution_positions();
    if (ok.empty() || 2 * ok.size() >= samples.size() ||
        sampler_.remaining() < kLeastRefinementSolves) {
      return;
    }
    // The span reaches one sample past the first and last solutions, so the new points fall where
    // answers start or stop.
    double a = samples[ok.front() > 0 ? ok.front() - 1 : 0].x;
    double b = samples[std::min(ok.back() + 1, samples.size() - 1)].x;
    std::uint64_t r = sampler_.remaining();
    // m = min(max(min(r, 8), r/2), 25). With r = 10 this gives max(8, 5) = 8, which is 7 new
    // points. With r = 100 it gives max(8, 50) capped to 25, which is 24 points.
    std::size_t m = std::min<std::size_t>(
        std::max<std::uint64_t>(std::min<std::uint64_t>(r, 8), r / 2), kMostRefinementSteps);
    std::vector<double> xs;
    // Since j runs from 1 to m − 1, the ends a and b, which are already sampled, are left out.
    for (std::size_t j = 1; j < m; ++j) {
      xs.push_back(a + (b - a) * static_cast<double>(j) / static_cast<double>(m));
    }
    pass(xs);
  }

  // Integer steps outwards from the entered value, within the knob's bounds, until enough
  // solutions, enough solves or the budget's end.
  void walk(std::size_t n) {
    samples.push_back(entered());
    std::size_t solved = 0;
    // With n = 10 the walk allows 96 solves; with n = 50 it allows 200.
    std::size_t most_solves = 4 * std::max<std::size_t>(n, 24);
    for (int k = 1; k <= kMostWalkSteps; ++k) {
      for (double candidate : {knob_.value - k, knob_.value + k}) {
        // The limits are checked before every candidate, so the walk stops partway through a step
        // and still leaves the samples sorted.
        if (solved >= most_solves || solution_count() >= kWalkSolutions || sampler_.would_refuse()) {
          sort();
          return;
        }
        // A candidate outside the bounds costs no solve and does not count toward most_solves.
        if ((knob_.min && candidate < *knob_.min) || (knob_.max && candidate > *knob_.max)) continue;
        solve_at(candidate);
        ++solved;
      }
    }
    sort();
  }

  std::vector<std::size_t> solution_positions() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (samples[i].is_solution()) out.push_back(i);
    }
    return out;
  }

 private:
  // Values follow knob.series order, so values[i] always belongs to series i. Text is set only
  // when the text output is present in these outputs.
  SweepSample sample_from(const std::vector<AnswerOutput>& outputs, double x) const {
    SweepSample sample;
    sample.x = x;
    for (const OutputRef& ref : knob_.series) sample.values.push_back(output_number(outputs, ref));
    if (knob_.text_output) {
      if (const AnswerOutput* output = find_output(outputs, *knob_.text_output)) {
        sample.text = short_value_text(output->value);
      }
    }
    return sample;
  }

  SweepSample entered() const { return sample_from(context_.outputs, knob_.value); }

  // A solve has three outcomes: an answer becomes a sample, an interruption goes to too_long, and
  // any other failure becomes a no-answer sample that leaves a gap in the lines.
  void solve_at(double x) {
    std::optional<engine::Answer> answer =
        sampler_.solve_point(inputs_with_number(context_.inputs, knob_, x));
    if (answer) {
      samples.push_back(sample_from(answer_outputs(sampler_.model(), sampler_.key(), *answer), x));
    } else if (sampler_.interrupted()) {
      too_long.push_back(x);
    } else {
      samples.push_back({std::vector<std::optional<double>>(knob_.series.size()), x, std::nullopt});
    }
  }

  bool has_sample_at(double x) const {
    return std::any_of(samples.begin(), samples.end(), [&](const SweepSample& s) { return s.x == x; });
  }

  std::size_t solution_count() const {
    return std::count_if(samples.begin(), samples.end(),
                         [](const SweepSample& s) { return s.is_solution(); });
  }

  // Samples with fewer than two entries need no sorting. stable_sort keeps insertion order among
  // any equal x.
  void sort() {
    if (samples.size() < 2) return;
    std::stable_sort(samples.begin(), samples.end(),
                     [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
  }

  Sampler& sampler_;
  const PlanContext& context_;
  const Knob& knob_;
  double eps_;
};

// The index is zero-based and is shown one-based, so index 0 of "v" gives "v[1]".
std::string display_name(const OutputRef& ref) {
  return ref.index ? fill_template("{}[{}]", {ref.name, *ref.index + 1}) : ref.name;
}

// " (V)" for an output of a unit that is neither empty nor "1".
std::string unit_suffix_of(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  if (output == nullptr || output->unit.empty() || units::is_dimensionless(output->unit)) return "";
  return fill_template(" ({})", {output->unit});
}

// kept_series counts the series that will be drawn, not the series the knob names.
std::string y_axis_title(const PlanContext& context, const Knob& knob, std::size_t kept_series) {
  if (kept_series == 0) return "";
  const OutputRef& first = knob.series.front();
  // With a single line the full label is used when it is under 35 characters; a longer one gives
  // way to the name plus " (unit)".
  if (knob.series.size() == 1 || kept_series == 1) {
    std::string label = series_label(context.outputs, first);
    if (uni::char_count(label) < kLongestYTitle) return label;
    return display_name(first) + unit_suffix_of(context.outputs, first.name);
  }
  // With several lines, the unit of the first output is shown only when that output is whole.
  if (first.is_whole() && !unit_suffix_of(context.outputs, first.name).empty()) {
    return "Value" + unit_suffix_of(context.outputs, first.name);
  }
  return "Value";
}

}  // namespace

std::optional<FigureBody> sweep_plot(Sampler& sampler, const PlanContext& context,
                                     const Knob& knob, std::size_t n) {
  // With no series and no text output there is nothing to draw or shade.
  if (knob.series.empty() && !knob.text_output) return std::nullopt;
  Sweep sweep(sampler, context, knob);
  if (knob.range_mode == RangeMode::outward_walk) {
    sweep.walk(n);
  } else {
    // At least 3 values are requested whatever n is. Refinement is only for continuous knobs with
    // no fixed step or sample list.
    sweep.pass(knob_samples(knob, std::max<std::size_t>(n, 3)));
    if (!knob.integer && !knob.step && !knob.samples) sweep.refine();
  }
  const std::vector<SweepSample>& samples = sweep.samples;
  double x0 = knob.value;

  std::vector<const SweepSample*> solutions;
  // These pointers stay valid because nothing is added to sweep.samples after this.
  for (std::size_t i : sweep.solution_positions()) solutions.push_back(&samples[i]);
  bool discrete = knob.integer || knob.step.has_value();
  // A discrete knob needs 2 solutions and a continuous one needs 3.
  if (solutions.size() < (discrete ? 2u : 3u)) return std::nullopt;

  std::optional<double> y_min;
  std::optional<double> y_max;
  std::vector<std::string> texts;
  for (const SweepSample* s : solutions) {
    for (const auto& v : s->values) {
      if (!v) continue;
      y_min = y_min ? std::min(*y_min, *v) : *v;
      y_max = y_max ? std::max(*y_max, *v) : *v;
    }
    if (s->text && std::find(texts.begin(), texts.end(), *s->text) == texts.end()) texts.push_back(*s->text);
  }
  // A sweep is flat when no value is numeric, or when its spread is at most 1e-12 of the larger
  // magnitude: 5 to 5 + 1e-12 counts as flat.
  bool flat = !y_min || 1e-12 * std::max(std::fabs(*y_min), std::fabs(*y_max)) >= *y_max - *y_min;
  // Shading helps only with 2 to 4 distinct texts. One text says nothing, and more would crowd the
  // chart.
  bool informative = texts.size() >= 2 && texts.size() <= 4;
  if (flat && !informative) return std::nullopt;

  // The x range runs from the first to the last solution, widened to take in x0 unless x0 is NaN.
  double lo = solutions.front()->x;
  double hi = solutions.back()->x;
  if (!std::isnan(x0)) {
    lo = std::min(lo, x0);
    hi = std::max(hi, x0);
  }
  std::vector<const SweepSample*> kept;
  for (const SweepSample& s : samples) {
    // Samples with no answer inside the range are kept so their empty values break the lines.
    if (!(s.x < lo) && !(s.x > hi)) kept.push_back(&s);
  }

  std::vector<LineSeries> series;
  if (!flat) {
    for (std::size_t i = 0; i < knob.series.size(); ++i) {
      LineSeries line{display_name(knob.series[i]), {}};
      std::size_t present = 0;
      for (const SweepSample* s : kept) {
        if (s->values[i]) {
          line.points.push_back(PlotPoint{s->x, *s->values[i]});
          ++present;
        } else {
          line.points.push_back(std::nullopt);
        }
      }
      // A series with fewer than two points cannot draw a line and is dropped.
      if (present >= 2) series.push_back(std::move(line));
    }
  }
  std::vector<ShadeSample> shades;
  if (informative) {
    for (const SweepSample* s : kept) shades.push_back({s->x, s->text});
  }

  std::optional<double> y0;
  if (!knob.series.empty()) y0 = output_number(context.outputs, knob.series.front());
  std::optional<PlotPoint> marker;
  std::string marker_label;
  // The marker needs drawn lines and a number for the first series among the entered outputs.
  if (!flat && y0) {
    marker = PlotPoint{x0, *y0};
    marker_label = fill_template("{} = {} at {} = {}", {display_name(knob.series.front()), sig4(*y0),
                                                        knob_name(knob), sig4(x0)});
  }

  std::string x_title = axis_title(knob);
  std::string y_title = y_axis_title(context, knob, series.size());
  LineChartSpec spec;
  spec.x_low = lo;
  spec.x_high = hi;
  spec.x_title = x_title;
  spec.y_title = y_title;
  spec.marker = marker;
  spec.marker_label = marker_label;
  spec.note = context.summary;
  spec.x_values = discrete ? XValues::discrete : XValues::continuous;
  spec.x_scale = knob.range_mode == RangeMode::logarithmic ? XScale::logarithmic : XScale::linear;
  std::string body = line_chart(series, shades, spec);
  if (body.empty()) return std::nullopt;

  std::string about;
  if (!knob.series.empty() && !flat) {
    about = series_label(context.outputs, knob.series.front());
  } else if (knob.text_output) {
    about = output_label(context.outputs, *knob.text_output);
  }
  std::string title = fill_template("{} as {} varies",
                                    {capitalize(clip_text(strip_paren_suffix(about), 60)),
                                     sentence_case(clip_text(knob.label, 50))});

  std::string unit = knob.display_unit.empty() || units::is_dimensionless(knob.display_unit)
                         ? std::string()
                         : fill_template(" {}", {knob.display_unit});
  std::string description = fill_template(
      "{} as {} runs from {} to {}{}, every other input as you entered it ({} solutions).",
      {capitalize(strip_paren_suffix(about)), knob_name(knob), sig4(solutions.front()->x),
       sig4(solutions.back()->x), unit, solutions.size()});
  // Failed solves inside [lo, hi] are reported, because the lines have gaps there.
  std::size_t no_answer = std::count_if(kept.begin(), kept.end(),
                                        [](const SweepSample* s) { return !s->is_solution(); });
  if (no_answer > 0) {
    description += fill_template(
        " Values in this range where the inputs admit no answer ({} of {}) are left out.",
        {no_answer, kept.size()});
  }
  std::size_t cut = std::count_if(sweep.too_long.begin(), sweep.too_long.end(),
                                  [&](double v) { return lo <= v && v <= hi; });
  if (cut > 0) {
    // One value reads "1 value ... is left out"; three read "3 values ... are left out".
    description += fill_template(" {} value{} that would take too long to compute here {} left out.",
                                 {cut, cut == 1 ? "" : "s", cut == 1 ? "is" : "are"});
  }
  if (marker) {
    description += fill_template(" Marked: your {} = {}{} gives {} = {}.",
                                 {knob_name(knob), sig4(x0), unit, display_name(knob.series.front()),
                                  sig4(*y0)});
  }
  if (informative) {
    std::string listed;
    for (const std::string& text : texts) {
      if (!listed.empty()) listed += ", ";
      listed += text;
    }
    description += fill_template(" Shaded by {}: {}.",
                                 {sentence_case(output_label(context.outputs, *knob.text_output)), listed});
  }
  return FigureBody{std::move(title), std::move(body), std::move(description)};
}

}  // namespace figures
