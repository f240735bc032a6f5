// Parts bars and answers side by side: the kinds that draw the computed values as bars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/platform/json.hpp"

namespace figures {
namespace {

AnswerOutput output(std::string name, const char* json_value, std::string unit = "",
                    std::string meaning = "") {
  return {std::move(name), json::parse(json_value).value(), std::move(unit), std::move(meaning)};
}

PlanContext context_of(std::vector<AnswerOutput> outputs) {
  PlanContext context;
  context.outputs = std::move(outputs);
  context.summary = "summary";
  return context;
}

// The body as a document, checked the way every figure is.
TEST(AnswersSideBySide, LargestUnitGroupWins) {
  PlanContext context = context_of({output("a", "5", "V", "first voltage"), output("c", "2", "A"),
                                    output("b", "3", "V"), output("t", "\"text\"")});
  std::optional<FigureBody> body = answers_side_by_side(context, 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed values side by side");
  EXPECT_EQ(body->description,
            "Every answer of one unit for your inputs: a (first voltage) = 5; b (b) = 3.");
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 2u);
  EXPECT_NE(body->body.find(">Value (V)</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">summary</text>"), std::string::npos);
  figure_test::expect_document(*body);
}

TEST(AnswersSideBySide, LeastCountAndTies) {
  PlanContext context = context_of({output("c", "2", "A", "current"), output("a", "5", "V")});
  EXPECT_FALSE(answers_side_by_side(context, 2).has_value());
  // Groups of equal size: the unit met first wins.
  std::optional<FigureBody> single = answers_side_by_side(context, 1);
  ASSERT_TRUE(single.has_value());
  EXPECT_EQ(single->title, "The computed current");
  EXPECT_EQ(single->description, "The answer for your inputs: c (current) = 2.");
  EXPECT_FALSE(answers_side_by_side(context_of({output("t", "\"x\"")}), 1).has_value());
}

TEST(AnswersSideBySide, AtMostTwelveBarsAndPlainUnitTitle) {
  std::vector<AnswerOutput> outputs;
  for (int i = 0; i < 13; ++i) outputs.push_back(output("v" + std::to_string(i), "1.5", "1"));
  std::optional<FigureBody> body = answers_side_by_side(context_of(outputs), 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 12u);
  EXPECT_EQ(figure_test::count_of(body->description, " = 1.5"), 12u);
  EXPECT_EQ(body->description.find("v12"), std::string::npos);
  EXPECT_NE(body->body.find(">Value</text>"), std::string::npos);
}

TEST(PartsBars, DrawsTheFirstObjectWithEnoughNumericMembers) {
  std::string wide = "{";
  for (int i = 0; i < 31; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  wide += "}";
  PlanContext context = context_of({
      output("wide", wide.c_str()),
      output("z", "{\"re\":1,\"im\":2}"),
      output("one", "{\"a\":1,\"b\":\"x\"}"),
      output("parts", "{\"re\":2,\"loss_in_total\":0.25,\"note\":\"n\"}", "W", "power parts"),
  });
  std::optional<FigureBody> body = parts_bars(context, 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed power parts");
  EXPECT_EQ(body->description, "Power parts for your inputs: re 2, loss_in_total 0.25.");
  EXPECT_NE(body->body.find(">loss_in...</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">Power parts (W)</text>"), std::string::npos);
  figure_test::expect_document(*body);

  // With a least count of 1 the object with a single numeric member is drawn first.
  std::optional<FigureBody> first = parts_bars(context, 1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->description, "One for your inputs: a 1.");
  EXPECT_FALSE(parts_bars(context_of({output("x", "[1,2]"), output("y", "3")}), 1).has_value());
}

}  // namespace
}  // namespace figures
