/*
 * Tests the two stages that bind numbers from a tokenized question onto a procedure's inputs.
 * read_named_values handles values written after an input symbol, and place_stated_numbers places
 * numbers by their unit and the words near them. run_stage tokenizes a question, builds a
 * ReadingState sized to the tokens and runs one stage alone. Each case then checks that stage's
 * bound inputs, doubt notes, used token positions, unread count or unit tokens. A last test checks
 * integer_form at the edges of 64-bit integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/reader_fixture.hpp"
#include "zelq/ask/read/stated_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using reader_test::bound_texts;
using reader_test::described_input;
using reader_test::described_output;
using reader_test::Need;
using reader_test::procedure_with;
using reader_test::ReaderModel;
using reader_test::used_positions;
using Bound = std::map<std::string, std::string>;
using Notes = std::vector<std::string>;

// Chooses which of the two reading stages run_stage runs.
enum class Stage { NamedValues, StatedNumbers };

// Keeps the tokens beside the state so positions in the state's used and unit_tokens can be
// matched to them.
struct StageResult {
  ask::ReadingState state;
  std::vector<ask::QuestionToken> tokens;
};

StageResult run_stage(const ReaderModel& model, std::string_view key, std::string_view text, Stage stage) {
  // The state needs the token count, so it is rebuilt once tokenize has run; used and unit_tokens
  // are indexed by token position.
  StageResult out{ask::ReadingState(0), ask::tokenize(text)};
  out.state = ask::ReadingState(out.tokens.size());
  const ask::ProcedureQuestion question{model.pack, model.index, model.procedure(key), out.tokens};
  if (stage == Stage::NamedValues) ask::read_named_values(question, out.state);
  else ask::place_stated_numbers(question, ask::stated_numbers(out.tokens, model.index.term_weights), out.state);
  return out;
}

// An amplifier stage, and another capability whose input symbol Vx this one lacks.
const ReaderModel& named_model() {
  // Static, so the model is built once and shared by the tests that call this.
  static const ReaderModel model({
      procedure_with("stage", "Amplifier stage",
                     {described_input("R1", "resistance", "load resistance"), described_input("G", "number", "gain"),
                      described_input("N", "number", "stage count", "integer"),
                      described_input("mode", "number", "filter mode", "choice", Need::Optional),
                      described_input("x", "number", "samples", "vector", Need::Optional)},
                     {described_output("Vo", "output voltage")}),
      procedure_with("probe", "Probe", {described_input("Vx", "voltage", "probe voltage")}),
  });
  return model;
}

TEST(AskNamedValues, BindValuesWrittenAfterASymbol) {
  // used lists the token positions the stage consumed; unread counts values found but not placed,
  // and defaults to 0 since most cases leave nothing over.
  struct Case {
    const char* question;
    Bound bound;
    Notes notes;
    std::vector<std::size_t> used;
    std::uint64_t unread = 0;
  };
  // For "R1 = 1 kΩ, later R1 = 2 kΩ" the tokens are R1 0, = 1, 1 2, kΩ 3, comma 4, later 5, R1 6,
  // = 7, 2 8, kΩ 9. Both assignments are used but the comma and "later" are not, and the second
  // value wins with a note. A refused value uses none of its tokens. Percent is divided by a
  // hundred, so 20 % gives 0.2. For "Vx = 5" only the number is used and counted as unread.
  const Case cases[] = {
      {"R1 = 4.7 k\u03A9", {{"R1", "\"4.7 k\u03A9\""}}, {}, {0, 1, 2, 3}},
      {"R1: 4.7 k\u03A9", {{"R1", "\"4.7 k\u03A9\""}}, {}, {0, 1, 2, 3}},
      {"r1 = 4.7k\u03A9 now", {{"R1", "\"4.7 k\u03A9\""}}, {}, {0, 1, 2, 3}},  // glued unit, written apart
      {"R1 = 4.7", {}, {"R1 needs a unit of its kind"}, {}},
      {"G = 20 %", {{"G", "0.2"}}, {}, {0, 1, 2, 3}},
      {"G = 20 V", {}, {"G is a pure number, but a unit is written after it"}, {}},
      {"G = 20 dB", {{"G", "20.0"}}, {}, {0, 1, 2}},  // dB is no unit
      {"N = 3", {{"N", "3.0"}}, {}, {0, 1, 2}},      // a named value is never an integer
      {"R1 = 1 k\u03A9, later R1 = 2 k\u03A9",
       {{"R1", "\"2 k\u03A9\""}}, {"R1 is given twice"}, {0, 1, 2, 3, 6, 7, 8, 9}},
      {"Vx = 5", {}, {}, {2}, 1},  // another capability's input
      {"zz = 5", {}, {}, {}, 0},   // nobody's input: the 5 stays free
      {"mode: lowpass.", {{"mode", "\"lowpass\""}}, {}, {0, 1, 2}},
      {"mode = highpass and G = 2", {{"G", "2.0"}, {"mode", "\"highpass\""}}, {}, {0, 1, 2, 4, 5, 6}},
      {"mode: low pass", {}, {"mode is written as an expression this reader does not read"}, {}},
      {"x = [1, 2.5]", {{"x", "[1,2.5]"}}, {}, {0, 1, 2}},
      {"G = [1, 2]", {}, {}, {}},  // a list is no value of a number input
      {"x = [a]", {}, {}, {}},     // a group that is no list is left silently
      {"R1 =", {}, {}, {}},        // too short for a value
  };
  for (const Case& c : cases) {
    const StageResult result = run_stage(named_model(), "stage", c.question, Stage::NamedValues);
    EXPECT_EQ(bound_texts(result.state.bound), c.bound) << c.question;
    EXPECT_EQ(result.state.doubt_notes, c.notes) << c.question;
    EXPECT_EQ(used_positions(result.state.used), c.used) << c.question;
    EXPECT_EQ(result.state.unread, c.unread) << c.question;
  }
}

// Numbers are placed by unit dimension and by the description words before them. This stage marks
// no token as used, which the last check of each case requires.
TEST(AskStatedNumbers, PlaceNumbersByUnitAndWords) {
  const ReaderModel model({
      procedure_with("divider", "Divider",
                     {described_input("Rt", "resistance", "top resistance"),
                      described_input("Rb", "resistance", "bottom resistance"), described_input("G", "number", "gain"),
                      described_input("duty", "number", "duty cycle", "", Need::Optional),
                      described_input("share", "number", "share in percent", "", Need::Optional),
                      described_input("N", "number", "stage count", "integer", Need::Optional)},
                     {described_output("Vo", "output voltage")}),
  });
  struct Case {
    const char* question;
    Bound bound;
    Notes notes;
    std::uint64_t unread;
  };
  // Here "stage count 3" binds N as the integer 3, while the named-value stage gave N = 3 as 3.0.
  // Words naming a result before a number do not stop it binding to G, but they add a doubt note.
  const Case cases[] = {
      {"top 10 k\u03A9 and bottom 4.7 k\u03A9", {{"Rb", "\"4.7 k\u03A9\""}, {"Rt", "\"10 k\u03A9\""}}, {}, 0},
      {"duty of 40 %", {{"duty", "0.4"}}, {}, 0},
      {"share of 40 %", {{"share", "40.0"}}, {}, 0},  // the input counts in percent itself
      {"stage count 3", {{"N", "3"}}, {}, 0},
      {"stage count 3.5", {}, {}, 1},  // an integer input takes no fraction
      {"stage count 1e19", {{"N", "1e+19"}}, {}, 0},  // beyond 64 bits: left to the input check
      {"gain 10^2", {{"G", "10.0"}}, {}, 0},           // the exponent is no value
      {"gain 5, gain 6", {}, {}, 2},                    // equal words: nobody takes either
      {"top 4.7", {}, {}, 1},                           // no unit, no resistance
      {"output voltage gain 5", {{"G", "5.0"}}, {"the words before 5 describe a result, not G"}, 0},
  };
  for (const Case& c : cases) {
    const StageResult result = run_stage(model, "divider", c.question, Stage::StatedNumbers);
    EXPECT_EQ(bound_texts(result.state.bound), c.bound) << c.question;
    EXPECT_EQ(result.state.doubt_notes, c.notes) << c.question;
    EXPECT_EQ(result.state.unread, c.unread) << c.question;
    EXPECT_TRUE(used_positions(result.state.used).empty()) << c.question;
  }
}

// A bare number binds only to a single required integer input. A second such input, a unit with a
// dimension, a fraction, result words or a description naming its own quantity each leave it as
// one unread value.
TEST(AskStatedNumbers, LoneNumberGoesToTheOneRequiredCountLeft) {
  const ReaderModel model({
      procedure_with("one", "Averager", {described_input("n", "number", "number of samples", "integer")},
                     {described_output("y", "average level")}),
      procedure_with("two", "Pair averager",
                     {described_input("n", "number", "number of samples", "integer"),
                      described_input("m", "number", "sample set", "integer")},
                     {described_output("y", "average level")}),
      procedure_with("quantity", "Averager", {described_input("n", "number", "window length", "integer")},
                     {described_output("y", "average level")}),
  });
  struct Case {
    const char* key;
    const char* question;
    Bound bound;
    std::uint64_t unread;
  };
  const Case cases[] = {
      {"one", "take 8", {{"n", "8"}}, 0},
      {"one", "take 8.5", {}, 1},       // an integer input takes no fraction
      {"one", "take 8 V", {}, 1},       // a unit with a dimension
      {"one", "average level 8", {}, 1},  // the words describe the result
      {"two", "take 8", {}, 1},         // two such inputs: either could take it
      {"quantity", "take 8", {}, 1},    // the input names a quantity of its own
  };
  for (const Case& c : cases) {
    const StageResult result = run_stage(model, c.key, c.question, Stage::StatedNumbers);
    EXPECT_EQ(bound_texts(result.state.bound), c.bound) << c.key << ": " << c.question;
    EXPECT_EQ(result.state.unread, c.unread) << c.key << ": " << c.question;
  }
}

// A number that is part of the capability's name, 555 here, is skipped and not counted. A
// different number, or the same one followed by a unit or percent, counts as one unread value,
// while C still binds.
TEST(AskStatedNumbers, NumberOfTheCapabilityNameIsNoValue) {
  const ReaderModel model({
      procedure_with("timer", "555 timer astable", {described_input("C", "capacitance", "timing capacitor")},
                     {described_output("f", "frequency")}),
  });
  struct Case {
    const char* question;
    Bound bound;
    std::uint64_t unread;
  };
  const Case cases[] = {
      {"a 555 timer with a timing capacitor of 10 uF", {{"C", "\"10 uF\""}}, 0},
      {"a 556 timer with a timing capacitor of 10 uF", {{"C", "\"10 uF\""}}, 1},      // not the name's number
      {"a 555 ohm timer with a timing capacitor of 10 uF", {{"C", "\"10 uF\""}}, 1},  // with a unit it states a value
      {"a 555 % timer with a timing capacitor of 10 uF", {{"C", "\"10 uF\""}}, 1},
  };
  for (const Case& c : cases) {
    const StageResult result = run_stage(model, "timer", c.question, Stage::StatedNumbers);
    EXPECT_EQ(bound_texts(result.state.bound), c.bound) << c.question;
    EXPECT_EQ(result.state.unread, c.unread) << c.question;
  }
}

// unit_tokens marks the positions of a unit after a number even when the value is refused or
// belongs to another capability. "gain 5 mA/V^2 now" marks positions 2 to 6, while "gain 5 mA / 2"
// marks only 2, since the spaced slash is not read as part of the unit.
TEST(AskStatedValues, UnitTokensAreMarkedWhateverBecomesOfTheNumber) {
  struct Case {
    const char* question;
    Stage stage;
    std::vector<std::size_t> unit_tokens;
  };
  const Case cases[] = {
      {"R1 = 4.7 k\u03A9", Stage::NamedValues, {3}},
      {"G = 20 V", Stage::NamedValues, {3}},   // refused: still a unit
      {"Vx = 5 mV", Stage::NamedValues, {3}},  // another capability's value
      {"R1 = 4.7", Stage::NamedValues, {}},
      {"gain 5 mA/V^2 now", Stage::StatedNumbers, {2, 3, 4, 5, 6}},  // placed nowhere
      {"gain 5 mA / 2", Stage::StatedNumbers, {2}},                  // a sign written apart is no unit
  };
  for (const Case& c : cases) {
    const StageResult result = run_stage(named_model(), "stage", c.question, c.stage);
    EXPECT_EQ(used_positions(result.state.unit_tokens), c.unit_tokens) << c.question;
  }
}

// Position 1, the 5, is marked used and N is bound beforehand, so the stage binds G to the only
// free number, 7, keeps N at 2 and leaves nothing unread.
TEST(AskStatedNumbers, UsedNumbersAndBoundInputsAreLeftAlone) {
  const ReaderModel& model = named_model();
  std::vector<ask::QuestionToken> tokens = ask::tokenize("gain 5 and gain 7");
  ask::ReadingState state(tokens.size());
  state.used[1] = true;  // the 5 was taken by an earlier stage
  state.bind("N", lib::InputValue::integer(2));
  const ask::ProcedureQuestion question{model.pack, model.index, model.procedure("stage"), tokens};
  ask::place_stated_numbers(question, ask::stated_numbers(tokens, model.index.term_weights), state);
  EXPECT_EQ(bound_texts(state.bound), (Bound{{"G", "7.0"}, {"N", "2"}}));
  EXPECT_EQ(state.unread, 0u);
}

// integer_form truncates toward zero, so -3.9 gives -3. 9223372036854774784, the largest double
// below 2^63, stays an integer, while 2^63 and -2^63 both stay floats. as_int of the NaN result is
// 0.
TEST(AskStatedNumbers, IntegerFormKeepsHugeNumbersAsFloats) {
  EXPECT_EQ(reader_test::value_text(ask::integer_form(-3.9)), "-3");
  EXPECT_EQ(reader_test::value_text(ask::integer_form(9223372036854774784.0)), "9223372036854774784");
  EXPECT_TRUE(ask::integer_form(9223372036854775808.0).is_float());
  EXPECT_TRUE(ask::integer_form(-9223372036854775808.0).is_float());
  EXPECT_EQ(ask::integer_form(std::nan("")).as_int(), 0);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
