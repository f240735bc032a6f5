#pragma once
// Knob probing and ranking: each candidate knob is moved a little away from its entered
// value and the capability re-solved through the plan's sampler; candidates that move the
// answer are kept with how far they move it, told how a sweep should spread its samples
// and which outputs it should plot, and ranked best first.

#include <vector>

#include "zelq/figures/plan/budget.hpp"
#include "zelq/figures/plan/context.hpp"
#include "zelq/figures/plan/knobs.hpp"

namespace figures {

// A kept knob with how far its decisive probes moved the answer: the largest relative
// change of a watched number, plus 1 when a watched text changed.
struct ScoredKnob {
  double score = 0.0;
  Knob knob;
};

// The kept knobs with their scores, best first; each has its series, text output and
// range fields set.
std::vector<ScoredKnob> score_knobs(Sampler& sampler, const PlanContext& context, std::vector<Knob> candidates);

// The kept knobs, best first.
std::vector<Knob> rank_knobs(Sampler& sampler, const PlanContext& context, std::vector<Knob> candidates);

}  // namespace figures
