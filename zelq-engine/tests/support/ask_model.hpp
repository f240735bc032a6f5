#pragma once
// The small model that the question-reading tests share, written as model data and loaded
// by the pack loader like the real one:
//
//   procedures  a 555 astable timer and an ADC code (quantity and integer inputs), an RC
//               filter response (choice, vector and optional inputs), and two amplifiers
//               of one input signature whose names differ in one word
//   relation    the temperature rise of a resistor: a current, a resistance, a thermal
//               resistance, a temperature difference, an ambient temperature and a plain
//               count
//   forms       documented questions with checks, one of them for the relation, and
//               forms without a capability
//
// Its dispatcher is a fake: every output of a procedure is the sum of the numbers given
// (integers and floats), so a test can see which inputs reached it.
//
// The index cache keys on a pack's address and fingerprint, so every pack a test builds
// gets a model id of its own (model_with_id).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/model/pack.hpp"
#include "zelq/model/proc_outcome.hpp"

namespace ask_test {

inline constexpr std::string_view small_model_text = R"json({
  "model": "ask-small-model",
  "version": "1",
  "kinds": {
    "capacitance": {"unit": "F", "dim": ["-1", "-2", "4", "2", "0", "0", "0", "0"]},
    "current": {"unit": "A", "dim": ["0", "0", "0", "1", "0", "0", "0", "0"]},
    "frequency": {"unit": "Hz", "dim": ["0", "0", "-1", "0", "0", "0", "0", "0"]},
    "number": {"unit": "1", "dim": ["0", "0", "0", "0", "0", "0", "0", "0"]},
    "resistance": {"unit": "ohm", "dim": ["1", "2", "-3", "-2", "0", "0", "0", "0"]},
    "temperature": {"unit": "K", "dim": ["0", "0", "0", "0", "1", "0", "0", "0"]},
    "temperature_difference": {"unit": "K", "dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "difference": true},
    "thermal_resistance": {"unit": "K/W", "dim": ["-1", "-2", "3", "0", "1", "0", "0", "0"]},
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1", "0", "0", "0", "0"]}
  },
  "relations": [
    {"key": "ask_resistor_heating", "name": "Resistor self-heating: temperature rise",
     "equation": "dT = N I^2 R theta", "family": "thermal",
     "order": ["I", "R", "theta", "dT", "Ta", "N"],
     "symbols": {
       "I": {"kind": "current", "desc": "current through the resistor"},
       "N": {"kind": "number", "desc": "number of resistors in series"},
       "R": {"kind": "resistance", "desc": "resistance"},
       "Ta": {"kind": "temperature", "desc": "ambient temperature"},
       "dT": {"kind": "temperature_difference", "desc": "temperature rise"},
       "theta": {"kind": "thermal_resistance", "desc": "thermal resistance"}},
     "forms": {"dT": [{"form": {"*": [{"s": "N"}, {"^": [{"s": "I"}, {"n": 2}]}, {"s": "R"}, {"s": "theta"}]},
                       "terms": [], "bounded_terms": []}]},
     "residual_terms": [], "residual_bounded": [],
     "examples": ["A resistor of 100 ohm carries 5 mA with 50 K/W: what is its temperature rise?"]}
  ],
  "procedures": [
    {"key": "ask_timer_555", "name": "555 astable: frequency and duty cycle", "topic": "Timing",
     "method": "f = 1.44/((RA + 2 RB) C)", "primary": "f", "native": true,
     "inputs": [
       {"symbol": "RA", "kind": "resistance", "meaning": "resistor from VCC to discharge"},
       {"symbol": "RB", "kind": "resistance", "meaning": "resistor from discharge to threshold"},
       {"symbol": "C", "kind": "capacitance", "meaning": "timing capacitor"}],
     "outputs": [
       {"symbol": "f", "kind": "frequency", "meaning": "output frequency", "expr": null},
       {"symbol": "D", "kind": "number", "meaning": "duty cycle", "expr": null}],
     "questions": ["555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF"]},
    {"key": "ask_adc_code", "name": "ADC output code", "topic": "Data converters",
     "method": "code = floor(Vin / Vref * 2^n)", "primary": "code", "native": true,
     "inputs": [
       {"symbol": "Vin", "kind": "voltage", "meaning": "input voltage"},
       {"symbol": "Vref", "kind": "voltage", "meaning": "reference voltage"},
       {"symbol": "n", "kind": "number", "type": "integer", "meaning": "resolution in bits"}],
     "outputs": [{"symbol": "code", "kind": "number", "meaning": "output code", "expr": null}],
     "questions": ["ADC output code: Vin = 3.2 V, Vref = 5 V, n = 8"]},
    {"key": "ask_filter_response", "name": "RC filter: response at given frequencies", "topic": "Active filters",
     "method": "|H| = 1/sqrt(1 + (f/fc)^2) for a low-pass", "primary": "H", "native": true,
     "inputs": [
       {"symbol": "fc", "kind": "frequency", "meaning": "cutoff frequency"},
       {"symbol": "type", "kind": "number", "type": "choice", "choices": ["lowpass", "highpass"],
        "meaning": "filter type"},
       {"symbol": "f", "kind": "frequency", "type": "vector", "meaning": "frequencies"},
       {"symbol": "order", "kind": "number", "type": "integer", "meaning": "filter order", "required": false}],
     "outputs": [{"symbol": "H", "kind": "number", "meaning": "gain magnitudes", "expr": null}],
     "questions": ["RC lowpass filter with fc = 1 kHz at f = [100, 1000, 10000] Hz"]},
    {"key": "ask_inverting_gain", "name": "Inverting amplifier: voltage gain", "topic": "Op-amps",
     "method": "G = -Rf/Rin", "primary": "G", "native": true,
     "inputs": [
       {"symbol": "Rf", "kind": "resistance", "meaning": "feedback resistance"},
       {"symbol": "Rin", "kind": "resistance", "meaning": "input resistance"}],
     "outputs": [{"symbol": "G", "kind": "number", "meaning": "voltage gain", "expr": null}]},
    {"key": "ask_noninverting_gain", "name": "Noninverting amplifier: voltage gain", "topic": "Op-amps",
     "method": "G = 1 + Rf/Rin", "primary": "G", "native": true,
     "inputs": [
       {"symbol": "Rf", "kind": "resistance", "meaning": "feedback resistance"},
       {"symbol": "Rin", "kind": "resistance", "meaning": "input resistance"}],
     "outputs": [{"symbol": "G", "kind": "number", "meaning": "voltage gain", "expr": null}]}
  ],
  "forms": [
    {"q": "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF", "outcome": "SOLVED", "key": "ask_timer_555",
     "inputs": {"C": "10 uF", "RA": "1000 ohm", "RB": "10000 ohm"},
     "checks": [
       {"q": "555 astable: RA = 1001 ohm, RB = 10000 ohm, C = 10 uF",
        "inputs": {"C": "10 uF", "RA": "1001 ohm", "RB": "10000 ohm"}},
       {"q": "555 astable: RA = 1000 ohm, RB = 10001 ohm, C = 10 uF",
        "inputs": {"C": "10 uF", "RA": "1000 ohm", "RB": "10001 ohm"}},
       {"q": "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 11 uF",
        "inputs": {"C": "11 uF", "RA": "1000 ohm", "RB": "10000 ohm"}}]},
    {"q": "ADC output code: Vin = 3.2 V, Vref = 5 V, n = 8", "outcome": "SOLVED", "key": "ask_adc_code",
     "inputs": {"Vin": "3.2 V", "Vref": "5 V", "n": "8"},
     "checks": [
       {"q": "ADC output code: Vin = 3.3 V, Vref = 5 V, n = 8", "inputs": {"Vin": "3.3 V", "Vref": "5 V", "n": "8"}},
       {"q": "ADC output code: Vin = 3.2 V, Vref = 6 V, n = 8", "inputs": {"Vin": "3.2 V", "Vref": "6 V", "n": "8"}},
       {"q": "ADC output code: Vin = 3.2 V, Vref = 5 V, n = 9", "inputs": {"Vin": "3.2 V", "Vref": "5 V", "n": "9"}}]},
    {"q": "RC lowpass filter with fc = 1 kHz at f = [100, 1000, 10000] Hz", "outcome": "SOLVED",
     "key": "ask_filter_response", "inputs": {"f": [100, 1000, 10000], "fc": "1 kHz", "type": "lowpass"},
     "checks": [
       {"q": "RC lowpass filter with fc = 2 kHz at f = [100, 1000, 10000] Hz",
        "inputs": {"f": [100, 1000, 10000], "fc": "2 kHz", "type": "lowpass"}},
       {"q": "RC lowpass filter with fc = 1 kHz at f = [50, 500] Hz",
        "inputs": {"f": [50, 500], "fc": "1 kHz", "type": "lowpass"}}]},
    {"q": "Temperature rise: I = 5 mA, R = 100 ohm, theta = 50 K/W", "outcome": "SOLVED",
     "key": "ask_resistor_heating", "target": "dT",
     "inputs": {"I": {"si": 0.005}, "R": {"si": 100}, "theta": {"si": 50}},
     "checks": [
       {"q": "Temperature rise: I = 6 mA, R = 100 ohm, theta = 50 K/W",
        "inputs": {"I": {"si": 0.006}, "R": {"si": 100}, "theta": {"si": 50}}},
       {"q": "Temperature rise: I = 5 mA, R = 101 ohm, theta = 50 K/W",
        "inputs": {"I": {"si": 0.005}, "R": {"si": 101}, "theta": {"si": 50}}},
       {"q": "Temperature rise: I = 5 mA, R = 100 ohm, theta = 51 K/W",
        "inputs": {"I": {"si": 0.005}, "R": {"si": 100}, "theta": {"si": 51}}}]},
    {"q": "555 astable: RB = 10000 ohm, C = 10 uF", "outcome": "NEEDS_INPUT"},
    {"q": "What is the weather today?", "outcome": "UNRECOGNIZED_FORMAT"}
  ]})json";

