// The sweep plot: the answer re-solved over sample values of one knob, every other input
// as entered, drawn as lines over the knob with the entered value marked and the range
// shaded by a short text result where that changes.
//
// Sections: samples; sampling passes and the outward walk; series names and the y-axis
// title; reading the sweep; the chart; the description.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/draw/line_chart.hpp"
#include "zelq/figures/draw/svg_text.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/knobs.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {
namespace {

// One refinement pass at most, only while this many solves remain.
constexpr std::uint64_t min_refinement_solves = 8;
constexpr std::size_t max_refinement_steps = 25;
constexpr int max_walk_steps = 400;
constexpr std::size_t max_walk_solutions = 16;
// A y-axis title longer than this gives way to the output's name and unit.
constexpr std::size_t max_label_chars_as_y_title = 35;

struct SweepSample {
  std::vector<std::optional<double>> values;
  double x = 0;
  std::optional<std::string> text;

  bool is_solution() const {
    return text.has_value() ||
           std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

class Sweep {
 public:
  Sweep(Sampler& sampler, const PlanContext& context, const Knob& knob)
      : sampler_(sampler), context_(context), knob_(knob),
        tolerance_(1e-12 * std::max(std::fabs(knob.value), 1e-300)) {}

  std::vector<SweepSample> samples;
  std::vector<double> too_long;

  // Visits the values in bisection order: both ends first, so a pass cut short by the
  // budget still spans the range. The entered value comes from the base answer.
  void pass(const std::vector<double>& values) {
    for (std::size_t position : bisection_order(values.size())) {
      double x = values[position];
      if (has_sample_at(x) || std::find(too_long.begin(), too_long.end(), x) != too_long.end()) continue;
      if (std::fabs(x - knob_.value) <= tolerance_) {
        if (!has_sample_at(knob_.value)) samples.push_back(entered());
        continue;
      }
      if (sampler_.would_refuse()) continue;
      solve_at(x);
    }
    sort();
  }

  // When solutions are fewer than half the samples, a second pass spreads what the budget
  // allows over the span from the sample before the first solution to the one after the last.
  void refine() {
    std::vector<std::size_t> solved = solution_positions();
    if (solved.empty() || 2 * solved.size() >= samples.size() ||
        sampler_.remaining() < min_refinement_solves) {
      return;
    }
    double low = samples[solved.front() > 0 ? solved.front() - 1 : 0].x;
    double high = samples[std::min(solved.back() + 1, samples.size() - 1)].x;
    std::uint64_t remaining = sampler_.remaining();
    std::size_t steps = std::min<std::size_t>(
        std::max<std::uint64_t>(std::min<std::uint64_t>(remaining, 8), remaining / 2), max_refinement_steps);
    std::vector<double> values;
    for (std::size_t j = 1; j < steps; ++j) {
      values.push_back(low + (high - low) * static_cast<double>(j) / static_cast<double>(steps));
    }
    pass(values);
  }

  // Integer steps outwards from the entered value, within the knob's bounds, until enough
  // solutions, enough solves or the budget's end.
  void walk(std::size_t sample_count) {
    samples.push_back(entered());
    std::size_t solved = 0;
    std::size_t most_solves = 4 * std::max<std::size_t>(sample_count, 24);
    for (int distance = 1; distance <= max_walk_steps; ++distance) {
      for (double candidate : {knob_.value - distance, knob_.value + distance}) {
        if (solved >= most_solves || solution_count() >= max_walk_solutions || sampler_.would_refuse()) {
          sort();
          return;
        }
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
    return std::any_of(samples.begin(), samples.end(),
                       [&](const SweepSample& sample) { return sample.x == x; });
  }

  std::size_t solution_count() const {
    return std::count_if(samples.begin(), samples.end(),
                         [](const SweepSample& sample) { return sample.is_solution(); });
  }

  void sort() {
    if (samples.size() < 2) return;
    std::stable_sort(samples.begin(), samples.end(),
                     [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
  }

  Sampler& sampler_;
  const PlanContext& context_;
  const Knob& knob_;
  double tolerance_;
};

// ---------------------------------------------------------------------------------------
// Series names and the y-axis title

std::string display_name(const OutputRef& ref) {
  return ref.index ? fill_figure_text(text::entry_name, {ref.name, *ref.index + 1}) : ref.name;
}

// " (V)" for an output of a unit that is neither empty nor "1".
std::string unit_suffix_of(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  const AnswerOutput* output = find_output(outputs, name);
  if (output == nullptr || output->unit.empty() || units::is_dimensionless(output->unit)) return "";
  return fill_figure_text(text::unit_in_parentheses, {output->unit});
}

std::string y_axis_title(const PlanContext& context, const Knob& knob, std::size_t kept_series) {
  if (kept_series == 0) return "";
  const OutputRef& first = knob.series.front();
  if (knob.series.size() == 1 || kept_series == 1) {
    std::string label = series_label(context.outputs, first);
    if (uni::char_count(label) < max_label_chars_as_y_title) return label;
    return display_name(first) + unit_suffix_of(context.outputs, first.name);
  }
  if (first.is_whole() && !unit_suffix_of(context.outputs, first.name).empty()) {
    return std::string(text::value_axis) + unit_suffix_of(context.outputs, first.name);
  }
  return std::string(text::value_axis);
}

// ---------------------------------------------------------------------------------------
// Reading the sweep

Sweep run_sweep(Sampler& sampler, const PlanContext& context, const Knob& knob, std::size_t sample_count) {
  Sweep sweep(sampler, context, knob);
  if (knob.range_mode == RangeMode::OutwardWalk) {
    sweep.walk(sample_count);
  } else {
    sweep.pass(knob_samples(knob, std::max<std::size_t>(sample_count, 3)));
    if (!knob.integer && !knob.step && !knob.samples) sweep.refine();
  }
  return sweep;
}

bool is_discrete(const Knob& knob) { return knob.integer || knob.step.has_value(); }

// What the sweep found and the range it draws.
struct SweepReading {
  std::vector<const SweepSample*> solutions;
  std::vector<std::string> texts;  // the distinct text results, as first met
  bool flat = false;               // no number, or all numbers equal: no line to draw
  bool informative = false;        // two to four texts: they shade the range
  double low = 0;                  // the drawn range: the solutions and the entered value
  double high = 0;
  std::vector<const SweepSample*> kept;  // every sample within the drawn range
};

std::vector<std::string> distinct_texts(const std::vector<const SweepSample*>& solutions) {
  std::vector<std::string> texts;
  for (const SweepSample* sample : solutions) {
    if (sample->text && std::find(texts.begin(), texts.end(), *sample->text) == texts.end()) {
      texts.push_back(*sample->text);
    }
  }
  return texts;
}

bool is_flat(const std::vector<const SweepSample*>& solutions) {
  std::optional<double> y_min;
  std::optional<double> y_max;
  for (const SweepSample* sample : solutions) {
    for (const std::optional<double>& value : sample->values) {
      if (!value) continue;
      y_min = y_min ? std::min(*y_min, *value) : *value;
      y_max = y_max ? std::max(*y_max, *value) : *value;
    }
  }
  return !y_min || 1e-12 * std::max(std::fabs(*y_min), std::fabs(*y_max)) >= *y_max - *y_min;
}

void keep_drawn_range(SweepReading& reading, const std::vector<SweepSample>& samples, double entered) {
  reading.low = reading.solutions.front()->x;
  reading.high = reading.solutions.back()->x;
  if (!std::isnan(entered)) {
    reading.low = std::min(reading.low, entered);
    reading.high = std::max(reading.high, entered);
  }
  for (const SweepSample& sample : samples) {
    if (!(sample.x < reading.low) && !(sample.x > reading.high)) reading.kept.push_back(&sample);
  }
}

// None when the solutions are too few or show nothing: neither a line nor a shading.
std::optional<SweepReading> read_sweep(const Sweep& sweep, const Knob& knob) {
  SweepReading reading;
  for (std::size_t i : sweep.solution_positions()) reading.solutions.push_back(&sweep.samples[i]);
  if (reading.solutions.size() < (is_discrete(knob) ? 2u : 3u)) return std::nullopt;
  reading.texts = distinct_texts(reading.solutions);
  reading.flat = is_flat(reading.solutions);
  reading.informative = reading.texts.size() >= 2 && reading.texts.size() <= 4;
  if (reading.flat && !reading.informative) return std::nullopt;
  keep_drawn_range(reading, sweep.samples, knob.value);
  return reading;
}

// ---------------------------------------------------------------------------------------
// The chart

// The entered value on the headline's line, unless the lines are not drawn.
struct SweepMarker {
  PlotPoint point;
  std::string label;
};

std::optional<SweepMarker> entered_marker(const PlanContext& context, const Knob& knob,
                                          const SweepReading& reading) {
  std::optional<double> headline;
  if (!knob.series.empty()) headline = output_number(context.outputs, knob.series.front());
  if (reading.flat || !headline) return std::nullopt;
  return SweepMarker{PlotPoint{knob.value, *headline},
                     fill_figure_text(text::sweep_mark, {display_name(knob.series.front()), sig4(*headline),
                                                         knob_name(knob), sig4(knob.value)})};
}

// One line per series with at least two values in the drawn range.
std::vector<LineSeries> line_series(const Knob& knob, const SweepReading& reading) {
  std::vector<LineSeries> series;
  if (reading.flat) return series;
  for (std::size_t i = 0; i < knob.series.size(); ++i) {
    LineSeries line{display_name(knob.series[i]), {}};
    std::size_t present = 0;
    for (const SweepSample* sample : reading.kept) {
      if (sample->values[i]) {
        line.points.push_back(PlotPoint{sample->x, *sample->values[i]});
        ++present;
      } else {
        line.points.push_back(std::nullopt);
      }
    }
    if (present >= 2) series.push_back(std::move(line));
  }
  return series;
}

std::vector<ShadeSample> shade_samples(const SweepReading& reading) {
  std::vector<ShadeSample> shades;
  if (reading.informative) {
    for (const SweepSample* sample : reading.kept) shades.push_back({sample->x, sample->text});
  }
  return shades;
}

// Empty when a range is not finite.
std::string sweep_chart(const PlanContext& context, const Knob& knob, const SweepReading& reading,
                        const std::optional<SweepMarker>& marker) {
  std::vector<LineSeries> series = line_series(knob, reading);
  std::string x_title = axis_title(knob);
  std::string y_title = y_axis_title(context, knob, series.size());
  LineChartSpec spec;
  spec.x_low = reading.low;
  spec.x_high = reading.high;
  spec.x_title = x_title;
  spec.y_title = y_title;
  if (marker) spec.marker = marker->point;
  spec.marker_label = marker ? std::string_view(marker->label) : std::string_view();
  spec.note = context.summary;
  spec.x_values = is_discrete(knob) ? XValues::Discrete : XValues::Continuous;
  spec.x_scale = knob.range_mode == RangeMode::Logarithmic ? XScale::Logarithmic : XScale::Linear;
  return line_chart(series, shade_samples(reading), spec);
}

// ---------------------------------------------------------------------------------------
// The description

// What the figure shows: the headline's label when its line is drawn, else the text output's.
std::string sweep_subject(const PlanContext& context, const Knob& knob, const SweepReading& reading) {
  std::string about;
  if (!knob.series.empty() && !reading.flat) {
    about = series_label(context.outputs, knob.series.front());
  } else if (knob.text_output) {
    about = output_label(context.outputs, *knob.text_output);
  }
  return about;
}

std::string sweep_title(const Knob& knob, std::string_view about) {
  return fill_figure_text(text::sweep_title, {capitalize(clip_text(strip_paren_suffix(about), 60)),
                                              sentence_case(clip_text(knob.label, 50))});
}

// " V" after a value of the knob, nothing for a plain number.
std::string knob_unit_text(const Knob& knob) {
  std::string unit = knob.display_unit.empty() || units::is_dimensionless(knob.display_unit)
                         ? std::string()
                         : fill_figure_text(text::unit_after_value, {knob.display_unit});
  return unit;
}

std::string left_out_sentences(const Sweep& sweep, const SweepReading& reading) {
  std::string sentences;
  std::size_t no_answer = std::count_if(reading.kept.begin(), reading.kept.end(),
                                        [](const SweepSample* sample) { return !sample->is_solution(); });
  if (no_answer > 0) {
    sentences += fill_figure_text(text::no_answer_left_out, {no_answer, reading.kept.size()});
  }
  std::size_t cut = std::count_if(sweep.too_long.begin(), sweep.too_long.end(),
                                  [&](double x) { return reading.low <= x && x <= reading.high; });
  if (cut > 0) {
    sentences += fill_figure_text(cut == 1 ? text::one_too_long_left_out : text::too_long_left_out, {cut});
  }
  return sentences;
}

std::string shaded_sentence(const PlanContext& context, const Knob& knob, const SweepReading& reading) {
  if (!reading.informative) return "";
  std::string listed;
  for (const std::string& text : reading.texts) {
    if (!listed.empty()) listed += ", ";
    listed += text;
  }
  return fill_figure_text(text::shaded_by, {sentence_case(output_label(context.outputs, *knob.text_output)), listed});
}

std::string sweep_description(const PlanContext& context, const Knob& knob, std::string_view about,
                              const Sweep& sweep, const SweepReading& reading,
                              const std::optional<SweepMarker>& marker) {
  std::string unit = knob_unit_text(knob);
  std::string description = fill_figure_text(
      text::sweep_description, {capitalize(strip_paren_suffix(about)), knob_name(knob),
                                sig4(reading.solutions.front()->x), sig4(reading.solutions.back()->x), unit,
                                reading.solutions.size()});
  description += left_out_sentences(sweep, reading);
  if (marker) {
    description += fill_figure_text(text::sweep_marked,
                                    {knob_name(knob), sig4(knob.value), unit, display_name(knob.series.front()),
                                     sig4(marker->point.y)});
  }
  description += shaded_sentence(context, knob, reading);
  return description;
}

}  // namespace

std::optional<FigureBody> sweep_plot(Sampler& sampler, const PlanContext& context,
                                     const Knob& knob, std::size_t n) {
  if (knob.series.empty() && !knob.text_output) return std::nullopt;
  Sweep sweep = run_sweep(sampler, context, knob, n);
  std::optional<SweepReading> reading = read_sweep(sweep, knob);
  if (!reading) return std::nullopt;
  std::optional<SweepMarker> marker = entered_marker(context, knob, *reading);
  std::string body = sweep_chart(context, knob, *reading, marker);
  if (body.empty()) return std::nullopt;
  std::string about = sweep_subject(context, knob, *reading);
  return FigureBody{sweep_title(knob, about), std::move(body),
                    sweep_description(context, knob, about, sweep, *reading, marker)};
}

}  // namespace figures
