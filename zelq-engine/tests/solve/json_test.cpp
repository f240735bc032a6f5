/*
 * Checks engine::solve_json, which takes a request as JSON text and returns the answer as compact
 * JSON text with members in a fixed order, and the cell that keeps the last solved answer. The
 * fake regulator computes with the runtime's arithmetic operators, so the work counter moves and
 * the cached cost can be checked. Tests cover a full solved answer and a refusal that keeps
 * solved_for and si. They also cover text that is not JSON, members of unexpected types, inputs
 * given as pairs, and how each outcome updates the cached answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zelq/solve/engine.hpp"
#include "support/engine_test_pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/runtime/arith.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using engine_test::number;

// The regulator's ideal branch computed with the runtime's operators, so that the work
// counter moves as it does for a compiled procedure.
void ideal_zener(pack::ProcOutcome& out, std::string_view, const py::ArgMap& args) {
  // Each argument arrives as an SI float; wrapping it as a runtime float makes the operators below
  // count their work.
  auto arg = [&](const char* name) { return pytest::Flt(args.at(name).as_float()); };
  const py::PyValue vin = arg("Vin"), rs = arg("Rs"), vz = arg("Vz"), rl = arg("RL");
  auto json_of = [](const py::Result<py::PyValue>& x) { return json::Value::number(x.value().as_float()); };
  // With the example request: I_s = (20 - 10)/220 ≈ 0.04545, I_L = 10/1000 = 0.01, I_z ≈ 0.03545
  // and P_z = 10 × I_z ≈ 0.3545. Two subtractions, two divisions and one product make the five
  // operations the cache test expects.
  const py::PyValue is = py::truediv(py::sub(vin, vz).value(), rs).value();
  const py::PyValue il = py::truediv(vz, rl).value();
  const py::Result<py::PyValue> iz = py::sub(is, il);
  out.set_solved({{"Vout", json::Value::number(vz.as_float())},
                  {"I_s", json::Value::number(is.as_float())},
                  {"I_L", json::Value::number(il.as_float())},
                  {"I_z", json_of(iz)},
                  {"P_z", json_of(py::mul(vz, iz.value()))}},
                 0.0);
}

// Built on first use and shared by every test here; the dispatcher is a plain function with no
// state of its own.
const pack::Pack& zener_domain() {
  static const pack::Pack domain = engine_test::with_dispatcher(ideal_zener);
  return domain;
}

// A null target leaves the choice to the pack, and the answer shows the primary output I_z being
// solved for.
constexpr const char* zener_request =
    R"({"key": "elx_zener_regulator", "inputs": {"Vin": "20 V", "Rs": "220 ohm", "Vz": "10 V", "RL": "1000 ohm"},
        "target": null})";

// Compared as exact text, so member order, float spellings such as 20.0 and every digit all count.
TEST(EngineJson, SolvedAnswerHasEveryMemberInOrder) {
  EXPECT_EQ(engine::solve_json(zener_domain(), zener_request),
            R"({"outcome":"SOLVED","message":"","value":0.035454545454545454,"unit":"A","solved_for":"I_z",)"
            R"("si":[["Vin",20.0],["Rs",220.0],["Vz",10.0],["RL",1000.0]],)"
            R"("values":[["Vout",10.0,"V"],["I_s",0.045454545454545456,"A"],["I_L",0.01,"A"],)"
            R"(["I_z",0.035454545454545454,"A"],["P_z",0.35454545454545455,"W"]],"target":"I_z",)"
            R"("phrase":"Zener current","assumptions":["the Zener must be in breakdown: Vin RL/(Rs + RL) > Vz"],)"
            R"("name":"Zener shunt regulator: load voltage and currents",)"
            R"("equation":"ideal: Vout = Vz, Iz = (Vin - Vz)/Rs - Vz/RL; with rz: node equation at the load"})");
}

// The reason gets the procedure name in front and a full stop after it. The inputs were read, so
// solved_for and si are present, value and unit are null, and the later members are left out.
TEST(EngineJson, RefusedAnswerCarriesSolvedForAndSi) {
  pack::ProcOutcome refused;
  refused.set_refused("Vin, Rs, Vz and RL must be a positive number");
  const pack::Pack domain = engine_test::with_dispatcher(engine_test::answering(refused));
  EXPECT_EQ(engine::solve_json(domain, R"({"key": "elx_zener_regulator", "inputs": {"Vin": "-20 V", "Rs": 220,
                                           "Vz": "10 V", "RL": "1 kohm"}})"),
            R"({"outcome":"INVALID_INPUT","message":"Zener shunt regulator: load voltage and currents: Vin, Rs, )"
            R"(Vz and RL must be a positive number.","value":null,"unit":null,"solved_for":"I_z",)"
            R"("si":[["Vin",-20.0],["Rs",220.0],["Vz",10.0],["RL",1000.0]]})");
}

// Each text fails the JSON reader, and the answer embeds the reader's own error text, which gives
// a position.
TEST(EngineJson, RequestsThatAreNotJson) {
  for (const char* text : {"hello", "{} {}", "", R"({"key": )", "[1,]"}) {
    const std::string reader_error = json::parse(text).error().text;
    EXPECT_NE(reader_error.find(" at line "), std::string::npos) << text;
    EXPECT_EQ(engine::solve_json(zener_domain(), text),
              R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" + reader_error + R"("})")
        << text;
  }
}

TEST(EngineJson, RequestMembersOfOtherTypes) {
  // A request that is not an object with a string key is treated as having the empty key.
  const std::string unknown = R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})";
  struct Case {
    const char* request;
    std::string answer;
  };
  // In a list of inputs, a pair with no value gives that name None, and an entry that is not a
  // pair or has a non-string name gets the empty name. Inputs that are neither a list nor an
  // object count as none given. A JSON integer and a float keep their spelling in messages, 1000
  // and 1000.0.
  const Case cases[] = {
      {"{}", unknown},
      {"[]", unknown},
      {"5", unknown},
      {R"("elx_zener_regulator")", unknown},
      {R"({"key": 5})", unknown},
      {R"({"key": null, "inputs": {"Vin": "1 V"}})", unknown},
      {R"({"key": "probe", "inputs": [["R"]]})",
       R"({"outcome":"INVALID_INPUT","message":"cannot read R=None: give a number and a unit of resistance )"
       R"((e.g. '3 ohm').","value":null,"unit":null})"},
      {R"({"key": "probe", "inputs": [5]})",
       R"({"outcome":"INVALID_INPUT","message":"'' is not an input of probe. It takes: R (a resistance), )"
       R"(T (a temperature), dT (a rise), x (a ratio), g (a count of an unknown kind), N (a whole count), )"
       R"(mode (the mode), v (samples), k (an order).","value":null,"unit":null})"},
      {R"({"key": "probe", "inputs": [[7, "1"]]})",
       R"({"outcome":"INVALID_INPUT","message":"'' is not an input of probe. It takes: R (a resistance), )"
       R"(T (a temperature), dT (a rise), x (a ratio), g (a count of an unknown kind), N (a whole count), )"
       R"(mode (the mode), v (samples), k (an order).","value":null,"unit":null})"},
      {R"({"key": "probe", "inputs": "R=1"})",
       R"({"outcome":"NEEDS_INPUT","message":"probe needs R (a resistance). Example: solve('probe', R='1 ohm').",)"
       R"("value":null,"unit":null})"},
      {R"({"key": "probe", "inputs": {"v": 1000}})",
       R"({"outcome":"INVALID_INPUT","message":"v: expected a vector, got 1000.","value":null,"unit":null})"},
      {R"({"key": "probe", "inputs": {"v": 1e3}})",
       R"({"outcome":"INVALID_INPUT","message":"v: expected a vector, got 1000.0.","value":null,"unit":null})"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::solve_json(zener_domain(), c.request), c.answer) << c.request;
}

// Pairs read like an object: items past the second are ignored, a repeated name takes its last
// value, and a target that is not a string counts as none, so both answers are the same text.
TEST(EngineJson, InputsAsPairsReadLikeAnObject) {
  const std::string as_object = engine::solve_json(
      zener_domain(), R"({"key": "elx_zener_regulator", "inputs": {"Vin": "20 V", "Rs": 220, "Vz": 10.0,
                          "RL": "1 kohm", "Rs": "220 ohm"}})");
  const std::string as_pairs = engine::solve_json(
      zener_domain(), R"({"key": "elx_zener_regulator", "inputs": [["Vin", "20 V"], ["Rs", 220], ["Vz", 10.0],
                          ["RL", "1 kohm", "ignored"], ["Rs", "220 ohm"]], "target": 3})");
  EXPECT_EQ(as_pairs, as_object);
  EXPECT_NE(as_pairs.find(R"("outcome":"SOLVED")"), std::string::npos) << as_pairs;
}

// A solved request leaves its answer and work cost in a cell that recall_answer looks up with the
// parsed request.
TEST(EngineJson, SolvedAnswersGoToTheCacheWithTheirWorkCost) {
  const json::Value request = json::parse(zener_request).value();
  engine::solve_json(zener_domain(), zener_request);
  const std::optional<engine::RecalledAnswer> recalled = engine::recall_answer(request);
  ASSERT_TRUE(recalled.has_value());
  EXPECT_EQ(recalled->cost, 5u);  // the fake procedure's five arithmetic operations
  EXPECT_EQ(engine::answer_json(recalled->answer), engine::solve_json(zener_domain(), zener_request));

  // A request text that is not JSON is not solved and leaves the cell alone.
  engine::solve_json(zener_domain(), "hello");
  EXPECT_TRUE(engine::recall_answer(request).has_value());

  // Any other outcome empties it.
  engine::solve_json(zener_domain(), R"({"key": "elx_zener_regulator", "inputs": {"Vin": "20 V"}})");
  EXPECT_FALSE(engine::last_answer_cell().has_value());
  EXPECT_FALSE(engine::recall_answer(request).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
