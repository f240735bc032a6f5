// Figures: the figure planner.
//
//   Context   primary, series, text output, summary and the inputs suffix
//   Plan      the base answer, the knobs and the kinds in their order

#include "zelq/figures/planner.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/probing.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace figures {

namespace {

constexpr double max_companion_ratio = 30;
constexpr std::size_t max_series = 3;
constexpr std::size_t max_list_elements = 400;
constexpr std::size_t max_list_numbers = 6;
constexpr std::size_t max_list_series = 4;
constexpr std::size_t summary_chars = 64;
constexpr std::size_t swapped_pair_chars = 60;
constexpr std::size_t short_anchor_chars = 34;
constexpr std::size_t appended_pair_chars = 55;
constexpr std::size_t listed_inputs = 8;
constexpr std::size_t listed_value_chars = 28;
constexpr std::uint64_t best_sweep_samples = 41;
constexpr std::uint64_t further_sweep_samples = 29;
constexpr std::uint64_t least_further_sweep = 5;
constexpr std::string_view summary_separator = ";  ";

// ---------------------------------------------------------------------------------
// Context

std::string primary_of(const pack::Pack& model, std::string_view key, const engine::Answer& base) {
  // The procedure's declared primary wins over the answer's target. When neither is present the
  // primary is "", which matches no output name.
  if (const pack::Procedure* procedure = model.find_procedure(key)) return procedure->primary;
  return base.target.value_or("");
}

// The headline and at most two companions in its unit within a factor of 30; else the
// first entries of a short list output.
std::vector<OutputRef> series_of(const std::vector<AnswerOutput>& outputs, const std::string& primary) {
  // Only outputs with a finite number qualify as plain series; lists are handled further down.
  std::vector<const AnswerOutput*> numeric;
  for (const AnswerOutput& output : outputs) {
    if (finite_number(output.value)) numeric.push_back(&output);
  }
  if (!numeric.empty()) {
    // The headline is the output named as primary when it is numeric, and otherwise the first
    // numeric output.
    const AnswerOutput* headline = numeric.front();
    for (const AnswerOutput* output : numeric) {
      if (output->name == primary) {
        headline = output;
        break;
      }
    }
    std::vector<OutputRef> series = {OutputRef::whole(headline->name)};
    // Companions must share the headline's unit, so a headline with no unit or a dimensionless one
    // is plotted alone.
    if (headline->unit.empty() || units::is_dimensionless(headline->unit)) return series;
    const double h = std::fabs(*finite_number(headline->value));
    for (const AnswerOutput* output : numeric) {
      const double v = std::fabs(*finite_number(output->value));
      if (output->name == headline->name || output->unit != headline->unit || series.size() >= max_series) continue;
      // Both magnitudes must be nonzero and within a factor of 30 of each other. With h = 10, a
      // companion of 0.5 (ratio 20) is kept and 0.2 (ratio 50) is skipped. max_series caps the
      // series at the headline plus two.
      if (!(h > 0 && v > 0) || std::max(h / v, v / h) > max_companion_ratio) continue;
      series.push_back(OutputRef::whole(output->name));
    }
    return series;
  }
  // With no numeric outputs, list outputs are tried instead, the primary first and then the rest
  // in their order.
  std::vector<const AnswerOutput*> candidates;
  for (const AnswerOutput& output : outputs) {
    if (output.name == primary) candidates.push_back(&output);
  }
  for (const AnswerOutput& output : outputs) {
    if (output.name != primary) candidates.push_back(&output);
  }
  for (const AnswerOutput* output : candidates) {
    if (!output->value.is_array()) continue;
    const json::Array& elements = output->value.as_array();
    // The first list with 1 to 400 elements that json_numbers reads as 1 to 6 numbers is used. Its
    // first four entries become the series, so five numbers give entries 0 to 3.
    if (elements.empty() || elements.size() > max_list_elements) continue;
    const auto numbers = json_numbers(elements);
    if (!numbers || numbers->empty() || numbers->size() > max_list_numbers) continue;
    std::vector<OutputRef> series;
    for (std::size_t i = 0; i < std::min(numbers->size(), max_list_series); ++i)
      series.push_back(OutputRef::entry(output->name, i));
    return series;
  }
  return {};
}

std::optional<std::string> text_output_of(const std::vector<AnswerOutput>& outputs) {
  for (const AnswerOutput& output : outputs) {
    // Outputs named "*_exact" or containing "form" are passed over. The first remaining output
    // with a short value text is chosen.
    if (output.name.ends_with("_exact") || output.name.find("form") != std::string::npos) continue;
    if (short_value_text(output.value)) return output.name;
  }
  return std::nullopt;
}

// Lengths are counted in Unicode characters, not bytes, so the limits below match the visible
// length.
std::size_t chars(const std::string& text) { return uni::char_count(text); }

std::string joined_pair(const std::string& first, const std::string& second) {
  return first + std::string(summary_separator) + second;
}

std::string summary_of(const std::vector<AnswerOutput>& outputs, const std::string& primary,
                       const std::vector<OutputRef>& series) {
  // The anchor is the primary when it has text, else the first series output when it names a whole
  // output, else the first output. plan_context guarantees there is at least one output.
  const AnswerOutput* anchor = nullptr;
  for (const AnswerOutput& output : outputs) {
    if (output.name == primary && output_text(output)) {
      anchor = &output;
      break;
    }
  }
  if (anchor == nullptr && !series.empty() && series.front().is_whole()) anchor = find_output(outputs, series.front().name);
  if (anchor == nullptr) anchor = &outputs.front();

  std::string summary = output_text(*anchor).value_or("");
  bool paired = false;
  // A non-numeric anchor is paired with the first other finite number. If that number has no text,
  // nothing is paired. When the two together pass 60 characters the number goes first: a
  // 40-character anchor with a 25-character number gives "number;  anchor".
  if (!finite_number(anchor->value)) {
    for (const AnswerOutput& other : outputs) {
      if (other.name == anchor->name || !finite_number(other.value)) continue;
      if (const std::optional<std::string> text = output_text(other)) {
        summary = chars(summary) + chars(*text) <= swapped_pair_chars ? joined_pair(summary, *text)
                                                                       : joined_pair(*text, summary);
        paired = true;
      }
      break;
    }
  }
  // An anchor of at most 34 characters may gain the next output that has text, but only when the
  // pair stays within 55 characters. Only that one output is tried.
  if (!paired && chars(summary) <= short_anchor_chars) {
    for (const AnswerOutput& other : outputs) {
      if (other.name == anchor->name) continue;
      const std::optional<std::string> text = output_text(other);
      if (!text) continue;
      if (chars(summary) + chars(*text) <= appended_pair_chars) summary = joined_pair(summary, *text);
      break;
    }
  }
  return clip_text(summary, summary_chars);
}

// ---------------------------------------------------------------------------------
// Plan

class Plan {
 public:
  Plan(Sampler& sampler, const PlanContext& context, const FigureKinds& kinds, std::string slug, std::string suffix)
      : sampler_(sampler), context_(context), kinds_(kinds), slug_(std::move(slug)), suffix_(std::move(suffix)) {}

