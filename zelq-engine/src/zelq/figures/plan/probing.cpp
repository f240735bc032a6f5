// Figures: knob probing and ranking.
//
//   Watch list    the numeric targets and the short texts compared at every probe
//   Small budget  one unprobed knob with samples chosen without solving
//   Probe sets    the points tried per candidate, nearest first
//   Probing       solving a set, scoring it, the decisive set, series and text output
//   Ranking       a stable sort by score

#include "zelq/figures/plan/probing.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "zelq/figures/messages.hpp"
#include "zelq/figures/plan/rewrite.hpp"
#include "zelq/platform/msg.hpp"

namespace figures {

namespace {

// A probe set is decisive only when its score exceeds this; the same bar decides which targets
// count as changed when picking a knob's series.
constexpr double change_threshold = 1e-9;
constexpr std::size_t max_targets = 12;
constexpr std::size_t max_watched_texts = 4;
// With fewer solves left, score_knobs returns only the first candidate, unprobed, with a score of
// 1.
constexpr std::uint64_t probing_floor = 10;  // with fewer solves left nothing is probed
// Below this many remaining solves, no further candidate and no further non-walk set is started,
// and a walk stops.
constexpr std::uint64_t min_solves_to_probe = 3;
// Checked only before a non-walk set starts, so the points of the set under way can push a
// candidate's solve count past it.
constexpr std::size_t max_probe_solves = 14;
// A walk stops after this many answered points, trying offsets 1 to outward_walk_reach on each
// side of the entered value.
constexpr std::size_t outward_walk_points = 8;
constexpr int outward_walk_reach = 40;

// What probing compares: numeric targets and watched short texts, with their base values.
struct Watch {
  // Parallel vectors: base_numbers[j] belongs to targets[j] and base_texts[k] to names[k]; record
  // relies on these matching lengths.
  std::vector<OutputRef> targets;
  std::vector<std::optional<double>> base_numbers;
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> base_texts;
};

// Outputs whose names end in "_exact" are never added as watched texts by the scan of outputs.
bool ends_with_exact(const std::string& name) { return name.ends_with("_exact"); }

std::optional<std::string> short_text_of(const std::vector<AnswerOutput>& outputs, const std::string& name) {
  const AnswerOutput* output = find_output(outputs, name);
  if (output == nullptr) return std::nullopt;
  return short_value_text(output->value);
}

Watch watch_of(const PlanContext& context) {
  Watch watch;
  // The plan's series becomes the targets only when its headline is a whole output; otherwise the
  // first 12 outputs holding finite numbers are watched.
  if (!context.series.empty() && context.series.front().is_whole()) {
    watch.targets = context.series;
  } else {
    for (const AnswerOutput& output : context.outputs) {
      if (watch.targets.size() == max_targets) break;
      if (finite_number(output.value)) watch.targets.push_back(OutputRef::whole(output.name));
    }
  }
  // A target with no number in the entered answer keeps nothing as its base, and record then never
  // scores it.
  for (const OutputRef& target : watch.targets) watch.base_numbers.push_back(output_number(context.outputs, target));
  // The plan's text output is watched first even when it has no short text now; the scan below
  // only adds other names and skips duplicates.
  if (context.text_output) watch.names.push_back(*context.text_output);
  for (const AnswerOutput& output : context.outputs) {
    if (watch.names.size() >= max_watched_texts) break;
    if (!short_value_text(output.value) || ends_with_exact(output.name)) continue;
    if (std::find(watch.names.begin(), watch.names.end(), output.name) != watch.names.end()) continue;
    watch.names.push_back(output.name);
  }
  for (const std::string& name : watch.names) watch.base_texts.push_back(short_text_of(context.outputs, name));
  return watch;
}

// ---------------------------------------------------------------------------------
// Small budget

std::optional<std::vector<double>> halving_samples(const Knob& knob) {
  // Each fraction gives round(f * x); for x = 20 and no min this yields 10, 5, 15, 3, 8, 1, 18,
  // with the second 1 dropped as a duplicate.
  static constexpr double fractions[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125};
  const double x = knob.value;
  const double floor_value = knob.min.value_or(0.0);
  std::vector<double> samples;
  for (const double f : fractions) {
    const double v = std::round(f * x);
    // Only values at or above the minimum (0 without one) and strictly below the entered value are
    // kept, in fraction order rather than sorted.
    if (floor_value <= v && v < x && std::find(samples.begin(), samples.end(), v) == samples.end()) samples.push_back(v);
  }
  return samples;
}

// No solve checks which outputs react, so the plan's series and text output are copied unchanged.
Knob unprobed_knob(Knob knob, const PlanContext& context, std::uint64_t remaining) {
  knob.series = context.series;
  knob.text_output = context.text_output;
  const double x = knob.value;
  // Plain whole integer inputs of at least 16 get halving samples when at most 2 solves remain;
  // nonzero non-integer knobs get 0.7x and 1.3x when at most 5 remain; any other knob keeps
  // samples unset.
  if (knob.is_whole() && knob.integer && !knob.is_text_number() && x >= 16 && remaining <= 2) {
    knob.samples = halving_samples(knob);
    knob.range_mode = RangeMode::Logarithmic;
  } else if (!knob.integer && x != 0 && remaining <= 5) {
    knob.samples = std::vector<double>{0.7 * x, 1.3 * x};
  }
  return knob;
}

// ---------------------------------------------------------------------------------
// Probe sets

struct ProbeSet {
  std::optional<double> step;
  std::vector<double> points;
  RangeMode mode = RangeMode::Plain;
};

std::vector<ProbeSet> probe_sets(const Knob& knob) {
  const double x = knob.value;
  std::vector<ProbeSet> sets;
  auto plain = [&](double a, double b, std::optional<double> step = std::nullopt) {
    sets.push_back({step, {a, b}, RangeMode::Plain});
  };
  if (!knob.integer) {
    if (x != 0) {
      plain(0.6 * x, 1.4 * x);
      plain(0.9 * x, 1.1 * x);
      plain(0.99 * x, 1.01 * x);
    } else {
      plain(-0.5, 0.5);
      plain(-0.05, 0.05);
    }
    const bool whole_plain = knob.is_whole() && !knob.is_text_number();
    // 2x being whole means x is a multiple of 0.5: 2.5 qualifies, 2.3 does not.
    if (std::fabs(x) <= 50 && 2 * x == std::trunc(2 * x) && whole_plain) {
      plain(x - 0.5, x + 0.5, 0.5);
      plain(x - 1, x + 1, 1.0);
    }
    // For x = 5 the symmetric set tries -5 and 15; for x = 0 it tries -3 and 3.
    const double w = x == 0 ? 3.0 : 2 * std::fabs(x);
    sets.push_back({std::nullopt, {x - w, x + w}, RangeMode::Symmetric});
    if (x > 0 && !knob.is_text_number() && !knob.is_matrix_cell())
      sets.push_back({std::nullopt, {x / 10, 10 * x, x / 3, 3 * x}, RangeMode::Logarithmic});
    return sets;
  }
  // For x = 20, d = 8 and the first set tries 12 and 28; the later sets try offsets 1, 2, 3, 4 and
  // 6.
  const double d = std::max(std::round(0.4 * std::fabs(x)), 1.0);
  plain(x - d, x + d);
  for (const double k : {1.0, 2.0, 3.0, 4.0, 6.0}) plain(x - k, x + k);
  if (std::fabs(x) >= 10 && knob.is_whole() && !knob.is_text_number()) {
    ProbeSet walk{std::nullopt, {}, RangeMode::OutwardWalk};
    // Points alternate x-1, x+1, x-2, x+2, so nearer values are solved first.
    for (int k = 1; k <= outward_walk_reach; ++k) {
      walk.points.push_back(x - k);
      walk.points.push_back(x + k);
    }
    sets.push_back(std::move(walk));
  }
  return sets;
}

// ---------------------------------------------------------------------------------
// Probing

// What one set gave: per target the largest relative change, and the first watched text
// that differed.
struct SetResult {
  bool answered = false;
  std::vector<double> changes;  // c_j per target
  std::vector<bool> text_differed;
  // A text change alone adds 1, which always clears the threshold; relative changes lie between 0
  // and 1.
  double score() const {
    double best = 0.0;
    for (const double c : changes) best = std::max(best, c);
    const bool any_text = std::find(text_differed.begin(), text_differed.end(), true) != text_differed.end();
    return best + (any_text ? 1.0 : 0.0);
  }
};

class Prober {
 public:
  Prober(Sampler& sampler, const PlanContext& context, const Watch& watch)
      : sampler_(sampler), context_(context), watch_(watch) {}

