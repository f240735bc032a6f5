/*
 * Tests figures::plan_figures_using and plan_context, with a KindsRecorder in place of the figure
 * kinds. Each fake kind logs an entry string and gives a body only when its name is listed in
 * giving. A test therefore fixes which kinds draw. It then checks the log order, the figures kept,
 * the solves the fixture recorded, and the sampler's first cost and cap. Later tests build Answers
 * by hand to check how plan_context picks the primary, series, text output and summary. Further
 * tests cover inputs_suffix and figure_slug.
 */
#include "zelq/figures/planner.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_test_pack.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figures::Figure;
using figures::FigureBody;
using figures::Knob;
using figures::PlanContext;
using figures::Sampler;
using figure_test::Fixture;

// Fake kinds that log each call and give a body when their name is listed.
struct KindsRecorder {
  // Entries in call order; sweeps include the knob name and sample count, so the log also shows
  // how samples were split.
  std::vector<std::string> log;
  // Names of kinds that return a body. The name can differ from the logged entry, as with "sweep"
  // for "sweep x 24".
  std::set<std::string> giving;
  // Set by note from the sweep and choice kinds, so each holds what the last such call saw.
  std::optional<std::uint64_t> first_cost;
  std::uint64_t sample_cap = 0;

  std::optional<FigureBody> call(const std::string& entry, const std::string& name) {
    log.push_back(entry);
    if (giving.count(name) == 0) return std::nullopt;
    // The logged entry becomes the body's first field, which titles() reads back, so shown figure
    // titles match log entries.
    return FigureBody{entry, "<g/>", "About " + entry + "."};
  }

  figures::FigureKinds kinds() {
    figures::FigureKinds k;
    k.sweep_plot = [this](Sampler& s, const PlanContext&, const Knob& knob, std::size_t n) {
      note(s);
      return call("sweep " + knob.name + " " + std::to_string(n), "sweep");
    };
    k.choice_bars = [this](Sampler& s, const PlanContext&) {
      note(s);
      return call("choice", "choice");
    };
    k.truth_table = [this](Sampler&, const PlanContext&) { return call("truth", "truth"); };
    k.genotype_figures = [this](Sampler&, const PlanContext&) {
      std::vector<FigureBody> bodies;
      // Both genotype entries are logged even when neither gives a body.
      for (const char* entry : {"genotype 1", "genotype 2"})
        if (auto body = call(entry, "genotype")) bodies.push_back(*body);
      return bodies;
    };
    k.graph_figure = [this](const PlanContext&) { return call("graph", "graph"); };
    k.points_figure = [this](const PlanContext&) { return call("points", "points"); };
    k.complex_roots_figure = [this](Sampler&, const PlanContext&, const Knob* best) {
      // The entry names the best knob when the planner passes one and is plain "roots" for
      // nullptr.
      return call(best == nullptr ? "roots" : "roots " + best->name, "roots");
    };
    k.list_plot = [this](const PlanContext&) { return call("list", "list"); };
    k.matrix_figure = [this](const PlanContext&) { return call("matrix", "matrix"); };
    k.parts_bars = [this](const PlanContext&, int mode) {
      return call("parts " + std::to_string(mode), "parts " + std::to_string(mode));
    };
    k.letter_shift = [this](const PlanContext&) { return call("letters", "letters"); };
    k.grid_2d = [this](Sampler&, const PlanContext&, const Knob& a, const Knob& b) {
      return call("grid " + a.name + " " + b.name, "grid");
    };
    k.prefix_figures = [this](Sampler&, const PlanContext&) { return call("prefix", "prefix"); };
    k.answers_side_by_side = [this](const PlanContext&, int mode) {
      return call("side " + std::to_string(mode), "side " + std::to_string(mode));
    };
    return k;
  }

  void note(Sampler& sampler) {
    first_cost = sampler.first_cost();
    sample_cap = sampler.sample_cap();
  }
};

std::vector<std::string> titles(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& figure : figures) out.push_back(figure.title);
  return out;
}

