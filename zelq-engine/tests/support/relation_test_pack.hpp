#pragma once
// A small model pack of relations for the relation path's tests:
//
//   listing          six symbols for resolution (kinds, roles, labels, descriptions)
//   ohm              V = I*R_x with a default for R_x (sign positive) and a requirement
//   motion           x = v*t; t's default has a unit that does not read
//   quad, quad_pos   x^2 + p*x + q = 0, one form per root, x with sign any / positive
//   scale            y = a*k, y dimensionless and nonnegative: underflow and overflow
//   flags            y = -1, a*k or -a*k, y positive: which failure a solve reports
//   cancel           y = a + K - K: K sets how much rounding error the form carries;
//   cancel_unchecked the same with dimensions_consistent false
//   imag             y = a + i*e, e defaulting to 0 without an assumption
//   offset           y = a*f checked against y - a: refinement of a slightly wrong form
//   sinc             y = sin(x)/x with the alternative 1, for x = 0
//   root_gap         y = sqrt(x + 1) - sqrt(x) with the accurate variant 1/(sqrt(x + 1) + sqrt(x))
//   gizmo            a symbol of a kind the pack lacks
//   shadowed         also the key of a procedure, which is answered instead

#include <string>
#include <string_view>

#include "support/engine_test_pack.hpp"

namespace relation_test {

// x^2 + p*x + q = 0 with the roots (-p ± sqrt(p^2 - 4q)) / 2, x of the given sign rule.
inline std::string quadratic(std::string_view key, std::string_view sign) {
  const std::string root = R"({"^": [{"+": [{"^": [{"s": "p"}, {"n": 2}]}, {"*": [{"n": -4}, {"s": "q"}]}]}, {"n": 0.5}]})";
  const std::string minus_p = R"({"*": [{"n": -1}, {"s": "p"}]})";
  return R"({"key": ")" + std::string(key) + R"(", "name": "Quadratic", "equation": "x^2 + p*x + q = 0", "lhs": "x",
     "order": ["x", "p", "q"],
     "symbols": {"x": {"kind": "voltage", "sign": ")" + std::string(sign) + R"("},
                 "p": {"kind": "number"}, "q": {"kind": "number"}},
     "forms": {"x": [{"form": {"*": [{"n": 0.5}, {"+": [)" + minus_p + ", " + root + R"(]}]}},
                     {"form": {"*": [{"n": 0.5}, {"+": [)" + minus_p + R"(, {"*": [{"n": -1}, )" + root + R"(]}]}]}}]},
     "residual_terms": [{"^": [{"s": "x"}, {"n": 2}]}, {"*": [{"s": "p"}, {"s": "x"}]}, {"s": "q"}],
     "residual_bounded": [], "dimensions_consistent": true})";
}

