/*
 * Tests three helpers of question search. tokens_without_lead_in and strip_lead_in remove request
 * phrases and trailing marks from a tokenized question. values_close compares parsed JSON numbers
 * and nested arrays within a small tolerance. is_whole_number_text accepts only integer text that
 * fits 64 bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/json_text.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using json_test::parsed;

// Joins the kept tokens with single spaces, so a mark kept mid-question shows as its own word, as
// in "gain ? now". A question with no kept tokens gives an empty string.
std::string kept_text(std::string_view question) {
  std::string out;
  for (const ask::QuestionToken& token : ask::tokens_without_lead_in(question)) {
    if (!out.empty()) out += ' ';
    out += token.text;
  }
  return out;
}

TEST(AskLeadIn, StripsRequestPhrasesAndClosingMarks) {
  struct Case {
    const char* question;
    const char* kept;
  };
  const Case cases[] = {
      {"could you work out the gain?", "gain"},
      {"What\u2019s the gain?!", "gain"},
      {"Please, what is the gain", ", what is the gain"},  // no phrase opens with the comma
      {"please what is the gain.", "gain"},
      {"tell me the", "the"},      // a phrase needs a token after it
      {"please", "please"},
      {"the", "the"},
      {"the gain of it?", "gain of it"},
      {"gain? now", "gain ? now"},  // closing marks only at the end
      {"?!", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kept_text(c.question), c.kept) << c.question;

  // Of the tokens find, the, gain and !, the range {2, 3} keeps only gain: the phrase and the
  // closing mark are both cut.
  const auto tokens = ask::tokenize("find the gain!");
  EXPECT_EQ(ask::strip_lead_in(tokens), (ask::TokenRange{2, 3}));
}

TEST(AskLeadIn, PhraseTable) {
  std::size_t phrases = 0;
  std::size_t two_words = 0;
  // A phrase counts when its first word is set, and counts as two words when its second is too.
  for (const auto& phrase : ask::LEAD_IN_PHRASES) {
    phrases += phrase[0].empty() ? 0 : 1;
    two_words += phrase[1].empty() ? 0 : 1;
  }
  EXPECT_EQ(phrases, 19u);
  EXPECT_EQ(two_words, 6u);
  EXPECT_EQ(ask::LEAD_IN_PHRASES.front()[0], "please");
  EXPECT_EQ(ask::LEAD_IN_PHRASES.back()[0], "the");
}

// The cases place the tolerance between 5e-10 and 2e-9 around 1. Arrays must match in length and
// element by element, and a string never matches a number.
TEST(AskForms, ValuesClose) {
  struct Case {
    const char* a;
    const char* b;
    bool close;
  };
  const Case cases[] = {
      {"74", "74.0", true},
      {"1", "1.0000000005", true},
      {"1", "1.000000002", false},
      {"0", "0", true},
      {"0", "1e-301", false},          // the floor of 1e-300 keeps tiny numbers apart
      {"1e400", "1e400", false},       // not finite
      {"[1, [2, 3]]", "[1.0, [2, 3.0]]", true},
      {"[1, 2]", "[1]", false},
      {"[]", "[]", true},
      {"1", "[1]", false},
      {"\"1\"", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask::values_close(parsed(c.a), parsed(c.b)), c.close) << c.a << " vs " << c.b;
    // Both orders are checked, so the relation must be symmetric.
    EXPECT_EQ(ask::values_close(parsed(c.b), parsed(c.a)), c.close) << c.b << " vs " << c.a;
  }
}

TEST(AskForms, WholeNumberTexts) {
  // The signed 64-bit minimum and unsigned 64-bit maximum pass, one past either fails. A decimal
  // point, an exponent or empty text also fails.
  for (const char* whole : {"14", "-0", "-9223372036854775808", "18446744073709551615"})
    EXPECT_TRUE(ask::is_whole_number_text(whole)) << whole;
  for (const char* fraction : {"74.0", "1e2", "18446744073709551616", "-9223372036854775809", ""})
    EXPECT_FALSE(ask::is_whole_number_text(fraction)) << fraction;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
