// Formula capabilities through the question entry: relation readings come first, a
// complete one is answered with its target and keeps only formula readings, the wording
// notes reach the procedure readings, and a model of relations alone can be out of scope.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/relation_reader_pack.hpp"
#include "zelq/ask/read/question.hpp"

namespace {
namespace VELMOR_TEST_FILE {

const pack::Pack& reader_model() {
  static const pack::Pack model = relation_reader_test::model("ask-relations-question");
  return model;
}

TEST(AskRelationQuestions, CompleteFormulaReadingIsSolvedForItsTarget) {
  const json::Value reply =
      ask::ask_question(reader_model(), "The trip planner cart moves at 5 m/s for 10 s. What distance does it travel?");
  EXPECT_EQ(json::write(*reply.find("request")),
            R"({"key":"uniform_motion","inputs":{"v":"5 m/s","t":"10 s"},"target":"x"})");
  EXPECT_EQ(reply.find("kind")->as_string(), "formula");
  EXPECT_EQ(reply.find("outcome")->as_string(), "SOLVED");
  EXPECT_EQ(reply.find("message")->as_string(), "Uniform motion: distance, speed and time.");
  // The trip planner's reading, incomplete and far ahead, gave way to the complete formula.
  EXPECT_EQ(reply.find("alternatives"), nullptr);
  const json::Value* answer = reply.find("answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->find("solved_for")->as_string(), "x");
  EXPECT_EQ(answer->find("value")->to_double(), std::optional<double>(50.0));
}

TEST(AskRelationQuestions, WordingNotesReachTheProcedureReadings) {
  const json::Value reply =
      ask::ask_question(reader_model(), "The trip planner decelerates over a trip distance of 5 m. What is the "
                                        "arrival time?");
  EXPECT_EQ(reply.find("capability")->as_string(), "trip_planner");
  EXPECT_EQ(reply.find("outcome")->as_string(), "NEEDS_INPUT");
  EXPECT_EQ(reply.find("message")->as_string(),
            "This looks like Trip planner: arrival time, but the question could not be read completely (the "
            "wording 'decelerat' is not read by this reader). Check the inputs and solve it from the form.");
  // The relation reader's notes on the stated list and on the unnamed asked quantity
  // concern the relations only.
  const json::Value listed = ask::ask_question(
      reader_model(), "The trip planner decelerates over trip distances [1, 2] m. What is the arrival?");
  EXPECT_EQ(listed.find("capability")->as_string(), "trip_planner");
  EXPECT_EQ(listed.find("message")->as_string(),
            "This looks like Trip planner: arrival time, but the question could not be read completely (it needs: "
            "distance; 1 stated value(s) could not be placed; the result is the 'time' one, which the question does "
            "not say; the wording 'decelerat' is not read by this reader). Check the inputs and solve it from the "
            "form.");
}

TEST(AskRelationQuestions, ModelOfRelationsAloneIsOutOfScope) {
  static const pack::Pack model = [] {
    pack::Pack out = relation_reader_test::model("ask-relations-only");
    out.procedures.clear();
    return out;
  }();
  const json::Value reply = ask::ask_question(model, "What rocket relative to the ground gives uniform motion?");
  EXPECT_EQ(reply.find("outcome")->as_string(), "OUT_OF_SCOPE");
  EXPECT_EQ(reply.find("message")->as_string(),
            "No capability of this model reads this question (the wording 'relative to' is not read by this "
            "reader; the wording 'rocket' is not read by this reader; the asked quantity is not named). Search the "
            "capabilities, or use a documented example.");
  const json::Value* alternatives = reply.find("alternatives");
  ASSERT_NE(alternatives, nullptr);
  ASSERT_FALSE(alternatives->as_array().empty());
  EXPECT_EQ(alternatives->as_array()[0].find("capability")->as_string(), "uniform_motion");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
