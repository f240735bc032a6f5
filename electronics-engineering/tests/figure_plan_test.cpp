// Figures of the real model's worked examples, planned from the answers the engine's
// JSON entry keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "support/figure_check.hpp"
#include "support/worked_examples.hpp"
#include "zelq/figures/plan/probing.hpp"
#include "zelq/figures/planner.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/solve/engine.hpp"

namespace {
namespace VELMOR_TEST_FILE {

struct Solved {
  std::vector<lib::NamedInput> inputs;
  engine::RecalledAnswer cached;
};

Solved solved_request(const json::Value& request) {
  (void)engine::solve_json(electronics_engineering::model(), json::write(request));
  const std::optional<engine::RecalledAnswer> recalled = engine::recall_answer(request);
  EXPECT_TRUE(recalled.has_value()) << json::write(request);
  return {engine::request_inputs(request), recalled.value_or(engine::RecalledAnswer{})};
}

json::Value request_of(const char* key, std::vector<std::pair<const char*, const char*>> texts) {
  json::Object inputs;
  for (const auto& [name, value] : texts) inputs.append(name, json::Value(value));
  return json::Value(json::Object{{"key", json::Value(key)}, {"inputs", json::Value(std::move(inputs))}});
}

// Probing the cached answer's knobs with a fresh budget of 400 solves.
struct Probed {
  std::vector<figures::ScoredKnob> ranked;
  std::uint64_t solves = 0;
};

Probed probed(const char* key, std::vector<std::pair<const char*, const char*>> texts) {
  const Solved solved = solved_request(request_of(key, texts));
  const pack::Pack& model = electronics_engineering::model();
  const auto context = figures::plan_context(model, key, solved.inputs, solved.cached.answer);
  EXPECT_TRUE(context.has_value());
  if (!context) return {};
  figures::Sampler sampler(model, key, std::nullopt, 400, std::nullopt, figure_test::frozen_clock());
  sampler.take_first_cost(solved.cached.cost);
  Probed result;
  result.ranked = figures::score_knobs(sampler, *context, figures::find_knobs(*context));
  result.solves = sampler.samples_done();
  return result;
}

TEST(FigurePlan, LedSeriesResistorKnobsRankBySupplyCurrentAndForwardVoltage) {
  const Probed result = probed("elx_led_series_resistor", {{"Vs", "5"}, {"Vf", "2"}, {"If", "0.02"}});
  ASSERT_EQ(result.ranked.size(), 3u);
  const char* names[] = {"Vs", "If", "Vf"};
  const double scores[] = {0.5, 0.25, 40.0 / 260.0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(result.ranked[i].knob.name, names[i]);
    EXPECT_NEAR(result.ranked[i].score, scores[i], 1e-9);
    EXPECT_EQ(result.ranked[i].knob.range_mode, figures::RangeMode::Plain);
    EXPECT_FALSE(result.ranked[i].knob.step.has_value());
  }
  EXPECT_EQ(result.solves, 6u);  // each decisive at its first set
}

TEST(FigurePlan, DopedCarrierConcentrationsRankTheDonorsFirstByTheirType) {
  const Probed result =
      probed("elx_doped_carrier_concentrations", {{"ND", "1e22"}, {"NA", "6e21"}, {"ni", "1.5e16"}});
  ASSERT_EQ(result.ranked.size(), 2u);
  EXPECT_EQ(result.ranked[0].knob.name, "ND");
  EXPECT_GT(result.ranked[0].score, 1.0);
  EXPECT_EQ(result.ranked[0].knob.text_output, "type");
  EXPECT_EQ(result.ranked[1].knob.name, "NA");
}

// Every worked example is planned from its cached answer within a small budget: one to
// four figures, whole documents numbered from 1 whose descriptions end with the inputs.
TEST(FigurePlan, WorkedExamplesPlanFromTheCachedAnswer) {
  const pack::Pack& model = electronics_engineering::model();
  for (const domain_test::WorkedExample& example : domain_test::worked_examples()) {
    const Solved solved = solved_request(example.request);
    ASSERT_EQ(solved.cached.answer.outcome, engine::Solved) << example.key;
    const std::string suffix = figures::inputs_suffix(solved.inputs);
    if (example.key == "elx_led_series_resistor") {
      EXPECT_EQ(suffix, " Your inputs: Vs = 5, Vf = 2, If = 0.02.");
    }
    const std::vector<figures::Figure> figures =
        figures::plan_figures_using(model, example.key, solved.inputs, std::nullopt, 60, std::nullopt, solved.cached,
                                    figure_test::frozen_clock(), figures::FigureKinds{});
    EXPECT_GE(figures.size(), 1u) << example.key;
    EXPECT_LE(figures.size(), 4u);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      EXPECT_EQ(figures[i].id, figures::figure_slug(example.key) + "-live-" + std::to_string(i + 1));
      EXPECT_TRUE(figures[i].description.ends_with(suffix)) << figures[i].description;
      EXPECT_TRUE(figure_test::is_figure_document(figures[i].svg));
    }
  }
}

// The figures the desktop plans for the request from its cached answer; none when the
// request is not solved.
std::vector<figures::Figure> planned_figures(const std::string& key, const json::Value& request) {
  (void)engine::solve_json(electronics_engineering::model(), json::write(request));
  const std::optional<engine::RecalledAnswer> recalled = engine::recall_answer(request);
  if (!recalled || recalled->answer.outcome != engine::Solved) return {};
  return figures::plan_figures_using(electronics_engineering::model(), key, engine::request_inputs(request),
                                     std::nullopt, std::nullopt, std::nullopt, *recalled, figure_test::frozen_clock(),
                                     figures::FigureKinds{});
}

// The figures the desktop plans for every worked example keep all their text inside the
// document, where the rasteriser would cut it, and their tick labels apart: the Sallen-Key
// low-pass sweep over C1 ends its x axis at 3.5e-08, moved in from the edge, where the
// label 3e-08 gives way to it; its long x title keeps its unit.
TEST(FigurePlan, WorkedExampleFiguresKeepTheirTextInsideTheDocument) {
  std::size_t planned = 0;
  bool sallen_key_sweep_seen = false;
  for (const domain_test::WorkedExample& example : domain_test::worked_examples()) {
    for (const figures::Figure& figure : planned_figures(example.key, example.request)) {
      ++planned;
      EXPECT_TRUE(figure_test::texts_inside_document(figure.svg)) << figure.id;
      EXPECT_TRUE(figure_test::tick_labels_apart(figure.svg)) << figure.id;
      if (example.key == "elx_sallen_key_lowpass" && figure.svg.find(">3.5e-08</text>") != std::string::npos) {
        sallen_key_sweep_seen = true;
        EXPECT_NE(figure.svg.find("x1=\"504.0\" y1=\"44\" x2=\"504.0\" y2=\"278\"/><text class=\"zelqp-t\" "
                                  "x=\"488.5\" y=\"298\" text-anchor=\"middle\">3.5e-08</text>"),
                  std::string::npos);
        EXPECT_NE(figure.svg.find("<line class=\"zelqp-g\" x1=\"436.0\" y1=\"44\" x2=\"436.0\" y2=\"278\"/><line"),
                  std::string::npos);
        EXPECT_EQ(figure.svg.find(">3e-08</text>"), std::string::npos);
        EXPECT_NE(figure.svg.find(">Capacitor from the middle node to the out... (F)</text>"), std::string::npos);
      }
    }
  }
  EXPECT_TRUE(sallen_key_sweep_seen);
  EXPECT_GT(planned, domain_test::worked_examples().size());
}

// The worked example with every quantity input multiplied by the factor, written back in
// its text ("2e-08" times 1e-3 is "2e-11"; a unit after the number stays).
json::Value scaled_request(const domain_test::WorkedExample& example, double factor) {
  const pack::Procedure* procedure = electronics_engineering::model().find_procedure(example.key);
  json::Object inputs;
  for (const json::Member& input : example.request.find("inputs")->as_object()) {
    std::string text = input.value.as_string();
    auto declared = std::find_if(procedure->inputs.begin(), procedure->inputs.end(),
                                 [&](const pack::ProcInput& p) { return p.symbol == input.name; });
    char* number_end = nullptr;
    const double value = std::strtod(text.c_str(), &number_end);
    if (declared != procedure->inputs.end() && declared->type == pack::InputType::Quantity &&
        number_end != text.c_str()) {
      text = num::float_repr(value * factor) + std::string(number_end);
    }
    inputs.append(input.name, json::Value(std::move(text)));
  }
  return json::Value(json::Object{{"key", json::Value(example.key)},
                                  {"inputs", json::Value(std::move(inputs))},
                                  {"target", json::Value()}});
}

// Other inputs than the worked examples give other numbers, texts and ranges: over six
// orders of magnitude the figures still keep their texts inside the document and their
// tick labels apart (semiconductor conductivity at 7.3 times its inputs once wrote its
// values line out to 556.5; a C1 sweep of the Sallen-Key high-pass at 0.02 times its
// inputs ran 3e-10 into 3.5e-10).
TEST(FigurePlan, FiguresOfScaledInputsKeepTheirTextsInsideAndApart) {
  const std::vector<domain_test::WorkedExample> examples = domain_test::worked_examples();
  for (double factor : {1e-3, 0.02, 7.3, 1e3}) {
    std::size_t planned = 0;
    for (const domain_test::WorkedExample& example : examples) {
      for (const figures::Figure& figure : planned_figures(example.key, scaled_request(example, factor))) {
        ++planned;
        EXPECT_TRUE(figure_test::texts_inside_document(figure.svg)) << factor << " " << figure.id;
        EXPECT_TRUE(figure_test::tick_labels_apart(figure.svg)) << factor << " " << figure.id;
      }
    }
    EXPECT_GT(planned, examples.size() / 2) << factor;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
