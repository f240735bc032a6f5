#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/search/search.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::pack_of;
using ask_test::procedure;

json::Array hit_objects(const std::string& result) {
  auto parsed = json::parse(result);
  EXPECT_TRUE(parsed.ok()) << result;
  return parsed.ok() ? parsed.value().as_array() : json::Array{};
}

// Each hit as "<key> <score>", in order.
std::vector<std::string> key_scores(const std::string& result) {
  std::vector<std::string> out;
  for (const json::Value& hit : hit_objects(result))
    out.push_back(hit.find("key")->as_string() + " " + hit.find("score")->as_number_text());
  return out;
}

std::vector<std::string> snippets(const std::string& result) {
  std::vector<std::string> out;
  for (const json::Value& hit : hit_objects(result)) out.push_back(hit.find("snippet")->as_string());
  return out;
}

// Two procedures whose only words are in their names and keys.
const pack::Pack& gain_pack() {
  static const pack::Pack pack = pack_of({procedure("tst_gain", "Gain"), procedure("tst_other", "Other")}, "gain-pack");
  return pack;
}

TEST(AskSearch, HitObject) {
  EXPECT_EQ(ask::search(gain_pack(), "gain ", 60),
            R"([{"key":"tst_gain","name":"Gain","kind":"procedure","topic":"other","score":14.394,"snippet":""}])");
}

TEST(AskSearch, ScoresAndBonuses) {
  std::string twelve_words;
  for (int i = 0; i < 11; ++i) twelve_words += "the ";
  struct Case {
    std::string query;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"gain ", {"tst_gain 14.394"}},
      {"gai", {"tst_gain 9.285"}},   // prefix at 0.85, name coverage 3 × 0.85, name text 3
      {"gai ", {"tst_gain 8.176"}},  // prefix at 0.7
      {"ga", {"tst_gain 6.285"}},    // no name-text bonus under 3 characters
      {"ga ", {}},                   // a complete two-letter word matches only itself
      {"gai!", {"tst_gain 6.285"}},  // partial (the last character decides), but not in the name
      {"TST Gain ", {"tst_gain 23.82", "tst_other 2.426"}},
      {" \ttst GAIN\u3000", {"tst_gain 23.82", "tst_other 2.426"}},
      {"tst gain other ", {"tst_gain 13.82", "tst_other 13.82"}},  // equal scores in key order
      // The 13th word is not read and the 12th is the partial one; stop words count.
      {twelve_words + "gai other", {"tst_gain 6.285"}},
      // Cut at 200 characters inside "gain": the word becomes partial.
      {std::string(197, ' ') + "gain ", {"tst_gain 9.285"}},
      {"", {}},
      {"   ", {}},
      {"5 + (1, 2) = -3", {}},
      {"what is the ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(key_scores(ask::search(gain_pack(), c.query, 60)), c.hits) << c.query;
}

TEST(AskSearch, StopWordsAndPieces) {
  const pack::Pack pack = pack_of(
      {procedure("tst_overshoot", "Overshoot"), procedure("tst_op_amp", "Op amp"), procedure("tst_x", "X")}, "pieces");
  struct Case {
    const char* query;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"over", {"tst_overshoot 10.263"}},  // a stop word still being typed is searched
      {"over ", {}},
      {"op-amp ", {"tst_op_amp 18.09"}},  // the pieces match the name's words
      {"x-ray ", {}},                      // a one-letter piece adds nothing
      {"x ", {"tst_x 12.545"}},
  };
  for (const Case& c : cases) EXPECT_EQ(key_scores(ask::search(pack, c.query, 60)), c.hits) << c.query;
}

// Names holding numbers; the mono timer's key comes first although it is listed second.
const pack::Pack& numbered_pack() {
  static const pack::Pack pack = pack_of({procedure("tst_b_astable", "555 timer astable: frequency", "astable method"),
                                          procedure("tst_a_mono", "555 timer monostable pulse", "mono method"),
                                          procedure("tst_rise", "RC delay, 10-90 % rise time", "rise method"),
                                          procedure("tst_thermal", "Thermal resistance")},
                                         "numbered");
  return pack;
}