  // Figures are tried in a fixed order: the best knob's sweep, choice bars, truth table, genotype
  // figures, two optional kinds, the 2-D grid, a further sweep, and then fallbacks.
  std::vector<Figure> run(std::vector<Knob> ranked) {
    bool drew = false;
    // When the sampler would refuse any further solve, the knob list is emptied so every
    // knob-based kind below is skipped.
    if (sampler_.would_refuse()) {
      ranked.clear();
    } else if (!ranked.empty()) {
      const std::uint64_t r = sampler_.remaining();
      // The first sweep gets two fifths of the remaining solves, at least min(r, 9) and at most
      // 41. r = 100 gives 40, r = 5 gives 5, and r = 1000 gives 41.
      const std::uint64_t n = std::min(best_sweep_samples, std::max(std::min<std::uint64_t>(r, 9), r * 2 / 5));
      drew = push(kinds_.sweep_plot(sampler_, context_, ranked[0], n));
    }
    push(kinds_.choice_bars(sampler_, context_));
    push(kinds_.truth_table(sampler_, context_));
    for (FigureBody& body : kinds_.genotype_figures(sampler_, context_)) push(std::move(body));
    push_optional_kinds(ranked);
    // The grid needs a text output on the best knob, and both top knobs must be whole numbers not
    // written inside a text.
    if (ranked.size() >= 2 && ranked[0].text_output && whole_plain(ranked[0]) && whole_plain(ranked[1]))
      push(kinds_.grid_2d(sampler_, context_, ranked[0], ranked[1]));

    // s is the first knob not yet swept. When the first sweep drew nothing, the best knob is tried
    // again here with the further-sweep budget.
    const std::size_t s = drew ? 1 : 0;
    if (ranked.size() > s) {
      if (figures_.size() >= 3) return std::move(figures_);
      // If the further sweep draws nothing, the next knob gets one try, but only while at most two
      // figures exist.
      if (!further_sweep(ranked[s]) && ranked.size() > s + 1 && figures_.size() <= 2) further_sweep(ranked[s + 1]);
    }
    // Two or more figures end the plan; the kinds below only fill in a sparse plan.
    if (figures_.size() >= 2) return std::move(figures_);
    if (!context_.series.empty() && context_.series.front().is_whole())
      push(kinds_.prefix_figures(sampler_, context_));
    if (figures_.size() < 2) push(kinds_.answers_side_by_side(context_, 2));
    if (figures_.empty()) push(kinds_.parts_bars(context_, 1));
    if (figures_.empty()) push(kinds_.answers_side_by_side(context_, 1));
    return std::move(figures_);
  }

