/*
 * Tests for the question tokenizer, word normal forms, content-word extraction, stop words, the
 * fixed tables and WordSet insertion. describe_token turns each token into a short string of kind,
 * gluing and lower-cased text, plus the parsed value of a number. The case tables then compare
 * whole token sequences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/numtext.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask::QuestionToken;
using ask::TokenKind;

// One token as "<kind> <lower>": W word, N number (with its value), G group, O other; a
// leading "~" marks a token glued to the character before it (space_before false).
std::string describe_token(const QuestionToken& token) {
  // Indexing by the cast assumes TokenKind's values run 0..3 as word, number, group, other.
  static constexpr const char* kinds[] = {"W", "N", "G", "O"};
  std::string out = token.space_before ? "" : "~";
  out += kinds[static_cast<int>(token.kind)];
  out += " " + token.lower;
  // numtext::shortest prints the parsed double, so an overflowing "1e999" shows as inf.
  if (token.kind == TokenKind::Number) out += " (" + numtext::shortest(token.value) + ")";
  else if (!std::isnan(token.value)) out += " (value set)";
  return out;
}

std::vector<std::string> describe_all(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& token : ask::tokenize(text)) out.push_back(describe_token(token));
  return out;
}

// A minus joins a number after a blank, an operator or an opening bracket ("x -5", "x=-5",
// "{-.5"), but not straight after a word or number ("x-5", "10-5"). An exponent is kept only when
// no letter follows it ("1e5V" splits after "1").
TEST(AskTokens, Scanning) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\u3000 ", {}},
      {"R2 = 4k7", {"W r2", "O =", "N 4 (4)", "~W k7"}},
      {"R = 4.7k\u03A9", {"W r", "O =", "N 4.7 (4.7)", "~W k\u03C9"}},
      {"x-5", {"W x", "~O -", "~N 5 (5)"}},
      {"x -5", {"W x", "N -5 (-5)"}},
      {"x=-5", {"W x", "~O =", "~N -5 (-5)"}},
      {"-5 V", {"N -5 (-5)", "W v"}},
      {"10-5", {"N 10 (10)", "~O -", "~N 5 (5)"}},
      {"a+.5 {-.5", {"W a", "~O +", "~N .5 (0.5)", "O {", "~N -.5 (-0.5)"}},
      {"(-5)", {"O (", "~N -5 (-5)", "~O )"}},
      {"( 1 ,2 )", {"G (1, 2)"}},
      {"(1,000)", {"G (1, 000)"}},
      {"(1,2.5, -3e2)", {"G (1, 2.5, -3e2)"}},
      {"(1E5, 2.)", {"G (1E5, 2.)"}},  // a group keeps its text, capital E included
      {"(5)", {"O (", "~N 5 (5)", "~O )"}},
      {"(a, b)", {"O (", "~W a", "~O ,", "W b", "~O )"}},
      {"()", {"O (", "~O )"}},
      {"(1-2, 3)", {"O (", "~N 1 (1)", "~O -", "~N 2 (2)", "~O ,", "N 3 (3)", "~O )"}},
      {"((1, 2)", {"O (", "~G (1, 2)"}},  // the first "(" closes on a "(": no group
      {"[1, [2, 3]]", {"G [1, [2, 3]]"}},
      {"[1, 2", {"O [", "~N 1 (1)", "~O ,", "N 2 (2)"}},
      {"[A]", {"G [a]"}},
      {"a \u2264 5", {"W a", "O <", "~O =", "N 5 (5)"}},
      {"3\u00D74", {"N 3 (3)", "~O *", "~N 4 (4)"}},
      {"\u201Cx\u201D", {"O \"", "~W x", "~O \""}},
      {"1e999", {"N 1e999 (inf)"}},
      {"1.2.3", {"N 1.2 (1.2)", "~N .3 (0.3)"}},
      {"5.", {"N 5 (5)", "~O ."}},
      {"2E3 2e+3x 2e-3", {"N 2e3 (2000)", "N 2 (2)", "~W e", "~O +", "~N 3 (3)", "~W x", "N 2e-3 (0.002)"}},
      {"1e5V", {"N 1 (1)", "~W e5v"}},
      {"2e3\u00B5", {"N 2 (2)", "~W e3\u00B5"}},  // the micro sign is alphabetic
      {"don\u2019t", {"W don't"}},
      {"op-amp x-ray m\u00B2 x-2 a_b _c", {"W op-amp", "W x-ray", "W m\u00B2", "W x", "~O -", "~N 2 (2)", "W a_b", "W _c"}},
      {"a- b' \u00B2", {"W a", "~O -", "W b", "~O '", "O \u00B2"}},
      {"\u03A3 \u03A3\u0391\u03A3", {"W \u03C3", "W \u03C3\u03B1\u03C2"}},  // final sigma
      {"\u0130", {"W i\u0307"}},
      {"50% 20\u00B0C", {"N 50 (50)", "~O %", "N 20 (20)", "~O \u00B0", "~W c"}},
      {"\xE2\x88" "a", {"O \uFFFD", "~W a"}},  // one U+FFFD for the ill-formed subpart
  };
  // The whole token sequence of each text is compared.
  for (const Case& c : cases) EXPECT_EQ(describe_all(c.text), c.tokens) << c.text;
}

// text keeps the original case ("R", "kΩ") while lower is folded; the curly apostrophe is replaced
// in both.
TEST(AskTokens, TextKeepsCaseAndNormalisedCharacters) {
  const auto tokens = ask::tokenize("R = 4.7k\u03A9 don\u2019t");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].text, "R");
  EXPECT_EQ(tokens[3].text, "k\u03A9");
  EXPECT_EQ(tokens[4].text, "don't");
}

// The input has 401 words, and the token count is capped at max_tokens.
TEST(AskTokens, Limits) {
  std::string many;
  for (int i = 0; i < 401; ++i) many += "w ";
  EXPECT_EQ(ask::tokenize(many).size(), ask::max_tokens);

  // 1,999 characters, then "≤" as the 2000th (it counts once though it becomes "<="), and
  // a "5" that is not read.
  const std::string long_word(1999, 'x');
  // Input stops after 2000 characters: "≤" is the 2000th and yields both "<" and "=", while "5" is
  // dropped.
  EXPECT_EQ(describe_all(long_word + "\u22645"), (std::vector<std::string>{"W " + long_word, "~O <", "~O ="}));
  // Characters are counted on the decoded text: a stray continuation byte is one.
  EXPECT_EQ(describe_all("\x80" + std::string(1998, ' ') + "ab"), (std::vector<std::string>{"O \uFFFD", "W a"}));
}

// "ies" becomes "y" in "series" but not in "ties"; "ss", "us", "is" and "gas" keep their "s";
// capitals are left alone. Greek letters map to names, but capital Ω does not, and "µs" keeps its
// "s" while "abµs" loses it.
TEST(AskTokens, NormalForms) {
  struct Case {
    const char* word;
    const char* normal;
  };
  const Case cases[] = {
      {"bias", "bia"},       {"series", "sery"},     {"ties", "tie"},       {"batteries", "battery"},
      {"frequencies", "frequency"}, {"volts", "volt"}, {"press", "press"}, {"status", "status"},
      {"basis", "basis"},    {"gas", "gas"},         {"times", "times"},    {"VOLTS", "VOLTS"},
      {"\u00B5", "mu"},      {"\u03BC", "mu"},       {"\u0394", "delta"},   {"\u03B4", "delta"},
      {"\u03A9", "\u03A9"},  {"\u03C9", "omega"},    {"\u03C3\u03C3", "\u03C3\u03C3"},
      {"\u00B5s", "\u00B5s"}, {"\u00B5ss", "\u00B5ss"}, {"ab\u00B5s", "ab\u00B5"},  // counts characters, not bytes
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::normalize_word(c.word), c.normal) << c.word;
}

// A hyphenated word yields itself and its pieces; stop words and numbers are dropped, apostrophes
// removed, and repeats kept.
TEST(AskTokens, ContentWords) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Op-amps", {"op-amp", "op", "amp"}},
      {"Let's", {}},
      {"What's the frequencies of the oscillators?", {"frequency", "oscillator"}},
      {"don\u2019t stop", {"dont", "stop"}},
      {"an-of-gains 5 V", {"an-of-gain", "gain", "v"}},  // pieces tested before normalising
      {"Gain gain", {"gain", "gain"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::words(c.text), c.words) << c.text;
}

// Contractions are listed both with and without the apostrophe, and lookup is case-sensitive.
TEST(AskTokens, StopWords) {
  EXPECT_TRUE(ask::is_stop_word("whats"));
  EXPECT_TRUE(ask::is_stop_word("what's"));
  EXPECT_TRUE(ask::is_stop_word("answer"));
  EXPECT_FALSE(ask::is_stop_word("The"));  // case-sensitive
  EXPECT_FALSE(ask::is_stop_word("gain"));
  for (std::string_view word : ask::STOP_WORDS) EXPECT_TRUE(ask::is_stop_word(word)) << word;
}

// Ten Greek rows hold 12 non-empty letters, so some rows carry more than one.
TEST(AskTokens, TableSizes) {
  EXPECT_EQ(ask::STOP_WORDS.size(), 110u);
  EXPECT_EQ(ask::TYPOGRAPHIC_REPLACEMENTS.size(), 7u);
  std::size_t letters = 0;
  for (const ask::GreekRow& row : ask::GREEK_NAMES)
    for (std::string_view letter : row.letters) letters += !letter.empty();
  EXPECT_EQ(ask::GREEK_NAMES.size(), 10u);
  EXPECT_EQ(letters, 12u);
}

// word_set_insert returns false when the word is new and true when it was already present; "Gain"
// and "gain" are distinct entries.
TEST(AskTokens, WordSetInsert) {
  ask::WordSet set;
  EXPECT_FALSE(ask::word_set_insert(set, "gain"));
  EXPECT_TRUE(ask::word_set_insert(set, "gain"));
  EXPECT_FALSE(ask::word_set_insert(set, "Gain"));
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
