#pragma once
// A model of relations for the question reader's tests, written as model data:
//
//   uniform_motion   x = v*t (distance, speed, travel time)
//   braking          v_f = v_i - a*t with roles initial and final; a defaults to 9.81 m/s^2
//                    unless the question says it slides
//   plate_field      E = V/d between parallel plates: requires a uniform field, excluded
//                    with fringing
//   two_parts        L = a + b: two lengths that only their descriptions tell apart, and a
//                    count of parts that defaults to 2
//
// Labels name the speeds by role ("launch", "landing", "landing speed"), "how long" a
// time, and two labels of one kind and role ("speed", "velocity"). The question-reading
// terms hold all seven members, some entries of other forms among them. A procedure of
// its own comes with a fake dispatcher that sums its inputs.

#include <string>
#include <string_view>
#include <utility>

#include "support/ask_model.hpp"
#include "zelq/model/pack.hpp"

namespace relation_reader_test {

inline constexpr std::string_view terms_text = R"json({
    "unsupported": ["relative to", "rocket", 5],
    "sign": ["decelerat", "brake"],
    "refine": ["peak"],
    "context": [{"phrase": "parallel plates", "tag": "uniform_field"}, {"phrase": "fringing", "tag": "fringing"},
                {"phrase": "on ice", "tag": "sliding"}, "not an entry", {"phrase": "uphill"}],
    "kind_tags": {"electric_field": "field_given", "number": "counted", "time": 7},
    "role_default_tags": ["field_given", "counted", 3],
    "implied": [{"phrase": "comes to rest", "kind": "speed", "role": "final", "value": 0, "unit": "m/s"},
                {"phrase": "tiny", "kind": "length", "role": "plain", "value": 1e-5, "unit": "m"},
                {"phrase": "odd", "kind": "length", "value": "x"}]
  })json";

inline std::string model_text(std::string_view terms = terms_text) {
  return R"json({
  "model": "ask-relation-reader", "version": "1",
  "kinds": {
    "length": {"unit": "m", "dim": ["0", "1"]},
    "speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
    "time": {"unit": "s", "dim": ["0", "0", "1"]},
    "acceleration": {"unit": "m/s^2", "dim": ["0", "1", "-2"]},
    "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]},
    "electric_field": {"unit": "V/m", "dim": ["1", "1", "-3", "-1"]},
    "number": {"unit": "1", "dim": ["0"]}
  },
  "labels": {
    "distance": ["length", "plain"], "length": ["length", "plain"], "speed": ["speed", "plain"],
    "velocity": ["speed", "plain"], "launch": ["speed", "initial"], "landing": ["speed", "final"],
    "landing speed": ["speed", "final"], "how long": ["time", "plain"], "time": ["time", "plain"],
    "field": ["electric_field", "plain"], "broken": ["length"]
  },
  "terms": )json" + std::string(terms) + R"json(,
  "relations": [
    {"key": "uniform_motion", "name": "Uniform motion: distance, speed and time", "equation": "x = v*t",
     "lhs": "x", "order": ["x", "v", "t"],
     "symbols": {"x": {"kind": "length", "desc": "distance travelled"}, "v": {"kind": "speed", "desc": "speed"},
                 "t": {"kind": "time", "desc": "travel time"}},
     "forms": {"x": [{"terms": [], "bounded_terms": [], "form": {"*": [{"s": "v"}, {"s": "t"}]}}],
               "v": [{"terms": [], "bounded_terms": [], "form": {"*": [{"s": "x"}, {"^": [{"s": "t"}, {"n": -1}]}]}}],
               "t": [{"terms": [], "bounded_terms": [], "form": {"*": [{"s": "x"}, {"^": [{"s": "v"}, {"n": -1}]}]}}]},
     "residual_terms": [{"s": "x"}, {"*": [{"n": -1}, {"s": "v"}, {"s": "t"}]}], "residual_bounded": [],
     "dimensions_consistent": true},
    {"key": "braking", "name": "Braking: speed and time", "equation": "v_f = v_i - a*t", "lhs": "v_f",
     "order": ["v_f", "v_i", "a", "t"],
     "symbols": {"v_f": {"kind": "speed", "role": "final", "desc": "final speed"},
                 "v_i": {"kind": "speed", "role": "initial", "desc": "initial speed"},
                 "a": {"kind": "acceleration", "desc": "deceleration",
                       "default": {"value": 9.81, "unit": "m/s^2", "unless": ["sliding"]}},
                 "t": {"kind": "time", "desc": "braking time"}},
     "forms": {"t": [{"terms": [], "bounded_terms": [], "form": {"*": [{"+": [{"s": "v_i"}, {"*": [{"n": -1}, {"s": "v_f"}]}]},
                                      {"^": [{"s": "a"}, {"n": -1}]}]}}]},
     "residual_terms": [{"s": "v_f"}, {"*": [{"n": -1}, {"s": "v_i"}]}, {"*": [{"s": "a"}, {"s": "t"}]}],
     "residual_bounded": [], "dimensions_consistent": true},
    {"key": "plate_field", "name": "Field between parallel plates", "equation": "E = V/d", "lhs": "E",
     "order": ["E", "V", "d"], "requires": ["uniform_field"], "excludes": ["fringing"],
     "symbols": {"E": {"kind": "electric_field", "desc": "field strength"},
                 "V": {"kind": "voltage", "desc": "plate voltage"}, "d": {"kind": "length", "desc": "plate gap"}},
     "forms": {"E": [{"terms": [], "bounded_terms": [], "form": {"*": [{"s": "V"}, {"^": [{"s": "d"}, {"n": -1}]}]}}]},
     "residual_terms": [{"s": "E"}, {"*": [{"n": -1}, {"s": "V"}, {"^": [{"s": "d"}, {"n": -1}]}]}],
     "residual_bounded": [], "dimensions_consistent": true},
    {"key": "two_parts", "name": "Two parts of a length", "equation": "L = a + b", "lhs": "L",
     "order": ["a", "b", "L", "k"],
     "symbols": {"a": {"kind": "length", "desc": "first part"}, "b": {"kind": "length", "desc": "second part"},
                 "L": {"kind": "length", "desc": "whole"},
                 "k": {"kind": "number", "desc": "number of parts", "default": {"value": 2, "unit": "1"}}},
     "forms": {"a": [{"terms": [], "bounded_terms": [], "form": {"+": [{"s": "L"}, {"*": [{"n": -1}, {"s": "b"}]}]}}]},
     "residual_terms": [{"s": "L"}, {"*": [{"n": -1}, {"s": "a"}]}, {"*": [{"n": -1}, {"s": "b"}]}],
     "residual_bounded": [], "dimensions_consistent": true}
  ],
  "procedures": [
    {"key": "trip_planner", "name": "Trip planner: arrival time", "topic": "Travel", "primary": "arrival",
     "native": true,
     "inputs": [{"symbol": "distance", "kind": "length", "meaning": "trip distance"}],
     "outputs": [{"symbol": "arrival", "kind": "time", "meaning": "arrival time", "expr": null}]}
  ]})json";
}

// The model with the given terms, a model id of its own and the summing dispatcher.
inline pack::Pack model(std::string model_id, std::string_view terms = terms_text) {
  pack::Pack out = ask_test::load_model(model_text(terms));
  out.model = std::move(model_id);
  out.dispatch = ask_test::summing_dispatcher(out);
  return out;
}

}  // namespace relation_reader_test