// y = a + K - K: the closed form is exact, but its error bound grows with K.
inline std::string cancellation(std::string_view key, bool consistent) {
  return R"({"key": ")" + std::string(key) + R"(", "name": "Cancel", "equation": "y = a + K - K", "lhs": "y",
     "order": ["y", "a", "K"],
     "symbols": {"y": {"kind": "voltage", "desc": "output voltage"}, "a": {"kind": "voltage"},
                 "K": {"kind": "voltage"}},
     "forms": {"y": [{"form": {"+": [{"s": "a"}, {"s": "K"}, {"*": [{"n": -1}, {"s": "K"}]}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "K"}, {"*": [{"n": -1}, {"s": "K"}]}],
     "residual_bounded": [], "dimensions_consistent": )" +
         std::string(consistent ? "true" : "false") + "}";
}

inline std::string pack_text() {
  const std::string root_x = R"({"^": [{"s": "x"}, {"n": 0.5}]})";
  const std::string root_x_plus_1 = R"({"^": [{"+": [{"s": "x"}, {"n": 1}]}, {"n": 0.5}]})";
  return R"({"model": "relation-solver-tests",
  "kinds": {
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]},
    "current": {"unit": "A", "dim": ["0", "0", "0", "1"]},
    "resistance": {"unit": "ohm", "dim": ["1", "2", "-3", "-2"]},
    "thermal_resistance": {"unit": "K/W", "dim": ["-1", "-2", "3", "0", "1"]},
    "temperature": {"unit": "K", "dim": ["0", "0", "0", "0", "1"]},
    "length": {"unit": "m", "dim": ["0", "1"]},
    "speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
    "time": {"unit": "s", "dim": ["0", "0", "1"]},
    "number": {"unit": "1", "dim": ["0"]}
  },
  "labels": {"v": ["voltage", "plain"], "hot spot": ["temperature", "junction"], "die voltage": ["voltage", "die"],
             "some temperature": ["temperature", "hot"], "case": ["temperature", "case"]},
  "relations": [
    {"key": "listing", "name": "Listing", "order": ["V", "R_th", "T_j", "T_a", "T_c", "T_s"],
     "symbols": {"V": {"kind": "voltage"}, "R_th": {"kind": "thermal_resistance"},
                 "T_j": {"kind": "temperature", "role": "junction", "desc": "junction temperature"},
                 "T_a": {"kind": "temperature", "desc": "ambient/air"},
                 "T_c": {"kind": "temperature", "role": "case", "desc": "case temperature"},
                 "T_s": {"kind": "temperature", "role": "case", "desc": "case temperature"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []},
    {"key": "ohm", "name": "Ohm's law", "equation": "V = I*R_x", "lhs": "V", "order": ["V", "I", "R_x"],
     "assumptions": ["ideal resistor"], "requires": ["dc_operation", "room_light"],
     "symbols": {"V": {"kind": "voltage"}, "I": {"kind": "current"},
                 "R_x": {"kind": "resistance", "sign": "positive", "desc": "series resistance",
                         "default": {"value": 1, "unit": "kohm", "assumption": "a 1 kohm resistor"}}},
     "forms": {"V": [{"form": {"*": [{"s": "I"}, {"s": "R_x"}]}}],
               "I": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "R_x"}, {"n": -1}]}]}}],
               "R_x": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "I"}, {"n": -1}]}]}}]},
     "residual_terms": [{"s": "V"}, {"*": [{"n": -1}, {"s": "I"}, {"s": "R_x"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    {"key": "motion", "name": "Motion", "equation": "x = v*t", "lhs": "x", "order": ["x", "v", "t"],
     "symbols": {"x": {"kind": "length"}, "v": {"kind": "speed"},
                 "t": {"kind": "time", "desc": "travel time", "default": {"value": 1, "unit": "furlongs"}}},
     "forms": {"x": [{"form": {"*": [{"s": "v"}, {"s": "t"}]}}]},
     "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "v"}, {"s": "t"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    )" + quadratic("quad", "any") + ",\n" + quadratic("quad_pos", "positive") + R"(,
    {"key": "scale", "name": "Scale", "equation": "y = a*k", "lhs": "y", "order": ["y", "a", "k"],
     "symbols": {"y": {"kind": "number", "sign": "nonnegative", "desc": "scaled value"}, "a": {"kind": "number"},
                 "k": {"kind": "number"}},
     "forms": {"y": [{"form": {"*": [{"s": "a"}, {"s": "k"}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "a"}, {"s": "k"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    {"key": "flags", "name": "Flags", "equation": "y = a*k", "lhs": "y", "order": ["y", "a", "k"],
     "symbols": {"y": {"kind": "number", "sign": "positive", "desc": "flagged value"}, "a": {"kind": "number"},
                 "k": {"kind": "number"}},
     "forms": {"y": [{"form": {"n": -1}}, {"form": {"*": [{"s": "a"}, {"s": "k"}]}},
                     {"form": {"*": [{"n": -1}, {"s": "a"}, {"s": "k"}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "a"}, {"s": "k"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    )" + cancellation("cancel", true) + ",\n" + cancellation("cancel_unchecked", false) + R"(,
    {"key": "imag", "name": "Imag", "equation": "y = a + i*e", "lhs": "y", "order": ["y", "a", "e"],
     "symbols": {"y": {"kind": "number"}, "a": {"kind": "number"},
                 "e": {"kind": "number", "default": {"value": 0, "unit": "1"}}},
     "forms": {"y": [{"form": {"+": [{"s": "a"}, {"*": [{"c": [0, 1]}, {"s": "e"}]}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "a"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    {"key": "offset", "name": "Offset", "equation": "y = a", "lhs": "y", "order": ["y", "a", "f"],
     "symbols": {"y": {"kind": "number"}, "a": {"kind": "number"}, "f": {"kind": "number"}},
     "forms": {"y": [{"form": {"*": [{"s": "a"}, {"s": "f"}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"s": "a"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    {"key": "sinc", "name": "Sinc", "equation": "y = sin(x)/x", "lhs": "y", "order": ["y", "x"],
     "symbols": {"y": {"kind": "number"}, "x": {"kind": "number"}},
     "forms": {"y": [{"alt": {"n": 1},
                      "form": {"*": [{"f": "sin", "a": [{"s": "x"}]}, {"^": [{"s": "x"}, {"n": -1}]}]}}]},
     "residual_terms": [{"*": [{"s": "y"}, {"s": "x"}]}, {"*": [{"n": -1}, {"f": "sin", "a": [{"s": "x"}]}]}],
     "residual_bounded": [], "dimensions_consistent": true},
    {"key": "root_gap", "name": "Root gap", "equation": "y = (x + 1)^0.5 - x^0.5", "lhs": "y", "order": ["y", "x"],
     "symbols": {"y": {"kind": "number"}, "x": {"kind": "number"}},
     "forms": {"y": [{"variants": [{"^": [{"+": [)" + root_x_plus_1 + ", " + root_x + R"(]}, {"n": -1}]}],
                      "form": {"+": [)" + root_x_plus_1 + R"(, {"*": [{"n": -1}, )" + root_x + R"(]}]}}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, )" + root_x_plus_1 + R"(]}, )" + root_x + R"(],
     "residual_bounded": [], "dimensions_consistent": true},
    {"key": "gizmo", "name": "Gizmo", "lhs": "x", "order": ["x", "g"],
     "symbols": {"x": {"kind": "length"}, "g": {"kind": "gizmo"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []},
    {"key": "shadowed", "name": "Relation", "order": [], "symbols": {}, "forms": {}, "residual_terms": [],
     "residual_bounded": []}
  ],
  "procedures": [{"key": "shadowed", "name": "Procedure", "primary": "c",
                  "outputs": [{"symbol": "c", "kind": "number", "expr": {"n": 1}}]}]})";
}

// Every form carries its term lists, which the solver does not read.
inline std::string with_form_terms(std::string text) {
  const std::string form = R"("form": )";
  for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 40)) {
    text.insert(at, R"("terms": [], "bounded_terms": [], )");
  }
  return text;
}

inline const pack::Pack& relation_pack() {
  static const pack::Pack pack = engine_test::load(with_form_terms(pack_text()));
  return pack;
}

inline const pack::Relation& relation(std::string_view key) {
  if (const pack::Relation* found = relation_pack().find_relation(key)) return *found;
  ADD_FAILURE() << "no relation " << key;
  return relation_pack().relations.front();
}

}  // namespace relation_test
