/*
 * Runs ask_question end to end on small packs and checks its JSON reply. The cases cover size
 * limits answered before any reading, questions matching documented forms, at most twelve search
 * hits read, a meaning word leaving readings incomplete, debug lines on stderr, and a question
 * read from its words. Helpers append forms to the small model, build a widget pack with a fixed
 * layout of hits, and capture debug output. member_text reads one reply member as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ask_model.hpp"
#include "support/reader_fixture.hpp"
#include "zelq/ask/read/question.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using reader_test::described_input;
using reader_test::described_output;
using reader_test::procedure_with;

// Gives '<absent>' for a missing member, a string member's text without quotes, and any other
// member as written JSON.
std::string member_text(const json::Value& reply, std::string_view name) {
  const json::Value* member = reply.find(name);
  if (member == nullptr) return "<absent>";
  return member->is_string() ? member->as_string() : json::write(*member);
}

// The small model with extra documented forms appended.
pack::Pack model_with_forms(std::string id, std::string_view forms_json) {
  // The forms are appended after the model's own, as raw JSON values.
  pack::Pack model = ask_test::model_with_id(std::move(id));
  const auto forms = json::parse(forms_json);
  EXPECT_TRUE(forms.ok());
  for (const json::Value& form : forms.value().as_array()) model.forms.push_back(form);
  return model;
}

TEST(AskQuestion, LimitsComeFirst) {
  const pack::Pack& model = ask_test::small_model();
  // Five chunks of 499 letters and a space make 2500 characters, over the 2000-character limit.
  std::string long_words;
  while (long_words.size() < 2500) long_words += std::string(499, 'a') + " ";
  std::string many_tokens;
  // This is 800 characters, under the character limit, but 400 tokens, over the token limit.
  for (int k = 0; k < 400; ++k) many_tokens += "a ";
  std::string micro_signs;
  // Each micro sign is two bytes in UTF-8, so this stays within the limit, which counts characters
  // rather than bytes, and falls through to the no-match reply.
  for (int k = 0; k < 2000; ++k) micro_signs += "\u00B5";  // 2000 characters, 4000 bytes
  struct Case {
    const char* label;
    std::string question;
    const char* outcome;
    const char* message;
  };
  const Case cases[] = {
      {"2500 characters", long_words, "INVALID_INPUT", "The question is longer than 2000 characters."},
      // Each stray continuation byte decodes as a character of its own.
      {"2001 ill-formed bytes", std::string(2001, '\x80'), "INVALID_INPUT",
       "The question is longer than 2000 characters."},
      {"400 tokens", many_tokens, "INVALID_INPUT", "The question is too long to read."},
      {"empty", "", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"white space", " \t\n", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"2000 characters", micro_signs, "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"stop words only", "what is the", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
  };
  // The whole reply is compared as text. It must have exactly these five members in this order,
  // with null capability and target and empty inputs.
  for (const Case& c : cases) {
    const json::Value reply = ask::ask_question(model, c.question);
    EXPECT_EQ(json::write(reply), std::string(R"({"outcome":")") + c.outcome +
                                      R"(","capability":null,"inputs":{},"target":null,"message":")" + c.message +
                                      R"("})")
        << c.label;
  }
}

TEST(AskQuestion, DocumentedForms) {
  // Two forms of one key whose values stand swapped, a keyless form worded like a keyed
  // one, and keyless forms of other outcomes.
  const pack::Pack model = model_with_forms("ask-question-forms", R"json([
    {"q": "Inverting gain: Rf = 10 kohm, Rin = 1 kohm", "outcome": "SOLVED", "key": "ask_inverting_gain",
     "inputs": {"Rf": "10 kohm", "Rin": "1 kohm"}},
    {"q": "Inverting gain: Rf = 10 kohm, Rin = 1 kohm", "outcome": "SOLVED", "key": "ask_inverting_gain",
     "inputs": {"Rf": "1 kohm", "Rin": "10 kohm"}},
    {"q": "ADC output code: Vin = 3.2 V, Vref = 5 V, n = 8", "outcome": "NEEDS_INPUT"},
    {"q": "Is the sky blue?", "outcome": "OUT_OF_SCOPE"},
    {"q": "Is the sky green?", "outcome": ""},
    {"q": "Is the sea blue?", "outcome": "OUT_OF_SCOPE"},
    {"q": "Is the sea blue?", "outcome": "UNRECOGNIZED_FORMAT"}
  ])json");
  const std::string disagree =
      "This question matches documented questions of different capabilities, or reads its values differently: "
      "choose one.";
  const std::string keyless =
      "This documented question is not answered by the package: see the capability's guide for what it computes.";
  // Builds a failed reply's text, with rest inserted after the message and before the closing
  // brace.
  const auto fail = [](const std::string& outcome, const std::string& message, const std::string& rest) {
    return R"({"outcome":")" + outcome + R"(","capability":null,"inputs":{},"target":null,"message":")" + message +
           "\"" + rest + "}";
  };
  struct Case {
    const char* question;
    std::string reply;
  };
  // Values unlike both swapped forms still match their wording, and the two forms disagree, so the
  // reply is AMBIGUOUS with their one capability. Two keyless forms of different outcomes give
  // AMBIGUOUS with no alternatives. An empty outcome is answered as UNRECOGNIZED_FORMAT, and lower
  // case, a missing question mark or a lead-in still match.
  const Case cases[] = {
      {"Inverting gain: Rf = 22 kohm, Rin = 2 kohm",
       fail("AMBIGUOUS", disagree,
            R"(,"alternatives":[{"capability":"ask_inverting_gain","name":"Inverting amplifier: voltage gain"}],)"
            R"("reading":"form")")},
      {"ADC output code: Vin = 3.2 V, Vref = 5 V, n = 8",
       fail("AMBIGUOUS", disagree,
            R"(,"alternatives":[{"capability":"ask_adc_code","name":"ADC output code"}],"reading":"form")")},
      {"Is the sea blue?", fail("AMBIGUOUS", disagree, R"(,"alternatives":[],"reading":"form")")},
      {"Is the sky blue?", fail("OUT_OF_SCOPE", keyless, R"(,"reading":"form")")},
      {"is the sky green", fail("UNRECOGNIZED_FORMAT", keyless, R"(,"reading":"form")")},
      {"What is the weather today?", fail("UNRECOGNIZED_FORMAT", keyless, R"(,"reading":"form")")},
      {"Please tell me what is the weather today", fail("UNRECOGNIZED_FORMAT", keyless, R"(,"reading":"form")")},
  };
  for (const Case& c : cases) EXPECT_EQ(json::write(ask::ask_question(model, c.question)), c.reply) << c.question;
}

// The documented form is found after the lead-in 'Please find', and the trailing period does not
// stop the match.
TEST(AskQuestion, DocumentedFormAfterALeadIn) {
  const json::Value reply =
      ask::ask_question(ask_test::small_model(), "Please find 555 astable: RA = 2000 ohm, RB = 10000 ohm, C = 10 uF.");
  EXPECT_EQ(member_text(reply, "reading"), "form");
  EXPECT_EQ(member_text(reply, "capability"), "ask_timer_555");
  EXPECT_EQ(member_text(reply, "inputs"), R"({"C":"10 uF","RA":"2000 ohm","RB":"10000 ohm"})");
  EXPECT_EQ(member_text(reply, "target"), "f");  // "find 555 astable": the name asks for the primary output
  EXPECT_EQ(member_text(reply, "outcome"), "SOLVED");
}

// Forty capabilities: twelve "Widget level" meters that need an input, "k13" of the same
// name that needs none, and fillers.
pack::Pack widget_pack(std::string id, const std::vector<std::string>& meter_keys, bool with_relation) {
  // Each listed meter needs input x, while k13 of the same name needs none and so gives the only
  // complete reading. Native procedures are answered by summing_dispatcher, fillers pad the pack
  // to forty, and the optional relation k00 shares the name.
  std::vector<pack::Procedure> procedures;
  for (const std::string& key : meter_keys)
    procedures.push_back(procedure_with(key, "Widget level", {described_input("x", "frequency", "input signal")},
                                        {described_output("y", "widget level")}));
  procedures.push_back(procedure_with("k13", "Widget level", {}, {described_output("y", "widget level")}));
  for (pack::Procedure& p : procedures) p.native = true;  // answered by the fake dispatcher
  while (procedures.size() < 40)
    procedures.push_back(procedure_with("filler_" + std::to_string(procedures.size()), "Filler part",
                                        {described_input("q", "voltage", "other thing")},
                                        {described_output("z", "other result")}));
  pack::Pack out = ask_test::pack_of(std::move(procedures), std::move(id));
  out.kinds = ask_test::small_model().kinds;
  out.dispatch = ask_test::summing_dispatcher(out);
  if (with_relation) {
    pack::Relation relation;
    relation.key = "k00";
    relation.name = "Widget level";
    out.relations.push_back(relation);
  }
  return out;
}

std::vector<std::string> meter_keys(int first, int last) {
  std::vector<std::string> out;
  // Pads keys under ten with a zero, so 1 gives 'k01' and 12 gives 'k12'.
  for (int k = first; k <= last; ++k) out.push_back((k < 10 ? "k0" : "k") + std::to_string(k));
  return out;
}

// With meters k01 to k12, twelve hits come before k13, so k13 is not read and the best reading
// still needs x. Dropping k01 lets k13 in as the twelfth hit. The relation k00 also takes a place,
// which pushes k13 out again.
TEST(AskQuestion, AtMostTwelveHitsAreRead) {
  struct Case {
    const char* label;
    std::vector<std::string> meters;
    bool relation;
    const char* outcome;  // SOLVED only when k13, the one complete reading, was read
  };
  const Case cases[] = {
      {"k13 is the 13th hit", meter_keys(1, 12), false, "NEEDS_INPUT"},
      {"k13 is the 12th hit", meter_keys(2, 12), false, "SOLVED"},
      {"a formula hit takes a place", meter_keys(2, 12), true, "NEEDS_INPUT"},
  };
  int id = 0;
  for (const Case& c : cases) {
    const pack::Pack pack = widget_pack("ask-question-hits-" + std::to_string(id++), c.meters, c.relation);
    const json::Value reply = ask::ask_question(pack, "What is the widget level?");
    EXPECT_EQ(member_text(reply, "outcome"), c.outcome) << c.label;
  }
}

TEST(AskQuestion, MeaningWordLeavesNoReadingComplete) {
  // With no meters, k13 is the only widget reading and it is complete.
  const pack::Pack pack = widget_pack("ask-question-meaning", {}, false);
  const json::Value plain = ask::ask_question(pack, "What is the widget level?");
  EXPECT_EQ(member_text(plain, "outcome"), "SOLVED");
  EXPECT_EQ(member_text(plain, "reading"), "reader");
  // 'not' adds a doubt note to every reading, so k13 is no longer complete and its note appears in
  // the message.
  const json::Value negated = ask::ask_question(pack, "What is the widget level, not counting noise?");
  EXPECT_EQ(member_text(negated, "outcome"), "NEEDS_INPUT");
  EXPECT_NE(member_text(negated, "message").find("the word 'not' changes the meaning in a way this reader does not read"),
            std::string::npos)
      << member_text(negated, "message");
}

// Sets the variable, captures stderr for one ask, then unsets it. The text is split at each
// newline into lines without the newline.
std::vector<std::string> debug_lines_of(const pack::Pack& pack, std::string_view question, const char* value) {
  setenv("ZELQ_ASK_DEBUG", value, 1);
  testing::internal::CaptureStderr();
  ask::ask_question(pack, question);
  const std::string written = testing::internal::GetCapturedStderr();
  unsetenv("ZELQ_ASK_DEBUG");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < written.size();) {
    const std::size_t end = written.find('\n', start);
    lines.push_back(written.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(AskQuestion, DebugLines) {
  const pack::Pack twelve = widget_pack("ask-question-debug", meter_keys(1, 12), false);
  // With the twelve meters only eight lines are written, and '01' is not the value '1', so it
  // writes none.
  EXPECT_EQ(debug_lines_of(twelve, "What is the widget level?", "1").size(), 8u);
  EXPECT_TRUE(debug_lines_of(twelve, "What is the widget level?", "01").empty());

  // Equal scores: the shorter of two keys that begin alike first; a long key written whole.
  const std::string long_key(45, 'w');
  // The three meters and k13 give four lines.
  const pack::Pack pack = widget_pack("ask-question-debug-keys", {"abc", "ab", long_key}, false);
  const std::vector<std::string> lines = debug_lines_of(pack, "What is the widget level?", "1");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].starts_with("ab                                       score ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("abc ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("k13 ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with(long_key + " score ")) << lines[3];
  EXPECT_TRUE(lines[2].ends_with(" complete true needs [] unread 0 doubt [] target Some(\"y\")")) << lines[2];
  EXPECT_TRUE(lines[0].find(" complete false needs [\"x\"] unread 0 ") != std::string::npos) << lines[0];
}

TEST(AskQuestion, ReadsAndAnswersAQuestionInWords) {
  const json::Value reply = ask::ask_question(
      ask_test::small_model(), "What is the voltage gain of an inverting amplifier with feedback resistance 10 kohm "
                               "and input resistance 1 kohm?");
  EXPECT_EQ(member_text(reply, "capability"), "ask_inverting_gain");
  EXPECT_EQ(member_text(reply, "reading"), "reader");
  EXPECT_EQ(member_text(reply, "inputs"), R"({"Rf":"10 kohm","Rin":"1 kohm"})");
  EXPECT_EQ(member_text(reply, "target"), "G");
  EXPECT_EQ(member_text(reply, "outcome"), "SOLVED") << member_text(reply, "message");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
