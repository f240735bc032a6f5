/*
 * Tests build_index, which turns a pack into a search index. The index holds one entry per
 * relation and procedure, with weighted word fields and sentences. It also holds per-word term
 * weights, postings and a sorted vocabulary, name words, lower-cased input symbols, and groups of
 * procedure keys by input signature. The text-list helpers for sorting, deduplicating and
 * extending word sets are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/ask_packs.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/text_lists.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::input;
using ask_test::Need;
using ask_test::pack_of;
using ask_test::procedure;
using ask_test::sorted_words;

std::vector<float> weights(const ask::IndexEntry& entry) {
  std::vector<float> out;
  for (const ask::IndexField& field : entry.fields) out.push_back(field.weight);
  return out;
}

// at throws for a missing word, so an absent word fails the test.
float weight_of(const ask::SearchIndex& index, const std::string& word) { return index.term_weights.at(word); }

// Exact float equality pins single precision. The values agree with ln(1 + entries / holding): for
// 40 entries with 1 holding, ln 41 is about 3.713572, and a word held by every entry gets ln 2.
TEST(AskIndex, TermWeightIsComputedInSinglePrecision) {
  struct Case {
    std::size_t entries, holding;
    float weight;
  };
  const Case cases[] = {
      {40, 1, 3.713572f}, {40, 2, 3.0445225f}, {40, 16, 1.2527629f}, {40, 40, 0.6931472f},
      {92, 1, 4.5325994f}, {92, 2, 3.8501475f}, {92, 92, 0.6931472f},
  };
  for (const Case& c : cases) EXPECT_EQ(ask::term_weight(c.entries, c.holding), c.weight) << c.entries << "/" << c.holding;
}

TEST(AskIndex, DocumentCountsOfAGeneratedPack) {
  // Procedure i holds "once" when i is 0, "twice" when i < 2 and "sixteen" when i < 16;
  // every one holds "tst" through its key.
  std::vector<pack::Procedure> procedures;
  for (int i = 0; i < 40; ++i) {
    std::string method;
    if (i == 0) method += "once ";
    if (i < 2) method += "twice ";
    if (i < 16) method += "sixteen";
    procedures.push_back(procedure("tst_p" + std::to_string(i), "Unit", method));
  }
  // A word in the name and the method of one entry counts that entry once.
  procedures[0].name = "Unit once";
  const ask::SearchIndex index = ask::build_index(pack_of(procedures, "generated"));
  EXPECT_EQ(weight_of(index, "once"), 3.713572f);
  EXPECT_EQ(weight_of(index, "twice"), 3.0445225f);
  EXPECT_EQ(weight_of(index, "sixteen"), 1.2527629f);
  EXPECT_EQ(weight_of(index, "tst"), 0.6931472f);
  EXPECT_EQ(weight_of(index, "unit"), 0.6931472f);
  // Ranking reads the postings: the best field holding the word, once per entry.
  ASSERT_EQ(index.postings.at("once").size(), 1u);
  EXPECT_EQ(index.postings.at("once")[0].entry, 0u);
  EXPECT_EQ(index.postings.at("once")[0].field_weight, 4.0f);
  EXPECT_EQ(index.postings.at("twice").size(), 2u);
  EXPECT_EQ(index.postings.at("twice")[1].field_weight, 0.7f);

  // The vocabulary must equal the sorted keys of term_weights.
  std::vector<std::string> words;
  for (const auto& [word, weight] : index.term_weights) words.push_back(word);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(index.vocabulary, words);
  EXPECT_TRUE(std::is_sorted(index.vocabulary.begin(), index.vocabulary.end()));
}

TEST(AskIndex, ProcedureFields) {
  pack::Procedure plain = procedure("tst_rc_filter", "RC filter", "f = 1/(2 pi R C)");
  pack::Procedure full = procedure("tst_full", "Full", "by the book");
  full.topic = "power_supplies";
  full.keywords = {"ripple", "smoothing capacitor"};
  full.templates = {"What is the ripple?"};
  full.questions = {"A filter of 5 ohms?"};
  full.inputs = {input("Vin", "voltage")};
  full.inputs[0].meaning = "input voltage";
  full.outputs = {pack::ProcOutput{"Vr", "voltage", "ripple voltage", std::nullopt}};
  const ask::SearchIndex index = ask::build_index(pack_of({plain, full}, "fields"));
  ASSERT_EQ(index.entries.size(), 2u);

  const ask::IndexEntry& a = index.entries[0];
  EXPECT_EQ(a.key, "tst_rc_filter");
  EXPECT_EQ(a.kind, ask::CapabilityType::Procedure);
  EXPECT_EQ(a.topic, "other");
  // Procedures get seven fields. The 3.5 field holds words from the key and name. The empty 3.0,
  // 2.0, 1.5 and 1.0 fields show that nothing else of the plain entry is indexed.
  EXPECT_EQ(weights(a), (std::vector<float>{4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_EQ(sorted_words(a.fields[1].words), (std::vector<std::string>{"filter", "rc", "tst"}));
  for (std::size_t empty : {2, 3, 4, 5}) EXPECT_TRUE(a.fields[empty].words.empty()) << empty;
  EXPECT_EQ(a.sentences, (std::vector<std::string>{"f = 1/(2 pi R C)"}));
  EXPECT_EQ(a.snippet, "f = 1/(2 pi R C)");

  const ask::IndexEntry& b = index.entries[1];
  // A topic is shown with underscores as spaces but indexed as words reduced to singular, here
  // power and supply.
  EXPECT_EQ(b.topic, "power supplies");
  EXPECT_EQ(sorted_words(b.fields[2].words), (std::vector<std::string>{"capacitor", "ripple", "smoothing"}));
  EXPECT_EQ(sorted_words(b.fields[3].words), (std::vector<std::string>{"power", "supply"}));
  // Input and output meanings feed the 1.5 field, while the symbols Vin and Vr do not.
  EXPECT_EQ(sorted_words(b.fields[4].words), (std::vector<std::string>{"input", "ripple", "voltage"}));
  // Templates and questions feed the 1.0 field with common words and numbers dropped and "ohms"
  // reduced to "ohm". The method feeds the 0.7 field.
  EXPECT_EQ(sorted_words(b.fields[5].words), (std::vector<std::string>{"filter", "ohm", "ripple"}));
  EXPECT_EQ(sorted_words(b.fields[6].words), (std::vector<std::string>{"book"}));
  // Sentences run templates, then questions, then the method, and each keeps only its indexed
  // words.
  EXPECT_EQ(b.sentences, (std::vector<std::string>{"What is the ripple?", "A filter of 5 ohms?", "by the book"}));
  EXPECT_EQ(b.sentence_words, (std::vector<std::vector<std::string>>{{"ripple"}, {"filter", "ohm"}, {"book"}}));
  // "other" and "power supplies" are shown, not indexed as topic words of the plain entry.
  EXPECT_FALSE(index.term_weights.contains("other"));
}

// Relations are placed before procedures and have no 3.0 keyword field. The 2.0 topic field stays
// empty while the shown topic is "formulas".
TEST(AskIndex, RelationsComeFirstWithSixFields) {
  pack::Relation relation;
  relation.key = "ohms_law";
  relation.name = "Ohm's law";
  relation.equation = "V = I R";
  relation.examples = {"5 V across 10 ohm"};
  relation.assumptions = {"linear resistor"};
  relation.symbols = {pack::RelationSymbol{"I", "current_density", "plain", "any", "load current", std::nullopt}};
  pack::Pack pack = pack_of({procedure("tst_gain", "Gain")}, "relation");
  pack.relations = {relation};
  const ask::SearchIndex index = ask::build_index(pack);
  ASSERT_EQ(index.entries.size(), 2u);
  const ask::IndexEntry& entry = index.entries[0];
  EXPECT_EQ(entry.key, "ohms_law");
  EXPECT_EQ(entry.kind, ask::CapabilityType::Formula);
  EXPECT_EQ(entry.topic, "formulas");
  EXPECT_EQ(weights(entry), (std::vector<float>{4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f}));
  EXPECT_TRUE(entry.fields[2].words.empty());
  // Symbol quantities and meanings feed the 1.5 field, with "current_density" split at the
  // underscore and the repeat of "current" merged.
  EXPECT_EQ(sorted_words(entry.fields[3].words), (std::vector<std::string>{"current", "density", "load"}));
  EXPECT_EQ(sorted_words(entry.fields[5].words), (std::vector<std::string>{"linear", "resistor"}));
  // Examples come first and the equation last, and the equation is the snippet.
  EXPECT_EQ(entry.sentences, (std::vector<std::string>{"5 V across 10 ohm", "V = I R"}));
  EXPECT_EQ(entry.snippet, "V = I R");
  EXPECT_EQ(index.entries[1].key, "tst_gain");
  EXPECT_FALSE(index.term_weights.contains("formulas"));
  // Relation symbols are input symbols too, lower-cased.
  EXPECT_TRUE(index.input_symbols.contains("i"));

  // A family replaces the default topic, shown with spaces for underscores.
  relation.family = "basic_circuits";
  pack.relations = {relation};
  EXPECT_EQ(ask::build_index(pack).entries[0].topic, "basic circuits");
}

TEST(AskIndex, NameWords) {
  const ask::SearchIndex index = ask::build_index(
      pack_of({procedure("tst_gain", "Gain gain"), procedure("tst_amp", "Op-amp gain"), procedure("tst_none", "The")},
              "names"));
  // Name words are distinct and sorted. A name's weight is the sum of their term weights, added
  // left to right in sorted order, so the float sum matches exactly.
  EXPECT_EQ(index.name_words[0].words, (std::vector<std::string>{"gain"}));
  EXPECT_EQ(index.name_words[0].weight, weight_of(index, "gain"));
  // A hyphenated word is kept whole and also split into its parts.
  EXPECT_EQ(index.name_words[1].words, (std::vector<std::string>{"amp", "gain", "op", "op-amp"}));
  const float sum = ((weight_of(index, "amp") + weight_of(index, "gain")) + weight_of(index, "op")) +
                    weight_of(index, "op-amp");
  EXPECT_EQ(index.name_words[1].weight, sum);
  // A name of only common words has no words and weight zero.
  EXPECT_TRUE(index.name_words[2].words.empty());
  EXPECT_EQ(index.name_words[2].weight, 0.0f);
}

TEST(AskIndex, InputSymbolsAreLowerCasedOnly) {
  pack::Procedure p = procedure("tst_p", "P");
  p.inputs = {input("Vin", "voltage"), input("Rs", "resistance"), input("\u03A9x", "number")};
  p.outputs = {pack::ProcOutput{"Vout", "voltage", "", std::nullopt}};
  const ask::SearchIndex index = ask::build_index(pack_of({p}, "symbols"));
  // Only input symbols are collected, so the output Vout is absent. Lower-casing reaches non-ASCII
  // letters, turning capital omega into small omega, and nothing else is changed.
  EXPECT_EQ(sorted_words(index.input_symbols), (std::vector<std::string>{"rs", "vin", "\u03C9x"}));
}

TEST(AskIndex, SignatureGroups) {
  using ask::SignatureInputs;
  pack::Procedure one = procedure("tst_one", "One");
  one.inputs = {input("R", "resistance"), input("n", "", "integer", Need::Optional)};
  pack::Procedure two = procedure("tst_two", "Two");
  two.inputs = {input("R2", "resistance"), input("R1", "resistance", "number")};
  pack::Procedure free1 = procedure("tst_free1", "Free one");
  free1.inputs = {input("x", "voltage", "", Need::Optional)};
  pack::Procedure free2 = procedure("tst_free2", "Free two");
  const ask::SearchIndex index = ask::build_index(pack_of({one, two, free1, free2}, "signatures"));

  // An empty type and "number" give the same pair; the sort puts the integer after.
  const ask::InputSignature one_all = ask::input_signature(one.inputs, SignatureInputs::All);
  EXPECT_EQ(one_all, (ask::InputSignature{{"integer", ""}, {"number", "resistance"}}));
  EXPECT_EQ(ask::input_signature(two.inputs, SignatureInputs::All),
            (ask::InputSignature{{"number", "resistance"}, {"number", "resistance"}}));

  const auto group = [&](const ask::InputSignature& signature) {
    auto found = index.signature_groups.find(signature);
    return found == index.signature_groups.end() ? std::vector<std::string>{} : found->second;
  };
  // The plain signature lists only required inputs, so the optional n of tst_one is left out. Both
  // tst_free1 and tst_free2 have no required inputs, so they share the empty group.
  EXPECT_EQ(group({{"number", "resistance"}}), (std::vector<std::string>{"tst_one"}));
  EXPECT_EQ(group({{"number", "resistance"}, {"number", "resistance"}}), (std::vector<std::string>{"tst_two"}));
  EXPECT_EQ(group({}), (std::vector<std::string>{"tst_free1", "tst_free2"}));
  EXPECT_EQ(group(ask::all_inputs_signature(one.inputs)), (std::vector<std::string>{"tst_one"}));
  // tst_free2 has no inputs at all, so its all-inputs group is keyed by {"*", "all"} instead of
  // the empty signature.
  EXPECT_EQ(group({{"*", "all"}}), (std::vector<std::string>{"tst_free2"}));
  // A procedure whose inputs are all required still has two groups apart.
  EXPECT_EQ(group(ask::all_inputs_signature(two.inputs)), (std::vector<std::string>{"tst_two"}));

  std::map<std::string, int> memberships;
  for (const auto& [signature, keys] : index.signature_groups)
    for (const std::string& key : keys) ++memberships[key];
  // Every procedure sits in exactly two groups: one for required inputs and one for all inputs.
  EXPECT_EQ(memberships, (std::map<std::string, int>{{"tst_free1", 2}, {"tst_free2", 2}, {"tst_one", 2}, {"tst_two", 2}}));
}

TEST(AskIndex, EmptyPack) {
  const ask::SearchIndex index = ask::build_index(pack_of({}, "empty"));
  EXPECT_TRUE(index.entries.empty());
  EXPECT_TRUE(index.vocabulary.empty());
  EXPECT_TRUE(index.signature_groups.empty());
}

TEST(AskTextLists, SortAndDedup) {
  // Both sorts order by bytes. The empty string comes first, capitals precede lower case, and the
  // UTF-8 lead byte of é sorts after z.
  const std::vector<std::string> given = {"b", "B", "ab", "a", "", "a\xC3\xA9", "az"};
  const std::vector<std::string> expected = {"", "B", "a", "ab", "az", "a\xC3\xA9", "b"};
  std::vector<std::string> large = given;
  ask::sort_strings(large);
  EXPECT_EQ(large, expected);
  std::vector<std::string> small = given;
  ask::sort_strings_small(small);
  EXPECT_EQ(small, expected);

  std::vector<std::string> runs = {"a", "a", "b", "a"};
  // Only adjacent repeats collapse, so the final "a" stays.
  ask::dedup_strings(runs);
  EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(AskIndex, ExtendWordSet) {
  ask::WordSet set{"gain"};
  // Extending skips words already in the set and repeats in the added list.
  ask::extend_word_set(set, {"gain", "amp", "amp"});
  EXPECT_EQ(sorted_words(set), (std::vector<std::string>{"amp", "gain"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
