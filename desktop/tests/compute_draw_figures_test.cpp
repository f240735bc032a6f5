// The figures of a request, with a recording planner in place of the real one: what the
// planner is asked, and how its figures come back rasterised.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor/compute/draw_figures.hpp"
#include "velmor/data/models.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A default-built pack whose address identifies it; each planner call must carry exactly this
// pointer.
const pack::Pack& test_domain() {
  static const pack::Pack domain;
  return domain;
}

// The planner lambda captures this, so the Recording must outlive every planner it hands out. It
// logs each call and returns the preset figures.
struct Recording {
  std::vector<compute::FigurePlanCall> calls;
  std::vector<compute::PlannedFigure> figures;
  compute::FigurePlanner planner() {
    return [this](compute::FigurePlanCall call) {
      calls.push_back(std::move(call));
      return figures;
    };
  }
};

// With no figures preset nothing is rasterised. The one expected call is returned, or an empty
// call if none came, so the later checks fail instead of reading out of range.
compute::FigurePlanCall asked(std::string_view request) {
  Recording recording;
  const auto figures =
      compute::draw_figures_using(recording.planner(), &test_domain, request, draw::Theme::Light, 1.0f);
  EXPECT_TRUE(figures.empty());
  EXPECT_EQ(recording.calls.size(), 1u) << request;
  return recording.calls.empty() ? compute::FigurePlanCall{} : std::move(recording.calls[0]);
}

TEST(DrawFigures, InputsFromAnArrayOrTheFirst64Members) {
  const compute::FigurePlanCall from_array =
      asked(R"({"key":"k","inputs":[["Vin","20 V"],["Rs"],[7,"x"]],"target":"I"})");
  ASSERT_EQ(from_array.inputs.size(), 3u);
  EXPECT_EQ(from_array.inputs[0].name, "Vin");
  EXPECT_EQ(from_array.inputs[0].value.as_text(), "20 V");
  EXPECT_EQ(from_array.inputs[1].name, "Rs");
  EXPECT_TRUE(from_array.inputs[1].value.is_json() && from_array.inputs[1].value.as_json().is_null());
  EXPECT_EQ(from_array.inputs[2].name, "");
  EXPECT_EQ(from_array.inputs[2].value.as_text(), "x");
  EXPECT_EQ(from_array.key, "k");
  EXPECT_EQ(from_array.target, "I");
  EXPECT_EQ(from_array.domain, &test_domain());

  std::string members;
  // Builds 70 members, x0 to x69. Only the first 64 are passed on, so the last one is x63.
  for (int i = 0; i < 70; ++i) members += (i ? ",\"x" : "\"x") + std::to_string(i) + "\":\"1\"";
  const compute::FigurePlanCall from_object = asked(R"({"key":5,"inputs":{)" + members + "}}");
  ASSERT_EQ(from_object.inputs.size(), 64u);
  EXPECT_EQ(from_object.inputs.back().name, "x63");
  // A non-string key reads as empty, and a missing target reads as no target.
  EXPECT_EQ(from_object.key, "");
  EXPECT_EQ(from_object.target, std::nullopt);
}

