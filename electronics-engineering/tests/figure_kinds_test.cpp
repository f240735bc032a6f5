// Figure kinds over the real model's worked examples.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "support/figure_check.hpp"
#include "support/worked_examples.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/plan/probing.hpp"
#include "zelq/figures/planner.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Pairs the inputs read from a request with the figure planning context built from its solved
// answer; example_context fills it only when both the solve and plan_context succeed.
struct Example {
  std::vector<lib::NamedInput> inputs;
  figures::PlanContext context;
};

std::optional<Example> example_context(const domain_test::WorkedExample& example) {
  const pack::Pack& model = electronics_engineering::model();
  std::vector<lib::NamedInput> inputs = engine::request_inputs(example.request);
  // An answer that is not Solved gives nullopt instead of a context, so a caller sees the same
  // missing value whether the solve or the planning failed.
  engine::Answer answer = engine::solve(model, example.key, inputs, std::nullopt);
  if (answer.outcome != engine::Solved) return std::nullopt;
  std::optional<figures::PlanContext> context = figures::plan_context(model, example.key, inputs, answer);
  if (!context) return std::nullopt;
  return Example{inputs, std::move(*context)};
}

// The worked example of the key, or the key with these inputs when some are given.
std::optional<Example> worked(const std::string& key,
                              std::vector<std::pair<const char*, const char*>> texts = {}) {
  // When texts are given, a request shaped as {key, inputs} is built with every value as text and
  // solved in place of the worked example.
  if (!texts.empty()) {
    json::Object inputs;
    for (const auto& [name, value] : texts) inputs.append(name, json::Value(value));
    return example_context({key, json::Value(json::Object{{"key", json::Value(key)},
                                                          {"inputs", json::Value(std::move(inputs))}})});
  }
  // Otherwise the first worked example with this key is used; a key with no worked example gives
  // nullopt.
  for (const domain_test::WorkedExample& example : domain_test::worked_examples()) {
    if (example.key == key) return example_context(example);
  }
  return std::nullopt;
}

// The best-ranked knob's sweep with a fresh budget of 400 solves.
std::optional<figures::FigureBody> best_sweep(
    const std::string& key, std::vector<std::pair<const char*, const char*>> texts = {}) {
  std::optional<Example> example = worked(key, std::move(texts));
  // EXPECT rather than ASSERT because this helper returns a value; the nullopt returned here makes
  // the calling test's ASSERT_TRUE stop it.
  EXPECT_TRUE(example.has_value()) << key;
  if (!example) return std::nullopt;
  // A fixed budget of 400 and the frozen clock keep the sampling repeatable, so the tests below
  // can search the SVG for exact text.
  figures::Sampler sampler(electronics_engineering::model(), key, std::nullopt, 400, std::nullopt,
                           figure_test::frozen_clock());
  std::vector<figures::Knob> ranked =
      figures::rank_knobs(sampler, example->context, figures::find_knobs(example->context));
  EXPECT_FALSE(ranked.empty()) << key;
  if (ranked.empty()) return std::nullopt;
  // Only the first of the ranked knobs, the best one, is swept.
  return figures::sweep_plot(sampler, example->context, ranked.front(), 41);
}

TEST(FigureKinds, EveryWorkedExampleShowsItsAnswersSideBySide) {
  std::size_t drawn = 0;
  for (const domain_test::WorkedExample& example : domain_test::worked_examples()) {
    std::optional<Example> solved = example_context(example);
    ASSERT_TRUE(solved.has_value()) << example.key;
    // Each worked example must give a side-by-side figure and no parts-bar figure when 1 is
    // passed; the ASSERTs stop at the first failure, so drawn reaching the full count confirms
    // every example was visited.
    std::optional<figures::FigureBody> body = figures::answers_side_by_side(solved->context, 1);
    ASSERT_TRUE(body.has_value()) << example.key;
    figure_test::expect_document(*body);
    EXPECT_FALSE(figures::parts_bars(solved->context, 1).has_value()) << example.key;
    ++drawn;
    if (example.key == "elx_builtin_potential") {
      // For this key alone, the same figure asked for with 2 must be absent.
      EXPECT_FALSE(figures::answers_side_by_side(solved->context, 2).has_value());
    }
  }
  EXPECT_EQ(drawn, domain_test::worked_examples().size());
}

TEST(FigureKinds, LedSeriesResistorSweepsTheSupply) {
  std::optional<figures::FigureBody> body = best_sweep("elx_led_series_resistor");
  ASSERT_TRUE(body.has_value());
  // The label follows the worked example Vs = 5, Vf = 2, If = 0.02: (5 - 2) / 0.02 = 150 at the
  // supply the sweep runs over.
  EXPECT_NE(body->body.find(">R = 150 at Vs = 5</text>"), std::string::npos) << body->body;
  figure_test::expect_document(*body);
}

TEST(FigureKinds, RectifierSweepDrawsTheCompanionsInOneUnit) {
  std::optional<figures::FigureBody> body = best_sweep("elx_rectifier_averages");
  ASSERT_TRUE(body.has_value());
  // The companion outputs share one y axis titled in volts rather than getting one axis each.
  EXPECT_NE(body->body.find(">Value (V)</text>"), std::string::npos);
  EXPECT_NE(body->body.find("<path class=\"zelqp-c3\""), std::string::npos);
  EXPECT_NE(body->description.find(" as Vm runs from "), std::string::npos) << body->description;
  figure_test::expect_document(*body);
}

TEST(FigureKinds, DopedCarriersAreShadedByType) {
  // Inputs are given with ND (1e22) above NA (6e21), so the example is n-type; the p-type label
  // below shows that the sweep over ND also reaches a p-type region.
  std::optional<figures::FigureBody> body =
      best_sweep("elx_doped_carrier_concentrations", {{"ND", "1e22"}, {"NA", "6e21"}, {"ni", "1.5e16"}});
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->description.find(" as ND runs from "), std::string::npos) << body->description;
  EXPECT_NE(body->description.find(" Shaded by "), std::string::npos) << body->description;
  // The electron concentration spans many decades: a logarithmic y axis of powers of ten.
  EXPECT_NE(body->body.find("text-anchor=\"end\">1e+21</text>"), std::string::npos);
  EXPECT_NE(body->body.find("text-anchor=\"end\">1e+13</text>"), std::string::npos);
  // Both type labels must appear, one for each shaded region.
  EXPECT_NE(body->body.find(">p-type</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">n-type</text>"), std::string::npos);
  figure_test::expect_document(*body);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
