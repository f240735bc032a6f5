/*
 * Tests get the pack by calling test_pack(), which parses the JSON text below once on first use
 * and keeps it as a function-local static. A test copies it with with_dispatcher, and that
 * dispatcher is what answers each call to a native procedure by filling a ProcOutcome. answering
 * and solved_with build such dispatchers and outcomes, while number and inputs build the JSON
 * numbers and named text inputs that tests pass to the solver.
 */
#pragma once
// A small model pack for the solver's tests: a Zener regulator as the domain library
// describes it, a native "probe" with inputs of every path of the input reader, and a
// procedure without compiled code whose outputs are formulas. Tests install their own
// dispatcher.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/solve/engine.hpp"
#include "zelq/model/pack.hpp"

namespace engine {
// Failed expectations show an outcome by its code.
inline void PrintTo(Outcome outcome, std::ostream* out) { *out << outcome_code(outcome); }
}  // namespace engine

namespace engine_test {

// Output expressions are trees keyed by operator, with "s" naming a symbol and "n" a number
// literal; the formula's "c" tree is the product that its method text "c = a*b" states. The Zener
// outputs carry a null expression, so their values come only from the dispatcher.
inline constexpr std::string_view pack_text = R"json({
  "relations": [],
  "kinds": {
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]},
    "current": {"unit": "A", "dim": ["0", "0", "0", "1"]},
    "resistance": {"unit": "ohm", "dim": ["1", "2", "-3", "-2"]},
    "power": {"unit": "W", "dim": ["1", "2", "-3"]},
    "frequency": {"unit": "Hz", "dim": ["0", "0", "-1"]},
    "temperature": {"unit": "K", "dim": ["0", "0", "0", "0", "1"]},
    "temperature_difference": {"unit": "K", "dim": ["0", "0", "0", "0", "1"], "difference": true},
    "number": {"unit": "1", "dim": ["0"]},
    "efficiency": {"unit": "1", "dim": ["0"]}
  },
  "procedures": [
    {"key": "elx_zener_regulator", "name": "Zener shunt regulator: load voltage and currents",
     "method": "ideal: Vout = Vz, Iz = (Vin - Vz)/Rs - Vz/RL; with rz: node equation at the load",
     "primary": "I_z", "native": true,
     "assumptions": ["the Zener must be in breakdown: Vin RL/(Rs + RL) > Vz"],
     "structured_example": "solve('elx_zener_regulator', Vin='20 V', Rs='220 ohm', Vz='10 V', RL='1000 ohm')",
     "inputs": [
       {"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number", "required": true},
       {"symbol": "Rs", "kind": "resistance", "meaning": "series resistance", "type": "number", "required": true},
       {"symbol": "Vz", "kind": "voltage", "meaning": "Zener (breakdown) voltage", "type": "number", "required": true},
       {"symbol": "RL", "kind": "resistance", "meaning": "load resistance", "type": "number", "required": true},
       {"symbol": "rz", "kind": "resistance", "meaning": "Zener resistance (0 for an ideal Zener)", "type": "number",
        "required": false}],
     "outputs": [
       {"symbol": "Vout", "kind": "voltage", "meaning": "load voltage", "expr": null},
       {"symbol": "I_s", "kind": "current", "meaning": "current in the series resistor", "expr": null},
       {"symbol": "I_L", "kind": "current", "meaning": "load current", "expr": null},
       {"symbol": "I_z", "kind": "current", "meaning": "Zener current", "expr": null},
       {"symbol": "P_z", "kind": "power", "meaning": "Zener power", "expr": null}]},
    {"key": "probe", "name": "Probe", "method": "m", "primary": "f", "native": true,
     "structured_example": "solve('probe', R='1 ohm')",
     "inputs": [
       {"symbol": "R", "kind": "resistance", "meaning": "a resistance"},
       {"symbol": "T", "kind": "temperature", "meaning": "a temperature", "required": false},
       {"symbol": "dT", "kind": "temperature_difference", "meaning": "a rise", "required": false},
       {"symbol": "x", "kind": "number", "meaning": "a ratio", "required": false},
       {"symbol": "g", "kind": "gizmo", "meaning": "a count of an unknown kind", "required": false},
       {"symbol": "N", "kind": "integer", "meaning": "a whole count", "required": false},
       {"symbol": "mode", "kind": "number", "type": "choice", "choices": ["Fast", "slow"], "meaning": "the mode",
        "required": false},
       {"symbol": "v", "kind": "number", "type": "vector", "meaning": "samples", "required": false},
       {"symbol": "k", "kind": "number", "type": "integer", "meaning": "an order", "min": 1, "required": false}],
     "outputs": [
       {"symbol": "y", "kind": "number", "meaning": "a plain output"},
       {"symbol": "eff", "kind": "efficiency", "meaning": "an efficiency"},
       {"symbol": "f", "kind": "frequency", "meaning": "frequency"},
       {"symbol": "label", "kind": "gizmo", "meaning": "a name"}]},
    {"key": "formula", "name": "Formula", "method": "c = a*b", "primary": "c", "native": false,
     "assumptions": ["a and b real"], "structured_example": "solve('formula', a=2, b=3)",
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "first factor"},
       {"symbol": "b", "kind": "number", "meaning": "second factor"},
       {"symbol": "mode", "kind": "number", "type": "choice", "choices": ["up", "down"], "meaning": "the mode",
        "required": false},
       {"symbol": "v", "kind": "number", "type": "vector", "meaning": "samples", "required": false}],
     "outputs": [
       {"symbol": "c", "kind": "number", "meaning": "the product", "expr": {"*": [{"s": "a"}, {"s": "b"}]}},
       {"symbol": "r", "kind": "efficiency", "meaning": "the square root of a",
        "expr": {"^": [{"s": "a"}, {"n": 0.5}]}}],
     "conditions": [{"text": "b != 0", "diff": {"s": "b"}, "op": "!="}],
     "equations": [{"lhs": {"s": "c"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}]}}]}
  ]})json";

