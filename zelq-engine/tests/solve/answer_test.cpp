/*
 * Checks the solve engine's answer record: its JSON text, the outcome codes, and a per-thread
 * cache that holds one answer. The cache is keyed by a compact text of a request's key, inputs and
 * target. Requests are parsed JSON values. solved_answer builds one solved answer that is used
 * both to store and to compare what the cache hands back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "zelq/solve/cache_key.hpp"
#include "zelq/solve/engine.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Test literals are expected to parse, so .value() is taken without a check.
json::Value request(const char* text) { return json::parse(text).value(); }

// Starts from failure_answer with Solved and an empty message, then fills in the solved fields.
// The entry in values keeps the number text "2.50" as written.
engine::Answer solved_answer(double value) {
  engine::Answer answer = engine::failure_answer(engine::Solved, "");
  answer.value = value;
  answer.unit = "A";
  answer.solved_for = "I";
  answer.target = "I";
  answer.values = {{"I", *json::Value::number_text("2.50"), "A"}};
  return answer;
}

// A failure answer writes only outcome, message, a null value and a null unit, and leaves every
// optional member out rather than writing it as null. internal_error_answer carries a fixed
// message split over two raw strings here.
TEST(EngineAnswer, FailureAnswersCarryOnlyCodeAndMessage) {
  EXPECT_EQ(engine::answer_json(engine::failure_answer(engine::InvalidInput, "unknown capability 'x'")),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability 'x'","value":null,"unit":null})");
  EXPECT_EQ(engine::answer_json(engine::internal_error_answer()),
            R"({"outcome":"INTERNAL_ERROR","message":"Internal error: this is a defect in the engine, not a )"
            R"(property of your question. Please report it with the question.","value":null,"unit":null})");
}

TEST(EngineAnswer, JsonWritesEveryMemberInOrder) {
  engine::Answer answer = engine::failure_answer(engine::Solved, "");
  answer.value = 0.1;
  answer.unit = "";
  answer.solved_for = "y";
  answer.si = {{"a", 20.0}, {"b", std::numeric_limits<double>::infinity()}, {"c", 1e-7}};
  answer.values = {{"y", *json::Value::number_text("1E5"), ""},
                   {"flag", json::Value(true), ""},
                   {"kind", json::Value("n-type"), ""},
                   {"z", json::Value(json::Object{{"re", *json::Value::number_text("1.0")},
                                                  {"im", *json::Value::number_text("-2")}}), "V"},
                   {"gone", json::Value(), "W"}};
  answer.target = "y";
  answer.phrase = "a \"quoted\"\tphrase";
  answer.assumptions = {"one", "two\n"};
  answer.name = "Name";
  answer.equation = "y = a\x01";
  EXPECT_EQ(engine::answer_json(answer),
            R"({"outcome":"SOLVED","message":"","value":0.1,"unit":"","solved_for":"y",)"
            R"("si":[["a",20.0],["b",null],["c",1e-7]],)"
            R"("values":[["y",1E5,""],["flag",true,""],["kind","n-type",""],["z",{"re":1.0,"im":-2},"V"],)"
            R"(["gone",null,"W"]],"target":"y","phrase":"a \"quoted\"\tphrase","assumptions":["one","two\n"],)"
            R"("name":"Name","equation":"y = a\u0001"})");
}

// A NaN value is written as null. With values, solved_for and target cleared, only the four base
// members remain.
TEST(EngineAnswer, NonFiniteValueIsWrittenAsNull) {
  engine::Answer answer = solved_answer(std::numeric_limits<double>::quiet_NaN());
  answer.values.clear();
  answer.solved_for.reset();
  answer.target.reset();
  EXPECT_EQ(engine::answer_json(answer), R"({"outcome":"SOLVED","message":"","value":null,"unit":"A"})");
}

// outcome_code and outcome_named map the seven outcomes to their codes and back. outcome_named
// accepts exact codes only, so lower case, a trailing space, the empty string and an unknown code
// all give nullopt.
TEST(EngineAnswer, OutcomeCodesNameTheirOutcomes) {
  const std::pair<std::string_view, engine::Outcome> codes[] = {
      {"SOLVED", engine::Solved},
      {"NEEDS_INPUT", engine::NeedsInput},
      {"INVALID_INPUT", engine::InvalidInput},
      {"INTERNAL_ERROR", engine::InternalError},
      {"UNRECOGNIZED_FORMAT", engine::UnrecognizedFormat},
      {"OUT_OF_SCOPE", engine::OutOfScope},
      {"AMBIGUOUS", engine::Ambiguous},
  };
  for (const auto& [code, outcome] : codes) {
    EXPECT_EQ(engine::outcome_code(outcome), code);
    EXPECT_EQ(engine::outcome_named(code), outcome) << code;
  }
  for (std::string_view other : {"", "solved", "SOLVED ", "NO_SOLUTION"})
    EXPECT_EQ(engine::outcome_named(other), std::nullopt) << other;
}

// The assumptions member comes after the base members and only when the list is not empty. Each
// entry is escaped, and every written text must parse back as JSON.
TEST(EngineAnswer, AssumptionsAreAnEscapedArrayMemberWhenAny) {
  struct Case {
    std::vector<std::string> assumptions;
    const char* json;
  };
  const Case cases[] = {
      {{"thresholds Vcc/3 and 2Vcc/3"},
       R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"assumptions":["thresholds Vcc/3 and 2Vcc/3"]})"},
      {{R"(a "quoted" \ text)", "second"},
       R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"assumptions":["a \"quoted\" \\ text","second"]})"},
      {{}, R"({"outcome":"SOLVED","message":"","value":null,"unit":null})"},
  };
  for (const Case& c : cases) {
    engine::Answer answer = engine::failure_answer(engine::Solved, "");
    answer.assumptions = c.assumptions;
    const std::string text = engine::answer_json(answer);
    EXPECT_EQ(text, c.json);
    EXPECT_TRUE(json::parse(text).ok()) << text;
  }
}

// The stored answer is found under any request with the same cache key. Extra members such as
// budget and ms do not matter, nor does the order of top-level members. The order and text of the
// inputs do matter: swapped inputs or "20.0" in place of "20" miss. An absent target matches null.
// A recalled answer equals the stored one and carries its cost of 42.
TEST(EngineAnswerCache, KeepsOnlySolvedAnswersUnderTheFigureKey) {
  const char* stored = R"({"key": "k", "inputs": {"R": "20", "V": "1 V"}, "target": null})";
  struct Case {
    const char* lookup;
    bool found;
  };
  const Case cases[] = {
      {stored, true},
      {R"({"key": "k", "inputs": {"R": "20", "V": "1 V"}, "target": null, "budget": 5, "ms": 100})", true},
      {R"({"budget": 1, "target": null, "inputs": {"R": "20", "V": "1 V"}, "key": "k"})", true},
      {R"({"key": "k", "inputs": {"V": "1 V", "R": "20"}, "target": null})", false},
      {R"({"key": "k", "inputs": {"R": "20.0", "V": "1 V"}, "target": null})", false},
      {R"({"key": "k", "inputs": {"R": "20", "V": "1 V"}})", true},  // an absent target is null too
      {R"({"key": "k", "inputs": {"R": "20", "V": "1 V"}, "target": "V"})", false},
      {R"({"key": "K", "inputs": {"R": "20", "V": "1 V"}, "target": null})", false},
  };
  engine::remember_answer(request(stored), solved_answer(2.5), 42);
  for (const Case& c : cases) {
    const std::optional<engine::RecalledAnswer> recalled = engine::recall_answer(request(c.lookup));
    ASSERT_EQ(recalled.has_value(), c.found) << c.lookup;
    if (!recalled) continue;
    EXPECT_EQ(recalled->cost, 42u);
    EXPECT_EQ(recalled->answer.value, 2.5);
    EXPECT_EQ(engine::answer_json(recalled->answer), engine::answer_json(solved_answer(2.5)));
  }

  // Any other outcome empties the cell, whatever its request.
  engine::remember_answer(request(R"({"key": "other"})"), engine::failure_answer(engine::NeedsInput, "m"), 7);
  // The NeedsInput answer leaves the cell empty, so neither the old request nor the new one is
  // found.
  EXPECT_FALSE(engine::last_answer_cell().has_value());
  EXPECT_FALSE(engine::recall_answer(request(stored)).has_value());
  EXPECT_FALSE(engine::recall_answer(request(R"({"key": "other"})")).has_value());
}

// answer_cache_key writes a compact three-element array of key, inputs and target. Inputs keep
// their own member order and number texts such as 1.50 and 1E3, which is why reordered inputs give
// a different key. A missing member becomes null, and a request that is not an object gives three
// nulls.
TEST(AnswerCacheKey, WritesKeyInputsAndTargetCompactly) {
  struct Case {
    const char* request;
    const char* key;
  };
  const Case cases[] = {
      {R"({"key": "elx_555_astable", "inputs": {"RA": "1000 ohm"}})", R"(["elx_555_astable",{"RA":"1000 ohm"},null])"},
      {R"({"target": "f", "key": "k", "inputs": {"RA": "1 kohm", "C": "10 uF"}})",
       R"(["k",{"RA":"1 kohm","C":"10 uF"},"f"])"},
      {R"({"key": "k", "inputs": {"C": "10 uF", "RA": "1 kohm"}, "target": "f"})",
       R"(["k",{"C":"10 uF","RA":"1 kohm"},"f"])"},
      {R"({"key": "k", "inputs": [["n", 1.50], ["x", 1E3]], "other": 1})", R"(["k",[["n",1.50],["x",1E3]],null])"},
      {"[1, 2]", "[null,null,null]"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::answer_cache_key(request(c.request)), c.key) << c.request;
}

// The cache holds one entry, so remembering a second request replaces the first. The cell belongs
// to its thread: a lookup on another thread finds nothing, while this thread still finds the
// entry.
TEST(EngineAnswerCache, ReplacesTheEntryAndBelongsToOneThread) {
  const json::Value first = request(R"({"key": "a", "inputs": {}})");
  const json::Value second = request(R"({"key": "b", "inputs": {}})");
  engine::remember_answer(first, solved_answer(1.0), 1);
  engine::remember_answer(second, solved_answer(2.0), 2);
  EXPECT_FALSE(engine::recall_answer(first).has_value());
  ASSERT_TRUE(engine::recall_answer(second).has_value());
  EXPECT_EQ(engine::recall_answer(second)->answer.value, 2.0);
  // The cell's key() is the stored key in the same form that answer_cache_key writes.
  EXPECT_EQ(engine::last_answer_cell()->key(), R"(["b",{},null])");

  // The flag starts true, so the check below passes only if the other thread actually ran its
  // lookup and found nothing.
  bool other_thread_found = true;
  std::thread([&] { other_thread_found = engine::recall_answer(second).has_value(); }).join();
  EXPECT_FALSE(other_thread_found);
  EXPECT_TRUE(engine::recall_answer(second).has_value());

  // The cell hands out copies: changing one leaves the stored answer as it was.
  std::optional<engine::RecalledAnswer> copy = engine::recall_answer(second);
  copy->answer.values.clear();
  EXPECT_EQ(engine::recall_answer(second)->answer.values.size(), 1u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