// Only JSON integers that fit in 64 unsigned bits are kept, up to 18446744073709551615. One more
// than that, negatives, anything with a decimal point or exponent, and strings give no budget.
TEST(DrawFigures, BudgetOnlyForUnsignedIntegers) {
  const struct {
    const char* budget;
    std::optional<std::uint64_t> cap;
  } cases[] = {{"7", 7},
               {"0", 0},
               {"18446744073709551615", UINT64_MAX},
               {"1.0", std::nullopt},
               {"18446744073709551616", std::nullopt},
               {"-3", std::nullopt},
               {"2.5", std::nullopt},
               {"1e3", std::nullopt},
               {"\"100\"", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(asked(std::string(R"({"key":"k","budget":)") + c.budget + "}").budget, c.cap) << c.budget;
}

// 1e400 overflows a double, so it is rejected along with zero, negatives and strings.
TEST(DrawFigures, TimePerSolveOnlyForPositiveFiniteNumbers) {
  const struct {
    const char* ms;
    std::optional<double> time;
  } cases[] = {{"1e-3", 0.001},       {"12.5", 12.5},         {"\"1\"", std::nullopt},
               {"0", std::nullopt},   {"-1", std::nullopt},   {"1e400", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(asked(std::string(R"({"key":"k","ms":)") + c.ms + "}").ms, c.time) << c.ms;
}

TEST(DrawFigures, CachedAnswerOnlyForTheSameRequest) {
  engine::Answer solved;
  solved.outcome = engine::Solved;
  solved.value = 42.0;
  const char* request = R"({"key":"k","inputs":{"a":"1 V"},"target":"x"})";
  // Stores the answer and its cost against exactly this request.
  engine::remember_answer(json::parse(request).value(), solved, 1234);

  const compute::FigurePlanCall same = asked(request);
  ASSERT_TRUE(same.cached.has_value());
  EXPECT_EQ(same.cached->answer.value, 42.0);
  EXPECT_EQ(same.cached->cost, 1234u);
  // A different target, or no target, does not match the stored request.
  EXPECT_FALSE(asked(R"({"key":"k","inputs":{"a":"1 V"},"target":"y"})").cached.has_value());
  EXPECT_FALSE(asked(R"({"key":"k","inputs":{"a":"1 V"}})").cached.has_value());
  EXPECT_TRUE(engine::last_answer_cell().has_value());  // looking does not take it
}

// Empty text, an unclosed object and trailing text after an object are all not JSON, so the
// planner is never called even with figures preset.
TEST(DrawFigures, NotJsonAsksNoPlanner) {
  Recording recording;
  recording.figures = {{"f", "t", "<svg/>", "d"}};
  for (const char* request : {"", "{", "{} x"})
    EXPECT_TRUE(
        compute::draw_figures_using(recording.planner(), &test_domain, request, draw::Theme::Light, 1.0f).empty());
  EXPECT_TRUE(recording.calls.empty());
}

TEST(DrawFigures, FiguresInOrderWithImagesWhereTheyDraw) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340">)"
                          R"(<rect width="520" height="340" fill="#8a8794"/></svg>)";
  Recording recording;
  // Figures two and three have empty and broken SVG and so get no image, but they still keep their
  // place in the list. The fourth has an empty description but still draws.
  recording.figures = {{"k-live-1", "One", svg, "First. Your inputs: a = 1."},
                       {"k-live-2", "Two", "", "Second."},
                       {"k-live-3", "Three \"quoted\"", "<svg", "Third."},
                       {"k-live-4", "Four", svg, ""}};
  const std::vector<compute::RenderedFigure> figures =
      compute::draw_figures_using(recording.planner(), &test_domain, R"({"key":"k"})", draw::Theme::Dark, 2.0f);
  ASSERT_EQ(figures.size(), 4u);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(figures[i].slug, recording.figures[i].id);
    EXPECT_EQ(figures[i].title, recording.figures[i].title);
    EXPECT_EQ(figures[i].svg, recording.figures[i].svg);  // as the planner wrote it
    EXPECT_EQ(figures[i].caption, recording.figures[i].description);
  }
  ASSERT_NE(figures[0].image, nullptr);
  // At scale 2 the 520 by 340 document becomes 1040 by 680 pixels.
  EXPECT_EQ(figures[0].image->width, 1040u);
  EXPECT_EQ(figures[0].image->height, 680u);
  EXPECT_EQ(figures[0].image->pixels[0], 0xa1);  // dark grey
  EXPECT_EQ(figures[1].image, nullptr);
  EXPECT_EQ(figures[2].image, nullptr);
  EXPECT_NE(figures[3].image, nullptr);
}

// Goes through the installed planner rather than a recording one, after checking that the request
// really solves.
TEST(DrawFigures, SolvedComputationGetsThePlannersFigures) {
  const data::ModelEntry& entry = data::MODELS[0];
  const std::string request =
      R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
      R"("target":null})";
  ASSERT_NE(engine::solve_json(entry.model(), request).find(R"("outcome":"SOLVED")"), std::string::npos);
  const std::vector<compute::RenderedFigure> figures =
      compute::draw_figures(entry.model, request, draw::Theme::Light, 1.0f);
  ASSERT_FALSE(figures.empty());
  EXPECT_LE(figures.size(), 4u);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    // Slugs are the key with underscores turned into hyphens, followed by "-live-" and the
    // figure's 1-based number.
    EXPECT_EQ(figures[i].slug, "elx-zener-regulator-live-" + std::to_string(i + 1));
    EXPECT_FALSE(figures[i].title.empty());
    ASSERT_NE(figures[i].image, nullptr) << figures[i].slug;
    // At scale 1 the images keep the documents' 520 by 340 size.
    EXPECT_EQ(figures[i].image->width, 520u);
    EXPECT_EQ(figures[i].image->height, 340u);
  }
}

TEST(FigureList, MissingOrWrongMembersReadAsEmptyTexts) {
  // Trailing whitespace after the array is accepted. A title that is not a string, or missing
  // members, read as empty.
  const auto figures = compute::read_figure_list(R"([{"slug":"a","title":3},{}] )" "\n");
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].slug, "a");
  EXPECT_EQ(figures[0].title, "");
  EXPECT_EQ(figures[1].slug, "");
  // Not an array, trailing text, an unclosed array and empty text all give an empty list.
  for (const char* text : {"{}", "[] x", "[", ""}) EXPECT_TRUE(compute::read_figure_list(text).empty()) << text;
  // A planned figure's id, title, svg and description are written as slug, title, svg and caption,
  // in that order.
  EXPECT_EQ(compute::figure_list_json({{"i", "t", "<svg/>", "d"}}),
            R"([{"slug":"i","title":"t","svg":"<svg/>","caption":"d"}])");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