// EXPECT_TRUE rather than ASSERT_TRUE, so the helper can return a value. A failed parse is
// reported with the loader's error text, and an empty Pack is returned so that the test goes on
// and fails at its own checks. The ternary in the message keeps error() from being called on a
// successful result.
inline pack::Pack load(std::string_view text) {
  auto loaded = pack::load_pack_from_text(text);
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
  return loaded.ok() ? std::move(loaded).value() : pack::Pack();
}

// Initialised once per test binary, with thread-safe static initialisation. The const reference
// keeps tests from changing the shared pack; they change a copy instead.
inline const pack::Pack& test_pack() {
  static const pack::Pack pack = load(pack_text);
  return pack;
}

// The test pack with a dispatcher.
inline pack::Pack with_dispatcher(pack::Dispatcher dispatcher) {
  // The copy leaves the shared pack without a dispatcher for the next test.
  pack::Pack pack = test_pack();
  pack.dispatch = std::move(dispatcher);
  return pack;
}

// A dispatcher that answers every call with the same outcome.
inline pack::Dispatcher answering(pack::ProcOutcome outcome) {
  // The outcome is captured by value and copied into out on every call, whatever the key and
  // arguments. Repeated calls therefore all see the same answer.
  return [outcome](pack::ProcOutcome& out, std::string_view, const py::ArgMap&) { out = outcome; };
}

// The residual defaults to 0, an exact solve, for tests that do not look at it.
inline pack::ProcOutcome solved_with(std::vector<pack::ComputedOutput> outputs, double residual = 0.0) {
  pack::ProcOutcome outcome;
  outcome.set_solved(std::move(outputs), residual);
  return outcome;
}

// The text must be one that number_text accepts, since its optional result is dereferenced without
// a check.
inline json::Value number(std::string_view text) { return *json::Value::number_text(text); }

// Values go in as text, for example {"Vin", "20 V"}, so they pass through the same reading of
// units that a user's text does. The list keeps the order of the initialiser.
inline std::vector<lib::NamedInput> inputs(std::initializer_list<std::pair<const char*, const char*>> texts) {
  std::vector<lib::NamedInput> list;
  for (const auto& [name, value] : texts) list.push_back({name, lib::InputValue::text(value)});
  return list;
}

}  // namespace engine_test
