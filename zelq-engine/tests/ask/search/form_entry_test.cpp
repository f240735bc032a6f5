/*
 * Tests how ask::form_entry turns a documented JSON form (a question "q", an "outcome", a "key",
 * "inputs" and optional "checks") into a FormEntry, and the helpers it relies on. The built and
 * solved helpers run form_entry against ask_test::small_model and flatten the result into one
 * string, so each case compares a single line: every input is shown either as a slot (its kind and
 * the token position it reads) or as a fixed JSON value. slots_after shows which slots survive a
 * list of checks. The later tests cover unit-token flags, the target, the order of entries in the
 * search index, changed_inputs and differing_positions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ask_model.hpp"
#include "support/json_text.hpp"
#include "zelq/ask/search/form_entry.hpp"
#include "zelq/ask/search/form_match.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using json_test::parsed;

// Labels each slot kind with its distinguishing fields, so that one expected string can pin the
// kind, its unit, its flags and its list index. std::visit needs an overload for every alternative
// of the kind variant, so any new slot kind must also get a line here.
struct KindText {
  // "whole" marks a documented value written as an integer: in the cases, G 14 gives "PlainNumber
  // whole" while G 74.0 gives plain "PlainNumber".
  std::string operator()(const ask::slot::PlainNumber& k) const { return k.whole ? "PlainNumber whole" : "PlainNumber"; }
  std::string operator()(const ask::slot::Percent&) const { return "Percent"; }
  std::string operator()(const ask::slot::NumberWithUnit& k) const {
    // "negated" appears when the documented SI value has the opposite sign to the question's
    // token: "I = 5 mA" with si -0.005 reads as "NumberWithUnit 'mA' negated".
    return "NumberWithUnit '" + k.unit + "'" + (k.negated ? " negated" : "");
  }
  std::string operator()(const ask::slot::ConvertedNumber& k) const { return "ConvertedNumber '" + k.unit + "'"; }
  std::string operator()(const ask::slot::ListElement& k) const {
    // The index is zero-based: in "v = [1, 2, 5]", the value 5 is element 2.
    return "ListElement " + std::to_string(k.index) + (k.whole ? " whole" : "");
  }
  std::string operator()(const ask::slot::WholeList&) const { return "WholeList"; }
  // "bracketed" separates a documented text such as " [1, 2]", which keeps its bracket, from "1,
  // 2", which does not.
  std::string operator()(const ask::slot::ListText& k) const { return k.bracketed ? "ListText bracketed" : "ListText"; }
};

// Each input is read either through slot() or through fixed(); when slot() is null, fixed() is
// dereferenced without a check. The position counts tokens from zero, so in "R = 2.2 kohm" the
// tokens R, = and 2.2 put the value at @2.
std::string describe_input(const ask::FormInput& input) {
  if (const ask::Slot* slot = input.slot())
    return input.name + ": " + std::visit(KindText{}, slot->kind) + " @" + std::to_string(slot->position);
  // json::write gives compact text, so [[1, 2]] prints as [[1,2]] and strings keep their quotes;
  // this lets a case tell the text "8" from the number 8.
  return input.name + ": Fixed " + json::write(input.fixed()->value);
}

// The entry as "<key> | <input> | ...", "keyless <outcome>", or "nothing".
std::string built(const json::Value& form) {
  // form_entry gives nullopt for any form it cannot use, and that is shown as "nothing".
  const std::optional<ask::FormEntry> entry = ask::form_entry(ask_test::small_model(), form);
  if (!entry) return "nothing";
  if (entry->key.empty()) {
    // A keyless entry is "bare" when it has no inputs, no target and one unit flag per pattern
    // token. The NEEDS_INPUT case has both inputs and a target and still prints "keyless
    // NEEDS_INPUT", so keyless entries keep neither.
    const bool bare = entry->inputs.empty() && !entry->target && entry->unit_tokens.size() == entry->pattern.size();
    return "keyless " + entry->outcome + (bare ? "" : " (with inputs)");
  }
  // The inputs follow entry order, not token order: the timer form lists C @15 before RA @5.
  std::string out = entry->key;
  for (const ask::FormInput& input : entry->inputs) out += " | " + describe_input(input);
  return out;
}

// A "SOLVED" form of the capability without checks.
std::string solved(std::string_view key, std::string_view q, std::string_view inputs) {
  // No "checks" member is written, so every unique slot stays; "inputs" is parsed from JSON text
  // so that cases can write their values as literals.
  json::Object form{{"outcome", "SOLVED"}, {"key", key}, {"q", q}, {"inputs", parsed(inputs)}};
  return built(json::Value(std::move(form)));
}

TEST(AskFormEntry, FormsWithoutACapability) {
  struct Case {
    const char* form;
    const char* entry;
  };
  // Outcomes are matched exactly: a missing outcome gives "keyless " and a lowercase "solved"
  // stays keyless. A SOLVED form needs a non-empty key and an object of inputs, and any form needs
  // a string "q" inside an object; without these the result is "nothing".
  const Case cases[] = {
      {R"({"q": "gain?", "outcome": "NEEDS_INPUT", "key": "k", "inputs": {"G": 1}, "target": "G"})",
       "keyless NEEDS_INPUT"},
      {R"({"q": "gain?"})", "keyless "},
      {R"({"q": "gain?", "outcome": "solved", "key": "k", "inputs": {}})", "keyless solved"},
      {R"({"q": "gain?", "outcome": "SOLVED", "inputs": {"G": 1}})", "nothing"},
      {R"({"q": "gain?", "outcome": "SOLVED", "key": "", "inputs": {"G": 1}})", "nothing"},
      {R"({"q": "gain?", "outcome": "SOLVED", "key": "k"})", "nothing"},
      {R"({"q": "gain?", "outcome": "SOLVED", "key": "k", "inputs": [1]})", "nothing"},
      {R"({"q": 5, "outcome": "NEEDS_INPUT"})", "nothing"},
      {R"(["gain?"])", "nothing"},
      {R"({"q": "gain?", "outcome": "SOLVED", "key": "k", "inputs": {}})", "k"},
  };
  for (const Case& c : cases) EXPECT_EQ(built(parsed(c.form)), c.entry) << c.form;
}

TEST(AskFormEntry, SlotsOfProcedureForms) {
  struct Case {
    const char* q;
    const char* inputs;
    const char* entry;
  };
  // A documented text becomes a slot only when it names exactly one token of the question. The
  // unit text must agree exactly (kohm against kΩ gives Fixed), while blanks and trailing zeros
  // may differ. Numbers may be read as a percent (0.25 from 25 %) or through a unit (0.0047 from
  // 4.7 mF). A repeated token text, a bare number text and a minus sign written as U+2212 all fall
  // back to Fixed.
  const Case cases[] = {
      {"R = 2.2 kohm", R"({"R": "2.2 kohm"})", "k | R: NumberWithUnit 'kohm' @2"},
      {"R = 2.2 k\u03A9", R"({"R": "2.2 kohm"})", "k | R: Fixed \"2.2 kohm\""},  // the unit text must agree
      {"R = 2.2 kohm", R"({"R": " 2.20  kohm "})", "k | R: NumberWithUnit 'kohm' @2"},
      {"R1 = 10 ohm, R2 = 10 ohm", R"({"R1": "10 ohm", "R2": "10 ohm"})",
       "k | R1: Fixed \"10 ohm\" | R2: Fixed \"10 ohm\""},  // the token text is repeated
      {"R1 = 10 ohm, R2 = 20 ohm", R"({"R1": "10 ohm", "R2": "10 ohm"})",
       "k | R1: Fixed \"10 ohm\" | R2: Fixed \"10 ohm\""},  // two inputs for one token
      {"A = 2 m^2, n = 8", R"({"A": "2 m^2", "n": "8"})", "k | A: NumberWithUnit 'm^2' @2 | n: Fixed \"8\""},
      {"A = 3 m^2", R"({"x": 2})", "k | x: Fixed 2"},  // an exponent is never a value
      {"G = 74 dB", R"({"G": 74.0})", "k | G: PlainNumber @2"},
      {"G = 14 dB", R"({"G": 14})", "k | G: PlainNumber whole @2"},
      {"C = 4.7 mF", R"({"C": 0.0047})", "k | C: ConvertedNumber 'mF' @2"},
      {"d = 25 %", R"({"d": 0.25})", "k | d: Percent @2"},
      {"d = 25 %", R"({"d": 25})", "k | d: PlainNumber whole @2"},
      {"v = [1, 2, 5]", R"({"x": 5})", "k | x: ListElement 2 whole @2"},
      {"v = [1, 2, 5]", R"({"x": 5.0, "y": 2})", "k | x: ListElement 2 @2 | y: ListElement 1 whole @2"},
      {"v = [1, 1, 5]", R"({"x": 1})", "k | x: Fixed 1"},  // two elements: the name is not unique
      {"v = [1, 2]", R"({"v": [1, 2.0]})", "k | v: WholeList @2"},
      {"v = (1, 2)", R"({"v": [1, 2]})", "k | v: WholeList @2"},
      {"v = [1, 2]", R"({"v": "1, 2"})", "k | v: ListText @2"},
      {"v = [1, 2]", R"({"v": " [1, 2]"})", "k | v: ListText bracketed @2"},
      {"v = [1, 2]", R"({"v": [[1, 2]]})", "k | v: Fixed [[1,2]]"},
      {"n = 8", R"({"n": "8"})", "k | n: Fixed \"8\""},  // a bare number text is no slot
      {"V = -5 V", R"({"V": "-5 V"})", "k | V: NumberWithUnit 'V' @2"},
      {"V = \u22125 V", R"({"V": "\u22125 V"})", "k | V: Fixed \"\u22125 V\""},  // the cut is inside U+2212
      {"f = 5 Hz", R"({"f": "5 Hz", "g": true})", "k | f: NumberWithUnit 'Hz' @2 | g: Fixed true"},
  };
  for (const Case& c : cases) EXPECT_EQ(solved("k", c.q, c.inputs), c.entry) << c.q << " " << c.inputs;
}

TEST(AskFormEntry, SlotsOfRelationForms) {
  struct Case {
    const char* q;
    const char* inputs;
    const char* entry;
  };
  // For a relation, each input is {"si": number}. It becomes a slot when the question's number,
  // converted through its unit, gives that SI value: 5 mA gives 0.005 and 25 °C gives 298.15. A
  // unit of another dimension, or a number with no unit, falls back to the SI number as a Fixed
  // float. Any input without a numeric "si" makes the whole form unusable.
  const Case cases[] = {
      {"I = 5 mA", R"({"I": {"si": 0.005}})", "ask_resistor_heating | I: NumberWithUnit 'mA' @2"},
      {"I = 5 mA", R"({"I": {"si": -0.005}})", "ask_resistor_heating | I: NumberWithUnit 'mA' negated @2"},
      {"I = 5 mV", R"({"I": {"si": 0.005}})", "ask_resistor_heating | I: Fixed 0.005"},  // other dimensions
      {"I = 5", R"({"I": {"si": 5}})", "ask_resistor_heating | I: Fixed 5.0"},
      {"N = 4", R"({"N": {"si": 4}})", "ask_resistor_heating | N: NumberWithUnit '' @2"},
      {"dT = 5 \u00B0C", R"({"dT": {"si": 5}})", "ask_resistor_heating | dT: NumberWithUnit '\u00B0C' @2"},
      {"Ta = 25 \u00B0C", R"({"Ta": {"si": 298.15}})", "ask_resistor_heating | Ta: NumberWithUnit '\u00B0C' @2"},
      {"Ta = 25 \u00B0C", R"({"Ta": {"si": 25}})", "ask_resistor_heating | Ta: Fixed 25.0"},
      {"I = 5 mA, X = 3", R"({"I": {"si": 0.005}, "X": {"si": 3}})",
       "ask_resistor_heating | I: NumberWithUnit 'mA' @2 | X: Fixed 3.0"},  // no such symbol
      {"I = 5 mA, R = 100 ohm", R"({"I": {"si": 0.005}, "R": "100 ohm"})", "nothing"},  // R has no "si"
      {"I = 5 mA", R"({"I": {"si": "0.005"}})", "nothing"},
      {"v = [1, 2]", R"({"v": {"si": 1}})", "ask_resistor_heating | v: Fixed 1.0"},  // no list slots
  };
  for (const Case& c : cases) EXPECT_EQ(solved("ask_resistor_heating", c.q, c.inputs), c.entry) << c.q << " " << c.inputs;
}

// The slots that stay after the checks, as their names in entry order.
std::string slots_after(std::string_view checks) {
  // The base form is fixed; the checks are appended as raw JSON before the closing brace, and only
  // slot names are reported, with fixed inputs left out.
  std::string form = R"({"q": "R = 1000 ohm, C = 10 uF", "outcome": "SOLVED", "key": "k",
                         "inputs": {"C": "10 uF", "R": "1000 ohm"})";
  // An empty checks text leaves the member out entirely. This is different from "[]", which
  // reaches no slot and so drops them all.
  if (!checks.empty()) form += R"(, "checks": )" + std::string(checks);
  const std::optional<ask::FormEntry> entry = ask::form_entry(ask_test::small_model(), parsed(form + "}"));
  if (!entry) return "nothing";
  std::string out;
  for (const ask::FormInput& input : entry->inputs)
    if (input.slot() != nullptr) out += (out.empty() ? "" : " ") + input.name;
  return out;
}

// Each check is a variant question paired with its own inputs. confirm_r and confirm_c change one
// value in both places; refute_r writes 1002 in the question but 1003 in the inputs. two_values,
// longer, no_slot and unusable are skipped without refuting anything. two_names and one_name
// change only the R token while the inputs differ in C too (changed or missing), and the expected
// result drops R.
TEST(AskFormEntry, ChecksConfirmAndRefuteSlots) {
  const std::string confirm_r = R"({"q": "R = 1001 ohm, C = 10 uF", "inputs": {"C": "10 uF", "R": "1001 ohm"}})";
  const std::string confirm_c = R"({"q": "R = 1000 ohm, C = 11 uF", "inputs": {"C": "11 uF", "R": "1000 ohm"}})";
  const std::string refute_r = R"({"q": "R = 1002 ohm, C = 10 uF", "inputs": {"C": "10 uF", "R": "1003 ohm"}})";
  const std::string two_values = R"({"q": "R = 1001 ohm, C = 11 uF", "inputs": {"C": "11 uF", "R": "1001 ohm"}})";
  const std::string longer = R"({"q": "R = 1002 ohm, C = 10 uF now", "inputs": {"C": "10 uF", "R": "1003 ohm"}})";
  const std::string no_slot = R"({"q": "R = 1000 Ohm, C = 10 uF", "inputs": {"C": "10 uF", "R": "1003 ohm"}})";
  const std::string two_names = R"({"q": "R = 1001 ohm, C = 10 uF", "inputs": {"C": "11 uF", "R": "1001 ohm"}})";
  const std::string one_name = R"({"q": "R = 1001 ohm, C = 10 uF", "inputs": {"R": "1001 ohm"}})";
  const std::string unusable = R"({"q": "R = 1001 ohm, C = 10 uF", "inputs": ["R"]})";
  // Joins the given check texts into one JSON array text.
  auto list = [](std::initializer_list<std::string> checks) {
    std::string out = "[";
    for (const std::string& check : checks) out += (out.size() > 1 ? ", " : "") + check;
    return out + "]";
  };
  // Puts count filler numbers ahead of the check, so that the check sits at position count; the
  // two padded cases show that the check counts as the 32nd entry but not as the 33rd.
  auto padded = [&](int count, const std::string& then) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += "5, ";
    return out + then + "]";
  };
  struct Case {
    std::string checks;
    const char* slots;
  };
  // A "checks" member that is an object rather than an array behaves like having no checks.
  const Case cases[] = {
      {"", "C R"},                   // no checks: every unique slot stays
      {"{}", "C R"},
      {"[]", ""},
      {list({confirm_r}), "R"},      // a slot no check reaches is dropped
      {list({confirm_r, confirm_c}), "C R"},
      {list({confirm_r, confirm_c, refute_r}), "C"},
      {list({refute_r, confirm_r, confirm_c}), "C"},
      {list({confirm_r, confirm_c, two_values, longer, no_slot, unusable}), "C R"},  // skipped, not refuting
      {list({confirm_r, two_names, confirm_c}), "C"},
      {list({confirm_r, one_name, confirm_c}), "C"},
      {padded(31, confirm_r), "R"},
      {padded(32, confirm_r), ""},   // only the first 32 checks are examined
  };
  for (const Case& c : cases) EXPECT_EQ(slots_after(c.checks), c.slots) << c.checks;
}

// Lists the pattern positions flagged as unit tokens.
std::vector<std::size_t> flagged(const ask::FormEntry& entry) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entry.unit_tokens.size(); ++i)
    if (entry.unit_tokens[i]) out.push_back(i);
  return out;
}

TEST(AskFormEntry, ModelFormsAndUnitTokens) {
  const pack::Pack& model = ask_test::small_model();
  std::vector<ask::FormEntry> entries;
  for (const json::Value& form : model.forms) {
    std::optional<ask::FormEntry> entry = ask::form_entry(model, form);
    ASSERT_TRUE(entry.has_value()) << json::write(form);
    entries.push_back(std::move(*entry));
  }
  ASSERT_EQ(entries.size(), 6u);
  const ask::FormEntry& timer = entries[0];
  EXPECT_EQ(timer.pattern.size(), 17u);
  EXPECT_EQ(built(model.forms[0]),
            "ask_timer_555 | C: NumberWithUnit 'uF' @15 | RA: NumberWithUnit 'ohm' @5 | RB: NumberWithUnit 'ohm' @10");
  // Each flag is the token right after a slot: the slots at 5, 10 and 15 flag 6, 11 and 16.
  EXPECT_EQ(flagged(timer), (std::vector<std::size_t>{6, 11, 16}));
  EXPECT_EQ(built(model.forms[1]),
            "ask_adc_code | Vin: NumberWithUnit 'V' @6 | Vref: NumberWithUnit 'V' @11 | n: Fixed \"8\"");
  EXPECT_EQ(built(model.forms[2]),
            "ask_filter_response | f: WholeList @11 | fc: NumberWithUnit 'kHz' @6 | type: Fixed \"lowpass\"");
  EXPECT_EQ(built(model.forms[3]), "ask_resistor_heating | I: NumberWithUnit 'mA' @5 | R: NumberWithUnit 'ohm' @10 | "
                                   "theta: NumberWithUnit 'K/W' @15");
  // The theta slot at 15 has the unit 'K/W', which flags 16, 17 and 18, so a unit may cover
  // several tokens.
  EXPECT_EQ(flagged(entries[3]), (std::vector<std::size_t>{6, 11, 16, 17, 18}));
  EXPECT_EQ(entries[3].target, std::optional<std::string>("dT"));
  EXPECT_FALSE(timer.target.has_value());
  EXPECT_EQ(built(model.forms[4]), "keyless NEEDS_INPUT");
  EXPECT_EQ(built(model.forms[5]), "keyless UNRECOGNIZED_FORMAT");

  // A question worded like the documented one reads its own values in the entry's order.
  const auto read = ask::match_form(timer, ask::tokens_without_lead_in("555 astable: RA = 2.2 ohm, RB = 4700 ohm, C = 1 uF"));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 3u);
  EXPECT_EQ((*read)[0].value.as_text(), "1 uF");
  EXPECT_EQ((*read)[1].value.as_text(), "2.2 ohm");
  EXPECT_EQ((*read)[2].value.as_text(), "4700 ohm");

  // Dropped candidates mark no unit.
  const auto unconfirmed = ask::form_entry(
      model, parsed(R"({"q": "R = 10 ohm", "outcome": "SOLVED", "key": "k", "inputs": {"R": "10 ohm"}, "checks": []})"));
  ASSERT_TRUE(unconfirmed.has_value());
  EXPECT_TRUE(flagged(*unconfirmed).empty());
}

TEST(AskFormEntry, IndexKeepsTheEntriesInModelOrder) {
  // A form with no key and no inputs is placed second; build_index leaves it out and keeps the
  // other entries in model order, while keyless entries are listed by their outcome.
  pack::Pack model = ask_test::model_with_id("ask-form-entries-in-index");
  model.forms.insert(model.forms.begin() + 1, parsed(R"({"q": "gain", "outcome": "SOLVED"})"));
  const ask::SearchIndex index = ask::build_index(model);
  std::vector<std::string> keys;
  for (const ask::FormEntry& entry : index.form_entries) keys.push_back(entry.key.empty() ? entry.outcome : entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ask_timer_555", "ask_adc_code", "ask_filter_response",
                                            "ask_resistor_heating", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT"}));
}

TEST(AskFormEntry, ChangedInputs) {
  struct Case {
    const char* form;
    const char* check;
    std::vector<std::string> changed;
  };
  // Procedure values are compared by value, so "10 uF" equals "1e1 uF" and 8 equals 8.0. A name
  // present on only one side counts as changed.
  const Case cases[] = {
      {R"({"a": "10 uF", "b": 8})", R"({"a": "1e1 uF", "b": 8.0})", {}},
      {R"({"a": "10 uF", "b": 8})", R"({"b": 9, "a": "10 uF"})", {"b"}},
      {R"({"a": 1, "b": 2})", R"({"b": 2, "c": 3})", {"a", "c"}},
  };
  for (const Case& c : cases) {
    const ask::NameSet changed =
        ask::changed_inputs(parsed(c.form).as_object(), parsed(c.check).as_object(), ask::FormOf::Procedure);
    EXPECT_EQ(std::vector<std::string>(changed.begin(), changed.end()), c.changed) << c.form << " " << c.check;
  }
  // Relation SI values this close count as equal, so nothing is reported as changed.
  const ask::NameSet relation = ask::changed_inputs(parsed(R"({"I": {"si": 0.005}})").as_object(),
                                                    parsed(R"({"I": {"si": 0.0050000001}})").as_object(),
                                                    ask::FormOf::Relation);
  EXPECT_TRUE(relation.empty());
}

TEST(AskFormEntry, DifferingPositionsCompareTextsAsWritten) {
  // Token texts are compared as written, so "ohm" against "Ohm" differs as well as 10 against 11.
  // The bounds 3 and 1 report nothing, and positions past the end of the shorter list are not
  // reported.
  const auto a = ask::tokenize("R = 10 ohm now");
  const auto b = ask::tokenize("R = 11 Ohm now");
  EXPECT_EQ(ask::differing_positions(a, b, 0, a.size()), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(ask::differing_positions(a, b, 3, 1), (std::vector<std::size_t>{}));
  EXPECT_EQ(ask::differing_positions(a, ask::tokenize("R = 11"), 0, a.size()), (std::vector<std::size_t>{2}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