  // The candidate with its fields set and its score, or nothing when no set was decisive.
  std::optional<ScoredKnob> probe(Knob candidate) {
    // The range matters only for integer knobs in non-walk sets, whose points outside it are
    // skipped.
    const auto [lo, hi] = knob_range(candidate);
    std::size_t solves = 0;
    for (const ProbeSet& set : probe_sets(candidate)) {
      const bool walk = set.mode == RangeMode::OutwardWalk;
      // A walk set is started even past both limits; only its own loop watches the remaining
      // solves.
      if (!walk && (sampler_.remaining() < min_solves_to_probe || solves >= max_probe_solves)) return std::nullopt;
      const SetResult result = solve_set(candidate, set, lo, hi, solves);
      // A set with no answered point is passed over and the next set is tried.
      if (!result.answered) continue;
      const double score = result.score();
      // The negated comparison also rejects a NaN score.
      if (!(score > change_threshold)) continue;
      // The first decisive set wins; its step and range mode become the knob's.
      candidate.step = set.step;
      candidate.range_mode = set.mode;
      set_series_and_text(candidate, result);
      return ScoredKnob{score, std::move(candidate)};
    }
    return std::nullopt;
  }

 private:
  SetResult solve_set(const Knob& candidate, const ProbeSet& set, double lo, double hi, std::size_t& solves) {
    SetResult result;
    result.changes.assign(watch_.targets.size(), 0.0);
    result.text_differed.assign(watch_.names.size(), false);
    const bool walk = set.mode == RangeMode::OutwardWalk;
    std::size_t answered_points = 0;
    for (const double p : set.points) {
      if (walk) {
        if (answered_points >= outward_walk_points || sampler_.remaining() < min_solves_to_probe) break;
        // A walk point is bounded only by the knob's min and max, not by the range, and never
        // equals the entered value.
        if ((candidate.min && p < *candidate.min) || (candidate.max && p > *candidate.max)) continue;
      } else if (candidate.integer && (p < lo || p > hi || p == candidate.value)) {
        continue;
      }
      // Counts attempts, so solves that give no answer still use up the per-candidate limit.
      ++solves;
      const std::optional<engine::Answer> answer =
          sampler_.solve_point(inputs_with_number(context_.inputs, candidate, p));
      if (!answer) continue;
      ++answered_points;
      result.answered = true;
      record(answer_outputs(sampler_.model(), sampler_.key(), *answer), result);
    }
    return result;
  }

