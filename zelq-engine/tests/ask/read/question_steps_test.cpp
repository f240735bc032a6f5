/*
 * Exercises the separate steps behind reading a question, each on small hand-built input. The
 * steps are search terms from tokens, the order of candidate readings, the note for a word that
 * changes meaning, pruning to formula readings, debug lines gated on ZELQ_ASK_DEBUG, and naming
 * and comparing matched documented forms. The helpers reading and keys_of build readings with only
 * key and score set, and reduce results to key lists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zelq/ask/read/question_steps.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Each term list from SearchTerms(...).rest() is expected to hold one term of weight 1.0, so each
// list reduces to that term's text.
std::vector<std::string> search_terms_of(std::string_view text) {
  const std::vector<ask::QuestionToken> tokens = ask::tokenize(text);
  std::vector<std::string> out;
  for (const ask::TermList& term : ask::SearchTerms(tokens).rest()) {
    EXPECT_EQ(term.size(), 1u);
    EXPECT_EQ(term.front().weight, 1.0f);
    out.push_back(term.front().term);
  }
  return out;
}

TEST(AskQuestionSteps, SearchTerms) {
  struct Case {
    const char* text;
    std::vector<std::string> terms;
  };
  const Case cases[] = {
      {"gains and the gain", {"gain"}},        // one term per normal form
      {"How does it work?", {"doe", "work"}},  // the stop test sees the normal form only
      {"the values", {}},
      {"op-amp's bandwidth", {"op-amp", "bandwidth"}},
  };
  for (const Case& c : cases) EXPECT_EQ(search_terms_of(c.text), c.terms) << c.text;

  // Seventy distinct words, where k / 26 picks the fifth letter and k % 26 the sixth. For k = 59
  // that gives 'c' and 'h', so the 60th word is 'wordch'.
  std::string many;
  for (int k = 0; k < 70; ++k) many += "word" + std::string(1, static_cast<char>('a' + k / 26)) +
                                       std::string(1, static_cast<char>('a' + k % 26)) + " ";
  const std::vector<std::string> terms = search_terms_of(many);
  // Together with the next check, this expects max_search_terms to be 60 and the earliest words to
  // be kept. ASSERT stops the test before back() runs on a wrong size.
  ASSERT_EQ(terms.size(), ask::max_search_terms);
  EXPECT_EQ(terms.back(), "wordch");  // the 60th word
}

ask::CandidateReading reading(std::string key, float score) {
  ask::CandidateReading out;
  out.key = std::move(key);
  out.score = score;
  return out;
}

std::vector<std::string> keys_of(const std::vector<ask::CandidateReading>& readings) {
  std::vector<std::string> out;
  for (const ask::CandidateReading& r : readings) out.push_back(r.key);
  return out;
}

// Higher score comes first. Equal scores order keys by byte value, so uppercase 'B' precedes the
// lowercase keys and 'ab' precedes 'abc'.
TEST(AskQuestionSteps, SortReadingsByScoreThenKey) {
  std::vector<ask::CandidateReading> readings = {reading("abc", 2.0f), reading("b", 3.0f), reading("ab", 2.0f),
                                                 reading("B", 2.0f), reading("ab", 2.0f)};
  readings[2].unread = 1;  // tells the two "ab" readings apart: the sort keeps their order
  ask::sort_readings(readings);
  EXPECT_EQ(keys_of(readings), (std::vector<std::string>{"b", "B", "ab", "ab", "abc"}));
  // The marked reading was the first 'ab' and is still the first 'ab', which shows that equal
  // readings keep their input order.
  EXPECT_EQ(readings[2].unread, 1u);
}

// The note works on plain words, so case folds ('Nor'), the apostrophe drops ('dont') and a hyphen
// splits ('clockwise'). Only the first such word is noted, and 'with' adds none.
TEST(AskQuestionSteps, MeaningWordNote) {
  struct Case {
    const char* question;
    const char* word;  // nullptr: no note
  };
  const Case cases[] = {
      {"the gain without the load", "without"},
      {"I don't know the load", "dont"},
      {"turn it counter-clockwise", "clockwise"},
      {"never mind, ignore R2", "never"},  // the first one only
      {"the gain with the load", nullptr},
      {"the Nor gate", "nor"},
  };
  for (const Case& c : cases) {
    const std::vector<ask::QuestionToken> tokens = ask::tokenize(c.question);
    // The second reading's earlier doubt shows that the note reaches every reading and is appended
    // after the notes already there.
    std::vector<ask::CandidateReading> readings = {reading("a", 1.0f), reading("b", 0.5f)};
    readings[1].doubt = {"earlier"};
    ask::note_meaning_word(ask::plain_words(tokens), readings);
    if (c.word == nullptr) {
      EXPECT_TRUE(readings[0].doubt.empty()) << c.question;
      continue;
    }
    const std::string note = std::string("the word '") + c.word + "' changes the meaning in a way this reader does not read";
    EXPECT_EQ(readings[0].doubt, std::vector<std::string>{note}) << c.question;
    EXPECT_EQ(readings[1].doubt, (std::vector<std::string>{"earlier", note})) << c.question;
  }
}

// Readings are pruned only once a complete reading has a relation key. Then readings with
// non-relation keys go, while an incomplete reading of that key (the one needing R) stays.
TEST(AskQuestionSteps, CompleteFormulaReadingsTakePrecedence) {
  pack::Pack pack;
  pack::Relation relation;
  relation.key = "ohm";
  pack.relations = {relation};
  std::vector<ask::CandidateReading> readings = {reading("divider", 5.0f), reading("ohm", 4.0f),
                                                 reading("power", 3.0f), reading("ohm", 2.0f)};
  readings[1].needs = {"R"};
  readings[3].doubt = {"a doubt"};
  ask::keep_formula_readings(pack, readings);  // no complete formula reading: all stay
  EXPECT_EQ(keys_of(readings), (std::vector<std::string>{"divider", "ohm", "power", "ohm"}));
  readings[3].needs.clear();
  readings[3].doubt.clear();
  ask::keep_formula_readings(pack, readings);
  EXPECT_EQ(keys_of(readings), (std::vector<std::string>{"ohm", "ohm"}));

  // In a pack without relations, 'ohm' names no formula, so no complete formula reading exists and
  // the reading stays.
  std::vector<ask::CandidateReading> procedures_only = {reading("ohm", 1.0f)};
  ask::keep_formula_readings(pack::Pack(), procedures_only);  // a pack without relations
  EXPECT_EQ(procedures_only.size(), 1u);
}

// The key sits left-aligned in a fixed column, or is written whole when longer. Then come the
// score, right-aligned in seven characters with three decimals (12.3456 gives ' 12.346'), needs
// and doubt as quoted lists, and the target as Some(...) or None.
TEST(AskQuestionSteps, DebugLine) {
  ask::CandidateReading complete = reading("ask_timer_555", 12.3456f);
  complete.target = "f";
  EXPECT_EQ(ask::debug_line(complete),
            "ask_timer_555                            score  12.346 complete true needs [] unread 0 doubt [] "
            "target Some(\"f\")\n");
  ask::CandidateReading incomplete = reading(std::string(45, 'k'), 0.5f);
  incomplete.needs = {"R1", "C"};
  // A quote, a backslash and a newline in a listed string are each written as a backslash escape.
  incomplete.doubt = {"the word 'no' is \"odd\"\\\n"};
  incomplete.unread = 2;
  EXPECT_EQ(ask::debug_line(incomplete),
            std::string(45, 'k') +
                " score   0.500 complete false needs [\"R1\", \"C\"] unread 2 doubt [\"the word 'no' is \\\"odd\\\"\\\\\\n\"] "
                "target None\n");
}

// Lines are written only when the variable is exactly '1'; '01', 'true', '1 ', empty and unset
// write nothing. Twelve readings give eight lines, and three readings give all three.
TEST(AskQuestionSteps, DebugLinesOnlyForTheValueOne) {
  std::vector<ask::CandidateReading> readings;
  for (int k = 0; k < 12; ++k) readings.push_back(reading("key" + std::to_string(k), 1.0f));
  struct Case {
    const char* value;  // nullptr: unset
    std::size_t lines;
  };
  const Case cases[] = {{"1", 8}, {"01", 0}, {"true", 0}, {"1 ", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    if (c.value != nullptr) setenv("ZELQ_ASK_DEBUG", c.value, 1);
    else unsetenv("ZELQ_ASK_DEBUG");
    testing::internal::CaptureStderr();
    ask::write_debug_lines(readings);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')), c.lines)
        << (c.value ? c.value : "unset");
  }
  setenv("ZELQ_ASK_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  // The output must equal the three debug_line results in order, with nothing written around them.
  ask::write_debug_lines(std::vector<ask::CandidateReading>(readings.begin(), readings.begin() + 3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ask::debug_line(readings[0]) + ask::debug_line(readings[1]) + ask::debug_line(readings[2]));
  unsetenv("ZELQ_ASK_DEBUG");
}

// A keyed form is named by its key with flag false, and a keyless one by its outcome with flag
// true. Repeats drop and names come out ordered by name, then flag, so the keyless 'timer' stays
// apart from the key 'timer'.
TEST(AskQuestionSteps, FormNamesAndAgreement) {
  const auto entry = [](std::string key, std::string outcome, std::optional<std::string> target) {
    ask::FormEntry out;
    out.key = std::move(key);
    out.outcome = std::move(outcome);
    out.target = std::move(target);
    return out;
  };
  const ask::FormEntry timer = entry("timer", "SOLVED", std::nullopt);
  const ask::FormEntry timer_f = entry("timer", "SOLVED", "f");
  const ask::FormEntry weather = entry("", "UNRECOGNIZED_FORMAT", std::nullopt);
  const ask::FormEntry scope = entry("", "", std::nullopt);
  // FormMatch keeps a pointer to its form, so the FormEntry locals above must outlive the matches.
  const auto match = [](const ask::FormEntry& form, std::vector<lib::NamedInput> inputs) {
    return ask::FormMatch{&form, std::move(inputs)};
  };
  // A keyless form named as a key would be is still apart from that key.
  const ask::FormEntry timer_keyless = entry("", "timer", std::nullopt);
  const std::vector<ask::FormMatch> matches = {match(timer, {}),    match(weather, {}), match(timer, {}),
                                               match(scope, {}),    match(timer_keyless, {})};
  EXPECT_EQ(ask::form_names(matches),
            (std::vector<ask::FormName>{{"", true}, {"UNRECOGNIZED_FORMAT", true}, {"timer", false}, {"timer", true}}));

  // Agreement needs the same target and the same input names with equal values of the same type,
  // in the same number. Each case below changes one of these.
  const ask::FormMatch a = match(timer, {{"R", lib::InputValue::text("1 k")}, {"n", lib::InputValue::integer(8)}});
  struct Case {
    const char* label;
    ask::FormMatch other;
    bool agree;
  };
  const Case cases[] = {
      {"same", match(timer, {{"R", lib::InputValue::text("1 k")}, {"n", lib::InputValue::integer(8)}}), true},
      {"other target", match(timer_f, {{"R", lib::InputValue::text("1 k")}, {"n", lib::InputValue::integer(8)}}),
       false},
      {"other value", match(timer, {{"R", lib::InputValue::text("2 k")}, {"n", lib::InputValue::integer(8)}}), false},
      {"integer and float", match(timer, {{"R", lib::InputValue::text("1 k")}, {"n", lib::InputValue::floating(8)}}),
       false},
      {"other name", match(timer, {{"R", lib::InputValue::text("1 k")}, {"m", lib::InputValue::integer(8)}}), false},
      {"fewer inputs", match(timer, {{"R", lib::InputValue::text("1 k")}}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::forms_agree(a, c.other), c.agree) << c.label;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
