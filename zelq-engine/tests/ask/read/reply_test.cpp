/*
 * Checks the JSON reply that ask::answer_object builds from a CandidateReading. The reply holds
 * the capability that was read, its inputs and target, the request passed to the solver, how the
 * question was read, and the outcome and message. It then carries either the solver's embedded
 * answer or the list of missing inputs. Helpers build one timer reading over small_model and write
 * replies to text, so whole objects, key order included, can be compared exactly. Later tests
 * check that embedded_answer reproduces engine::answer_json text byte for byte, and check the
 * shapes of ask::fail and ask::alternatives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ask_model.hpp"
#include "support/relation_reader_pack.hpp"
#include "zelq/ask/read/reply.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::small_model;

// Wraps a text value as a named input; the readings here use this form for every input unless a
// test swaps in an integer.
lib::NamedInput text_input(std::string name, std::string text) {
  return {std::move(name), lib::InputValue::text(std::move(text))};
}

// A reading of the 555 timer capability in small_model with all three inputs stated and f as
// target. Tests change one field of it to reach the refused and incomplete cases.
ask::CandidateReading timer_reading() {
  ask::CandidateReading reading;
  reading.key = "ask_timer_555";
  reading.inputs = {text_input("RA", "1000 ohm"), text_input("RB", "10000 ohm"), text_input("C", "10 uF")};
  reading.target = "f";
  return reading;
}

// Writes the whole reply as JSON text, so a comparison also catches key order and number spelling;
// by default the reading is by the reader and has no alternatives.
std::string reply_text(const ask::CandidateReading& reading, ask::ReadBy how = ask::ReadBy::Reader,
                       json::Array alternatives = {}) {
  return json::write(ask::answer_object(small_model(), reading, how, std::move(alternatives)));
}

// The expected text shows the inputs twice, once as read and once inside the request. Its
// top-level message is the capability name with a full stop, while the embedded answer's own
// message is empty.
TEST(AskReply, AnsweredProcedureReadingEmbedsTheSolversAnswer) {
  // The procedure computes every output, so its target stays out of the request.
  EXPECT_EQ(reply_text(timer_reading()),
            R"({"capability":"ask_timer_555","name":"555 astable: frequency and duty cycle","kind":"procedure",)"
            R"("inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"10 uF"},"target":"f",)"
            R"("request":{"key":"ask_timer_555","inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"10 uF"},)"
            R"("target":null},"reading":"reader","outcome":"SOLVED",)"
            R"("message":"555 astable: frequency and duty cycle.",)"
            R"("answer":{"outcome":"SOLVED","message":"","value":11000.00001,"unit":"Hz","solved_for":"f",)"
            R"("si":[["RA",1000.0],["RB",10000.0],["C",9.999999999999999e-6]],)"
            R"("values":[["f",11000.00001,"Hz"],["D",11000.00001,""]],"target":"f","phrase":"output frequency",)"
            R"j("name":"555 astable: frequency and duty cycle","equation":"f = 1.44/((RA + 2 RB) C)"}})j");
}

// A formula capability from the relation reader pack keeps its target in the request, unlike the
// procedure above; ReadBy::Form is written as "form".
TEST(AskReply, FormulaReadingSendsItsTargetToTheSolver) {
  const pack::Pack model = relation_reader_test::model("ask-reply-formula");
  ask::CandidateReading reading;
  reading.key = "uniform_motion";
  reading.inputs = {text_input("v", "5 m/s"), text_input("t", "2 s")};
  reading.target = "x";
  const json::Value reply = ask::answer_object(model, reading, ask::ReadBy::Form, {});
  EXPECT_EQ(json::write(*reply.find("request")),
            R"({"key":"uniform_motion","inputs":{"v":"5 m/s","t":"2 s"},"target":"x"})");
  EXPECT_EQ(reply.find("kind")->as_string(), "formula");
  EXPECT_EQ(reply.find("reading")->as_string(), "form");
  EXPECT_EQ(reply.find("outcome")->as_string(), "SOLVED");
  EXPECT_EQ(reply.find("message")->as_string(), "Uniform motion: distance, speed and time.");
  const json::Value* answer = reply.find("answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->find("solved_for")->as_string(), "x");
  // With v = 5 m/s and t = 2 s the solver's x is 10; to_double compares the number whatever its
  // JSON spelling.
  EXPECT_EQ(answer->find("value")->to_double(), std::optional<double>(10.0));
}

// Text with no number for RA turns the outcome into INVALID_INPUT. The reply copies the solver's
// message to its top level and embeds the failure answer, whose value and unit are null.
TEST(AskReply, RefusedReadingCarriesTheSolversOutcomeAndMessage) {
  ask::CandidateReading reading = timer_reading();
  reading.inputs[0] = text_input("RA", "abc");
  const std::string refusal = "cannot read RA='abc': give a number and a unit of resistance (e.g. '3 ohm').";
  const json::Value reply = ask::answer_object(small_model(), reading, ask::ReadBy::Reader, {});
  EXPECT_EQ(reply.find("outcome")->as_string(), "INVALID_INPUT");
  EXPECT_EQ(reply.find("message")->as_string(), refusal);
  EXPECT_EQ(json::write(*reply.find("answer")),
            R"({"outcome":"INVALID_INPUT","message":")" + refusal + R"(","value":null,"unit":null})");
  // A refusal has no needs member; only the incomplete readings below write one.
  EXPECT_EQ(reply.find("needs"), nullptr);

  // A key the model does not hold: no name or kind, and the solver's refusal.
  reading.key = "no_such_capability";
  const json::Value unknown = ask::answer_object(small_model(), reading, ask::ReadBy::Reader, {});
  EXPECT_EQ(unknown.find("name")->as_string(), "");
  EXPECT_EQ(unknown.find("kind")->as_string(), "");
  EXPECT_TRUE(unknown.find("request")->find("target")->is_null());
  EXPECT_EQ(unknown.find("message")->as_string(), "unknown capability 'no_such_capability'");
}

// Any of needs, unread or doubt makes the reply NEEDS_INPUT. The message lists the missing names,
// then the count of unplaced values, then each doubt note, joined by semicolons inside
// parentheses.
TEST(AskReply, IncompleteReadingSaysWhatIsMissing) {
  struct Case {
    std::vector<std::string> needs;
    std::uint64_t unread;
    std::vector<std::string> doubt;
    const char* notes;
    const char* needs_json;
  };
  // For example, needs {RB, C} with 1 unread and one doubt note gives "it needs: RB, C; 1 stated
  // value(s) could not be placed; RA is given twice".
  const Case cases[] = {
      {{"RB", "C"}, 1, {"RA is given twice"},
       "it needs: RB, C; 1 stated value(s) could not be placed; RA is given twice", R"(["RB","C"])"},
      {{}, 0, {"RA is given twice", "the second"}, "RA is given twice; the second", "[]"},
      {{}, 3, {}, "3 stated value(s) could not be placed", "[]"},
  };
  for (const Case& c : cases) {
    ask::CandidateReading reading = timer_reading();
    reading.needs = c.needs;
    reading.unread = c.unread;
    reading.doubt = c.doubt;
    const json::Value reply = ask::answer_object(small_model(), reading, ask::ReadBy::Reader, {});
    EXPECT_EQ(reply.find("outcome")->as_string(), "NEEDS_INPUT") << c.notes;
    // needs is written as [] when only unread or doubt made the reading incomplete.
    EXPECT_EQ(json::write(*reply.find("needs")), c.needs_json) << c.notes;
    EXPECT_EQ(reply.find("message")->as_string(),
              std::string("This looks like 555 astable: frequency and duty cycle, but the question could not be read "
                          "completely (") +
                  c.notes + "). Check the inputs and solve it from the form.");
    // An incomplete reading's reply carries no answer object.
    EXPECT_EQ(reply.find("answer"), nullptr) << c.notes;
  }
}

// With the target reset, both the reply and the request write target as null. The alternatives
// array sits between reading and outcome.
TEST(AskReply, IncompleteReadingWithAlternativesInOrder) {
  ask::CandidateReading reading = timer_reading();
  reading.inputs.push_back({"RA", lib::InputValue::integer(5)});  // one member, first place, last value
  reading.target.reset();
  reading.needs = {"C"};
  EXPECT_EQ(reply_text(reading, ask::ReadBy::Reader, ask::alternatives(small_model(), {"ask_adc_code"})),
            R"({"capability":"ask_timer_555","name":"555 astable: frequency and duty cycle","kind":"procedure",)"
            R"("inputs":{"RA":5,"RB":"10000 ohm","C":"10 uF"},"target":null,)"
            R"("request":{"key":"ask_timer_555","inputs":{"RA":5,"RB":"10000 ohm","C":"10 uF"},"target":null},)"
            R"("reading":"reader","alternatives":[{"capability":"ask_adc_code","name":"ADC output code"}],)"
            R"("outcome":"NEEDS_INPUT","needs":["C"],"message":"This looks like 555 astable: frequency and duty )"
            R"(cycle, but the question could not be read completely (it needs: C). Check the inputs and solve it )"
            R"(from the form."})");
}

// The reply carries the answer the JSON entry writes: whatever the answer holds (numbers
// that are not finite, float notation at its edges, texts that need escapes or are not
// well-formed UTF-8), the embedded object written again is that text byte for byte.
TEST(AskReply, EmbeddedAnswerIsTheAnswerTextReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Starts from failure_answer with the Solved code, so every member not set here keeps that
  // function's defaults.
  auto solved = [](double value) {
    engine::Answer answer = engine::failure_answer(engine::Solved, "");
    answer.value = value;
    answer.unit = "A";
    answer.solved_for = "I_z";
    answer.target = "I_z";
    return answer;
  };
  // Each case pairs a label, printed when the check fails, with one answer. The cases cover the
  // listed outcome codes, optional members set and unset, and numbers and texts at the edges of
  // JSON.
  std::vector<std::pair<const char*, engine::Answer>> cases;
  {
    engine::Answer full = solved(0.035454545454545454);
    // The si values include negative zero, the smallest subnormal, infinity and NaN, each of which
    // embedded_answer must write exactly as answer_json does.
    full.si = {{"Vin", 20.0}, {"tiny", 1e-7}, {"huge", 2.5e16}, {"edge", 1e-5}, {"big", 1e15},
               {"negative zero", -0.0}, {"sub", 5e-324}, {"gone", inf}, {"nan", nan}};
    // number_text keeps the given digits. The values mix a float, an integer, an array, a string
    // with quotes, null, a boolean and an object.
    full.values = {{"I_z", *json::Value::number_text("0.035454545454545454"), "A"},
                   {"n", json::Value::integer(-42), ""},
                   {"list", json::Value(json::Array{json::Value::number(1.5), json::Value("x"), json::Value()}), "V"},
                   {"mode", json::Value("forward \"active\""), ""},
                   {"missing", json::Value(), "W"},
                   {"flag", json::Value(false), ""},
                   {"z", json::Value(json::Object{{"re", json::Value::number(1.0)}, {"im", json::Value::integer(2)}}),
                    "V"}};
    full.phrase = "Zener current";
    full.assumptions = {"the Zener must be in breakdown", "", "rz = 0"};
    full.name = "Zener shunt regulator";
    full.equation = "Iz = (Vin - Vz)/Rs - Vz/RL";
    cases.emplace_back("solved with every member", full);
  }
  // These six failure codes share one message, so only the code differs between the cases.
  for (engine::Outcome code : {engine::NeedsInput, engine::InvalidInput, engine::InternalError,
                               engine::UnrecognizedFormat, engine::OutOfScope, engine::Ambiguous}) {
    cases.emplace_back("failure", engine::failure_answer(code, "R is missing"));
  }
  cases.emplace_back("defect", engine::internal_error_answer());
  {
    // A refusal that still carries si and solved_for, so those members are also checked on a
    // failure.
    engine::Answer refused = engine::failure_answer(engine::InvalidInput, "Vin must be positive.");
    refused.si = {{"Vin", -20.0}};
    refused.solved_for = "I_z";
    cases.emplace_back("refused", refused);
  }
  for (double value : {nan, inf, -inf, -0.0, 1e300}) cases.emplace_back("odd value", solved(value));
  {
    // Empty unit and target and no solved_for show how empty strings and an absent optional are
    // written.
    engine::Answer bare = solved(1.0);
    bare.unit = "";
    bare.solved_for.reset();
    bare.target = "";
    cases.emplace_back("empty unit and target", bare);
  }
  {
    engine::Answer texts = solved(2.0);
    texts.message = "say \"hi\" \\ back\b\f\n\r\t\x01\x1f\x7f end";
    texts.unit = "\xC2\xB5" "A";                               // µA
    texts.solved_for = "\xCE\xA9 \xF0\x9F\x94\x8C";            // Ω and a four-byte character
    texts.target = "bad \xC3 \xE2\x82 \xFF \xC0\xAF \xED\xA0\x80";  // malformed UTF-8
    texts.si = {{"\"quoted\"", 1.0}, {"\xFE", 2.0}};
    texts.values = {{"tab\tname", json::Value("\x80\n"), "\xE2\x84\xA6"}};
    // The explicit length keeps the NUL inside the string, which a plain C string literal would
    // end at.
    texts.phrase = std::string("nul\0inside", 10);
    texts.assumptions = {"\xF0\x9F", "ok"};
    texts.name = "\\";
    texts.equation = "\"";
    cases.emplace_back("texts that need escapes", texts);
  }
  // The embedded answer written again must equal answer_json's text, so any difference in number
  // spelling, escaping or member order fails here.
  for (const auto& [label, answer] : cases) {
    EXPECT_EQ(json::write(ask::embedded_answer(answer)), engine::answer_json(answer)) << label;
  }
}

// ask::fail puts the outcome first, writes capability and target as null and inputs as an empty
// object.
TEST(AskReply, FailureAndAlternatives) {
  EXPECT_EQ(json::write(ask::fail("UNRECOGNIZED_FORMAT", "Type a question.")),
            R"({"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,)"
            R"("message":"Type a question."})");
  // alternatives keeps the given order and duplicates; a key the model lacks still appears, with
  // an empty name.
  EXPECT_EQ(json::write(json::Value(ask::alternatives(small_model(), {"ask_resistor_heating", "missing",
                                                                      "ask_resistor_heating"}))),
            R"([{"capability":"ask_resistor_heating","name":"Resistor self-heating: temperature rise"},)"
            R"({"capability":"missing","name":""},)"
            R"({"capability":"ask_resistor_heating","name":"Resistor self-heating: temperature rise"}])");
  // An empty key list gives an empty array.
  EXPECT_TRUE(ask::alternatives(small_model(), {}).empty());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