// Only the budget and the cached answer vary. The fixture clock and the recorder's kinds are
// passed through, and the other options are nullopt.
std::vector<Figure> plan(Fixture& fixture, KindsRecorder& recorder, std::string_view key,
                         const std::vector<lib::NamedInput>& inputs, std::optional<std::uint64_t> budget,
                         std::optional<engine::RecalledAnswer> cached) {
  return figures::plan_figures_using(fixture.pack(), key, inputs, std::nullopt, budget, std::nullopt,
                                     std::move(cached), fixture.clock.source(), recorder.kinds());
}

// Solves once to build a cached answer with the given first cost, then clears the calls so that
// solve is not counted.
engine::RecalledAnswer cached_solve(Fixture& fixture, std::string_view key, const std::vector<lib::NamedInput>& inputs,
                                    std::uint64_t cost) {
  engine::RecalledAnswer cached{engine::solve(fixture.pack(), key, inputs, std::nullopt), cost};
  fixture.calls.clear();
  return cached;
}

std::vector<lib::NamedInput> smooth_inputs() {
  return figure_test::text_inputs({{"shape", "smooth"}, {"x", "2"}, {"w", "1"}});
}

TEST(PlanFigures, CachedSolvedAnswerIsTakenOverWithoutASolve) {
  Fixture fixture;
  KindsRecorder recorder;
  recorder.giving = {"choice"};
  const auto inputs = figure_test::divider_inputs();
  (void)plan(fixture, recorder, "t_divider", inputs, 0, cached_solve(fixture, "t_divider", inputs, 2500));
  EXPECT_TRUE(fixture.calls.empty());  // budget 0: one sample, spent on no solve at all
  EXPECT_EQ(recorder.first_cost, 2500u);

  Fixture other;
  KindsRecorder again;
  engine::RecalledAnswer failed = cached_solve(other, "t_divider", inputs, 2500);
  // A cached answer whose outcome is not Solved is not taken over. The planner solves the base
  // itself, and the first cost becomes 2000 instead of the cached 2500.
  failed.answer.outcome = engine::InvalidInput;
  (void)plan(other, again, "t_divider", inputs, 1, failed);
  ASSERT_EQ(other.calls.size(), 1u);  // the base solve
  EXPECT_EQ(again.first_cost, 2000u);
}

TEST(PlanFigures, BudgetGivesTheSampleCap) {
  // Budgets of 3 and 400 pass through as the cap, but 401 gives 400, so the cap stops at 400.
  for (const auto& [budget, cap] : {std::pair<std::uint64_t, std::uint64_t>{3, 3}, {400, 400}, {401, 400}}) {
    Fixture fixture;
    KindsRecorder recorder;
    const auto inputs = figure_test::divider_inputs();
    (void)plan(fixture, recorder, "t_divider", inputs, budget, cached_solve(fixture, "t_divider", inputs, 2000));
    EXPECT_EQ(recorder.sample_cap, cap);
  }
}

TEST(PlanFigures, NoBaseAnswerOrNoOutputsGivesNoFigures) {
  Fixture fixture;
  KindsRecorder recorder;
  recorder.giving = {"side 2", "parts 1", "side 1", "choice"};
  // R1 = 0 ohm makes the base solve fail. No figure is planned and no kind is even called,
  // although some would draw.
  const auto refused = figure_test::text_inputs({{"Vs", "5 V"}, {"R1", "0 ohm"}, {"R2", "1 ohm"}});
  EXPECT_TRUE(plan(fixture, recorder, "t_divider", refused, std::nullopt, std::nullopt).empty());
  EXPECT_TRUE(recorder.log.empty());

  const auto inputs = figure_test::divider_inputs();
  engine::RecalledAnswer empty = cached_solve(fixture, "t_divider", inputs, 2000);
  // A solved cached answer with no values gives no figures and calls no kind either.
  empty.answer.values.clear();
  EXPECT_TRUE(plan(fixture, recorder, "t_divider", inputs, std::nullopt, empty).empty());
  EXPECT_TRUE(recorder.log.empty());
}

