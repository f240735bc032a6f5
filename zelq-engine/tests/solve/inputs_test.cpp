/*
 * Checks how engine::solve reads each named input of the test pack's probe procedure. Quantities
 * become SI values by their kind's unit, and plain numbers accept quotients and exponents. Coerced
 * inputs such as choices, vectors and orders go only into the procedure's arguments. Bad, unknown
 * or missing inputs are refused before the procedure runs. Each case uses a fresh ProbeRecorder,
 * whose dispatcher keeps the argument map and a call count, so a test can tell what reached the
 * procedure apart from what the engine answered; read_quantity is also tested on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/non_finite.hpp"
#include "zelq/solve/engine.hpp"
#include "support/engine_test_pack.hpp"
#include "support/input_values.hpp"
#include "zelq/platform/msg.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using engine_test::inputs;
using input_values::json_value;
using input_values::text_value;
using lib::InputValue;
using non_finite::infinity;

// The probe's dispatcher: solves every call and keeps the arguments it was given.
struct ProbeRecorder {
  // Overwritten on every call, so after a solve it holds the map from the last dispatch, and it
  // stays empty if the dispatcher never ran.
  py::ArgMap args;
  // Stays 0 when the engine refuses a request before dispatch, which is how the refusal cases show
  // the procedure was never reached.
  int calls = 0;
  // Each call builds a new pack whose dispatcher captures this recorder by pointer, so the
  // recorder must outlive every solve made with that pack.
  pack::Pack domain() {
    // The key is ignored and every call reports solved with the single output f=50.0 and residual
    // 0.0, so any refusal a test sees comes from the engine's reading of the inputs.
    return engine_test::with_dispatcher([this](pack::ProcOutcome& out, std::string_view, const py::ArgMap& given) {
      args = given;
      ++calls;
      out.set_solved({{"f", engine_test::number("50.0")}}, 0.0);
    });
  }
};

// Each case solves probe with one input and checks one of two things: the exact refusal message,
// or that the input's SI value is the last entry of answer.si and is what the dispatcher received.
TEST(EngineInputs, ReadsEachInputToItsSiValueOrRefusesIt) {
  struct Case {
    const char* name;
    InputValue value;
    std::optional<double> si;  // none: refused with the message
    std::string message = "";
  };
  // Builds the refusal for a text that cannot be read as a resistance; repr is the input as
  // engine::input_repr writes it, so a text with an apostrophe comes in double quotes and JSON
  // null shows as None.
  auto cannot_read_R = [](const char* repr) {
    return msg::fill("cannot read R={}: give a number and a unit of resistance (e.g. '3 ohm').", repr);
  };
  // Worked example: '4.7 kohm' for R gives 4.7 × 1000 = 4700, and '25 degC' gives 298.15 for the
  // temperature T but 25 for the rise dT, so a rise takes the degree's scale without its offset.
  const Case cases[] = {
      // Quantities: number and unit, the kind's SI unit when none is given.
      {"R", text_value("4.7 kohm"), 4700.0},
      {"R", text_value("3"), 3.0},
      {"R", text_value("  3  "), 3.0},
      {"R", InputValue::integer(3), 3.0},
      {"R", InputValue::floating(3.0), 3.0},
      {"R", text_value("-.5e-3 kohm"), -0.5},
      {"R", text_value("5.ohm"), 5.0},
      {"R", text_value("2E+3ohm"), 2000.0},
      {"T", text_value("25 degC"), 298.15},
      {"dT", text_value("25 degC"), 25.0},
      {"dT", text_value("25 K"), 25.0},
      {"R", text_value("3 A"), std::nullopt, "R is a resistance: its unit must be like ohm, not 'A'."},
      // A text read before for another kind, or as a quantity, is read again for this one.
      {"T", text_value("4.7 kohm"), std::nullopt, "T is a temperature: its unit must be like K, not 'kohm'."},
      {"x", text_value("5.ohm"), std::nullopt, "x='5.ohm' is not a number."},
      {"T", text_value("3 V"), std::nullopt, "T is a temperature: its unit must be like K, not 'V'."},
      {"R", text_value("abc"), std::nullopt, cannot_read_R("'abc'")},
      {"R", text_value("3 furlongs"), std::nullopt, cannot_read_R("'3 furlongs'")},
      {"R", text_value("- 3 ohm"), std::nullopt, cannot_read_R("'- 3 ohm'")},
      {"R", text_value("."), std::nullopt, cannot_read_R("'.'")},
      {"R", text_value("3e ohm"), std::nullopt, cannot_read_R("'3e ohm'")},
      {"R", text_value(""), std::nullopt, cannot_read_R("''")},
      {"R", text_value("don't"), std::nullopt, cannot_read_R("\"don't\"")},
      {"R", json_value("null"), std::nullopt, cannot_read_R("None")},
      {"R", json_value("true"), std::nullopt, cannot_read_R("True")},
      {"R", json_value(R"({"v": [1, "a"]})"), std::nullopt, cannot_read_R("{'v': [1, 'a']}")},
      // Plain numbers: white space anywhere, quotients, no letters but an exponent's.
      {"x", text_value("1/4"), 0.25},
      {"x", text_value(" 2 e3 "), 2000.0},
      {"x", text_value("-3"), -3.0},
      {"x", text_value("inf/1"), infinity},
      {"x", InputValue::integer(7), 7.0},
      {"x", InputValue::floating(0.5), 0.5},
      {"x", json_value("true"), 1.0},
      {"x", json_value("false"), 0.0},
      {"x", text_value("1/0"), std::nullopt, "x='1/0' is not a number."},
      {"x", text_value("1/-0"), std::nullopt, "x='1/-0' is not a number."},
      {"x", text_value("1/4/2"), std::nullopt, "x='1/4/2' is not a number."},
      {"x", text_value("2x"), std::nullopt, "x='2x' is not a number."},
      {"x", text_value("inf"), std::nullopt, "x='inf' is not a number."},
      {"x", text_value(""), std::nullopt, "x='' is not a number."},
      {"x", text_value("  "), std::nullopt, "x='  ' is not a number."},
      {"x", json_value("null"), std::nullopt, "x=None is not a number."},
      {"x", json_value("[1]"), std::nullopt, "x=[1] is not a number."},
      // A kind the pack does not know is read as a plain number.
      {"g", text_value("12"), 12.0},
      {"g", text_value("5 ohm"), std::nullopt, "g='5 ohm' is not a number."},
  };
  // A fresh recorder per case keeps the call count and argument map from leaking from one case
  // into the next.
  for (const Case& c : cases) {
    ProbeRecorder recorder;
    const pack::Pack domain = recorder.domain();
    std::vector<lib::NamedInput> given = {{c.name, c.value}};
    // R is probe's only required input, so any other name is solved next to R='1 ohm'. R goes in
    // front so the tested input stays last and ends answer.si.
    if (std::string(c.name) != "R") given.insert(given.begin(), {"R", InputValue::text("1 ohm")});
    const engine::Answer answer = engine::solve(domain, "probe", given, std::nullopt);
    const std::string label = std::string(c.name) + "=" + engine::input_repr(c.value);
    // A refused input must stop the request before dispatch: no SI values are reported and the
    // dispatcher is not called.
    if (!c.si) {
      EXPECT_EQ(answer.outcome, engine::InvalidInput) << label;
      EXPECT_EQ(answer.message, c.message) << label;
      EXPECT_TRUE(answer.si.empty()) << label;
      EXPECT_EQ(recorder.calls, 0) << label;
      continue;
    }
    ASSERT_EQ(answer.outcome, engine::Solved) << label << ": " << answer.message;
    ASSERT_FALSE(answer.si.empty()) << label;
    // back() is the tested input because R, when added, was placed before it.
    EXPECT_EQ(answer.si.back().first, c.name) << label;
    EXPECT_DOUBLE_EQ(answer.si.back().second, *c.si) << label;
    ASSERT_EQ(recorder.args.count(c.name), 1u) << label;
    // The dispatcher receives the same float the answer reports as SI, whatever form the input was
    // given in: text, integer or float.
    EXPECT_EQ(recorder.args.at(c.name), py::ProcArg::from_float(answer.si.back().second)) << label;
  }
}

// read_quantity splits a value into a number and a unit text and does not check the unit. Its
// second argument is the unit used when none is written, as '+5' becomes 5 V.
TEST(EngineInputs, ReadQuantitySplitsNumberAndUnit) {
  struct Case {
    InputValue value;
    std::optional<engine::Quantity> expected;
  };
  // '1e3e3' gives 1e3 with unit 'e3', and '7 e-' keeps 'e-' as the unit, so the number is the
  // leading part that reads as one. A lone '+' or 'e3' has no number and gives nullopt.
  const Case cases[] = {
      {text_value(" \u00a04.7  kohm \t"), engine::Quantity{4.7, "kohm"}},
      {text_value("+5"), engine::Quantity{5.0, "V"}},
      {text_value(".5 mV"), engine::Quantity{0.5, "mV"}},
      {text_value("1e3e3"), engine::Quantity{1000.0, "e3"}},
      {text_value("7 e-"), engine::Quantity{7.0, "e-"}},
      {InputValue::integer(-2), engine::Quantity{-2.0, "V"}},
      {text_value("3 \xff"), engine::Quantity{3.0, "\xff"}},
      {text_value("+"), std::nullopt},
      {text_value("e3"), std::nullopt},
      {json_value("[1]"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::read_quantity(c.value, "V"), c.expected) << engine::input_repr(c.value);
  }
}

// A coerced input reaches the dispatcher converted but never appears in answer.si. A choice
// matches without regard to case or surrounding spaces and takes the spelling from the pack's
// list, as 'fast' becomes 'Fast' and '  SLOW ' becomes 'slow'.
TEST(EngineInputs, CoercedInputsGoToTheArgumentsOnly) {
  struct Case {
    const char* key;
    const char* name;
    InputValue value;
    std::optional<py::ProcArg> arg;  // none: refused with the message
    const char* message = "";
  };
  const Case cases[] = {
      {"probe", "mode", text_value("  SLOW "), py::ProcArg::from_str("slow")},
      {"probe", "mode", text_value("fast"), py::ProcArg::from_str("Fast")},
      {"probe", "v", text_value("[1, 2.5]"), py::ProcArg::from_vector({1.0, 2.5})},
      {"probe", "k", InputValue::integer(3), py::ProcArg::from_int(3)},
      {"formula", "mode", text_value("UP"),
       py::ProcArg::from_str("up")},  // a choice is coerced without compiled code too
      {"probe", "mode", text_value("medium"), std::nullopt, "mode: one of Fast, slow; got 'medium'."},
      {"probe", "k", InputValue::integer(0), std::nullopt, "k: must be at least 1, got 0."},
      {"probe", "v", json_value("true"), std::nullopt, "v: expected a vector, got True."},
      {"formula", "v", text_value("[1, 2]"), std::nullopt, "v: a vector input is not supported by this build."},
  };
  for (const Case& c : cases) {
    ProbeRecorder recorder;
    pack::Pack domain = recorder.domain();
    // The formula procedure has no compiled code: its answer shows the arguments only
    // through success.
    std::vector<lib::NamedInput> given =
        std::string(c.key) == "probe" ? inputs({{"R", "1"}}) : inputs({{"a", "2"}, {"b", "3"}});
    // The tested input is appended after the required ones, so a refusal can only come from it.
    given.push_back({c.name, c.value});
    const engine::Answer answer = engine::solve(domain, c.key, given, std::nullopt);
    const std::string label = std::string(c.key) + " " + c.name + "=" + engine::input_repr(c.value);
    if (!c.arg) {
      EXPECT_EQ(answer.outcome, engine::InvalidInput) << label;
      EXPECT_EQ(answer.message, c.message) << label;
      continue;
    }
    ASSERT_EQ(answer.outcome, engine::Solved) << label << ": " << answer.message;
    // No coerced input may appear among the SI entries, for probe or for formula.
    for (const engine::SiEntry& entry : answer.si) EXPECT_NE(entry.first, c.name) << label;
    if (std::string(c.key) == "probe") {
      EXPECT_EQ(recorder.args.at(c.name), *c.arg) << label;
    }
  }
}

// The key must match a procedure exactly, including case and trailing spaces. Missing required
// inputs give NeedsInput with an example call, and an unknown name gives InvalidInput listing
// everything the procedure takes.
TEST(EngineInputs, WholeRequestRules) {
  struct Case {
    const char* key;
    std::vector<lib::NamedInput> inputs;
    engine::Outcome outcome;
    const char* message;
  };
  const char* zener_missing_three =
      "elx_zener_regulator needs Vin, Vz, RL (input voltage; Zener (breakdown) voltage; load resistance). "
      "Example: solve('elx_zener_regulator', Vin='20 V', Rs='220 ohm', Vz='10 V', RL='1000 ohm').";
  const char* probe_takes =
      "'Q' is not an input of probe. It takes: R (a resistance), T (a temperature), dT (a rise), x (a ratio), "
      "g (a count of an unknown kind), N (a whole count), mode (the mode), v (samples), k (an order).";
  // Inputs are looked at in the order given: with 'Q' first the unknown name decides, and with
  // 'x=y' first the unreadable number decides. Neither order gets as far as the missing R.
  const Case cases[] = {
      {"Probe", inputs({{"R", "1"}}), engine::InvalidInput, "unknown capability 'Probe'"},
      {"probe ", inputs({{"R", "1"}}), engine::InvalidInput, "unknown capability 'probe '"},
      {"", {}, engine::InvalidInput, "unknown capability ''"},
      {"elx_zener_regulator", inputs({{"Rs", "220"}}), engine::NeedsInput, zener_missing_three},
      {"probe", {}, engine::NeedsInput, "probe needs R (a resistance). Example: solve('probe', R='1 ohm')."},
      // An unknown name is refused even when every required input is there.
      {"probe", inputs({{"R", "1"}, {"Q", "1"}}), engine::InvalidInput, probe_takes},
      // The first bad input decides, before unknown names and missing inputs.
      {"probe", inputs({{"x", "y"}, {"Q", "1"}}), engine::InvalidInput, "x='y' is not a number."},
      {"probe", inputs({{"Q", "1"}, {"x", "y"}}), engine::InvalidInput, probe_takes},
      {"probe", inputs({{"R", "1"}}), engine::Solved, ""},  // optional inputs may be left out
  };
  for (const Case& c : cases) {
    ProbeRecorder recorder;
    // recorder.domain() makes a temporary pack for this single call; the recorder outlives it.
    const engine::Answer answer = engine::solve(recorder.domain(), c.key, c.inputs, std::nullopt);
    EXPECT_EQ(answer.outcome, c.outcome) << "'" << c.key << "'";
    EXPECT_EQ(answer.message, c.message) << "'" << c.key << "'";
    // No outcome other than solved may reach the dispatcher, name what was solved for, or report
    // SI values.
    if (c.outcome != engine::Solved) {
      EXPECT_EQ(recorder.calls, 0);
      EXPECT_FALSE(answer.solved_for.has_value());
      EXPECT_TRUE(answer.si.empty());
    }
  }
}

// The written text is not well-formed in each of three positions: after the number, before it, and
// inside a quotient. Both the quantity reader (R) and the plain-number reader (x) must refuse it,
// and the message prefix shows which reader did.
TEST(EngineInputs, MalformedTextIsRefused) {
  // One recorder serves all six solves, so the final count proves that none of them reached the
  // procedure.
  ProbeRecorder recorder;
  for (const char* name : {"R", "x"}) {
    for (const char* written : {"3 \xff", "\xff" "3", "1/\xc3"}) {
      std::vector<lib::NamedInput> given = inputs({{"R", "1"}});
      given.push_back({name, text_value(written)});
      const engine::Answer answer = engine::solve(recorder.domain(), "probe", given, std::nullopt);
      EXPECT_EQ(answer.outcome, engine::InvalidInput) << name;
      EXPECT_TRUE(answer.message.starts_with(std::string(name) == "R" ? "cannot read R=" : "x=")) << answer.message;
    }
  }
  EXPECT_EQ(recorder.calls, 0);
}

// A repeated name keeps the position where it first appeared but takes its last value: R stays
// before x with 3 kohm = 3000, and the dispatcher sees two arguments, not three.
TEST(EngineInputs, AnInputGivenTwiceKeepsItsFirstPlaceAndLaterValue) {
  ProbeRecorder recorder;
  const engine::Answer answer =
      engine::solve(recorder.domain(), "probe", inputs({{"R", "1"}, {"x", "2"}, {"R", "3 kohm"}}), std::nullopt);
  ASSERT_EQ(answer.outcome, engine::Solved) << answer.message;
  EXPECT_EQ(answer.si, (std::vector<engine::SiEntry>{{"R", 3000.0}, {"x", 2.0}}));
  EXPECT_EQ(recorder.args.at("R"), py::ProcArg::from_float(3000.0));
  EXPECT_EQ(recorder.args.size(), 2u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
