// Reading a question's reply into a reading or a not-understood record, over a fake
// engine whose replies each case sets.

#include <gtest/gtest.h>

#include "support/fake_engine.hpp"
#include "velmor/search/question.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using fake_engine::keys_of;
using fake_engine::state;

// The fallback text expected whenever a not-understood reply gives no message of its own, as the
// NotReadMessage cases show.
constexpr std::string_view unread_message =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// gtest builds a new fixture for each test, so the cache starts empty every time. SetUp resets the
// fake engine's shared state, so questions and searches recorded by an earlier test never show up
// in this one.
struct QuestionTest : testing::Test {
  search::SearchCache cache;
  void SetUp() override { fake_engine::reset(); }

  // Parses the reply text into the fake's ask reply before asking, so the result is read from
  // exactly that JSON. The default question "a question" is the text later tests look for in the
  // recorded searches and the cache.
  search::QuestionResult read(std::string_view reply, std::string_view question = "a question") {
    state.ask_reply = fake_engine::parse(reply);
    return search::read_question(question, fake_engine::engine, cache);
  }
  // A wrong variant fails the test but still returns an empty reading, so the caller's checks run
  // on instead of std::get throwing bad_variant_access.
  search::QuestionReading reading(std::string_view reply) {
    search::QuestionResult result = read(reply);
    EXPECT_TRUE(std::holds_alternative<search::QuestionReading>(result)) << reply;
    return std::holds_alternative<search::QuestionReading>(result) ? std::get<search::QuestionReading>(result)
                                                                   : search::QuestionReading{};
  }
  // Mirrors reading(): a reply read as a reading fails the test and yields an empty NotUnderstood.
  search::NotUnderstood unread(std::string_view reply) {
    search::QuestionResult result = read(reply);
    EXPECT_TRUE(std::holds_alternative<search::NotUnderstood>(result)) << reply;
    return std::holds_alternative<search::NotUnderstood>(result) ? std::get<search::NotUnderstood>(result)
                                                                 : search::NotUnderstood{};
  }
};

// {"capability": c, "name": ""} for each key.
std::string alternatives(std::initializer_list<std::string> keys) {
  // A comma is added only before every entry after the first, so {"a","b"} gives
  // [{"capability":"a","name":""},{"capability":"b","name":""}].
  std::string list;
  for (const std::string& key : keys)
    list.append(list.empty() ? "" : ",").append(R"({"capability":")").append(key).append(R"(","name":""})");
  return "[" + list + "]";
}