TEST(PlanFigures, KindsInOrderWithSampleCounts) {
  struct Case {
    std::uint64_t budget;
    std::set<std::string> giving;
    std::vector<std::string> log;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // Two knobs probed (2 solves each) leave R = 60; no kind draws, so every fallback runs.
      {64,
       {},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w", "sweep x 29", "sweep w 29", "prefix", "side 2", "parts 1", "side 1"},
       {}},
      // A budget of 8: one unprobed knob; the best sweep and the further sweep take 8.
      {8,
       {},
       {"sweep x 8", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "sweep x 8", "prefix", "side 2", "parts 1", "side 1"},
       {}},
      // The best sweep drew: the further sweep takes the next knob; two figures end the plan.
      {64,
       {"sweep", "parts 1"},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w", "sweep w 29"},
       {"sweep x 24", "sweep w 29"}},
      // Seven optional kinds computed, the first two bodies shown; three figures return early.
      {64,
       {"graph", "points", "list", "choice"},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w"},
       {"choice", "graph", "points"}},
      // Never more than four figures.
      {64,
       {"sweep", "choice", "truth", "genotype", "graph", "points"},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w"},
       {"sweep x 24", "choice", "truth", "genotype 1"}},
      // One fallback figure: side by side in mode 2 alone.
      {64,
       {"side 2", "parts 1", "side 1"},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w", "sweep x 29", "sweep w 29", "prefix", "side 2"},
       {"side 2"}},
      // Without side by side in mode 2, the parts bars in mode 1.
      {64,
       {"parts 1", "side 1"},
       {"sweep x 24", "choice", "truth", "genotype 1", "genotype 2", "graph", "points", "roots x", "list", "matrix",
        "parts 2", "letters", "grid x w", "sweep x 29", "sweep w 29", "prefix", "side 2", "parts 1"},
       {"parts 1"}},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    KindsRecorder recorder;
    recorder.giving = c.giving;
    const auto inputs = smooth_inputs();
    const std::vector<Figure> figures =
        plan(fixture, recorder, "t_probe", inputs, c.budget, cached_solve(fixture, "t_probe", inputs, 2000));
    EXPECT_EQ(recorder.log, c.log) << c.budget;
    EXPECT_EQ(titles(figures), c.shown) << c.budget;
    // Ids count from 1 in the order figures are kept, with the key's underscores turned to dashes.
    // Each description ends with the inputs suffix.
    for (std::size_t i = 0; i < figures.size(); ++i) {
      EXPECT_EQ(figures[i].id, "t-probe-live-" + std::to_string(i + 1));
      EXPECT_TRUE(figures[i].description.ends_with(" Your inputs: shape = smooth, x = 2, w = 1."));
      EXPECT_TRUE(figure_test::is_figure_document(figures[i].svg));
    }
  }
}

TEST(PlanFigures, GridNeedsTheTwoBestKnobsWhole) {
  Fixture fixture;
  KindsRecorder recorder;
  recorder.giving = {"grid", "sweep"};
  // Ranked: v[1], x, v[2] (three probed, so R = 58); the best knob is an entry: no grid.
  const auto inputs = figure_test::text_inputs({{"shape", "smooth"}, {"x", "0"}, {"v", "5, 1"}});
  const std::vector<Figure> figures =
      plan(fixture, recorder, "t_probe", inputs, 64, cached_solve(fixture, "t_probe", inputs, 2000));
  EXPECT_EQ(titles(figures), (std::vector<std::string>{"sweep v 23", "sweep x 29"}));
  for (const std::string& entry : recorder.log) EXPECT_FALSE(entry.starts_with("grid")) << entry;
}

TEST(PlanFigures, ExhaustedSamplerDropsEveryKnobKind) {
  Fixture fixture;
  KindsRecorder recorder;
  recorder.giving = {"side 2"};
  // Budget 1: the base solve takes the only sample.
  const std::vector<Figure> figures = plan(fixture, recorder, "t_probe", smooth_inputs(), 1, std::nullopt);
  EXPECT_EQ(fixture.calls.size(), 1u);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"choice", "truth", "genotype 1", "genotype 2", "graph", "points",
                                                    "roots", "list", "matrix", "parts 2", "letters", "prefix",
                                                    "side 2"}));
  EXPECT_EQ(titles(figures), (std::vector<std::string>{"side 2"}));
}

// ---------------------------------------------------------------------------------
// The plan's reading of a base answer

engine::Answer answer_of(std::vector<engine::OutputEntry> values) {
  engine::Answer answer;
  answer.outcome = engine::Solved;
  answer.values = std::move(values);
  return answer;
}

