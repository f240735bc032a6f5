// Parts bars and answers side by side: the kinds that draw the computed values as bars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_context.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/platform/json.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::answer_output;

// Builds a context that holds only outputs and a summary; the tests below expect that summary to
// appear as a text element of the drawn body.
PlanContext bar_context(std::vector<AnswerOutput> outputs) {
  PlanContext context;
  context.outputs = std::move(outputs);
  context.summary = "summary";
  return context;
}

// The body as a document, checked the way every figure is.
TEST(AnswersSideBySide, LargestUnitGroupWins) {
  // Volts appear twice (a and b), amps once, and the quoted text answer has no number, so the volt
  // group of two wins over the amp group of one; a is shown with its fourth argument in brackets,
  // while b, which has none, is shown as (b).
  PlanContext context = bar_context({answer_output("a", "5", "V", "first voltage"), answer_output("c", "2", "A"),
                                     answer_output("b", "3", "V"), answer_output("t", "\"text\"")});
  std::optional<FigureBody> body = answers_side_by_side(context, 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed values side by side");
  EXPECT_EQ(body->description,
            "Every answer of one unit for your inputs: a (first voltage) = 5; b (b) = 3.");
  // One bar for each volt answer, and none for c or t.
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 2u);
  EXPECT_NE(body->body.find(">Value (V)</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">summary</text>"), std::string::npos);
  figure_test::expect_document(*body);
}

TEST(AnswersSideBySide, LeastCountAndTies) {
  PlanContext context = bar_context({answer_output("c", "2", "A", "current"), answer_output("a", "5", "V")});
  // With a least count of 2, each unit group holds a single answer, so no body is made.
  EXPECT_FALSE(answers_side_by_side(context, 2).has_value());
  // Groups of equal size: the unit met first wins.
  std::optional<FigureBody> single = answers_side_by_side(context, 1);
  ASSERT_TRUE(single.has_value());
  EXPECT_EQ(single->title, "The computed current");
  EXPECT_EQ(single->description, "The answer for your inputs: c (current) = 2.");
  // A text-valued answer is no number, so even a least count of 1 gives nothing.
  EXPECT_FALSE(answers_side_by_side(bar_context({answer_output("t", "\"x\"")}), 1).has_value());
}

TEST(AnswersSideBySide, AtMostTwelveBarsAndPlainUnitTitle) {
  std::vector<AnswerOutput> outputs;
  // Thirteen answers of unit "1": only the first twelve are drawn and described, so v12 never
  // appears, and a unit of "1" gives the axis title "Value" with no bracketed unit.
  for (int i = 0; i < 13; ++i) outputs.push_back(answer_output("v" + std::to_string(i), "1.5", "1"));
  std::optional<FigureBody> body = answers_side_by_side(bar_context(outputs), 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b\""), 12u);
  EXPECT_EQ(figure_test::count_of(body->description, " = 1.5"), 12u);
  EXPECT_EQ(body->description.find("v12"), std::string::npos);
  EXPECT_NE(body->body.find(">Value</text>"), std::string::npos);
}

TEST(PartsBars, DrawsTheFirstObjectWithEnoughNumericMembers) {
  std::string wide = "{";
  // Builds an object of 31 numeric members, k0 to k30; the test expects it to be passed over in
  // both calls below.
  for (int i = 0; i < 31; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  wide += "}";
  PlanContext context = bar_context({
      answer_output("wide", wide.c_str()),
      answer_output("z", "{\"re\":1,\"im\":2}"),
      answer_output("one", "{\"a\":1,\"b\":\"x\"}"),
      answer_output("parts", "{\"re\":2,\"loss_in_total\":0.25,\"note\":\"n\"}", "W", "power parts"),
  });
  // With a least count of 2, "one" has a single numeric member and is skipped, and "z" is passed
  // over too; "parts" is drawn with its two numeric members, and its text member "note" is left
  // out.
  std::optional<FigureBody> body = parts_bars(context, 2);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed power parts");
  EXPECT_EQ(body->description, "Power parts for your inputs: re 2, loss_in_total 0.25.");
  // loss_in_total is cut to its first seven characters plus "..." as a bar label.
  EXPECT_NE(body->body.find(">loss_in...</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">Power parts (W)</text>"), std::string::npos);
  figure_test::expect_document(*body);

  // With a least count of 1 the object with a single numeric member is drawn first.
  std::optional<FigureBody> first = parts_bars(context, 1);
  ASSERT_TRUE(first.has_value());
  // Here "one" is drawn, with its name standing in for a description, and only its numeric member
  // a.
  EXPECT_EQ(first->description, "One for your inputs: a 1.");
  // An array and a plain number are no objects, so nothing is drawn.
  EXPECT_FALSE(parts_bars(bar_context({answer_output("x", "[1,2]"), answer_output("y", "3")}), 1).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