inline pack::Pack load_model(std::string_view text) {
  auto loaded = pack::load_pack_from_text(text);
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
  return loaded.ok() ? std::move(loaded).value() : pack::Pack();
}

// Every output of the called procedure is the sum of the integer and float arguments.
inline pack::Dispatcher summing_dispatcher(const pack::Pack& model) {
  std::map<std::string, std::vector<std::string>, std::less<>> outputs;
  for (const pack::Procedure& procedure : model.procedures)
    for (const pack::ProcOutput& output : procedure.outputs) outputs[procedure.key].push_back(output.symbol);
  return [outputs](pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
    const auto found = outputs.find(key);
    if (found == outputs.end()) return out.set_failed();
    double sum = 0.0;
    for (const auto& [name, arg] : args) {
      if (arg.is_float()) sum += arg.as_float();
      if (arg.is_int()) sum += static_cast<double>(arg.as_int());
    }
    std::vector<pack::ComputedOutput> values;
    for (const std::string& symbol : found->second) values.emplace_back(symbol, json::Value::number(sum));
    out.set_solved(std::move(values), 0.0);
  };
}

// A fresh copy of the small model with the fake dispatcher and the given model id.
inline pack::Pack model_with_id(std::string model_id) {
  pack::Pack model = load_model(small_model_text);
  model.model = std::move(model_id);
  model.dispatch = summing_dispatcher(model);
  return model;
}

// The shared small model, loaded once.
inline const pack::Pack& small_model() {
  static const pack::Pack model = model_with_id("ask-small-model");
  return model;
}

}  // namespace ask_test
