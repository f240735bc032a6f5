// The sweep plot over the synthetic divider.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_test_pack.hpp"
#include "zelq/figures/kinds/kinds.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::Fixture;

// Tests sweep_plot, which solves the divider at a row of values of one knob and plots the headline
// output or a text output against it. divider_context makes the base solve, then clears fx.calls,
// so values_of sees only the knob values the sweep itself solved. The tests use those recorded
// calls to check the order of visits, how the cap is spent, and that the entered value is never
// solved again. Other tests cover refusal when nothing varies, shading by a text output, the
// outward walk over an integer knob, refinement around few solutions, and samples cut by the work
// limit or left without an answer. The last argument to sweep_plot sets how many knob values are
// planned.
PlanContext divider_context(Fixture& fx, const std::vector<lib::NamedInput>& inputs) {
  engine::Answer answer = engine::solve(fx.pack(), "t_divider", inputs, std::nullopt);
  fx.calls.clear();
  PlanContext context;
  context.primary = "Vout";
  context.outputs = answer_outputs(fx.pack(), "t_divider", answer);
  // The headline series the sweep plots unless a knob brings its own.
  context.series = {OutputRef::whole("Vout")};
  context.summary = "Vout = 2.5 V";
  context.inputs = inputs;
  return context;
}

// Reads one named argument from every recorded solve, in call order, widening int arguments to
// double so integer and real knobs compare alike.
std::vector<double> values_of(const Fixture& fx, const char* name) {
  std::vector<double> out;
  for (const auto& call : fx.calls) {
    // at throws if a recorded call lacks the argument, which fails the test instead of reading a
    // missing value.
    const py::ProcArg& arg = call.args.at(name);
    out.push_back(arg.is_int() ? static_cast<double>(arg.as_int()) : arg.as_float());
  }
  return out;
}

