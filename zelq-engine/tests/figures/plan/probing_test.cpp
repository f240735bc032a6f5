/*
 * Tests how figures::rank_knobs and figures::score_knobs probe candidate inputs of the t_probe
 * test key. Each test first solves a base answer into a PlanContext. It then builds a Sampler with
 * a fixed first cost and a chosen cap. After probing, it checks the solves the fixture recorded
 * and the knobs returned. The solve counts show how many probe sets a candidate takes before it is
 * judged decisive, walked outward or dropped. The returned knobs carry the step, range mode,
 * samples and text output that probing settled on.
 */
#include "zelq/figures/plan/probing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_test_pack.hpp"
#include "zelq/figures/plan/rewrite.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figures::Knob;
using figures::PlanContext;
using figures::RangeMode;
using figure_test::Fixture;

// The plan's view of a t_probe solve: headline y, text output flag.
PlanContext probe_context(Fixture& fixture, std::vector<lib::NamedInput> inputs) {
  const engine::Answer base = engine::solve(fixture.pack(), "t_probe", inputs, std::nullopt);
  EXPECT_EQ(base.outcome, engine::Solved) << base.message;
  // Clearing after the base solve means every call count asserted later counts probe solves only.
  fixture.calls.clear();
  PlanContext context;
  // y is the headline output and the only watched series, and flag is the text output whose change
  // a probe can also notice.
  context.primary = "y";
  context.outputs = figures::answer_outputs(fixture.pack(), "t_probe", base);
  context.series = {figures::OutputRef::whole("y")};
  context.text_output = "flag";
  context.specs = figures::input_specs(fixture.pack(), "t_probe");
  context.inputs = std::move(inputs);
  return context;
}

// All four t_probe inputs are given as text, with w and n defaulting to "0", so callers name only
// the shape and values they vary.
std::vector<lib::NamedInput> probe_inputs(const char* shape, const char* x, const char* w = "0",
                                          const char* n = "0") {
  return figure_test::text_inputs({{"shape", shape}, {"x", x}, {"w", w}, {"n", n}});
}

// The candidate of one input of the context.
Knob knob_of(const PlanContext& context, const std::string& name) {
  // Takes the first knob find_knobs offers for the name. On a miss the test is marked failed but
  // goes on with a default Knob, so later expectations still report.
  for (const Knob& knob : figures::find_knobs(context))
    if (knob.name == name) return knob;
  ADD_FAILURE() << "no knob " << name;
  return Knob();
}

// Every test builds its sampler this way, so the solve counts depend only on the cap passed in.
figures::Sampler sampler_with(Fixture& fixture, std::uint64_t cap) {
  figures::Sampler sampler = fixture.sampler(cap, std::nullopt, "t_probe");
  sampler.take_first_cost(2000);  // as from a cached answer: the cap decides R
  return sampler;
}

TEST(RankKnobs, ProbesAtMostATenthOfTheRemainingSolves) {
  // Cap 400 would allow forty probes, but only ten candidates exist, so all ten are probed. Cap 35
  // allows a tenth of 35, rounded down to 3. Each probe here costs two solves.
  for (const auto& [cap, probed] : {std::pair<std::uint64_t, std::size_t>{400, 10}, {35, 3}}) {
    Fixture fixture;
    const PlanContext context = probe_context(fixture, probe_inputs("smooth", "2"));
    figures::Sampler sampler = sampler_with(fixture, cap);
    // The same x knob is offered ten times and ten come back, so duplicate candidates are not
    // merged.
    const std::vector<Knob> ranked = figures::rank_knobs(sampler, context, std::vector<Knob>(10, knob_of(context, "x")));
    EXPECT_EQ(ranked.size(), probed);
    EXPECT_EQ(fixture.calls.size(), 2 * probed);  // each decisive at its first set
  }
}