 private:
  static bool whole_plain(const Knob& knob) { return knob.is_whole() && !knob.is_text_number(); }

  bool push(std::optional<FigureBody> body) {
    // The return value tells callers such as further_sweep whether a figure was actually added.
    if (!body) return false;
    push_figure(suffix_, slug_, figures_, std::move(body));
    return true;
  }

  // All seven are computed; the first two bodies are shown.
  void push_optional_kinds(const std::vector<Knob>& ranked) {
    std::vector<std::optional<FigureBody>> bodies;
    bodies.push_back(kinds_.graph_figure(context_));
    bodies.push_back(kinds_.points_figure(context_));
    bodies.push_back(kinds_.complex_roots_figure(sampler_, context_, ranked.empty() ? nullptr : &ranked[0]));
    bodies.push_back(kinds_.list_plot(context_));
    bodies.push_back(kinds_.matrix_figure(context_));
    bodies.push_back(kinds_.parts_bars(context_, 2));
    bodies.push_back(kinds_.letter_shift(context_));
    std::size_t shown = 0;
    // The first two non-empty bodies, in the order pushed above, are shown; this order decides
    // which optional kinds win.
    for (std::optional<FigureBody>& body : bodies) {
      if (body && shown < 2) {
        push(std::move(body));
        ++shown;
      }
    }
  }

  bool further_sweep(const Knob& knob) {
    const std::uint64_t r = sampler_.remaining();
    // A further sweep gets three fifths of the remaining solves, at least min(r, 9) and at most
    // 29, and is skipped below 5. r = 20 gives 12, r = 4 gives nothing, and r = 100 gives 29.
    const std::uint64_t m = std::max(std::min<std::uint64_t>(r, 9), r * 3 / 5);
    if (m < least_further_sweep) return false;
    return push(kinds_.sweep_plot(sampler_, context_, knob, std::min(m, further_sweep_samples)));
  }