  void record(const std::vector<AnswerOutput>& outputs, SetResult& result) const {
    for (std::size_t j = 0; j < watch_.targets.size(); ++j) {
      const std::optional<double> v = output_number(outputs, watch_.targets[j]);
      const std::optional<double>& b = watch_.base_numbers[j];
      if (!v || !b) continue;
      // |v-b|/(|b|+|v|): b = 2 and v = 3 give 0.2; the tiny term keeps two zeros from making 0/0.
      const double change = std::fabs(*v - *b) / (std::fabs(*b) + std::fabs(*v) + 1e-300);
      // Opposite huge values can overflow to inf/inf, and that NaN is dropped.
      if (!std::isnan(change)) result.changes[j] = std::max(result.changes[j], change);
    }
    for (std::size_t k = 0; k < watch_.names.size(); ++k) {
      // Comparing optionals also counts a text that appears or vanishes as a difference.
      if (short_text_of(outputs, watch_.names[k]) != watch_.base_texts[k]) result.text_differed[k] = true;
    }
  }

  static std::string display_text(const OutputRef& ref) {
    return ref.is_whole() ? ref.name : msg::fill(text::entry_name, ref.name, *ref.index + 1);
  }

  void set_series_and_text(Knob& knob, const SetResult& result) const {
    knob.series.clear();
    bool plan_series = false;
    if (!context_.series.empty()) {
      const std::string headline = display_text(context_.series.front());
      for (std::size_t j = 0; j < watch_.targets.size(); ++j) {
        if (display_text(watch_.targets[j]) != headline) continue;
        // The plan's series is kept when the headline target changed in this set, or when the
        // headline is a whole output at all.
        plan_series = result.changes[j] > change_threshold;
        break;
      }
      plan_series = plan_series || context_.series.front().is_whole();
    }
    if (plan_series) {
      knob.series = context_.series;
    } else {
      std::optional<std::size_t> best;
      for (std::size_t j = 0; j < watch_.targets.size(); ++j) {
        // Otherwise the single target that changed most is used, ties going to the later one; with
        // no changed target the series stays empty.
        if (result.changes[j] > change_threshold && (!best || result.changes[j] >= result.changes[*best])) best = j;
      }
      if (best) knob.series = {watch_.targets[*best]};
    }
    knob.text_output = context_.text_output;
    // The first watched text that differed replaces the plan's text output.
    for (std::size_t k = 0; k < watch_.names.size(); ++k) {
      if (result.text_differed[k]) {
        knob.text_output = watch_.names[k];
        break;
      }
    }
  }

