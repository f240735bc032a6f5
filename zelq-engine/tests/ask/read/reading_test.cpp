/*
 * Tests the building blocks the readers share. These are normal word forms from tokens, when a
 * candidate reading counts as complete, looking up a key as formula or procedure, the rarity
 * threshold, the index entry for a key, the index check in ProcedureQuestion, and how ReadingState
 * binds values and writes doubt notes. Packs are built by hand with only the fields each check
 * needs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/platform/result.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::pack_of;
using ask_test::procedure;

pack::Relation bare_relation(std::string key, std::string name) {
  pack::Relation out;
  out.key = std::move(key);
  out.name = std::move(name);
  return out;
}

// plain_words lowercases, splits at hyphens and punctuation, and drops apostrophes, numbers and
// '='. It keeps 'r1' and the lowercased unit sign. question_words also reduces 'amps' to 'amp' and
// keeps each word once.
TEST(AskReading, PlainWords) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"counter-clockwise, don't", {"counter", "clockwise", "dont"}},
      {"", {}},
      {"The Op-Amps: R1 = 4.7 k\u03A9 (1, 2)", {"the", "op", "amps", "r1", "k\u03C9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::plain_words(ask::tokenize(c.text)), c.words) << c.text;

  const ask::WordSet words = ask::question_words(ask::tokenize("the op-amps, don't the"));
  // Sorted so that the set's iteration order does not matter.
  std::vector<std::string> sorted(words.begin(), words.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"amp", "dont", "op", "the"}));
}

TEST(AskReading, CompleteReadings) {
  struct Case {
    const char* label;
    std::vector<std::string> needs, doubt;
    std::uint64_t unread;
    bool complete;
  };
  const Case cases[] = {
      {"nothing missing", {}, {}, 0, true},
      {"a need", {"R"}, {}, 0, false},
      {"one doubt note only", {}, {"R is given twice"}, 0, false},
      {"an unread value", {}, {}, 1, false},
  };
  // A reading is complete only with no needs, no doubt note and no unread value.
  for (const Case& c : cases) {
    ask::CandidateReading reading;
    reading.needs = c.needs;
    reading.doubt = c.doubt;
    reading.unread = c.unread;
    EXPECT_EQ(reading.is_complete(), c.complete) << c.label;
  }
}

// A key in relations is a Formula with the relation's name, even when a procedure shares the key.
// Lookup is case-sensitive, so 'Timer' and the empty key are Unknown with an empty name.
TEST(AskReading, CapabilityKind) {
  pack::Pack pack = pack_of({procedure("shared", "Shared procedure"), procedure("timer", "Timer")}, "kinds");
  pack.relations = {bare_relation("ohm", "Ohm's law"), bare_relation("shared", "Shared relation")};
  struct Case {
    const char* key;
    ask::CapabilityKind kind;
  };
  using ask::CapabilityType;
  const Case cases[] = {
      {"shared", {"Shared relation", CapabilityType::Formula}},
      {"ohm", {"Ohm's law", CapabilityType::Formula}},
      {"timer", {"Timer", CapabilityType::Procedure}},
      {"Timer", {"", CapabilityType::Unknown}},
      {"", {"", CapabilityType::Unknown}},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::capability_kind(pack, c.key), c.kind) << c.key;
}

TEST(AskReading, RarityThresholdAndEntry) {
  // A word reaches the threshold exactly when at most 15 entries hold it.
  const float threshold = ask::rarity_threshold(40);
  EXPECT_EQ(threshold, 1.299283f);
  EXPECT_GE(ask::term_weight(40, 15), threshold);
  EXPECT_LT(ask::term_weight(40, 16), threshold);
  EXPECT_EQ(ask::rarity_threshold(92), 1.9647787f);
  // With no entries the threshold is 0.
  EXPECT_EQ(ask::rarity_threshold(0), 0.0f);

  pack::Pack pack = pack_of({procedure("timer", "Timer"), procedure("timer", "Second timer")}, "entry");
  pack.relations = {bare_relation("ohm", "Ohm's law")};
  const ask::SearchIndex index = ask::build_index(pack);
  EXPECT_EQ(ask::capability_entry(index, "timer"), 1u);  // relations come first; the first match counts
  EXPECT_EQ(ask::capability_entry(index, "ohm"), 0u);
  // Lookup needs the whole key, so the prefix 'tim' finds nothing.
  EXPECT_EQ(ask::capability_entry(index, "tim"), std::nullopt);
}

// The readers take a procedure's words from the index at the positions of its inputs and
// outputs: a procedure, or an input, that the index did not read stops the thread.
TEST(AskReading, ProcedureWordsAreTheIndexedProcedures) {
  pack::Procedure timer = procedure("timer", "Timer");
  timer.inputs = {ask_test::input("R_load", "resistance")};
  pack::Procedure second_timer = procedure("timer", "Second timer");  // a key's second record
  second_timer.inputs = {ask_test::input("C", "capacitance"), ask_test::input("R", "resistance")};
  const pack::Pack pack = pack_of({timer, second_timer}, "words");
  const ask::SearchIndex index = ask::build_index(pack);
  const std::vector<ask::QuestionToken> tokens = ask::tokenize("R_load = 5 ohm");

  const ask::ProcedureQuestion question(pack, index, pack.procedures[0], tokens);
  // The input name 'R_load' splits at the underscore into 'r' and 'load'.
  const ask::WordSet& load = question.input_words(pack.procedures[0].inputs[0]);
  EXPECT_EQ(load.size(), 2u);
  EXPECT_TRUE(load.contains("load") && load.contains("r"));
  // The index did not read the second record of key 'timer', so asking for its input's words
  // throws, and so does building a question for it.
  EXPECT_THROW(question.input_words(pack.procedures[1].inputs[1]), zelq::ProgrammingError);
  EXPECT_THROW(ask::ProcedureQuestion(pack, index, pack.procedures[1], tokens), zelq::ProgrammingError);
  const pack::Procedure clock = procedure("clock", "Clock");  // not of the pack
  EXPECT_THROW(ask::ProcedureQuestion(pack, index, clock, tokens), zelq::ProgrammingError);
}

// ReadingState(3) starts with three unused marks. A second bind of the same name replaces the
// first, leaving one entry with the later value. Each note call appends the text for its Doubt
// code, filled with the given words.
TEST(AskReading, StateBindsOnceAndWritesNotes) {
  ask::ReadingState state(3);
  EXPECT_EQ(state.used, std::vector<bool>(3, false));
  state.bind("R", lib::InputValue::text("1 k\u03A9"));
  state.bind("R", lib::InputValue::text("2 k\u03A9"));
  ASSERT_EQ(state.bound.size(), 1u);
  EXPECT_EQ(state.bound.at("R").as_text(), "2 k\u03A9");
  state.note(ask::Doubt::WordsDescribeResult, "5", "G");
  state.note(ask::Doubt::PairsNeedForm);
  EXPECT_EQ(state.doubt_notes, (std::vector<std::string>{"the words before 5 describe a result, not G",
                                                         "points written as pairs are read only by a documented form"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
