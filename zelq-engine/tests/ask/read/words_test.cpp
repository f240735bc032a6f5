#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/index.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask::QuantityWords;
using ask::WordSet;
using ask_test::input;
using ask_test::Need;
using ask_test::sorted_words;

constexpr float float_nan = std::numeric_limits<float>::quiet_NaN();

TEST(AskWords, TablesHoldTheirWords) {
  EXPECT_EQ(ask::FILLER_WORDS.size(), 29u);
  EXPECT_EQ(ask::PHRASE_BREAKS.size(), 55u);
  EXPECT_EQ(ask::OF_PHRASE_OPENERS.size(), 5u);
  EXPECT_EQ(ask::OF_PHRASE_SKIPS.size(), 10u);
  EXPECT_EQ(ask::QUESTION_VERBS.size(), 14u);
  EXPECT_EQ(ask::STATEMENT_OPENERS.size(), 50u);
  EXPECT_EQ(ask::COLLECTION_NOUNS.size(), 26u);
  // Every listed word is found through the sorted copy, and a word's neighbours are not.
  for (std::string_view word : ask::PHRASE_BREAKS.words()) EXPECT_TRUE(ask::PHRASE_BREAKS.contains(word)) << word;
  for (std::string_view word : ask::STATEMENT_OPENERS.words()) EXPECT_TRUE(ask::STATEMENT_OPENERS.contains(word)) << word;
  EXPECT_FALSE(ask::COLLECTION_NOUNS.contains("samples"));
  EXPECT_FALSE(ask::QUESTION_VERBS.contains("What"));
}

TEST(AskWords, QuantityWords) {
  const std::vector<std::string> eight = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
  struct Case {
    const char* text;
    std::size_t start, end;
    QuantityWords words;
  };
  const Case cases[] = {
      {"the 3 resistors", 0, 99, {{"resistors"}, {}}},
      {"? resistance", 0, 99, {}},
      {"voltage of a 5 V supply", 0, 99, {{"voltage"}, {}}},
      {"the total resistance of the whole circuit?", 0, 99, {{"resistance"}, {"whole", "circuit"}}},
      // A phrase break that comes first is a head word.
      {"for the total", 0, 99, {{"for", "the", "total"}, {}}},
      {"50 % duty cycle (high)", 0, 99, {{"duty", "cycle"}, {}}},
      {"the op-amp's gain", 0, 99, {{"op-amps", "gain"}, {}}},
      {"gain with feedback", 0, 99, {{"gain"}, {}}},
      {"gain in each of the stages", 0, 99, {{"gain"}, {"stages"}}},
      {"gain of one two three four five six seven", 0, 99, {{"gain"}, {"one", "two", "three", "four", "five", "six"}}},
      {"alpha bravo charlie delta echo foxtrot golf hotel india juliet", 0, 99, {eight, {}}},
      // The cap ends the head on "of", which then opens the of-phrase.
      {"alpha bravo charlie delta echo foxtrot golf hotel of the circuit", 0, 99, {eight, {"circuit"}}},
      // The range: from start, up to an end clipped to the list.
      {"find the gain of the stage", 1, 3, {{"gain"}, {}}},
      {"find the gain of the stage", 2, 6, {{"gain"}, {"stage"}}},
      {"find the gain", 5, 9, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ask::QuestionToken> tokens = ask::tokenize(c.text);
    EXPECT_EQ(ask::quantity_words(tokens, c.start, c.end), c.words) << c.text;
  }
}

TEST(AskWords, QuestionSpanAndAskedWords) {
  struct Case {
    const char* text;
    ask::QuestionSpan span;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"", {0, 0}, {}},
      // The last verb counts; the "?" before it is never the end.
      {"How long? Compute the period.", {3, 6}, {"period"}},
      {"What is the input impedance of the amplifier?", {0, 8}, {"input", "impedance"}},
      {"Given R = 10, the current?", {0, 7}, {}},
      {"Current through the resistor?", {0, 4}, {"current"}},
      {"Check that the gain is 20 dB.", {0, 7}, {}},
      // Without a verb the end is looked for from the second token.
      {"? gain.", {0, 2}, {}},
      {"5 V across the load: what current", {6, 8}, {"current"}},
  };
  for (const Case& c : cases) {
    const std::vector<ask::QuestionToken> tokens = ask::tokenize(c.text);
    EXPECT_EQ(ask::question_span(tokens), c.span) << c.text;
    EXPECT_EQ(ask::asked_words(tokens), c.asked) << c.text;
  }
}