TEST(SweepPlot, DrawsTheHeadlineOverTheKnobWithTheEnteredValueMarked) {
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  Sampler sampler = fx.sampler();
  std::optional<FigureBody> body =
      sweep_plot(sampler, context, figure_test::divider_knob("R2", 1000, "ohm", "Lower resistance"), 9);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Output voltage as lower resistance varies");
  // Nine values from 250 to 1750 step by 187.5, so the fifth is the entered 1000.
  EXPECT_EQ(body->description,
            "Output voltage as R2 runs from 250 to 1750 ohm, every other input as you entered it "
            "(9 solutions). Marked: your R2 = 1000 ohm gives Vout = 2.5.");
  EXPECT_NE(body->body.find(">Vout = 2.5 at R2 = 1000</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">Output voltage (V)</text>"), std::string::npos);
  // The entered value comes from the base answer, never from a re-solve.
  std::vector<double> solved = values_of(fx, "R2");
  // Eight solves make nine solutions: the ninth point is the entered value, taken from the base
  // answer.
  EXPECT_EQ(solved.size(), 8u);
  EXPECT_EQ(std::count(solved.begin(), solved.end(), 1000.0), 0);
  figure_test::expect_document(*body);
}

TEST(SweepPlot, VisitsInBisectionOrderAndKeepsTheEnteredValueWhenTheBudgetEnds) {
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  Knob knob = figure_test::divider_knob("R2", 1000, "ohm", "Lower resistance");
  // The given samples replace the computed range; the entered 1000 is among them, so only four
  // need solving.
  knob.samples = std::vector<double>{200, 600, 1000, 1400, 1800};
  Sampler open = fx.sampler();
  ASSERT_TRUE(sweep_plot(open, context, knob, 5).has_value());
  // Bisection order: first the two ends, then the midpoints of the halves they leave either side
  // of the entered value.
  EXPECT_EQ(values_of(fx, "R2"), (std::vector<double>{200, 1800, 600, 1400}));

  fx.calls.clear();
  Sampler two = fx.sampler(2);
  std::optional<FigureBody> body = sweep_plot(two, context, knob, 5);
  ASSERT_TRUE(body.has_value());
  // With a cap of 2, only the ends are solved. The description still counts three solutions
  // because the entered value comes free.
  EXPECT_EQ(values_of(fx, "R2"), (std::vector<double>{200, 1800}));
  EXPECT_NE(body->description.find("(3 solutions)"), std::string::npos);
}

TEST(SweepPlot, NothingToShow) {
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  Sampler sampler = fx.sampler();
  Knob bare = figure_test::divider_knob("R2", 1000, "ohm", "Lower resistance");
  // With no series and no text output there is nothing to plot, and the sweep makes no solve.
  bare.series.clear();
  EXPECT_FALSE(sweep_plot(sampler, context, bare, 9).has_value());
  EXPECT_TRUE(fx.calls.empty());

  // k scales the power only: the output voltage stays flat, and "high" never changes.
  Knob stages = figure_test::divider_knob("k", 3, "", "Number of stages");
  stages.integer = true;
  stages.text_output = "region";
  std::vector<lib::NamedInput> inputs = figure_test::divider_inputs();
  inputs.push_back({"k", lib::InputValue::text("3")});
  PlanContext with_k = divider_context(fx, inputs);
  // Neither Vout nor the region changes with k, so a flat plot is refused.
  EXPECT_FALSE(sweep_plot(sampler, with_k, stages, 9).has_value());
  // The power moves with k: two solutions suffice for an integer knob.
  stages.series = {OutputRef::whole("P")};
  // 3 is the entered k and comes from the base answer, so only 4 is solved.
  stages.samples = std::vector<double>{3, 4};
  Sampler fresh = fx.sampler();
  EXPECT_TRUE(sweep_plot(fresh, with_k, stages, 9).has_value());
}

TEST(SweepPlot, ShadesByAChangingTextWhenTheHeadlineIsMissing) {
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  Knob supply = figure_test::divider_knob("Vs", 5, "V", "Supply voltage");
  supply.series.clear();
  supply.text_output = "region";
  Sampler sampler = fx.sampler();
  std::optional<FigureBody> body = sweep_plot(sampler, context, supply, 9);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Output region as supply voltage varies");
  // Without a series the sweep shades bands by the region text and lists each value once, in order
  // of appearance.
  EXPECT_NE(body->description.find(" Shaded by output region: low, high."), std::string::npos);
  EXPECT_EQ(body->description.find("Marked"), std::string::npos);
  EXPECT_NE(body->body.find("zelqp-s2"), std::string::npos);
  // No line is drawn, and no entered point is marked, because there is no numeric series.
  EXPECT_EQ(body->body.find("<path"), std::string::npos);
  figure_test::expect_document(*body);
}

TEST(SweepPlot, OutwardWalkStopsAtSixteenSolutions) {
  Fixture fx;
  std::vector<lib::NamedInput> inputs = figure_test::divider_inputs();
  inputs.push_back({"k", lib::InputValue::text("5")});
  PlanContext context = divider_context(fx, inputs);
  Knob stages = figure_test::divider_knob("k", 5, "", "Number of stages");
  stages.series = {OutputRef::whole("P")};
  stages.integer = true;
  stages.min = 1;
  stages.max = 20;
  // The outward walk steps one value at a time away from the entered 5, alternating below and
  // above.
  stages.range_mode = RangeMode::OutwardWalk;
  Sampler sampler = fx.sampler();
  std::optional<FigureBody> body = sweep_plot(sampler, context, stages, 9);
  ASSERT_TRUE(body.has_value());
  // Below stops at min = 1 after 1, then the walk goes upward only. It stops after 15 solves,
  // because 15 plus the entered 5 makes 16 solutions, short of max = 20.
  EXPECT_EQ(values_of(fx, "k"),
            (std::vector<double>{4, 6, 3, 7, 2, 8, 1, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_NE(body->description.find("runs from 1 to 16, every other input as you entered it (16 solutions)."),
            std::string::npos);
}

TEST(SweepPlot, FewSolutionsAreRefinedOnceBetweenTheirNeighbours) {
  // The base answer holds for R1 = 1000 while the knob stands at -100: of the first nine
  // values (-175 to -25 in steps of 18.75) only the entered one is a solution, so the
  // stretch between its neighbours is sampled again.
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  // A negative R1 gives a range from -175 to -25 for which the solver finds no answer, apart from
  // the base answer at -100.
  Knob upper = figure_test::divider_knob("R1", -100, "ohm", "Upper resistance");
  Sampler sampler = fx.sampler();
  EXPECT_FALSE(sweep_plot(sampler, context, upper, 9).has_value());
  std::vector<double> solved = values_of(fx, "R1");
  // Eight solves for the first nine values, then 24 more in the refinement.
  ASSERT_EQ(solved.size(), 8u + 24u);
  for (std::size_t i = 8; i < solved.size(); ++i) {
    // The refinement stays strictly between the entered value's neighbours, -100 - 18.75 and -100
    // + 18.75.
    EXPECT_GT(solved[i], -118.75);
    EXPECT_LT(solved[i], -81.25);
  }

  fx.calls.clear();
  Sampler seven_left = fx.sampler(15);
  // A cap of 15 leaves seven solves after the first eight, and no refinement solve is made; with
  // one solution the sweep still shows nothing.
  EXPECT_FALSE(sweep_plot(seven_left, context, upper, 9).has_value());
  EXPECT_EQ(fx.calls.size(), 8u);
}

TEST(SweepPlot, SolvesCutByTheWorkLimitAreCountedNotDrawn) {
  // Supplies above 1000 V cost 100,000 more work units; with 60,000 spent by every body
  // they pass the per-solve limit of 150,000 that a first cost of 2000 gives.
  Fixture fx;
  // Of 375 to 2625 in steps of 281.25 only 1218.75 is cut inside the plotted range, which
  // runs up to the entered 1500 V.
  PlanContext context = divider_context(fx, figure_test::divider_inputs("1500 V"));
  Sampler sampler = fx.sampler();
  sampler.take_first_cost(2000);
  // Every solve in the fixture costs this much extra work, on top of the 100,000 added above 1000
  // V.
  fx.extra_work = 60'000;
  std::optional<FigureBody> body =
      sweep_plot(sampler, context, figure_test::divider_knob("Vs", 1500, "V", "Supply voltage"), 9);
  ASSERT_TRUE(body.has_value());
  // The plotted range ends at the entered 1500, the highest value that has a solution, since every
  // supply above 1000 V is cut.
  EXPECT_NE(body->description.find("runs from 375 to 1500 V"), std::string::npos) << body->description;
  EXPECT_NE(body->description.find(" 1 value that would take too long to compute here is left out."),
            std::string::npos)
      << body->description;
  // Cut samples are reported as too long to compute, not as having no answer.
  EXPECT_EQ(body->description.find("admit no answer"), std::string::npos);
}

TEST(SweepPlot, NoAnswerSamplesBeyondTheSolutionsAreDropped) {
  Fixture fx;
  PlanContext context = divider_context(fx, figure_test::divider_inputs());
  Knob upper = figure_test::divider_knob("R1", 1000, "ohm", "Upper resistance");
  // R1 at -1000, -500 and 0 gives no answer. The plotted range starts at the first solution, 500,
  // and those samples are dropped without mention.
  upper.samples = std::vector<double>{-1000, -500, 0, 500, 1000, 1500};
  Sampler sampler = fx.sampler();
  std::optional<FigureBody> body = sweep_plot(sampler, context, upper, 6);
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->description.find("runs from 500 to 1500 ohm"), std::string::npos);
  EXPECT_EQ(body->description.find("admit no answer"), std::string::npos);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
