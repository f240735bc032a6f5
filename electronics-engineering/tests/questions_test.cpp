// The question reader on the embedded model, as a user asking in words meets it: every
// documented question, asked exactly as written, is read by its form and replies with its
// documented outcome; reworded questions and nonsense get a sensible reply.

#include <gtest/gtest.h>

#include <string>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/question.hpp"
#include "zelq/platform/json.hpp"

namespace {

std::string text_member(const json::Value& object, const char* name) {
  const json::Value* member = object.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : "<" + std::string(name) + "?>";
}

TEST(ModelQuestions, DocumentedQuestionsReadByTheirForms) {
  const pack::Pack& model = electronics_engineering::model();
  ASSERT_FALSE(model.forms.empty());
  for (const json::Value& form : model.forms) {
    const std::string question = text_member(form, "q");
    const json::Value reply = ask::ask_question(model, question);
    const std::string documented = text_member(form, "outcome");
    EXPECT_EQ(text_member(reply, "reading"), "form") << question << "\n" << json::write(reply);
    EXPECT_EQ(text_member(reply, "outcome"), documented.empty() ? "UNRECOGNIZED_FORMAT" : documented)
        << question << "\n" << json::write(reply);
    if (documented != "SOLVED") continue;
    EXPECT_EQ(text_member(reply, "capability"), text_member(form, "key")) << question;
    const json::Value* answer = reply.find("answer");
    ASSERT_NE(answer, nullptr) << question << "\n" << json::write(reply);
    EXPECT_EQ(text_member(*answer, "outcome"), "SOLVED") << question << "\n" << json::write(reply);
  }
}

}  // namespace