engine::OutputEntry numeric(const char* name, double value, const char* unit) {
  return {name, json::Value::number(value), unit};
}

// Parses the JSON text and takes its value directly, so the text must be valid JSON.
engine::OutputEntry raw(const char* name, const char* json_text, const char* unit = "") {
  return {name, json::parse(json_text).value(), unit};
}

// Writes each ref as its name, or name[index] for a list entry, followed by a space. An empty
// series gives "".
std::string series_text(const PlanContext& context) {
  std::string out;
  for (const figures::OutputRef& ref : context.series)
    out += ref.name + (ref.index ? "[" + std::to_string(*ref.index) + "]" : "") + " ";
  return out;
}

TEST(PlanContext, HeadlineCompanionsAndListSeries) {
  Fixture fixture;
  const std::vector<lib::NamedInput> none;
  struct Case {
    std::vector<engine::OutputEntry> values;
    std::string series;
  };
  // Expected series list the names in order. Vout heads the series when it holds a number. A zero
  // Vout or unit "1" leaves Vout alone. A five-entry list gives its first four entries, a
  // seven-entry list gives no series, and a Vout list is chosen over w.
  const Case cases[] = {
      {{numeric("a", 1, "V"), numeric("Vout", 10, "V"), numeric("b", 250, "V"), numeric("c", 0.2, "V"),
        numeric("I", 2, "A"), numeric("d", 1, "V")},
       "Vout a b "},
      {{numeric("Vout", 10, "V"), numeric("b", 250, "V"), numeric("c", 0.2, "V"), numeric("I", 2, "A"),
        numeric("d", 1, "V")},
       "Vout b d "},
      {{numeric("Vout", 12, "V"), numeric("a", 300, "V"), numeric("b", 0.3, "V"), numeric("c", 0.5, "V"),
        numeric("d", 20, "V")},
       "Vout a c "},
      {{numeric("Vout", 0, "V"), numeric("a", 1, "V")}, "Vout "},
      {{numeric("Vout", 2, "1"), numeric("a", 1, "1")}, "Vout "},
      {{numeric("P", 2, "W"), numeric("a", 1, "W")}, "P a "},  // no primary among the numbers: the first
      {{raw("t", "\"x\""), raw("v", "[1, 2, 3, 4, 5]")}, "v[0] v[1] v[2] v[3] "},
      {{raw("v", "[1, 2, 3, 4, 5, 6, 7]"), raw("w", "[\"a\"]")}, ""},
      {{raw("w", "[1, 2]"), raw("Vout", "[3, 4, 5]")}, "Vout[0] Vout[1] Vout[2] "},
  };
  for (const Case& c : cases) {
    const auto context = figures::plan_context(fixture.pack(), "t_divider", none, answer_of(c.values));
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(series_text(*context), c.series);
  }
}

TEST(PlanContext, TextOutputAndSummary) {
  Fixture fixture;
  const std::vector<lib::NamedInput> none;
  struct Case {
    std::vector<engine::OutputEntry> values;
    std::optional<std::string> text_output;
    std::string summary;
  };
  const std::string x30(30, 'x');
  const std::string x45(45, 'x');
  const std::string unit25(25, 'u');  // "Vout = 5 " and 25 characters: 34 in all
  const Case cases[] = {
      {{numeric("Vout", 5, "V"), numeric("I", 0.002, "A")}, std::nullopt, "Vout = 5 V;  I = 0.002 A"},
      {{numeric("Vout", 5, unit25.c_str()), numeric("I", 0.002, "A")}, std::nullopt,
       "Vout = 5 " + unit25 + ";  I = 0.002 A"},
      {{numeric("Vout", 5, (unit25 + "u").c_str()), numeric("I", 0.002, "A")}, std::nullopt,
       "Vout = 5 " + unit25 + "u"},
      {{raw("waveform", "\"sine\""), raw("v_exact", "\"1/3\""), numeric("Vout", 5, "V"), raw("kind", "\"ac\"")},
       "kind", "Vout = 5 V;  waveform = sine"},
      // A primary without a number takes the first number beside it, after it while the
      // two fit in 60 characters, else before it.
      {{raw("Vout", ("\"" + x30 + "\"").c_str()), raw("note", "\"n\""), numeric("I", 0.002, "A")}, "Vout",
       "Vout = " + x30 + ";  I = 0.002 A"},
      {{raw("Vout", ("\"" + x45 + "\"").c_str()), numeric("I", 0.002, "A")}, "Vout",
       "I = 0.002 A;  Vout = " + std::string(40, 'x') + "..."},
      {{raw("region", "\"saturation\""), numeric("Vout", 3.3, "V")}, "region", "Vout = 3.3 V;  region = saturation"},
      {{raw("Vout", "[1, 2]"), raw("z", "null")}, std::nullopt, "Vout = [1, 2]"},
      {{raw("z", "null")}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto context = figures::plan_context(fixture.pack(), "t_divider", none, answer_of(c.values));
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->text_output, c.text_output);
    EXPECT_EQ(context->summary, c.summary);
  }
}

