/*
 * Tests ask::read_procedure, which reads a tokenized question against one procedure. The resulting
 * candidate reading holds the inputs found, the inputs still needed, the asked target, an own
 * score and doubt notes. Small purpose-built models are each built once through ReaderModel, and
 * procedures are looked up by key. Each case sets only the expectations it cares about, and any
 * Expect member left unset is not checked. Further tests pin the 64-capability limit of the rival
 * check, the capital-word test and the byte-order sort of text references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ask_model.hpp"
#include "support/reader_fixture.hpp"
#include "zelq/ask/read/asked_checks.hpp"
#include "zelq/ask/read/procedure_reader.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using reader_test::described_input;
using reader_test::described_output;
using reader_test::Need;
using reader_test::procedure_with;
using reader_test::ReaderModel;
using reader_test::value_text;
using Notes = std::vector<std::string>;

// Static, because the cases keep a pointer to it for the whole test.
const ReaderModel& small_reader() {
  static const ReaderModel model(ask_test::small_model().procedures);
  return model;
}

// Capabilities made for the asked-word and rival checks.
const ReaderModel& checks_model() {
  // The lambda runs once to make the procedure list. rc_cutoff's keyword writes "cut off" as two
  // words, and shaper's choices mix an underscore, a hyphen and a lone sign. band_gain and
  // notch_gain differ only by "Notch" in the name, so one word tells them apart.
  static const ReaderModel model([] {
    pack::Procedure cutoff = procedure_with(
        "rc_cutoff", "RC filter cutoff frequency",
        {described_input("R", "resistance", "resistance"), described_input("C", "capacitance", "capacitance")},
        {described_output("fc", "cutoff frequency"), described_output("tau", "time constant")});
    cutoff.keywords = {"cut off frequency"};
    pack::Procedure shaper =
        procedure_with("shaper", "Filter shaper",
                       {described_input("shape", "number", "response shape", "choice"),
                        described_input("mode", "number", "shaper mode", "choice", Need::Optional)},
                       {described_output("H", "gain")});
    // Questions writing "low pass", "low-pass" or "high pass" still pick the first two choices;
    // the "+" choice is never picked.
    shaper.inputs[0].choices = {"low_pass", "high-pass", "+"};
    // The optional mode's description repeats "shaper" from the name, so "in shaper mode" gives no
    // note about an unread optional input.
    shaper.inputs[1].choices = {"fast"};
    return std::vector<pack::Procedure>{
        cutoff,
        shaper,
        procedure_with("band_gain", "Active filter gain",
                       {described_input("Rf", "resistance", "feedback resistance"),
                        described_input("Rin", "resistance", "input resistance")},
                       {described_output("G", "voltage gain")}),
        procedure_with("notch_gain", "Notch active filter gain",
                       {described_input("Rf", "resistance", "feedback resistance"),
                        described_input("Rin", "resistance", "input resistance")},
                       {described_output("G", "voltage gain")}),
    };
  }());
  return model;
}

// Forty capabilities: "common" in the fields of 16 of them, "special" and "tweak" in 2.
const ReaderModel& forty_model() {
  // Procedures 0 to 15 carry "common", and procedure 1 also has "special" and "tweak".
  static const ReaderModel model([] {
    std::vector<pack::Procedure> procedures;
    for (int k = 0; k < 40; ++k) {
      pack::Procedure p = procedure_with("widget_" + std::to_string(k), "Widget", {}, {described_output("y", "level")});
      if (k < 16) p.keywords.push_back("common");
      // Replaces the keyword list rather than appending to it, but keeps "common", so it still
      // counts among the 16.
      if (k == 1) p.keywords = {"common", "special", "tweak"};
      procedures.push_back(std::move(p));
    }
    // Set after the loop, so only procedure 0 has inputs. k's description makes "special" a word
    // of two capabilities, so naming it gives the unread-optional note, while "common", shared by
    // 16, does not.
    procedures[0].inputs = {described_input("x", "frequency", "input"),
                            described_input("k", "number", "common special tweak", "", Need::Optional)};
    return procedures;
  }());
  return model;
}

// A timer whose name writes a number, a heating capability whose thermal resistance is
// written with "/", and a ladder whose keyword makes "kohm" a rare word of the model that
// the other two never mention.
const ReaderModel& units_model() {
  static const ReaderModel model([] {
    pack::Procedure ladder =
        procedure_with("ladder", "Resistor ladder", {described_input("R", "resistance", "step resistance")},
                       {described_output("Vo", "output voltage")});
    // This keyword alone makes "kohm" a word of the model; no case reads the ladder itself.
    ladder.keywords = {"kohm"};
    pack::Procedure timer = procedure_with("timer_555", "555 timer astable",
                                           {described_input("RA", "resistance", "upper resistor"),
                                            described_input("RB", "resistance", "lower resistor"),
                                            described_input("C", "capacitance", "timing capacitor")},
                                           {described_output("f", "frequency")});
    timer.method = "f = 1 / (ln2 (RA + 2 RB) C)";
    return std::vector<pack::Procedure>{
        timer,
        procedure_with("heating", "Resistor heating",
                       {described_input("I", "current", "current"), described_input("R", "resistance", "resistance"),
                        described_input("theta", "thermal_resistance", "thermal resistance")},
                       {described_output("dT", "temperature rise")}),
        ladder,
    };
  }());
  return model;
}

// target is doubly optional, so a case can expect no target at all (an inner nullopt) apart from
// not checking it; needs set to an empty list expects that nothing is missing.
struct Expect {
  std::optional<std::vector<std::string>> needs = {};
  Notes has = {};    // notes that must be there
  Notes lacks = {};  // notes that must not be
  std::optional<std::map<std::string, std::string>> inputs = {};  // symbol -> value as JSON
  std::optional<std::vector<std::string>> input_order = {};
  std::optional<std::optional<std::string>> target = {};
  // Compared with exact float equality, so the expected values are exact ones such as 3.5 and 0.0.
  std::optional<float> own_score = {};
  std::optional<bool> complete = {};
};

// model points at one of the static models, which outlive the case table.
struct ReaderCase {
  const ReaderModel* model;
  const char* key;
  const char* question;
  Expect expect;
};

// Notes are matched as whole strings, so any change to a note's wording fails its case.
bool holds(const Notes& notes, const std::string& note) {
  return std::find(notes.begin(), notes.end(), note) != notes.end();
}

TEST(AskProcedureReader, ReadsQuestionsAgainstOneProcedure) {
  const ReaderModel* small = &small_reader();
  const ReaderModel* checks = &checks_model();
  const ReaderModel* forty = &forty_model();
  const std::string optional_note = "the question mentions 'special' of the optional input k, which is not read";
  const ReaderModel* units = &units_model();
  const std::string kohm_note = "the question asks about 'kohm', which this capability does not mention";
  const std::string slash_note = "the question asks about '/', which this capability does not mention";
  // Worked points: "n = 8" is written 8.0 while "n 8" is written 8. The timer's inputs come out as
  // RA, RB, C, the procedure's order, though the question writes C first. rc_cutoff scores 3.5
  // when the question asks for its output and gives both inputs, and 0 when it asks for nothing.
  const ReaderCase cases[] = {
      {small, "ask_timer_555", "",
       {.needs = std::vector<std::string>{"RA", "RB", "C"},
        .has = {"the question does not say which quantity it asks for"}}},
      {small, "ask_adc_code", "n = 8", {.inputs = std::map<std::string, std::string>{{"n", "8.0"}}}},
      {small, "ask_adc_code", "n 8", {.inputs = std::map<std::string, std::string>{{"n", "8"}}}},
      {small, "ask_filter_response", "Compare a lowpass and a highpass filter at 1 kHz.",
       {.needs = std::vector<std::string>{"fc", "type", "f"}, .has = {"several values of type are written"}}},
      {small, "ask_filter_response", "A highpass filter", {.inputs = std::map<std::string, std::string>{
                                                              {"type", "\"highpass\""}}}},
      {small, "ask_timer_555", "What is the frequency with C = 10 uF, RB = 10 k\u03A9 and RA = 1 k\u03A9?",
       {.needs = std::vector<std::string>{}, .input_order = std::vector<std::string>{"RA", "RB", "C"},
        .target = "f"}},
      {checks, "shaper", "a low pass shape", {.inputs = std::map<std::string, std::string>{{"shape", "\"low_pass\""}}}},
      {checks, "shaper", "a low-pass shape in shaper mode",
       {.needs = std::vector<std::string>{},
        .lacks = {"the question mentions 'shaper' of the optional input mode, which is not read"},
        .inputs = std::map<std::string, std::string>{{"shape", "\"low_pass\""}}}},
      {checks, "shaper", "a high pass shape", {.inputs = std::map<std::string, std::string>{{"shape", "\"high-pass\""}}}},
      {checks, "shaper", "a + shape", {.needs = std::vector<std::string>{"shape"}}},  // signs are never written
      {checks, "rc_cutoff", "What is the cutoff frequency of an RC filter with R = 1 k\u03A9 and C = 1 \u00B5F?",
       {.target = "fc", .own_score = 3.5f, .complete = true}},
      {checks, "rc_cutoff", "Given R = 1 k\u03A9 and C = 1 \u00B5F.",
       {.has = {"the question does not say which quantity it asks for"}, .own_score = 0.0f}},
      {checks, "rc_cutoff", "What is the cut-off frequency?",
       {.lacks = {"the asked 'cut-off' is not a word of this capability"}, .target = "fc"}},
      {checks, "rc_cutoff", "What is the corner frequency?",
       {.has = {"the result is the 'cutoff' one, which the question does not say"}}},
      {small, "ask_timer_555", "What is Vo?", {.has = {"the asked quantity is written as the symbol 'vo'"}}},
      {small, "ask_timer_555", "What is the frequency of the 555 feeding an ADC?",
       {.has = {"the question asks about 'adc', which this capability does not mention"}}},
      {small, "ask_timer_555", "Find the frequency. An adc reads it.",
       {.lacks = {"the question asks about 'adc', which this capability does not mention"}}},
      {small, "ask_timer_555", "What is the frequency ratio?",
       {.has = {"the question asks about 'ratio', which this capability does not mention"}}},
      {small, "ask_timer_555", "What is RA + RB?",
       {.has = {"the question asks about '+', which this capability does not mention"}}},
      {checks, "notch_gain", "What is the voltage gain of the active filter?",
       {.has = {"the question does not say 'notch', which tells this capability from Active filter gain"}}},
      {checks, "notch_gain", "What is the voltage gain of the notch filter?",
       {.lacks = {"the question does not say 'notch', which tells this capability from Active filter gain"}}},
      {checks, "band_gain", "What is the voltage gain of the active filter?",
       {.lacks = {"the question does not say 'notch', which tells this capability from Active filter gain",
                  "the question does not say 'active', which tells this capability from Notch active filter gain"}}},
      {forty, "widget_0", "What is the level with a common setting?", {.lacks = {optional_note}}},
      {forty, "widget_0", "What is the level with a common special tweak?", {.has = {optional_note}}},
      // A unit read after a number is never asked about, nor is the number of the name a value.
      {units, "timer_555", "frequency of a 555 timer astable with RA = 1 kohm, RB = 10 kohm and C = 10 uF?",
       {.lacks = {kohm_note}, .complete = true}},
      {units, "timer_555", "What is the frequency with RA = 1 kohm, RB = 10 kohm and C = 10 uF?",
       {.lacks = {kohm_note}, .complete = true}},
      {units, "heating", "What is the temperature rise with I = 5 mA, R = 100 ohm and theta = 50 K/W?",
       {.lacks = {slash_note}, .complete = true}},
      {units, "heating", "What is the temperature rise with I = 5 mA, R = 100 ohm and a thermal resistance of 50 K/W?",
       {.lacks = {slash_note}, .complete = true}},
      // The same word or sign anywhere else is still the question's own.
      {units, "timer_555", "What is the kohm of a 555 timer astable with RA = 1 kohm, RB = 10 kohm and C = 10 uF?",
       {.has = {kohm_note}}},
      {units, "heating", "What is the temperature rise / 2 with I = 5 mA, R = 100 ohm and theta = 50 K/W?",
       {.has = {slash_note}}},
  };
  for (const ReaderCase& c : cases) {
    const ReaderModel& model = *c.model;
    // Tokenized once per case, then read against only the procedure of the case's key.
    const std::vector<ask::QuestionToken> tokens = ask::tokenize(c.question);
    const ask::CandidateReading reading =
        ask::read_procedure(model.pack, model.index, model.procedure(c.key), tokens);
    const std::string label = std::string(c.key) + ": " + c.question;
    EXPECT_EQ(reading.key, c.key) << label;
    // In every case read_procedure leaves score at zero; only own_score is set.
    EXPECT_EQ(reading.score, 0.0f) << label;
    if (c.expect.needs) {
      EXPECT_EQ(reading.needs, *c.expect.needs) << label;
    }
    // has and lacks are both looked up in reading.doubt.
    for (const std::string& note : c.expect.has) EXPECT_TRUE(holds(reading.doubt, note)) << label << "\n  " << note;
    for (const std::string& note : c.expect.lacks) EXPECT_FALSE(holds(reading.doubt, note)) << label << "\n  " << note;
    // A map for comparing values and a list keeping the reading's order; if a symbol appeared
    // twice, emplace would keep its first value.
    std::map<std::string, std::string> inputs;
    std::vector<std::string> order;
    for (const lib::NamedInput& named : reading.inputs) {
      inputs.emplace(named.name, value_text(named.value));
      order.push_back(named.name);
    }
    if (c.expect.inputs) {
      EXPECT_EQ(inputs, *c.expect.inputs) << label;
    }
    if (c.expect.input_order) {
      EXPECT_EQ(order, *c.expect.input_order) << label;
    }
    if (c.expect.target) {
      EXPECT_EQ(reading.target, *c.expect.target) << label;
    }
    if (c.expect.own_score) {
      EXPECT_EQ(reading.own_score, *c.expect.own_score) << label;
    }
    if (c.expect.complete) {
      EXPECT_EQ(reading.is_complete(), *c.expect.complete) << label;
    }
  }
}

// The rival "Widget" lacks "notch", the word that tells own from it. With 63 clones the rival is
// the 64th other capability and is compared, giving the note; with 64 clones it is the 65th and is
// not.
TEST(AskProcedureReader, RivalCheckComparesAtMost64OtherCapabilities) {
  const std::string note = "the question does not say 'notch', which tells this capability from Widget";
  for (const int clones : {63, 64}) {
    // The own key, then clones of its name (nothing tells them apart), then the rival.
    std::vector<pack::Procedure> procedures;
    const std::vector<pack::ProcInput> inputs = {described_input("R", "resistance", "resistance")};
    procedures.push_back(procedure_with("own", "Notch widget", inputs));
    for (int k = 0; k < clones; ++k)
      procedures.push_back(procedure_with("clone_" + std::to_string(k), "Notch widget", inputs));
    procedures.push_back(procedure_with("rival", "Widget", inputs));
    const ReaderModel model(std::move(procedures));
    // The question never says "notch", so the note depends only on whether the rival is reached.
    const std::vector<ask::QuestionToken> tokens = ask::tokenize("widget R = 5 k\u03A9");
    const ask::CandidateReading reading = ask::read_procedure(model.pack, model.index, model.procedure("own"), tokens);
    EXPECT_EQ(holds(reading.doubt, note), clones == 63) << clones;
  }
}

TEST(AskProcedureReader, CapitalWords) {
  struct ReaderCase {
    const char* text;
    bool capital, with_letter;
  };
  const ReaderCase cases[] = {
      {"ADC", true, true}, {"R1", true, true}, {"555", true, false}, {"\u03A9X", true, true},
      {"V_CC", false, false}, {"Vo", false, false}, {"A", false, false}, {"", false, false},
  };
  for (const ReaderCase& c : cases) {
    // The cases show that Any counts "555" while WithLetter also needs a letter, and that a
    // capital Greek letter counts. An underscore, a lowercase letter, a single character or empty
    // text each make a word not capital.
    EXPECT_EQ(ask::is_capital_word(c.text, ask::CapitalWord::Any), c.capital) << c.text;
    EXPECT_EQ(ask::is_capital_word(c.text, ask::CapitalWord::WithLetter), c.with_letter) << c.text;
  }
}

// sort_text_refs orders pointers by the bytes of their texts and keeps equal texts in input order.
// It is checked against std::stable_sort of copies, whose std::string comparison treats bytes as
// unsigned char.
TEST(AskProcedureReader, SortTextRefsInByteOrder) {
  for (const std::size_t size : {5u, 30u}) {  // by insertion, and the long-list sort
    std::vector<std::string> texts;
    // Letters count down from 'z' with a "b" suffix; with 30 texts k % 26 wraps, so "zb" to "wb"
    // appear twice and give equal texts whose order must be kept.
    for (std::size_t k = 0; k < size; ++k) texts.push_back(std::string(1, static_cast<char>('z' - k % 26)) + "b");
    texts.push_back("Zeta");
    texts.push_back("\u00E9t\u00E9");
    texts.push_back("z");
    std::vector<const std::string*> refs;
    // These pointers stay valid because texts does not change after this loop.
    for (const std::string& text : texts) refs.push_back(&text);
    ask::sort_text_refs(refs);
    std::vector<std::string> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < refs.size(); ++k) EXPECT_EQ(*refs[k], sorted[k]) << size << " at " << k;
    // 'Z' is below every lowercase letter, so "Zeta" comes first, and "z" sorts before "zb" as its
    // prefix.
    EXPECT_EQ(*refs.front(), "Zeta");
    EXPECT_EQ(*refs.back(), "\u00E9t\u00E9");  // bytes above 0x7F sort last
    // Equal texts keep their order: the first "zb" is the first pointer to one.
    const auto first_zb = std::find_if(refs.begin(), refs.end(), [](const std::string* t) { return *t == "zb"; });
    // Compares the pointer rather than the text, so an unstable order of the duplicates fails
    // here.
    EXPECT_EQ(*first_zb, &texts[0]) << size;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