// A query with a digit that ranks nothing is looked for as text in the names.
TEST(AskSearch, NumbersFoundInNames) {
  struct Case {
    const char* query;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"555", {"tst_a_mono 3.0", "tst_b_astable 3.0"}},  // equal scores in key order
      {" 555 ", {"tst_a_mono 3.0", "tst_b_astable 3.0"}},
      {"555 T", {"tst_a_mono 3.0", "tst_b_astable 3.0"}},  // lower-cased; "t" is no term
      {"10-90", {"tst_rise 3.0"}},
      {"0-9", {"tst_rise 3.0"}},
      {"55", {}},  // under 3 characters
      {"zz9", {}},
      {"12 + 5", {}},
      // Without a digit the text is not looked for, although it lies in a name.
      {"the ", {}},
      {"mal r", {}},
      // Ranking finds a hit: the other "555" name is not added.
      {"555 mono", {"tst_a_mono 6.483"}},
  };
  for (const Case& c : cases) EXPECT_EQ(key_scores(ask::search(numbered_pack(), c.query, 60)), c.hits) << c.query;
  EXPECT_EQ(key_scores(ask::search(numbered_pack(), "555", 1)), (std::vector<std::string>{"tst_a_mono 3.0"}));
  EXPECT_EQ(ask::search(numbered_pack(), "10-90", 60),
            R"([{"key":"tst_rise","name":"RC delay, 10-90 % rise time","kind":"procedure","topic":"other",)"
            R"("score":3.0,"snippet":"rise method"}])");
}

TEST(AskSearch, Snippets) {
  pack::Procedure first = procedure("tst_zulu", "Alpha", "the method");
  first.templates = {"A question about alpha"};
  const pack::Procedure whole = procedure("tst_whole", "Bravo", "bravo " + std::string(154, 'a'));  // 160 characters
  const pack::Procedure cut = procedure("tst_cut", "Charlie", "charlie " + std::string(153, 'b'));
  pack::Procedure wide = procedure("tst_wide", "Delta");
  std::string wide_cut = "delta ";
  for (int i = 0; i < 154; ++i) wide_cut += "\u00E9";
  wide.method = wide_cut + "\u00E9";
  const pack::Pack pack = pack_of({first, whole, cut, wide}, "snippets");

  EXPECT_EQ(snippets(ask::search(pack, "alpha ", 60)), (std::vector<std::string>{"A question about alpha"}));
  // Found by its key only: the default snippet.
  EXPECT_EQ(snippets(ask::search(pack, "zulu ", 60)), (std::vector<std::string>{"the method"}));
  EXPECT_EQ(snippets(ask::search(pack, "bravo ", 60)), (std::vector<std::string>{whole.method}));
  EXPECT_EQ(snippets(ask::search(pack, "charlie ", 60)),
            (std::vector<std::string>{"charlie " + std::string(152, 'b') + "\u2026"}));
  EXPECT_EQ(snippets(ask::search(pack, "delta ", 60)), (std::vector<std::string>{wide_cut + "\u2026"}));
}

TEST(AskSearch, Limit) {
  EXPECT_EQ(key_scores(ask::search(gain_pack(), "tst ", 1)).size(), 1u);
  EXPECT_EQ(key_scores(ask::search(gain_pack(), "tst ", 2)).size(), 2u);
  EXPECT_EQ(key_scores(ask::search(gain_pack(), "tst ", 100)).size(), 2u);
  EXPECT_EQ(ask::search(gain_pack(), "tst ", 0), "[]");
}

TEST(AskSearch, MalformedTextIsDecoded) {
  const std::string result = ask::search(gain_pack(), "gain \xE2\x88", 60);
  EXPECT_EQ(key_scores(result), (std::vector<std::string>{"tst_gain 11.394"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