TEST(PlanContext, SuffixAndSlug) {
  std::vector<lib::NamedInput> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back({"a" + std::to_string(i), lib::InputValue::integer(i)});
  // Nine inputs give only the first eight in the suffix.
  EXPECT_EQ(figures::inputs_suffix(nine),
            " Your inputs: a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8.");
  const std::vector<lib::NamedInput> mixed = {
      {"msg", lib::InputValue::text(std::string(40, 'm'))},
      {"v", lib::InputValue::json_value(json::Value(json::Array{json::Value::integer(1)}))},
      {"x", lib::InputValue::floating(0.5)}};
  // Text longer than 25 characters is cut to 25 and "...", and a list input is written as
  // "(list)".
  EXPECT_EQ(figures::inputs_suffix(mixed), " Your inputs: msg = " + std::string(25, 'm') + "..., v = (list), x = 0.5.");
  EXPECT_EQ(figures::inputs_suffix({}), "");
  // The slug turns each underscore of the key into a dash.
  EXPECT_EQ(figures::figure_slug("elx_led_series_resistor"), "elx-led-series-resistor");
}

TEST(PlanContext, RelationCapabilityReadsItsTargetAndSymbols) {
  // The pack has one relation whose target x and input y share the length kind. y carries the
  // positive sign, so its spec below gets min 0 and unit m, while x has no min.
  const char* text = R"json({"kinds": {"length": {"unit": "m", "dim": ["0", "1"]}}, "procedures": [],
    "relations": [{"key": "r_len", "name": "Length", "equation": "x = y", "lhs": "x", "order": ["x", "y"],
      "symbols": {"x": {"kind": "length", "desc": "the length"}, "y": {"kind": "length", "sign": "positive"}},
      "forms": {"x": [{"form": {"s": "y"}, "terms": [], "bounded_terms": []}]},
      "residual_terms": [], "residual_bounded": []}]})json";
  auto loaded = pack::load_pack_from_text(text);
  if (!loaded.ok()) FAIL() << loaded.error().text;
  engine::Answer answer;
  answer.outcome = engine::Solved;
  answer.value = 3.0;
  answer.unit = "m";
  answer.target = "x";
  const auto context = figures::plan_context(loaded.value(), "r_len", {}, answer);
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->primary, "x");
  EXPECT_EQ(context->summary, "x = 3 m");
  ASSERT_EQ(context->specs.size(), 2u);
  EXPECT_EQ(context->specs[0].min, std::nullopt);
  EXPECT_EQ(context->specs[1].min, 0.0);
  EXPECT_EQ(context->specs[1].unit, "m");
  EXPECT_EQ(context->specs[1].type, pack::InputType::Quantity);
  EXPECT_FALSE(context->specs[1].input.has_value());

  // Planned from a cached answer, since the solver does not answer this key.
  KindsRecorder recorder;
  recorder.giving = {"side 2"};
  // The answer is passed as a cached RecalledAnswer with target x and cost 100, and only side 2
  // draws.
  const std::vector<Figure> figures = figures::plan_figures_using(
      loaded.value(), "r_len", {{"y", lib::InputValue::text("3 m")}}, std::string("x"), std::nullopt, std::nullopt,
      engine::RecalledAnswer{answer, 100}, figure_test::ManualClock().source(), recorder.kinds());
  EXPECT_EQ(titles(figures), (std::vector<std::string>{"side 2"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