TEST(RankKnobs, DecisiveSetGivesStepOrRangeMode) {
  struct Case {
    const char* shape;
    const char* x;
    std::size_t solves;
    std::optional<double> step;
    RangeMode mode;
    std::pair<double, double> range;
  };
  // The solves column fixes how far probing went. A smooth x is settled after 2 solves. The even
  // shape needs stepped sets (8 or 10 solves) and takes a step of 0.5 or 1. The far shape spends
  // 12 solves and ends logarithmic for 1.3, from a tenth to ten times the value, or symmetric for
  // -4.
  const Case cases[] = {
      {"smooth", "2", 2, std::nullopt, RangeMode::Plain, {0.5, 3.5}},
      {"even", "2.5", 8, 0.5, RangeMode::Plain, {-1.5, 6.5}},
      {"even", "5", 10, 1.0, RangeMode::Plain, {-3, 13}},
      {"far", "1.3", 12, std::nullopt, RangeMode::Logarithmic, {0.13, 13}},
      {"far", "-4", 12, std::nullopt, RangeMode::Symmetric, {-12, 4}},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    const PlanContext context = probe_context(fixture, probe_inputs(c.shape, c.x));
    figures::Sampler sampler = sampler_with(fixture, 400);
    const std::vector<figures::ScoredKnob> scored = figures::score_knobs(sampler, context, {knob_of(context, "x")});
    ASSERT_EQ(scored.size(), 1u) << c.shape << " " << c.x;
    const Knob& knob = scored[0].knob;
    EXPECT_EQ(fixture.calls.size(), c.solves) << c.shape << " " << c.x;
    EXPECT_EQ(knob.step, c.step) << c.shape << " " << c.x;
    EXPECT_EQ(knob.range_mode, c.mode);
    const auto [lo, hi] = figures::knob_range(knob);
    EXPECT_NEAR(lo, c.range.first, 1e-12);
    EXPECT_NEAR(hi, c.range.second, 1e-12);
    // Probing leaves the watched series on the knob equal to the context's.
    EXPECT_EQ(knob.series, context.series);
  }
}

TEST(RankKnobs, IntegerUnmovedByPlainSetsWalksOutwardThenIsDropped) {
  Fixture fixture;
  // n = 12 is an integer input of the far shape, and its plain sets never change the answer.
  const PlanContext context = probe_context(fixture, probe_inputs("far", "1", "0", "12"));
  figures::Sampler sampler = sampler_with(fixture, 400);
  EXPECT_TRUE(figures::rank_knobs(sampler, context, {knob_of(context, "n")}).empty());
  // Six plain sets (7 and 17, then 12 ± 1, 2, 3, 4, 6), then eight answered walk points.
  ASSERT_EQ(fixture.calls.size(), 20u);
  // The first twelve calls are the six plain sets at two solves each, so the walk's points start
  // at index 12.
  std::vector<double> walked;
  for (std::size_t i = 12; i < 20; ++i) walked.push_back(figure_test::arg_float(fixture.calls[i].args, "n"));
  EXPECT_EQ(walked, (std::vector<double>{11, 13, 10, 14, 9, 15, 8, 16}));
}

TEST(RankKnobs, ChangedTextAddsOneAndBecomesTheTextOutput) {
  Fixture fixture;
  PlanContext context = probe_context(fixture, probe_inputs("flag", "2"));
  // With the text output cleared, only probing itself can set flag as the knob's text output.
  context.text_output.reset();
  figures::Sampler sampler = sampler_with(fixture, 400);
  const std::vector<figures::ScoredKnob> scored = figures::score_knobs(sampler, context, {knob_of(context, "x")});
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_DOUBLE_EQ(scored[0].score, 1.0 + 0.8 / 3.2);  // y from 2 to 1.2, and flag turned yes at 2.8
  EXPECT_EQ(scored[0].knob.text_output, "flag");
}

TEST(RankKnobs, HighestScoreFirstAndEqualScoresKeepTheirOrder) {
  Fixture fixture;
  // x, w and n are all set, so three knobs compete. The expected order puts n first, and keeps w,
  // offered before x, ahead of x.
  const PlanContext context = probe_context(fixture, probe_inputs("smooth", "2", "2", "50"));
  figures::Sampler sampler = sampler_with(fixture, 400);
  const std::vector<Knob> ranked = figures::rank_knobs(
      sampler, context, {knob_of(context, "w"), knob_of(context, "n"), knob_of(context, "x")});
  std::vector<std::string> names;
  for (const Knob& knob : ranked) names.push_back(knob.name);
  EXPECT_EQ(names, (std::vector<std::string>{"n", "w", "x"}));
}

