/*
 * Tests ask::match_form, which reads a new question against a FormEntry built by hand: every token
 * outside a slot must agree, each slot must read a value of its own kind, and fixed inputs are
 * returned as they were recorded. form_entry_of builds an entry from a documented question plus
 * explicit inputs and unit flags, and match renders the values read as "name=form value" text.
 * Further tests cover input_values_equal for procedure and relation forms, case-sensitive words,
 * removal of white space, and check_reads_back, which confirms that a check's question yields its
 * changed input values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/json_text.hpp"
#include "zelq/ask/search/form_match.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace ask::slot;
using ask::FormInput;
using json_test::parsed;

// The position is a zero-based token index into the pattern; the default name "x" is what the
// SlotValues results print.
FormInput slot_at(std::size_t position, const ask::SlotKind& kind, std::string name = "x") {
  return FormInput{std::move(name), ask::Slot{kind, position}};
}

// json_text is parsed, so a string value has to be written with its quotes, as in "\"x\"".
FormInput fixed(std::string name, std::string_view json_text) {
  return FormInput{std::move(name), ask::FixedValue{parsed(json_text)}};
}

// An entry over the documented question, with unit flags at the given positions.
ask::FormEntry form_entry_of(std::string_view question, std::vector<FormInput> inputs,
                             std::vector<std::size_t> unit_positions = {}) {
  ask::FormEntry out;
  out.pattern = ask::tokens_without_lead_in(question);
  // There is one flag per pattern token, all false unless listed; .at() throws on a position past
  // the pattern, so a bad position fails the test.
  out.unit_tokens.assign(out.pattern.size(), false);
  for (std::size_t position : unit_positions) out.unit_tokens.at(position) = true;
  out.outcome = "SOLVED";
  out.key = "k";
  out.inputs = std::move(inputs);
  return out;
}

std::string describe_value(const lib::InputValue& value) {
  // The array is indexed by the value's form cast to int, so it relies on InputValue's form
  // enumerators coming in this order.
  static constexpr const char* forms[] = {"json", "text", "int", "float"};
  return std::string(forms[static_cast<int>(value.form())]) + " " + json::write(value.to_json());
}

// The inputs read as "name=form value; ...", or "no match".
std::string match(const ask::FormEntry& form, std::string_view question) {
  // The lead-in is stripped on both sides: an entry documented as "What is the gain of Vin is 3
  // dB" matches the question "gain of Vin is 3 dB".
  const auto read = ask::match_form(form, ask::tokens_without_lead_in(question));
  if (!read) return "no match";
  std::string out;
  for (const lib::NamedInput& input : *read) {
    if (!out.empty()) out += "; ";
    out += input.name + "=" + describe_value(input.value);
  }
  return out;
}

TEST(AskFormMatch, TokensOutsideSlotsMustAgree) {
  // Only ohms flags token 3 as a unit, so only ohms rejects "Ohm"; unflagged treats it as an
  // ordinary word and ignores its case. In list, spacing inside brackets is ignored.
  const ask::FormEntry gain = form_entry_of("What is the gain of Vin is 3 dB", {});
  const ask::FormEntry ohms = form_entry_of("R = 10 ohm", {slot_at(2, NumberWithUnit{"ohm", false}, "R")}, {3});
  const ask::FormEntry unflagged = form_entry_of("R = 10 ohm", {slot_at(2, NumberWithUnit{"ohm", false}, "R")});
  const ask::FormEntry list = form_entry_of("v = [1,2] now", {});
  struct Case {
    const ask::FormEntry& form;
    const char* question;
    bool matches;
  };
  const Case cases[] = {
      {gain, "gain of Vin is 3 dB", true},
      {gain, "the Gain of vin IS 3 dB?", true},      // ordinary words and stop words in any case
      {gain, "gain of Vin is 3 dB x", false},        // one token more
      {gain, "gain of Vin 3 dB", false},
      {gain, "GAIN of Vin is 3 dB", false},          // a capital after the first letter keeps case
      {gain, "gain of VIN is 3 dB", false},
      {gain, "gain of Vin is 3 db", false},          // short words keep case
      {gain, "gain of Vin is 3.0 dB", false},        // numbers outside slots are compared as text
      {ohms, "R = 12 ohm", true},
      {ohms, "R = 12 Ohm", false},                   // the unit after a slot keeps its case
      {unflagged, "R = 12 Ohm", true},
      {ohms, "R = ohm ohm", false},                  // a slot takes a token of its own kind only
      {list, "v = [1, 2] now", true},                // lists differ in blanks only
      {list, "v = [1, 3] now", false},
  };
  for (const Case& c : cases) EXPECT_EQ(match(c.form, c.question) != "no match", c.matches) << c.question;
}

TEST(AskFormMatch, SlotValues) {
  struct Case {
    const char* documented;
    FormInput input;
    const char* question;
    const char* read;
  };
  // PlainNumber whole rejects 8.5 and accepts ±9e15 as an int but not 1e16; a non-whole slot
  // rejects the overflowing 1e999. NumberWithUnit returns the text as written and, when negated,
  // flips the sign. ConvertedNumber gives SI (25 °C to 298.15) and fails on an unknown unit. A
  // ListElement needs the other elements equal by value, the same length and an index in range.
  // WholeList needs the same nesting depth and keeps the written numbers. ListText bracketed
  // returns brackets even when the question used parentheses.
  const Case cases[] = {
      {"n = 8", slot_at(2, PlainNumber{true}), "n = 8.5", "no match"},
      {"n = 8", slot_at(2, PlainNumber{true}), "n = 9e15", "x=int 9000000000000000"},
      {"n = 8", slot_at(2, PlainNumber{true}), "n = -9e15", "x=int -9000000000000000"},
      {"n = 8", slot_at(2, PlainNumber{true}), "n = 1e16", "no match"},
      {"n = 8", slot_at(2, PlainNumber{false}), "n = 8.5", "x=float 8.5"},
      {"n = 8", slot_at(2, PlainNumber{false}), "n = 1e999", "no match"},
      {"d = 25 %", slot_at(2, Percent{}), "d = 12.5 %", "x=float 0.125"},
      {"V = 5 V", slot_at(2, NumberWithUnit{"V", false}), "V = 2.50 V", "x=text \"2.50 V\""},
      {"V = 5 V", slot_at(2, NumberWithUnit{"V", true}), "V = -5 V", "x=text \"5 V\""},
      {"V = 5 V", slot_at(2, NumberWithUnit{"V", true}), "V = +5 V", "x=text \"-5 V\""},
      {"n = 5", slot_at(2, NumberWithUnit{"", false}), "n = 7", "x=text \"7\""},
      {"T = 20 \u00B0C", slot_at(2, ConvertedNumber{"\u00B0C"}), "T = 25 \u00B0C", "x=float 298.15"},
      {"T = 20 ohm", slot_at(2, ConvertedNumber{"furlong"}), "T = 25 ohm", "no match"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = [1, 2, 7]", "x=int 7"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = (1, 2.0, 7)", "x=int 7"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = [1, 2, 7.5]", "no match"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, false}), "v = [1, 2, 7.5]", "x=float 7.5"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = [1, 3, 7]", "no match"},  // another element differs
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = [1, 2, [7]]", "no match"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{2, true}), "v = [1, 2]", "no match"},
      {"v = [1, 2, 5]", slot_at(2, ListElement{5, true}), "v = [1, 2, 5]", "no match"},
      {"v = [1, 2]", slot_at(2, WholeList{}), "v = [3, 4.50, 5]", "x=json [3,4.50,5]"},
      {"v = [[1, 2]]", slot_at(2, WholeList{}), "v = [1, 2]", "no match"},  // one level shallower
      {"v = [1, 2]", slot_at(2, WholeList{}), "v = [[1, 2]]", "no match"},
      {"v = [1, 2]", slot_at(2, ListText{true}), "v = (1, 2)", "x=text \"[1, 2]\""},
      {"v = [1, 2]", slot_at(2, ListText{false}), "v = [3,4]", "x=text \"3,4\""},
      {"v = [1, 2]", slot_at(2, ListText{false}), "v = [a]", "no match"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(match(form_entry_of(c.documented, {c.input}), c.question), c.read) << c.question;
}

TEST(AskFormMatch, InputsComeInEntryOrderWithFixedValues) {
  const ask::FormEntry form = form_entry_of("ADC: Vin = 3.2 V, n = 8, v = [1, 2]",
                                            {fixed("n", "8"), slot_at(4, NumberWithUnit{"V", false}, "Vin"),
                                             fixed("v", "[1, 2]"), slot_at(2, WholeList{}, "bad")});
  // The last slot points at a word: its value cannot be read, so nothing is.
  EXPECT_EQ(match(form, "ADC: Vin = 4 V, n = 8, v = [1, 2]"), "no match");
  // The values come out in the order of the inputs list (n, Vin, m), not question order; the fixed
  // "8" prints as an int and "\"x\"" as text.
  const ask::FormEntry good = form_entry_of(
      "ADC: Vin = 3.2 V, n = 8", {fixed("n", "8"), slot_at(4, NumberWithUnit{"V", false}, "Vin"), fixed("m", "\"x\"")});
  EXPECT_EQ(match(good, "ADC: Vin = 4.0 V, n = 8"), "n=int 8; Vin=text \"4.0 V\"; m=text \"x\"");
  EXPECT_EQ(match(good, "ADC: Vin = 4.0 V, n = 9"), "no match");  // a fixed value must be repeated
}

TEST(AskFormMatch, DocumentedValueEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Texts are read as a number with a unit or as a list, so "8" equals "8.0" and "1, 2" equals [1,
  // 2]. Numbers within one part in a million are equal, 1e400 never equals even itself, and a text
  // against a number is compared as JSON. Each pair is checked both ways round to pin symmetry.
  const Case cases[] = {
      {R"("10 uF")", R"("1e1 uF")", true},
      {R"("10 uF")", R"("10.0 uF")", true},
      {R"("1000 ohm")", R"("1001 ohm")", false},
      {R"("10 uF")", R"("10 nF")", false},
      {R"("10 uF")", R"("10 uF x")", false},
      {R"("8")", R"("8.0")", true},       // both read as one-element lists
      {"74", "74.0", true},
      {"1", "1.0000005", true},           // one part in a million
      {"1", "1.000002", false},
      {"1e400", "1e400", false},
      {R"("1, 2")", "[1, 2]", true},
      {"[1, 2]", R"("[1, 2.0]")", true},
      {R"("1, x")", "[1]", false},
      {"[1, [2]]", "[1.0, [2.0]]", true},
      {R"("8")", "8", false},             // a text and a number: compared as JSON
      {R"({"a": 1, "b": 2})", R"({"b": 2, "a": 1})", true},
      {"true", "true", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ask::input_values_equal(parsed(c.a), parsed(c.b), ask::FormOf::Procedure), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(ask::input_values_equal(parsed(c.b), parsed(c.a), ask::FormOf::Procedure), c.equal) << c.b << " vs " << c.a;
  }
  // For relations only objects with a numeric "si" compare; anything else is unequal, even when
  // identical.
  const Case relation_cases[] = {
      {R"({"si": 0.005})", R"({"si": 0.0050000001})", true},
      {R"({"si": 0.005})", R"({"si": 0.00501})", false},
      {R"({"si": "0.005"})", R"({"si": "0.005"})", false},
      {"0.005", "0.005", false},
  };
  for (const Case& c : relation_cases)
    EXPECT_EQ(ask::input_values_equal(parsed(c.a), parsed(c.b), ask::FormOf::Relation), c.equal) << c.a << " vs " << c.b;
}

TEST(AskFormMatch, CaseSensitiveWordsAndWhiteSpace) {
  struct Case {
    const char* word;
    bool sensitive;
  };
  // The table pins which tokens keep their case: RA, C, uF, dB, VCC, ab, µF and kΩm do, while Vin,
  // astable, IS and The do not.
  const Case cases[] = {{"RA", true}, {"C", true}, {"uF", true}, {"dB", true}, {"VCC", true}, {"ab", true},
                        {"Vin", false}, {"astable", false}, {"IS", false}, {"The", false}, {"\u00B5F", true},
                        {"k\u03A9m", true}};
  for (const Case& c : cases) EXPECT_EQ(ask::is_case_sensitive_word(ask::tokenize(c.word).at(0)), c.sensitive) << c.word;
  EXPECT_FALSE(ask::is_case_sensitive_word(ask::tokenize("5").at(0)));
  // Tabs and the ideographic space U+3000 are removed along with ASCII blanks.
  EXPECT_EQ(ask::without_white_space(" [1,\t2,\u3000 3] "), "[1,2,3]");
}

// A pack with one relation: the current I and the rise dT of a difference kind.
pack::Pack heat_relation_pack() {
  // dT's kind is marked as a difference (the last Kind field is true), so 5 °C reads as 5 with no
  // offset, while the plain temperature T reads 5 °C as 278.15.
  pack::Pack out;
  out.model = "form-match-relation";
  pack::Relation relation;
  relation.key = "heat";
  relation.symbols = {pack::RelationSymbol{"I", "current", "plain", "any", "", std::nullopt},
                      pack::RelationSymbol{"dT", "temperature_difference", "plain", "any", "", std::nullopt},
                      pack::RelationSymbol{"T", "temperature", "plain", "any", "", std::nullopt}};
  out.relations.push_back(relation);
  out.kinds["current"] = pack::Kind{"current", "A", {}, false};
  out.kinds["temperature_difference"] = pack::Kind{"temperature_difference", "K", {}, true};
  out.kinds["temperature"] = pack::Kind{"temperature", "K", {}, false};
  return out;
}

TEST(AskFormMatch, ChecksReadTheirChangedValueBack) {
  const pack::Pack procedures;
  const pack::Pack relations = heat_relation_pack();
  const ask::SlotMapEntry ohms{"R", 2, NumberWithUnit{"ohm", false}};
  const ask::SlotMapEntry milliamps{"I", 2, NumberWithUnit{"mA", false}};
  const ask::SlotMapEntry negated{"I", 2, NumberWithUnit{"mA", true}};
  const ask::SlotMapEntry rise{"dT", 2, NumberWithUnit{"\u00B0C", false}};
  const ask::SlotMapEntry temperature{"T", 2, NumberWithUnit{"\u00B0C", false}};
  const ask::SlotMapEntry list_element{"v", 2, ListElement{1, true}};
  struct Case {
    const pack::Pack& pack;
    std::vector<const ask::SlotMapEntry*> slots;
    ask::NameSet changed;
    const char* key;
    const char* inputs;
    const char* question;
    bool confirmed;
  };
  // A check is confirmed only when each listed slot is among the changed names, has a value in the
  // check's inputs, and reads from the question a value equal to it; an empty slot list confirms.
  // A negated slot reads 6 mA as -0.006, and a name the relation does not have fails.
  const Case cases[] = {
      {procedures, {&ohms}, {"R"}, "k", R"({"R": "1001 ohm"})", "R = 1001 ohm", true},
      {procedures, {&ohms}, {"R"}, "k", R"({"R": "1002 ohm"})", "R = 1001 ohm", false},
      {procedures, {&ohms}, {"C"}, "k", R"({"R": "1001 ohm"})", "R = 1001 ohm", false},  // not among the changed
      {procedures, {&ohms}, {"R"}, "k", R"({"C": "1001 ohm"})", "R = 1001 ohm", false},  // no documented value
      {procedures, {&ohms}, {"R"}, "k", R"({"R": "1001 ohm"})", "R = x ohm", false},     // cannot be read
      {procedures, {}, {"R"}, "k", R"({})", "R = 1001 ohm", true},
      {procedures, {&list_element}, {"v"}, "k", R"({"v": 3})", "v = [1, 3]", true},
      {relations, {&milliamps}, {"I"}, "heat", R"({"I": {"si": 0.006}})", "I = 6 mA", true},
      {relations, {&negated}, {"I"}, "heat", R"({"I": {"si": -0.006}})", "I = 6 mA", true},
      {relations, {&negated}, {"I"}, "heat", R"({"I": {"si": 0.006}})", "I = 6 mA", false},
      {relations, {&rise}, {"dT"}, "heat", R"({"dT": {"si": 5}})", "dT = 5 \u00B0C", true},  // no offset
      {relations, {&temperature}, {"T"}, "heat", R"({"T": {"si": 278.15}})", "T = 5 \u00B0C", true},
      {relations, {&ohms}, {"R"}, "heat", R"({"R": {"si": 1001}})", "R = 1001 ohm", false},  // no such symbol
  };
  for (const Case& c : cases) {
    const json::Value inputs = parsed(c.inputs);
    const auto tokens = ask::tokens_without_lead_in(c.question);
    // The comparison mode follows the pack: the empty procedures pack has no relations, so it
    // compares as Procedure.
    const ask::FormOf form_of = c.pack.relations.empty() ? ask::FormOf::Procedure : ask::FormOf::Relation;
    const ask::CheckReading check{c.slots, c.changed, c.key, inputs.as_object(), tokens, form_of};
    EXPECT_EQ(ask::check_reads_back(c.pack, check), c.confirmed) << c.question << " " << c.inputs;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