TEST(AskWords, ContextWords) {
  struct Case {
    const char* text;
    std::size_t position, unit_tokens;
    std::vector<ask::ContextWord> words;
  };
  const Case cases[] = {
      // Stop words count toward the six words and their weights: "gain" is the fifth.
      {"gain of the stage is 5 and bandwidth 2 MHz", 5, 0, {{"stage", 1.0f}, {"gain", 0.8f}}},
      // After the value the walk starts past its unit.
      {"a 5 k\u03A9 load resistor value", 1, 1, {{"load", 1.5f}, {"resistor", 0.5f}}},
      // Signs other than stops are passed over without counting; hyphen pieces share a weight.
      {"low-pass corner: 5", 3, 0, {{"corner", 1.0f}, {"low", 1.0f}, {"pass", 1.0f}}},
      {"one two three four five six seven eight 9", 8, 0,
       {{"eight", 1.0f}, {"seven", 1.0f}, {"six", 0.8f}, {"five", 0.8f}, {"four", 0.8f}, {"three", 0.8f}}},
      {"9 one two three four", 0, 0, {{"one", 1.5f}, {"two", 0.5f}, {"three", 0.5f}}},
      {"gains, 5 (total) resistors; loads", 2, 0, {{"total", 1.5f}, {"resistor", 0.5f}}},
      {"4 5 [1, 2] 6", 1, 0, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ask::QuestionToken> tokens = ask::tokenize(c.text);
    EXPECT_EQ(ask::context_words(tokens, c.position, c.unit_tokens), c.words) << c.text;
  }
}

TEST(AskWords, ContextScore) {
  const WordSet input = {"gain", "load", "pass", "stage"};
  const ask::TermWeights weights = {{"gain", 2.0f}, {"load", 0.3f}, {"pass", float_nan}, {"other", 3.0f}};
  // gain 1.0 × 2.0, stage 1.0 × 1.0 (no term weight), load 1.5 × 0.5, pass 0.5 × 0.5; the
  // second "gain" does not count again and "other" is not an input word.
  const std::vector<ask::ContextWord> context = {
      {"gain", 1.0f}, {"stage", 1.0f}, {"gain", 0.8f}, {"other", 1.0f}, {"load", 1.5f}, {"pass", 0.5f}};
  EXPECT_EQ(ask::context_score(context, input, weights), 4.0f);
  EXPECT_EQ(ask::context_score({}, input, weights), 0.0f);
  EXPECT_EQ(ask::context_score(context, {}, weights), 0.0f);
}

TEST(AskWords, InputWords) {
  pack::ProcInput load = input("R_load", "resistance");
  load.meaning = "load resistances";
  EXPECT_EQ(sorted_words(ask::input_words(load)), (std::vector<std::string>{"load", "r", "resistance"}));
  EXPECT_EQ(sorted_words(ask::input_words(input("__Vcc_", "voltage"))), (std::vector<std::string>{"vcc"}));
  EXPECT_EQ(sorted_words(ask::input_words(input("Samples", ""))), (std::vector<std::string>{"sample"}));
}

TEST(AskWords, WordForms) {
  struct Case {
    const char* text;
    std::vector<std::string> phrase;
    std::vector<std::string> hyphen;
  };
  const Case cases[] = {
      {"Low-pass", {"low", "pass"}, {"Low", "pass"}},
      {"high_pass", {"high", "pass"}, {"high_pass"}},
      // A typographic dash becomes "-" inside the tokenizer and still joins the words.
      {"low\u2013pass", {"low", "pass"}, {"low\u2013pass"}},
      {"don't stop", {"dont", "stop"}, {"don't stop"}},
      {"the capacitors", {"the", "capacitors"}, {"the capacitor"}},
      {"<=", {}, {"<="}},
      {"cut--offs", {"cut", "offs"}, {"cut", "", "off"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask::phrase_words(c.text), c.phrase) << c.text;
    EXPECT_EQ(ask::hyphen_forms(c.text), c.hyphen) << c.text;
  }
}

TEST(AskWords, SpecificWords) {
  EXPECT_EQ(sorted_words(ask::specific_word_set(ask::words("Op-amp output samples"))),
            (std::vector<std::string>{"amp", "output"}));

  const std::vector<std::string> listed = {"ab", "\u00B5s", "\u00B5sx", "the", "about", "gain", "sample", "filter"};
  const auto passing = [&](const WordSet& excluded) {
    ask::SpecificWords words(listed, excluded);
    std::vector<std::string> out;
    while (std::optional<std::string> word = words.next()) out.push_back(*word);
    return out;
  };
  // Characters, not bytes: "µs" is two characters in three bytes.
  EXPECT_EQ(passing({"filter"}), (std::vector<std::string>{"\u00B5sx", "gain"}));
  EXPECT_EQ(passing({}), (std::vector<std::string>{"\u00B5sx", "gain", "filter"}));
}

TEST(AskWords, AddContentForm) {
  struct Case {
    const char* word;
    std::vector<std::string> set;
  };
  const Case cases[] = {
      {"resistors", {"resistor"}}, {"values", {}}, {"samples", {}}, {"the", {}}, {"\u03BC", {"mu"}},
  };
  for (const Case& c : cases) {
    WordSet set;
    ask::add_content_form(set, c.word);
    EXPECT_EQ(sorted_words(set), c.set) << c.word;
  }
}

TEST(AskWords, SharedWordsAndEntryWords) {
  EXPECT_EQ(ask::shared_word_count({"a", "b", "c"}, {"b", "c", "d"}), 2u);
  EXPECT_EQ(ask::shared_word_count({"a", "b", "c", "d"}, {"d", "e"}), 1u);  // the larger set first
  EXPECT_EQ(ask::shared_word_count({}, {"b"}), 0u);
  EXPECT_EQ(ask::shared_word_count({"b"}, {}), 0u);

  pack::Procedure timer = ask_test::procedure("timer_astable", "Astable timer", "charges the capacitor");
  const ask::SearchIndex index = ask::build_index(ask_test::pack_of({ask_test::procedure("other", "Other"), timer}, "entry words"));
  EXPECT_TRUE(ask::entry_has_word(index.entries, 1, "capacitor"));  // the method field
  EXPECT_TRUE(ask::entry_has_word(index.entries, 1, "astable"));    // the name and key fields
  EXPECT_FALSE(ask::entry_has_word(index.entries, 0, "astable"));
  EXPECT_FALSE(ask::entry_has_word(index.entries, 1, "charges"));  // fields hold normal forms
}

TEST(AskWords, OpenInputs) {
  pack::Procedure procedure = ask_test::procedure("p", "P");
  for (const char* type : {"", "number", "integer", "choice", "vector", "matrix", "edges", "text", "boolean"})
    procedure.inputs.push_back(input(std::string("x_") + type, "", type, Need::Optional));
  procedure.inputs.push_back(input("y", ""));
  procedure.inputs.push_back(input("mode", "", "choice"));
  ask::BoundInputs bound;
  bound.insert_or_assign("x_number", lib::InputValue::floating(1.0));
  bound.insert_or_assign("x_vector", lib::InputValue::floating(1.0));
  bound.insert_or_assign("X_", lib::InputValue::floating(1.0));  // symbols are exact: x_ stays open

  const auto symbols = [](std::vector<const pack::ProcInput*> inputs) {
    std::vector<std::string> out;
    for (const pack::ProcInput* found : inputs) out.push_back(found->symbol);
    return out;
  };
  EXPECT_EQ(symbols(ask::OpenNumberInputs(procedure, bound).rest()), (std::vector<std::string>{"x_", "x_integer", "y"}));
  EXPECT_EQ(symbols(ask::OpenChoiceInputs(procedure, bound).rest()), (std::vector<std::string>{"x_choice", "mode"}));
  EXPECT_EQ(symbols(ask::OpenListInputs(procedure, bound).rest()), (std::vector<std::string>{"x_matrix", "x_edges"}));

  const ask::BoundInputs nothing_bound;
  ask::OpenChoiceInputs choices(procedure, nothing_bound);
  EXPECT_EQ(choices.next()->symbol, "x_choice");
  EXPECT_EQ(choices.next()->symbol, "mode");
  EXPECT_EQ(choices.next(), nullptr);
}

TEST(AskWords, AssignPairs) {
  struct Case {
    const char* label;
    ask::ScoreMatrix scores;
    float margin;
    ask::Assignment assignment;
  };
  const Case cases[] = {
      {"close rival blocks the column", {{0.8f}, {0.7f}}, 1.25f, {{}, {0, 1}, {0}}},
      {"clear winner", {{0.9f}, {0.5f}}, 1.25f, {{{0, 0}}, {1}, {}}},
      {"nothing above zero", {{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.5f, {{}, {0, 1}, {0, 1}}},
      {"no rows", {}, 1.5f, {}},
      {"no columns", {{}, {}}, 1.5f, {{}, {0, 1}, {}}},
      {"NaN neither qualifies nor rivals", {{float_nan, 0.5f}}, 1.25f, {{{0, 1}}, {}, {0}}},
      {"ties go to the first cell", {{0.5f, 0.5f}}, 1.0f, {{{0, 0}}, {}, {1}}},
      {"two pairs in order of score", {{0.2f, 0.0f}, {0.0f, 0.9f}}, 1.5f, {{{1, 1}, {0, 0}}, {}, {}}},
      // After (0, 0) is taken, its column still rivals row 1's best cell and blocks the row.
      {"taken cells rival", {{2.0f, 0.0f}, {1.5f, 1.3f}}, 1.25f, {{{0, 0}}, {1}, {1}}},
      // Row 0 is blocked by its own 0.9; that blocked cell then blocks column 1 for row 1.
      {"blocked cells rival", {{1.0f, 0.9f}, {0.0f, 0.7f}}, 1.25f, {{}, {0, 1}, {0, 1}}},
      // Rows with no cell above 0 are never taken nor rival, yet stay free among the others.
      {"rows without a score stay free",
       {{0.0f, 0.0f}, {0.9f, 0.0f}, {float_nan, -1.0f}, {0.0f, 0.8f}},
       1.25f,
       {{{1, 0}, {3, 1}}, {0, 2}, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::assign_pairs(c.scores, c.margin), c.assignment) << c.label;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
