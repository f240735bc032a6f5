// The question reader on the embedded model, as a user asking in words meets it: every
// documented question, asked exactly as written, is read by its form and replies with its
// documented outcome; reworded questions and nonsense get a sensible reply.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/read/question.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

std::string text_member_or_marker(const json::Value& object, const char* name) {
  const json::Value* member = object.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : "<" + std::string(name) + "?>";
}

TEST(ModelQuestions, DocumentedQuestionsReadByTheirForms) {
  const pack::Pack& model = electronics_engineering::model();
  ASSERT_FALSE(model.forms.empty());
  for (const json::Value& form : model.forms) {
    const std::string question = text_member_or_marker(form, "q");
    const json::Value reply = ask::ask_question(model, question);
    const std::string documented = text_member_or_marker(form, "outcome");
    EXPECT_EQ(text_member_or_marker(reply, "reading"), "form") << question << "\n" << json::write(reply);
    EXPECT_EQ(text_member_or_marker(reply, "outcome"), documented.empty() ? "UNRECOGNIZED_FORMAT" : documented)
        << question << "\n" << json::write(reply);
    if (documented != "SOLVED") continue;
    EXPECT_EQ(text_member_or_marker(reply, "capability"), text_member_or_marker(form, "key")) << question;
    const json::Value* answer = reply.find("answer");
    ASSERT_NE(answer, nullptr) << question << "\n" << json::write(reply);
    EXPECT_EQ(text_member_or_marker(*answer, "outcome"), "SOLVED") << question << "\n" << json::write(reply);
  }
}

// A unit written after a number measures a value, and the number of a capability's name
// names it: neither is what the question asks about nor a value left unplaced.
TEST(ModelQuestions, UnitsAndNameNumbersAreNoQuestionWords) {
  const pack::Pack& model = electronics_engineering::model();
  struct Case {
    const char* question;
    const char* outcome;
    const char* note;  // must be in the message when present, must not be otherwise
    double value = 0.0;  // the answer's value for a solved question, when not 0
  };
  const Case cases[] = {
      {"frequency of a 555 astable with RA = 1 kohm, RB = 10 kohm and C = 10 uF?", "SOLVED", nullptr, 6.86998},
      {"Heat sink temperatures: P = 15 W, Ta = 25 degC, theta_jc = 1.5 K/W, theta_cs = 0.5 K/W, "
       "theta_sa = 3 K/W please",
       "SOLVED", nullptr},
      {"What is the junction temperature of a 555 astable with RA = 1 kohm, RB = 10 kohm and C = 10 uF?",
       "NEEDS_INPUT", "the question asks about 'junction', which this capability does not mention"},
  };
  for (const Case& c : cases) {
    const json::Value reply = ask::ask_question(model, c.question);
    const std::string message = text_member_or_marker(reply, "message");
    EXPECT_EQ(text_member_or_marker(reply, "reading"), "reader") << c.question;
    EXPECT_EQ(text_member_or_marker(reply, "outcome"), c.outcome) << c.question << "\n" << json::write(reply);
    if (c.note != nullptr) {
      EXPECT_NE(message.find(c.note), std::string::npos) << c.question << "\n" << message;
    } else {
      EXPECT_EQ(message.find("asks about"), std::string::npos) << c.question << "\n" << message;
    }
    if (c.value == 0.0) continue;
    // Checked without ASSERT so that one faulty case does not hide the next.
    const json::Value* answer = reply.find("answer");
    const json::Value* value = answer != nullptr ? answer->find("value") : nullptr;
    const std::optional<double> x = value != nullptr ? value->to_double() : std::nullopt;
    EXPECT_TRUE(x && std::fabs(*x - c.value) <= 5e-6) << c.question << "\n" << json::write(reply);
    EXPECT_EQ(answer != nullptr ? text_member_or_marker(*answer, "unit") : "", "Hz") << c.question;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
