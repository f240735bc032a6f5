/*
 * Tests for the ask search's term expansion, its inclusive index range helper and its ranking of
 * indexed entries. expand_term maps one typed word to weighted vocabulary terms: the word itself
 * at 1.0, longer terms it begins at 0.85 while still typed or 0.7 when complete, and near terms at
 * 0.65 or 0.5 by edit distance. The rank tests build an index from a small pack, read term_weights
 * and name_words back from it, and check scores and order against those values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/search/rank.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask::TermList;
using ask::Typed;
using ask::WeightedTerm;
using ask_test::pack_of;
using ask_test::procedure;

// The cases pin the rules: a partial two-character word also takes the terms it begins ("abc") but
// no near ones ("ac"), a three-character word gets no near terms ("gan" misses "gain"), and a swap
// of two letters costs two edits, so "gian" misses "gain".
TEST(AskExpandTerm, Rules) {
  // The two strings agree in their first 40 characters and differ only after them.
  const std::string long_word = std::string(40, 'q') + "aaaaa";
  const std::string long_term = std::string(40, 'q') + "bbbbb";
  struct Case {
    const char* label;
    std::vector<std::string> vocabulary;
    std::string word;
    Typed typed;
    TermList terms;
  };
  // Each expected list runs from the highest weight down, whatever the vocabulary order.
  const Case cases[] = {
      {"empty vocabulary", {}, "gain", Typed::Partial, {}},
      {"one character, complete", {"a", "ab", "b"}, "a", Typed::Complete, {{"a", 1.0f}}},
      {"one character, partial", {"a", "ab", "b"}, "a", Typed::Partial, {{"a", 1.0f}}},
      {"two characters, complete", {"ab", "abc"}, "ab", Typed::Complete, {{"ab", 1.0f}}},
      {"two characters, partial", {"ab", "abc", "ac"}, "ab", Typed::Partial, {{"ab", 1.0f}, {"abc", 0.85f}}},
      {"three characters: prefixes, no near", {"amp", "ampere", "ams"}, "amp", Typed::Complete,
       {{"amp", 1.0f}, {"ampere", 0.7f}}},
      {"six characters: distance 1 only", {"falser", "falter", "filters"}, "filter", Typed::Complete,
       {{"filters", 0.7f}, {"falter", 0.65f}}},
      {"seven characters: distance 2", {"vontake", "voltages"}, "voltage", Typed::Partial,
       {{"voltages", 0.85f}, {"vontake", 0.5f}}},
      {"the word less its last letter", {"gain"}, "gains", Typed::Partial, {{"gain", 0.65f}}},
      {"no transposition", {"gain"}, "gian", Typed::Complete, {}},
      {"three characters: no near terms", {"gain"}, "gan", Typed::Complete, {}},
      {"first 40 characters compared", {long_term}, long_word, Typed::Complete, {{long_term, 0.65f}}},
      // Lengths in characters: six characters in seven bytes keep the limit at 1.
      {"characters, not bytes", {"\u00B5volaa", "\u00B5volta"}, "\u00B5voltb", Typed::Complete,
       {{"\u00B5volta", 0.65f}}},
      {"order independent of the vocabulary", {"gains", "gain", "gaia"}, "gain", Typed::Partial,
       {{"gain", 1.0f}, {"gains", 0.85f}, {"gaia", 0.65f}}},
  };
  // Whole lists are compared, so order, terms and exact float weights must all match.
  for (const Case& c : cases) EXPECT_EQ(ask::expand_term(c.vocabulary, c.word, c.typed), c.terms) << c.label;
}

// The plain Levenshtein distance over the whole table, for checking the bounded one.
std::size_t reference_distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) table[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) table[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      table[i][j] = std::min({table[i - 1][j] + 1, table[i][j - 1] + 1, table[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
  return table[a.size()][b.size()];
}

// The fixed seed 7 makes the 3000 rounds the same on every run.
TEST(AskExpandTerm, NearTermsAgreeWithTheFullDistance) {
  // Terms made from the word by up to three random edits, so that many lie within the limit.
  std::mt19937 random(7);
  // With only three letters, random edits often recreate neighbouring letters, so many distances
  // stay within the limit.
  const auto letter = [&] { return static_cast<char>('a' + random() % 3); };
  for (int round = 0; round < 3000; ++round) {
    // Queries are 4 to 12 characters long, as 4 + random() % 9 spans 4..12.
    std::string query(4 + random() % 9, 'a');
    for (char& c : query) c = letter();
    std::string term = query;
    // Zero to three edits; zero edits gives back the query, which the check below skips.
    for (unsigned edit = random() % 4; edit > 0 && !term.empty(); --edit) {
      const std::size_t at = random() % term.size();
      switch (random() % 3) {
        case 0: term.insert(at, 1, letter()); break;
        case 1: term.erase(at, 1); break;
        default: term[at] = letter();
      }
    }
    // Exact and prefixed matches take the weights 1.0, 0.85 or 0.7, which the formula below does
    // not cover.
    if (term == query || term.starts_with(query)) continue;
    // Under seven characters the limit is 1, from seven on it is 2, as in the "six characters" and
    // "seven characters" cases.
    const std::size_t limit = query.size() < 7 ? 1 : 2;
    const std::size_t distance = reference_distance(query, term);
    const TermList expected =
        distance <= limit ? TermList{{term, distance < 2 ? 0.65f : 0.5f}} : TermList{};
    ASSERT_EQ(ask::expand_term({term}, query, Typed::Complete), expected) << query << " / " << term;
  }
}

// The vocabulary lists "ab149" down to "ab100"; the result keeps the exact term, then the
// equal-weight prefixed terms in ascending order, ab100 at index 1 through ab138 at index 39, and
// drops the other ten.
TEST(AskExpandTerm, AtMostFortyTerms) {
  std::vector<std::string> vocabulary = {"ab"};
  for (int i = 49; i >= 0; --i) vocabulary.push_back("ab" + std::to_string(100 + i));
  const TermList terms = ask::expand_term(vocabulary, "ab", Typed::Partial);
  ASSERT_EQ(terms.size(), ask::max_expanded_terms);
  EXPECT_EQ(terms[0], (WeightedTerm{"ab", 1.0f}));
  EXPECT_EQ(terms[1], (WeightedTerm{"ab100", 0.85f}));
  EXPECT_EQ(terms[39], (WeightedTerm{"ab138", 0.85f}));
}

// Both ends are included; a start past the end gives an empty vector.
TEST(AskRangeVec, Ranges) {
  EXPECT_EQ(ask::range_vec(0, 3), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(ask::range_vec(2, 2), (std::vector<std::size_t>{2}));
  EXPECT_TRUE(ask::range_vec(3, 2).empty());
}

// Turns ranked entries into their keys, so the tests can compare an order by key.
std::vector<std::string> keys(const ask::SearchIndex& index, const std::vector<ask::RankedEntry>& ranked) {
  std::vector<std::string> out;
  for (const ask::RankedEntry& hit : ranked) out.push_back(index.entries[hit.entry].key);
  return out;
}

// A single term at weight 1.0, the weight an exact match gets from expand_term.
TermList exact(const char* word) { return {{word, 1.0f}}; }

TEST(AskRank, FieldsAndLists) {
  pack::Procedure keyword_and_method = procedure("tst_a", "Alpha", "ripple noise");
  keyword_and_method.keywords = {"ripple"};
  const ask::SearchIndex index = ask::build_index(
      pack_of({keyword_and_method, procedure("tst_b", "Beta"), procedure("tst_c", "Gamma")}, "rank"));
  // Expected scores are built from the index's own term weights.
  const float ripple = index.term_weights.at("ripple");
  const float noise = index.term_weights.at("noise");

  // One word in two fields counts once, with its best field.
  auto ranked = ask::rank(index, {exact("ripple")});
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(ranked[0].score, 3.0f * ripple);
  // Two words in one field both count; a weaker term weighs less.
  ranked = ask::rank(index, {{{"noise", 0.5f}}, exact("ripple")});
  ASSERT_EQ(ranked.size(), 1u);
  // Each query list adds its field factor times its term weight times the index weight: noise
  // gives 0.7 × 0.5 × noise in the method.
  EXPECT_EQ(ranked[0].score, (0.7f * 0.5f) * noise + 3.0f * ripple);
  // Words outside the vocabulary and empty lists add nothing; no entry scores 0.
  EXPECT_TRUE(ask::rank(index, {exact("unknown"), {}}).empty());
  EXPECT_TRUE(ask::rank(index, {}).empty());
  EXPECT_TRUE(ask::rank(ask::build_index(pack_of({}, "rank-empty")), {exact("ripple")}).empty());
}

TEST(AskRank, NameBonus) {
  const ask::SearchIndex index = ask::build_index(pack_of(
      {procedure("tst_gain", "Gain"), procedure("tst_amp", "Op-amp gain"), procedure("tst_the", "The", "gain")},
      "name-bonus"));
  const float gain = index.term_weights.at("gain");
  // name_words[1] belongs to the second entry, "Op-amp gain", whose bonus below is divided by this
  // weight.
  const float name_weight = index.name_words[1].weight;

  // A repeated word counts twice in the fields but once in the name bonus.
  const auto ranked = ask::rank(index, {exact("gain"), exact("gain")});
  ASSERT_EQ(keys(index, ranked), (std::vector<std::string>{"tst_gain", "tst_amp", "tst_the"}));
  // The entry named just "Gain" gets a flat bonus of 4.0.
  EXPECT_EQ(ranked[0].score, (4.0f * gain + 4.0f * gain) + 4.0f);
  EXPECT_EQ(ranked[1].score, (4.0f * gain + 4.0f * gain) + (gain * 4.0f) / name_weight);
  // A name without content words gets no bonus.
  EXPECT_EQ(ranked[2].score, 0.7f * gain + 0.7f * gain);

  // Only exact terms take part in the name bonus.
  const auto prefixed = ask::rank(index, {{{"gain", 0.85f}}});
  EXPECT_EQ(prefixed[0].score, (4.0f * 0.85f) * gain);
}

// Equal scores sort by the keys' bytes: "B" (0x42) precedes "a", and "a" precedes "aa", which
// precedes "b".
TEST(AskRank, EqualScoresInByteOrderOfKeys) {
  const ask::SearchIndex index = ask::build_index(pack_of(
      {procedure("tst_b", "Gain"), procedure("tst_B", "Gain"), procedure("tst_a", "Gain"), procedure("tst_aa", "Gain")},
      "ties"));
  EXPECT_EQ(keys(index, ask::rank(index, {exact("gain")})),
            (std::vector<std::string>{"tst_B", "tst_a", "tst_aa", "tst_b"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
