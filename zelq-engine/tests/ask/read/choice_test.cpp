/*
 * Tests how ask::choose_reading turns scored candidate readings into one JSON reply. The reply is
 * SOLVED when the best complete reading has no rival. It is AMBIGUOUS, with alternatives, when a
 * rival is close in score or asks for a target of the same meaning, or when an incomplete reading
 * is far ahead. It is NEEDS_INPUT when no reading is complete, and OUT_OF_SCOPE, built from search
 * hits and reader notes, when there are no readings. Readings are made by hand with complete() and
 * incomplete() against the shared small model and a search index built from it once. Paired scores
 * just above and below each threshold place the limits, and whole replies are pinned as written
 * JSON.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ask_model.hpp"
#include "zelq/ask/read/choice.hpp"
#include "zelq/ask/read/reply.hpp"
#include "zelq/ask/search/index.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using ask_test::small_model;

// Inputs that the solver reads for each procedure of the small model.
std::vector<lib::NamedInput> solvable_inputs(const std::string& key) {
  // Static, so the table is built once; given.at throws std::out_of_range for any key without an
  // entry, so complete() works only for these four procedures.
  static const std::map<std::string, std::vector<std::pair<std::string, std::string>>> given = {
      {"ask_timer_555", {{"RA", "1 kohm"}, {"RB", "10 kohm"}, {"C", "10 uF"}}},
      {"ask_adc_code", {{"Vin", "3 V"}, {"Vref", "5 V"}, {"n", "8"}}},
      {"ask_inverting_gain", {{"Rf", "10 kohm"}, {"Rin", "1 kohm"}}},
      {"ask_noninverting_gain", {{"Rf", "10 kohm"}, {"Rin", "1 kohm"}}},
  };
  std::vector<lib::NamedInput> out;
  // Each value stays text with its unit, as a question would write it, and the list order becomes
  // the order of reading.inputs.
  for (const auto& [name, text] : given.at(key)) out.push_back({name, lib::InputValue::text(text)});
  return out;
}

// A reading with every input and no needs, so it counts as complete; target may be nullopt for a
// reading that asks for no particular output.
ask::CandidateReading complete(std::string key, float score, std::optional<std::string> target) {
  ask::CandidateReading reading;
  // Filled before key is moved from below; after the move key may be empty and the lookup could no
  // longer find its entry.
  reading.inputs = solvable_inputs(key);
  reading.key = std::move(key);
  reading.score = score;
  reading.target = std::move(target);
  return reading;
}

// No inputs and one placeholder need "X", enough to make the reading incomplete; it never has a
// target.
ask::CandidateReading incomplete(std::string key, float score) {
  ask::CandidateReading reading;
  reading.key = std::move(key);
  reading.score = score;
  reading.needs = {"X"};
  return reading;
}

// Built once from small_model() and shared, since choose_reading and the out-of-scope test take
// the index by reference.
const ask::SearchIndex& small_index() {
  static const ask::SearchIndex index = ask::build_index(small_model());
  return index;
}

// Passes no search hits and no reader notes, so only the readings decide the reply; a test that
// edits a model passes its own.
json::Value choose(const std::vector<ask::CandidateReading>& readings, const pack::Pack& model = small_model()) {
  return ask::choose_reading(model, readings, {}, {}, small_index());
}

// Collects each alternative's capability key in reply order; a reply without an "alternatives"
// member gives an empty list, which the SOLVED cases expect.
std::vector<std::string> alternative_keys(const json::Value& reply) {
  std::vector<std::string> out;
  if (const json::Value* alternatives = reply.find("alternatives"))
    for (const json::Value& alternative : alternatives->as_array()) out.push_back(alternative.find("capability")->as_string());
  return out;
}

// Each pair of cases sits on both sides of one limit. Close scores: 1.5 × 1.2 reaches 1.8, while
// 12.4 × 1.2 = 14.88 stays under 15. Same target: 4.5 × 2 = 9 reaches 9, while 4.4 × 2 = 8.8 does
// not. An incomplete top reading: 12 reaches 8 × 1.5 = 12 and takes the capability, 11.9 does not,
// and one with the best reading's own key never does.
TEST(AskChoice, BestCompleteReadingAgainstItsRivals) {
  struct Case {
    const char* label;
    std::vector<ask::CandidateReading> readings;
    const char* outcome;
    const char* capability;
    std::vector<std::string> alternatives;
  };
  // In the case with incomplete readings around the complete ones, 13.0 is short of 10 × 1.5 = 15,
  // so the timer stays best. ask_inverting_gain at 8.4 × 1.2 = 10.08 is close, while
  // ask_noninverting_gain at 5.0 is neither close nor asking for f.
  const Case cases[] = {
      // 1.2f × 1.5f rounds up to 1.8000001 in single precision.
      {"close scores", {complete("ask_timer_555", 1.8f, "f"), complete("ask_adc_code", 1.5f, "code")},
       "AMBIGUOUS", "ask_timer_555", {"ask_adc_code"}},
      {"not close, other targets", {complete("ask_timer_555", 15.0f, "f"), complete("ask_adc_code", 12.4f, "code")},
       "SOLVED", "ask_timer_555", {}},
      {"same target at half the score",
       {complete("ask_inverting_gain", 9.0f, "G"), complete("ask_noninverting_gain", 4.5f, "G")},
       "AMBIGUOUS", "ask_inverting_gain", {"ask_noninverting_gain"}},
      {"same target below half the score",
       {complete("ask_inverting_gain", 9.0f, "G"), complete("ask_noninverting_gain", 4.4f, "G")},
       "SOLVED", "ask_inverting_gain", {}},
      {"no targets at all", {complete("ask_timer_555", 10.0f, {}), complete("ask_adc_code", 6.0f, {})},
       "SOLVED", "ask_timer_555", {}},
      {"incomplete readings around the complete ones are not rivals",
       {incomplete("ask_adc_code", 13.0f), complete("ask_timer_555", 10.0f, "f"), incomplete("ask_inverting_gain", 9.9f),
        complete("ask_noninverting_gain", 5.0f, "G"), complete("ask_inverting_gain", 8.4f, "G")},
       "AMBIGUOUS", "ask_timer_555", {"ask_inverting_gain"}},
      {"top incomplete far ahead", {incomplete("ask_adc_code", 12.0f), complete("ask_timer_555", 8.0f, "f")},
       "AMBIGUOUS", "ask_adc_code", {"ask_timer_555"}},
      {"top incomplete not far enough", {incomplete("ask_adc_code", 11.9f), complete("ask_timer_555", 8.0f, "f")},
       "SOLVED", "ask_timer_555", {}},
      {"top incomplete of the same capability",
       {incomplete("ask_timer_555", 30.0f), complete("ask_timer_555", 8.0f, "f")}, "SOLVED", "ask_timer_555", {}},
  };
  for (const Case& c : cases) {
    const json::Value reply = choose(c.readings);
    EXPECT_EQ(reply.find("outcome")->as_string(), c.outcome) << c.label;
    EXPECT_EQ(reply.find("capability")->as_string(), c.capability) << c.label;
    EXPECT_EQ(alternative_keys(reply), c.alternatives) << c.label;
    // An answer is present exactly when the outcome is SOLVED, so an ambiguous reply carries none
    // even when its best reading is complete.
    EXPECT_EQ(reply.find("answer") != nullptr, std::string(c.outcome) == "SOLVED") << c.label;
  }
}

// ask_timer_555 is close (8.0 × 1.2 = 9.6 reaches 9.0) and ask_noninverting_gain asks for G at
// half the score, so both become alternatives, in the order given.
TEST(AskChoice, RivalReplyKeepsTheBestReadingsMembers) {
  const json::Value reply =
      choose({complete("ask_inverting_gain", 9.0f, "G"), complete("ask_timer_555", 8.0f, "f"),
              complete("ask_noninverting_gain", 4.5f, "G")});
  // Compared as written text, so member order counts: the best reading's members, a request whose
  // target is null, the named alternatives, the outcome, and a message listing every key of the
  // group, best first.
  EXPECT_EQ(json::write(reply),
            R"({"capability":"ask_inverting_gain","name":"Inverting amplifier: voltage gain","kind":"procedure",)"
            R"("inputs":{"Rf":"10 kohm","Rin":"1 kohm"},"target":"G","request":{"key":"ask_inverting_gain",)"
            R"("inputs":{"Rf":"10 kohm","Rin":"1 kohm"},"target":null},"reading":"reader",)"
            R"("alternatives":[{"capability":"ask_timer_555","name":"555 astable: frequency and duty cycle"},)"
            R"({"capability":"ask_noninverting_gain","name":"Noninverting amplifier: voltage gain"}],)"
            R"("outcome":"AMBIGUOUS","message":"This question can be read by several capabilities )"
            R"((ask_inverting_gain, ask_timer_555, ask_noninverting_gain): choose one."})");
}

// 15.0 just reaches 10.0 × 1.5 = 15.0, so the incomplete ADC reading becomes the capability of an
// AMBIGUOUS reply.
TEST(AskChoice, FarAheadReplyKeepsTheIncompleteReadingsNeeds) {
  ask::CandidateReading top = incomplete("ask_adc_code", 15.0f);
  top.inputs = {{"Vin", lib::InputValue::text("3 V")}};
  // Replaces the placeholder need so that the reply's "needs" list can be checked.
  top.needs = {"Vref", "n"};
  const json::Value reply = choose({top, complete("ask_timer_555", 10.0f, "f")});
  // The reply keeps the incomplete reading's partial inputs and needs, has a null target, and its
  // message names both capabilities by name rather than key.
  EXPECT_EQ(json::write(reply),
            R"({"capability":"ask_adc_code","name":"ADC output code","kind":"procedure","inputs":{"Vin":"3 V"},)"
            R"("target":null,"request":{"key":"ask_adc_code","inputs":{"Vin":"3 V"},"target":null},)"
            R"("reading":"reader",)"
            R"("alternatives":[{"capability":"ask_timer_555","name":"555 astable: frequency and duty cycle"}],)"
            R"("outcome":"AMBIGUOUS","needs":["Vref","n"],)"
            R"("message":"This could be ADC output code or 555 astable: frequency and duty cycle: choose one."})");
}

TEST(AskChoice, NoCompleteReadingOffersTheNextCapabilities) {
  // After the top reading, ask_timer_555 at 7.0 is dropped for sharing its key, the repeated
  // ask_adc_code stays, and ask_filter_response, the fifth remaining reading, is not offered.
  const json::Value reply = choose({incomplete("ask_timer_555", 9.0f), incomplete("ask_adc_code", 8.0f),
                                    incomplete("ask_timer_555", 7.0f), incomplete("ask_inverting_gain", 6.0f),
                                    incomplete("ask_adc_code", 5.0f), incomplete("ask_noninverting_gain", 4.0f),
                                    incomplete("ask_filter_response", 3.0f)});
  EXPECT_EQ(reply.find("outcome")->as_string(), "NEEDS_INPUT");
  EXPECT_EQ(reply.find("capability")->as_string(), "ask_timer_555");
  // The top reading's own key is left out; other repeats stay.
  EXPECT_EQ(alternative_keys(reply), (std::vector<std::string>{"ask_adc_code", "ask_inverting_gain", "ask_adc_code",
                                                                "ask_noninverting_gain"}));

  // A single incomplete reading gives no "alternatives" member at all, rather than an empty array.
  const json::Value alone = choose({incomplete("ask_adc_code", 8.0f)});
  EXPECT_EQ(alone.find("outcome")->as_string(), "NEEDS_INPUT");
  EXPECT_EQ(alone.find("alternatives"), nullptr);
}

TEST(AskChoice, NoReadingIsOutOfScopeWithTheFirstHits) {
  const ask::SearchIndex& index = small_index();
  // Five hits for entries 0 to 4, scored 5 down to 1, so their ranking follows index order.
  std::vector<ask::RankedEntry> hits;
  for (std::size_t entry = 0; entry < 5; ++entry) hits.push_back({entry, 5.0f - static_cast<float>(entry)});

  const json::Value with_notes =
      ask::choose_reading(small_model(), {}, hits,
                          {ask::reader_note(ask::ReaderNoteKind::UnreadWording, "n1"),
                           ask::reader_note(ask::ReaderNoteKind::UnnamedAsked)},
                          index);
  const std::string text = json::write(with_notes);
  // Only the text before the alternatives is compared; the notes appear joined by "; " in
  // parentheses after the first sentence. If the member were absent, find would return npos and
  // the whole text would be compared.
  EXPECT_EQ(text.substr(0, text.find(R"(,"alternatives")")),
            R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,)"
            R"("message":"No capability of this model reads this question )"
            R"((the wording 'n1' is not read by this reader; the asked quantity is not named). )"
            R"(Search the capabilities, or use a documented example.")");
  // Five hits give four alternatives, the same count hit_keys gives below with its limit of 4.
  ASSERT_EQ(with_notes.find("alternatives")->as_array().size(), 4u);
  // The first alternative is exactly what ask::alternatives makes for the first hit's key.
  EXPECT_EQ(json::write(with_notes.find("alternatives")->as_array()[0]),
            json::write(json::Value(ask::alternatives(small_model(), {index.entries[0].key})[0])));
  EXPECT_EQ(ask::hit_keys(index, hits, 4),
            (std::vector<std::string>{index.entries[0].key, index.entries[1].key, index.entries[2].key,
                                      index.entries[3].key}));

  // With one hit and no notes the message has no parenthesis, and the only alternative is that
  // hit's entry.
  const json::Value plain = ask::choose_reading(small_model(), {}, {hits[2]}, {}, index);
  EXPECT_EQ(plain.find("message")->as_string(),
            "No capability of this model reads this question. Search the capabilities, or use a documented example.");
  EXPECT_EQ(alternative_keys(plain), (std::vector<std::string>{index.entries[2].key}));
}

// target_meaning_words gives the words of the target output's meaning. It gives nullopt for no
// target, an unknown output, a formula capability, or a meaning made only of filler words.
TEST(AskChoice, TargetMeaningWords) {
  using Words = std::optional<std::vector<std::string>>;
  pack::Pack model = ask_test::model_with_id("ask-choice-meanings");
  model.procedures[0].outputs[1].meaning = "the total value";  // D of the timer: fillers only
  struct Case {
    std::string key;
    std::optional<std::string> target;
    Words words;
  };
  const Case cases[] = {
      {"ask_timer_555", "f", Words({"output", "frequency"})},
      {"ask_filter_response", "H", Words({"gain", "magnitude"})},
      {"ask_timer_555", "D", std::nullopt},
      {"ask_timer_555", "T", std::nullopt},  // no such output
      {"ask_timer_555", std::nullopt, std::nullopt},
      {"ask_resistor_heating", "dT", std::nullopt},  // a formula
  };
  for (const Case& c : cases) {
    ask::CandidateReading reading;
    reading.key = c.key;
    reading.target = c.target;
    EXPECT_EQ(ask::target_meaning_words(model, reading), c.words) << c.key << " " << c.target.value_or("-");
  }
}

TEST(AskChoice, TargetsOfTheSameMeaningRivalAtTwiceTheScore) {
  pack::Pack model = ask_test::model_with_id("ask-choice-plural");
  pack::ProcOutput& gain = model.procedures[4].outputs[0];
  // Guards index 4, so the edit lands on the noninverting gain and no other procedure.
  ASSERT_EQ(model.procedures[4].key, "ask_noninverting_gain");
  gain.symbol = "Av";
  gain.meaning = "the voltage gains";
  // Set after the edit, so the dispatcher is made from the edited model.
  model.dispatch = ask_test::summing_dispatcher(model);
  const json::Value reply =
      choose({complete("ask_inverting_gain", 10.0f, "G"), complete("ask_noninverting_gain", 5.0f, "Av")}, model);
  EXPECT_EQ(reply.find("outcome")->as_string(), "AMBIGUOUS");
  const json::Value apart =
      choose({complete("ask_inverting_gain", 10.0f, "G"), complete("ask_noninverting_gain", 4.9f, "Av")}, model);
  EXPECT_EQ(apart.find("outcome")->as_string(), "SOLVED");
}

// Rivals returns rival readings one at a time, skipping those that are neither close nor of the
// same target, and keeps returning nullptr once used up. ask_adc_code is close, since 9.0 × 1.2 =
// 10.8 reaches 10.
TEST(AskChoice, RivalsPassOverOthersForGood) {
  const ask::CandidateReading best = complete("ask_inverting_gain", 10.0f, "G");
  const ask::CandidateReading readings[] = {
      complete("ask_timer_555", 5.0f, "f"),          // neither close nor of the same target
      complete("ask_adc_code", 9.0f, "code"),        // close
      complete("ask_noninverting_gain", 5.0f, "G"),  // same target
  };
  ask::Rivals rivals(small_model(), best, {&readings[0], &readings[1], &readings[2]});
  EXPECT_EQ(rivals.next(), &readings[1]);
  EXPECT_EQ(rivals.next(), &readings[2]);
  EXPECT_EQ(rivals.next(), nullptr);
  EXPECT_EQ(rivals.next(), nullptr);

  ask::Rivals again(small_model(), best, {&readings[0], &readings[1], &readings[2]});
  // rival_group puts the best reading first, then its rivals in order; it takes a fresh Rivals
  // because the first one is used up.
  const std::vector<const ask::CandidateReading*> group = ask::rival_group(best, again);
  EXPECT_EQ(ask::reading_keys(group),
            (std::vector<std::string>{"ask_inverting_gain", "ask_adc_code", "ask_noninverting_gain"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