  Sampler& sampler_;
  const PlanContext& context_;
  const Watch& watch_;
};

}  // namespace

std::vector<ScoredKnob> score_knobs(Sampler& sampler, const PlanContext& context, std::vector<Knob> candidates) {
  // One candidate per ten remaining solves, at least one: 35 remaining keeps 3.
  const std::uint64_t cap = std::max<std::uint64_t>(sampler.remaining() / 10, 1);
  if (candidates.size() > cap) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(cap), candidates.end());
  const Watch watch = watch_of(context);

  const std::uint64_t remaining = sampler.remaining();
  if (remaining < probing_floor) {
    if (candidates.empty()) return {};
    return {ScoredKnob{1.0, unprobed_knob(std::move(candidates.front()), context, remaining)}};
  }

  Prober prober(sampler, context, watch);
  std::vector<ScoredKnob> kept;
  for (Knob& candidate : candidates) {
    // The budget is checked between candidates; a candidate already being probed may use it up.
    if (sampler.remaining() < min_solves_to_probe) break;
    if (auto scored = prober.probe(std::move(candidate))) kept.push_back(std::move(*scored));
  }
  // Equal scores keep the candidates' order; scores are never NaN.
  std::stable_sort(kept.begin(), kept.end(), [](const ScoredKnob& a, const ScoredKnob& b) { return a.score > b.score; });
  return kept;
}

std::vector<Knob> rank_knobs(Sampler& sampler, const PlanContext& context, std::vector<Knob> candidates) {
  std::vector<Knob> ranked;
  // Scores are dropped; only the order they gave is kept.
  for (ScoredKnob& scored : score_knobs(sampler, context, std::move(candidates))) ranked.push_back(std::move(scored.knob));
  return ranked;
}

}  // namespace figures