TEST(RankKnobs, SmallBudgetKeepsOneUnprobedKnob) {
  struct Case {
    std::uint64_t cap;
    const char* input;
    const char* value;
    std::optional<double> min;
    std::optional<std::vector<double>> samples;
    RangeMode mode;
  };
  // Each cap is too small to probe. The expected samples depend on more than the value. With cap
  // 2, n = 40 and a min of 15 gives four samples, while n = 100 gives eight. Cap 3 for the same n
  // gives no samples and a plain range.
  const Case cases[] = {
      {2, "n", "40", 15.0, std::vector<double>{20, 30, 15, 35}, RangeMode::Logarithmic},
      {2, "n", "100", std::nullopt, std::vector<double>{50, 25, 75, 13, 38, 6, 88, 3}, RangeMode::Logarithmic},
      {3, "n", "100", std::nullopt, std::nullopt, RangeMode::Plain},
      {7, "x", "10", std::nullopt, std::nullopt, RangeMode::Plain},
      {4, "x", "-4", std::nullopt, std::vector<double>{-2.8, -5.2}, RangeMode::Plain},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    std::vector<lib::NamedInput> inputs = probe_inputs("smooth", "1", "0", "1");
    // Only the case's input is rewritten. The others stay at shape smooth, x 1, w 0 and n 1.
    inputs = figures::inputs_with_text(inputs, c.input, c.value);
    const PlanContext context = probe_context(fixture, inputs);
    Knob knob = knob_of(context, c.input);
    // The min is set on the copy passed to score_knobs, so the case's knob alone carries it.
    knob.min = c.min;
    figures::Sampler sampler = sampler_with(fixture, c.cap);
    const std::vector<figures::ScoredKnob> scored =
        figures::score_knobs(sampler, context, {knob, knob_of(context, "w")});
    EXPECT_TRUE(fixture.calls.empty());
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(scored[0].score, 1.0);
    EXPECT_EQ(scored[0].knob.name, c.input);
    EXPECT_EQ(scored[0].knob.samples, c.samples) << c.cap << " " << c.value;
    EXPECT_EQ(scored[0].knob.range_mode, c.mode);
    EXPECT_EQ(scored[0].knob.series, context.series);
    EXPECT_EQ(scored[0].knob.text_output, "flag");
  }
}

TEST(RankKnobs, CandidatesThatNeverMoveTheAnswerAreDropped) {
  // Every probe refused: all sets of a real candidate are tried, each attempt counted.
  Fixture refusing;
  PlanContext context = probe_context(refusing, probe_inputs("smooth", "2"));
  // The base answer was solved with shape smooth. Only the inputs used for probing carry refuse,
  // so every probe solve is refused while the context stays valid.
  context.inputs = figures::inputs_with_text(context.inputs, "shape", "refuse");
  figures::Sampler sampler = sampler_with(refusing, 400);
  EXPECT_TRUE(figures::rank_knobs(sampler, context, {knob_of(context, "x")}).empty());
  EXPECT_EQ(refusing.calls.size(), 16u);  // 3 plain, 2 stepped, symmetric: 2 each; logarithmic: 4

  // Only a list output and no text: nothing to watch.
  Fixture listing;
  PlanContext list_context = probe_context(listing, probe_inputs("list", "2"));
  // The watched series are two entries of the list output ys.
  list_context.series = {figures::OutputRef::entry("ys", 0), figures::OutputRef::entry("ys", 1)};
  list_context.text_output.reset();
  figures::Sampler list_sampler = sampler_with(listing, 400);
  EXPECT_TRUE(figures::rank_knobs(list_sampler, list_context, {knob_of(list_context, "x")}).empty());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