// The cases pin down the split. The number may carry a sign, repeated dots and an exponent with
// digits, and needs a blank (space, tab or no-break space) before the unit. Outer blanks are
// dropped, so " -12 V " gives "-12" and "V". Without that shape, as in "+ 5 V", "3kg" or "1e V",
// the text stays whole in value and the unit is empty.
TEST(SplitValue, NumberAndUnit) {
  const struct {
    std::string text, value, unit;
  } cases[] = {
      {"220 ohm", "220", "ohm"},
      {"1.5e+3 Hz", "1.5e+3", "Hz"},
      {"3E-2\tmA", "3E-2", "mA"},
      {"10\u00a0kΩ", "10", "kΩ"},
      {"1.2.3 V", "1.2.3", "V"},
      {" -12 V ", "-12", "V"},
      {"+.5  ohm", "+.5", "ohm"},
      {"4 m/s", "4", "m/s"},
      {"+ 5 V", "+ 5 V", ""},
      {"e5 V", "e5 V", ""},
      {"3kg", "3kg", ""},
      {"1e V", "1e V", ""},
      {"1e-x V", "1e-x V", ""},
      {"kg", "kg", ""},
      {". m", ". m", ""},
      {"42", "42", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const search::ReadInput split = search::split_value(c.text);
    EXPECT_EQ(split.value, c.value) << c.text;
    EXPECT_EQ(split.unit, c.unit) << c.text;
  }
}

// Each inputs object has one entry "a". A list of scalars is joined with ", ", with null written
// as null. A nested list or an object stays as compact JSON, and 3.0 keeps its written form. A
// lone null gives an empty value, and only a string such as "20 V" is split into value and unit.
TEST_F(QuestionTest, InputValues) {
  const struct {
    std::string inputs, value, unit;
  } cases[] = {
      {R"({"a":[true,"x y",1e-7]})", "true, x y, 1e-7", ""},
      {R"({"a":["1",2,null]})", "1, 2, null", ""},
      {R"({"a":[]})", "", ""},
      {R"({"a":[[1],[2, "x"]]})", R"([[1],[2,"x"]])", ""},
      {R"({"a":{"b":1}})", R"({"b":1})", ""},
      {R"({"a":3.0})", "3.0", ""},
      {R"({"a":true})", "true", ""},
      {R"({"a":null})", "", ""},
      {R"({"a":"20 V"})", "20", "V"},
  };
  for (const auto& c : cases) {
    const auto read = reading(R"({"capability":"k","request":{"key":"k","inputs":)" + c.inputs + "}}");
    ASSERT_EQ(read.inputs.size(), 1u) << c.inputs;
    EXPECT_EQ(read.inputs[0], (search::ReadInput{"a", c.value, c.unit})) << c.inputs;
  }
}

// Inputs come from request.inputs when it is an object. When there is no request, or its inputs
// are a list, the reply's top-level inputs object is used in its own order. A top-level list gives
// no inputs.
TEST_F(QuestionTest, InputsFromTheRequestElseTheReply) {
  const struct {
    std::string reply;
    std::vector<search::ReadInput> inputs;
  } cases[] = {
      {R"({"capability":"k","inputs":{"x":"1 V"}})", {{"x", "1", "V"}}},
      {R"({"capability":"k","request":{"inputs":[1]},"inputs":{"x":"1 V","y":"2"}})",
       {{"x", "1", "V"}, {"y", "2", ""}}},
      {R"({"capability":"k","request":{"inputs":{"r":"3"}},"inputs":{"x":"1 V"}})", {{"r", "3", ""}}},
      {R"({"capability":"k","inputs":["x"]})", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(reading(c.reply).inputs, c.inputs) << c.reply;
}

// The target is read only from request.target. An empty string there stays an empty target rather
// than falling back to the top-level "t". A missing or null request target leaves it unset.
TEST_F(QuestionTest, TargetOnlyFromTheRequest) {
  const struct {
    std::string reply;
    std::optional<std::string> target;
  } cases[] = {
      {R"({"capability":"k","request":{"target":""},"target":"t"})", ""},
      {R"({"capability":"k","request":{"target":"fc"}})", "fc"},
      {R"({"capability":"k","request":{"key":"k"},"target":"t"})", std::nullopt},
      {R"({"capability":"k","request":{"target":null}})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(reading(c.reply).target, c.target) << c.reply;
}

// answered needs an answer object and an outcome other than AMBIGUOUS. An INVALID_INPUT answer
// still counts, while a null or missing answer does not, even with a SOLVED outcome.
TEST_F(QuestionTest, AnsweredOnlyWithAnAnswerAndNoRivals) {
  const struct {
    std::string reply;
    bool answered;
  } cases[] = {
      {R"({"capability":"k","outcome":"SOLVED","answer":{"outcome":"SOLVED"}})", true},
      {R"({"capability":"k","outcome":"INVALID_INPUT","answer":{"outcome":"INVALID_INPUT"}})", true},
      {R"({"capability":"k","outcome":"NEEDS_INPUT","answer":null})", false},
      {R"({"capability":"k","outcome":"SOLVED"})", false},
      {R"({"capability":"k","outcome":"AMBIGUOUS","answer":{"outcome":"SOLVED"}})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(reading(c.reply).answered, c.answered) << c.reply;
}

TEST_F(QuestionTest, ReadingFields) {
  // The search lists "other" first with a higher score, so the 2.5 checked below must come from
  // the entry whose key matches the capability, not from the top entry.
  state.search_reply = R"([{"key":"other","score":9},{"key":"elx_zener_regulator","score":2.5}])";
  // needs drops the number 5. alternatives drop the repeated a1 and the capability itself and stop
  // at six. The title and topic come from the catalogue, not from the engine's "engine name".
  const auto read =
      reading(R"({"capability":"elx_zener_regulator","name":"engine name","outcome":"NEEDS_INPUT",
      "message":"It needs Vin.","needs":["Vin",5,"RL"],"alternatives":)" +
              alternatives({"a1", "a2", "a1", "elx_zener_regulator", "a3", "a4", "a5", "a6", "a7"}) + "}");
  EXPECT_EQ(read.hit.key, "elx_zener_regulator");
  EXPECT_EQ(read.hit.title, "Zener shunt regulator: load voltage and currents");
  EXPECT_EQ(read.hit.topic, "Diodes");
  EXPECT_EQ(read.hit.score, 2.5f);
  EXPECT_EQ(read.outcome, engine::NeedsInput);
  EXPECT_EQ(read.message, "It needs Vin.");
  EXPECT_EQ(read.needs, (std::vector<std::string>{"Vin", "RL"}));
  EXPECT_EQ(keys_of(read.alternatives), (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5", "a6"}));
  // Alternatives get no search score, as the first one's 0 shows.
  EXPECT_EQ(read.alternatives[0].score, 0.0f);
  // The score comes from its own search, which leaves the desktop's cache alone.
  EXPECT_EQ(state.searches, (std::vector<std::pair<std::string, std::size_t>>{{"a question", 20}}));
  EXPECT_FALSE(cache.find("a question", 20).has_value());
}

// The reading's score is the engine's own search score of its capability for the
// question; that search bypasses the desktop's cache.
TEST_F(QuestionTest, ScoreFromTheEnginesSearch) {
  state.real_search = true;
  const std::string question = "Zener regulator: Vin = 20 V, Rs = 220 ohm, Vz = 10 V, RL = 1000 ohm";
  // The cache holds an unrelated entry before the question is read, so the later find shows the
  // question's own search neither replaced it nor was stored.
  cache.store("kept", 3, {});
  state.ask_reply = fake_engine::parse(R"({"capability":"elx_zener_regulator"})");
  const search::QuestionResult result = search::read_question(question, fake_engine::engine, cache);
  ASSERT_TRUE(std::holds_alternative<search::QuestionReading>(result));
  const search::CapabilityHit& hit = std::get<search::QuestionReading>(result).hit;
  EXPECT_GT(hit.score, 0.0f);
  EXPECT_EQ(state.searches, (std::vector<std::pair<std::string, std::size_t>>{{question, 20}}));
  EXPECT_TRUE(cache.find("kept", 3).has_value());

  // A desktop search for the same question at the same limit must list the capability with the
  // identical score, which ties the reading's score to the search list.
  const std::vector<search::CapabilityHit> hits = search::search(question, 20, fake_engine::engine, cache);
  const auto listed =
      std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.key == "elx_zener_regulator"; });
  ASSERT_NE(listed, hits.end());
  EXPECT_EQ(hit.score, listed->score);
}

TEST_F(QuestionTest, ScoreIsZeroWhenTheSearchDoesNotListTheCapability) {
  // Each reply lacks a usable score for k: text that is not JSON, a list without k, and k with a
  // string score. Each case gives a score of 0 rather than a not-understood result.
  for (std::string search_reply : {"oops", R"([{"key":"other","score":9}])", R"([{"key":"k","score":"9"}])"}) {
    state.search_reply = search_reply;
    EXPECT_EQ(reading(R"({"capability":"k"})").hit.score, 0.0f) << search_reply;
  }
}

TEST_F(QuestionTest, BlankQuestionIsNotSentToTheEngine) {
  // A question of only blanks, including an ideographic space, gets a prompt and no closest hits,
  // and is neither asked nor searched.
  const search::QuestionResult result = search::read_question(" \t\u3000", fake_engine::engine, cache);
  ASSERT_TRUE(std::holds_alternative<search::NotUnderstood>(result));
  EXPECT_EQ(std::get<search::NotUnderstood>(result).message, "Type a question, e.g. one of the worked examples.");
  EXPECT_TRUE(std::get<search::NotUnderstood>(result).closest.empty());
  EXPECT_TRUE(state.questions.empty());
  EXPECT_TRUE(state.searches.empty());
}

TEST_F(QuestionTest, TheTrimmedQuestionIsRead) {
  state.search_reply = R"([{"key":"k","score":1}])";
  // Outer blanks, a no-break space and a newline among them, are trimmed before both the ask and
  // the search see the question.
  read(R"({"capability":"k"})", "\u00a0 what is it? \n");
  EXPECT_EQ(state.questions, std::vector<std::string>{"what is it?"});
  EXPECT_EQ(state.searches[0].first, "what is it?");
}

// The engine's message is kept only for an AMBIGUOUS outcome with non-empty text. An empty
// message, or any other outcome even with a message, gives unread_message. A numeric capability is
// also read as not understood.
TEST_F(QuestionTest, NotReadMessage) {
  const struct {
    std::string reply;
    std::string message;
  } cases[] = {
      {R"({"capability":null,"outcome":"AMBIGUOUS","message":"This could be A or B: choose one.","alternatives":)" +
           alternatives({"a"}) + "}",
       "This could be A or B: choose one."},
      {R"({"capability":null,"outcome":"AMBIGUOUS","message":"","alternatives":)" + alternatives({"a"}) + "}",
       std::string(unread_message)},
      {R"({"capability":null,"outcome":"INVALID_INPUT","message":"The question is longer than 2000 characters."})",
       std::string(unread_message)},
      {R"({"capability":5,"outcome":"UNRECOGNIZED_FORMAT","message":"m"})", std::string(unread_message)},
  };
  for (const auto& c : cases) EXPECT_EQ(unread(c.reply).message, c.message) << c.reply;
}

TEST_F(QuestionTest, ClosestFromTheAlternativesWithRepeatsKept) {
  // Unlike a reading's alternatives, closest keeps the repeated a1 but is still cut at six.
  // Because alternatives were given, no desktop search runs.
  const auto not_read = unread(R"({"capability":null,"outcome":"AMBIGUOUS","message":"m","alternatives":)" +
                               alternatives({"a1", "a1", "a2", "a3", "a4", "a5", "a6", "a7"}) + "}");
  EXPECT_EQ(keys_of(not_read.closest), (std::vector<std::string>{"a1", "a1", "a2", "a3", "a4", "a5"}));
  EXPECT_TRUE(state.searches.empty());
}

TEST_F(QuestionTest, ClosestFromTheDesktopSearchWithoutAlternatives) {
  state.search_reply = R"([{"key":"s1","score":3},{"key":"s2","score":2}])";
  // An empty alternatives list makes closest fall back to a desktop search at a limit of 6, whose
  // hits come back in the search's order.
  const auto not_read = unread(R"({"capability":null,"outcome":"AMBIGUOUS","message":"m","alternatives":[]})");
  EXPECT_EQ(not_read.message, "m");
  EXPECT_EQ(keys_of(not_read.closest), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(state.searches, (std::vector<std::pair<std::string, std::size_t>>{{"a question", 6}}));
  // That search went through the cache.
  EXPECT_TRUE(cache.find("a question", 6).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