  // These are references: the sampler, context and kinds belong to plan_figures_using and must
  // outlive the Plan.
  Sampler& sampler_;
  const PlanContext& context_;
  const FigureKinds& kinds_;
  std::string slug_;
  std::string suffix_;
  std::vector<Figure> figures_;
};

}  // namespace

std::string figure_slug(std::string_view key) {
  std::string slug(key);
  std::replace(slug.begin(), slug.end(), '_', '-');
  return slug;
}

std::string inputs_suffix(const std::vector<lib::NamedInput>& inputs) {
  if (inputs.empty()) return {};
  std::string listed;
  // Each of the first eight inputs is shown as "name = value", with the value clipped to 28
  // characters. Values without a text, such as lists, are shown by the list_value message.
  for (std::size_t i = 0; i < std::min(inputs.size(), listed_inputs); ++i) {
    if (i > 0) listed += ", ";
    const std::string value = input_text(inputs[i].value).value_or(std::string(text::list_value));
    listed += msg::fill(text::equals, inputs[i].name, clip_text(value, listed_value_chars));
  }
  return msg::fill(text::your_inputs, listed);
}

std::optional<PlanContext> plan_context(const pack::Pack& model, std::string_view key,
                                        const std::vector<lib::NamedInput>& inputs, const engine::Answer& base) {
  PlanContext context;
  context.outputs = answer_outputs(model, key, base);
  if (context.outputs.empty()) return std::nullopt;
  // The order matters: series uses the primary, and the summary uses both the primary and the
  // series.
  context.primary = primary_of(model, key, base);
  context.series = series_of(context.outputs, context.primary);
  context.text_output = text_output_of(context.outputs);
  context.summary = summary_of(context.outputs, context.primary, context.series);
  context.specs = input_specs(model, key);
  context.inputs = inputs;
  return context;
}

std::vector<Figure> plan_figures_using(const pack::Pack& model, std::string_view key,
                                       const std::vector<lib::NamedInput>& inputs,
                                       const std::optional<std::string>& target, std::optional<std::uint64_t> budget,
                                       std::optional<double> ms, std::optional<engine::RecalledAnswer> cached,
                                       MonotonicClock clock, const FigureKinds& kinds) {
  Sampler sampler(model, std::string(key), target, sample_cap_of(budget), ms, std::move(clock));
  std::optional<engine::Answer> base;
  // Only a solved cached answer is taken over. Its cost is charged to the sampler first, so the
  // budget counts that solve as already spent.
  if (cached && cached->answer.outcome == engine::Solved) {
    base = std::move(cached->answer);
    sampler.take_first_cost(cached->cost);
  } else {
    // An unsolved cached answer is dropped, and the base is solved here through the sampler, which
    // charges its cost.
    cached.reset();
    base = sampler.solve_point(inputs);
  }
  if (!base) return {};
  const std::optional<PlanContext> context = plan_context(model, key, inputs, *base);
  base.reset();
  if (!context) return {};
  // Ranking re-solves through the same sampler, so probing spends budget before any figure is
  // drawn.
  std::vector<Knob> ranked = rank_knobs(sampler, *context, find_knobs(*context));
  Plan plan(sampler, *context, kinds, figure_slug(key), inputs_suffix(inputs));
  return plan.run(std::move(ranked));
}

std::vector<Figure> plan_figures(const pack::Pack& model, std::string_view key,
                                 const std::vector<lib::NamedInput>& inputs, const std::optional<std::string>& target,
                                 std::optional<std::uint64_t> budget, std::optional<double> ms,
                                 std::optional<engine::RecalledAnswer> cached) {
  // Only a finite time per solve above zero is a time; anything else counts as none.
  if (ms && !(std::isfinite(*ms) && *ms > 0)) ms.reset();
  // A steady clock and the default kinds are used; tests substitute both through
  // plan_figures_using.
  return plan_figures_using(model, key, inputs, target, budget, ms, std::move(cached), steady_clock_source(),
                            FigureKinds{});
}

}  // namespace figures
