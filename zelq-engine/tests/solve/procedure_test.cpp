/*
 * Checks what engine::solve does once the inputs are read. It covers how the procedure's outcome,
 * residual and outputs become the answer, what the dispatcher receives, and how whole-number
 * inputs and conditions are checked. It also covers how procedures without compiled code are
 * computed from their output formulas and checked against their equations. Most tests replace the
 * test pack's dispatcher with one that returns a fixed outcome, while condition_pack and
 * formula_pack load small packs from JSON so that one condition or equation can be varied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/non_finite.hpp"
#include "zelq/solve/engine.hpp"
#include "support/engine_test_pack.hpp"
#include "zelq/platform/result.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using engine_test::inputs;
using engine_test::number;
using non_finite::infinity;
using non_finite::not_a_number;

// The regulator's name, which the engine puts in front of each refusal message from that
// procedure.
const char* zener_name = "Zener shunt regulator: load voltage and currents";
// Message for any failure inside the engine or the procedure; it names no cause.
const char* defect =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";
// Message when a solved outcome does not pass the engine's checks, such as a residual over the
// limit or an equation that does not hold.
const char* failed_checks = "I computed a value but it did not pass the checks, so I am not showing it.";

// Their SI values 20, 220, 10 and 1000 appear in answer.si in this order.
std::vector<lib::NamedInput> zener_example() {
  return inputs({{"Vin", "20 V"}, {"Rs", "220 ohm"}, {"Vz", "10 V"}, {"RL", "1000 ohm"}});
}

// Outputs as a procedure writes them, as number texts; the answer must carry the same texts, and
// I_z is the primary output.
std::vector<pack::ComputedOutput> zener_outputs() {
  return {{"Vout", number("10.0")},
          {"I_s", number("0.0454545454545")},
          {"I_L", number("0.01")},
          {"I_z", number("0.0354545454545")},
          {"P_z", number("0.354545454545")}};
}

// The residual limit is 1e-9 and includes it: the next double above it, infinity and NaN all turn
// the answer into InternalError. The procedure's details and the SI inputs are filled in all the
// same.
TEST(EngineProcedure, ResidualDecidesBetweenSolvedAndInternalError) {
  const struct {
    double residual;
    bool solved;
  } cases[] = {
      {0.0, true}, {1e-9, true}, {std::nextafter(1e-9, infinity), false}, {infinity, false}, {not_a_number, false},
  };
  for (const auto& c : cases) {
    const pack::Pack domain = engine_test::with_dispatcher(engine_test::answering(
        engine_test::solved_with(zener_outputs(), c.residual)));
    const engine::Answer answer = engine::solve(domain, "elx_zener_regulator", zener_example(), std::nullopt);
    const std::string label = "residual " + std::to_string(c.residual);
    // Everything but the outputs and the value is filled either way.
    EXPECT_EQ(answer.unit, "A") << label;
    EXPECT_EQ(answer.solved_for, "I_z") << label;
    EXPECT_EQ(answer.target, "I_z") << label;
    EXPECT_EQ(answer.phrase, "Zener current") << label;
    EXPECT_EQ(answer.name, zener_name) << label;
    EXPECT_EQ(answer.assumptions.size(), 1u) << label;
    EXPECT_EQ(answer.equation.substr(0, 6), "ideal:") << label;
    EXPECT_EQ(answer.si, (std::vector<engine::SiEntry>{{"Vin", 20.0}, {"Rs", 220.0}, {"Vz", 10.0}, {"RL", 1000.0}}))
        << label;
    if (c.solved) {
      EXPECT_EQ(answer.outcome, engine::Solved) << label;
      EXPECT_EQ(answer.message, "") << label;
      // The value is the primary output I_z, its text read as a double.
      EXPECT_EQ(answer.value, 0.0354545454545) << label;
      ASSERT_EQ(answer.values.size(), 5u) << label;
      // Each output carries the unit of its kind: A for currents and W for power.
      EXPECT_EQ(answer.values[2], (engine::OutputEntry{"I_L", number("0.01"), "A"})) << label;
      EXPECT_EQ(answer.values[4], (engine::OutputEntry{"P_z", number("0.354545454545"), "W"})) << label;
    } else {
      EXPECT_EQ(answer.outcome, engine::InternalError) << label;
      EXPECT_EQ(answer.message, failed_checks) << label;
      EXPECT_FALSE(answer.value.has_value()) << label;
      EXPECT_TRUE(answer.values.empty()) << label;
    }
  }
}

// A refusal keeps the SI inputs and solved_for. A failed outcome, an empty dispatcher, one that
// writes nothing, and one that stops its thread all give the defect message without SI. In every
// case unit, target, value and values stay empty, even though the target Vin is given.
TEST(EngineProcedure, RefusalsAndFailuresOfTheCompiledProcedure) {
  pack::ProcOutcome refused, failed;
  // The reason has no full stop; the engine adds the procedure name before it and a full stop
  // after it.
  refused.set_refused("the Zener is not in breakdown: the open-circuit voltage across the load is below Vz");
  failed.set_failed();
  struct Case {
    const char* label;
    pack::Dispatcher dispatcher;
    engine::Outcome outcome;
    std::string message;
    bool carries_si;
  };
  const Case cases[] = {
      {"refused", engine_test::answering(refused), engine::InvalidInput,
       std::string(zener_name) +
           ": the Zener is not in breakdown: the open-circuit voltage across the load is below Vz.",
       true},
      {"failed", engine_test::answering(failed), engine::InternalError, defect, false},
      {"no dispatcher", pack::Dispatcher(), engine::InternalError, defect, false},
      {"left unwritten", [](pack::ProcOutcome&, std::string_view, const py::ArgMap&) {}, engine::InternalError,
       defect, false},
      {"stopped", [](pack::ProcOutcome&, std::string_view, const py::ArgMap&) { zelq::stop_thread("defect"); },
       engine::InternalError, defect, false},
  };
  for (const Case& c : cases) {
    const engine::Answer answer =
        engine::solve(engine_test::with_dispatcher(c.dispatcher), "elx_zener_regulator", zener_example(), "Vin");
    EXPECT_EQ(answer.outcome, c.outcome) << c.label;
    EXPECT_EQ(answer.message, c.message) << c.label;
    EXPECT_EQ(answer.si.size(), c.carries_si ? 4u : 0u) << c.label;
    EXPECT_EQ(answer.solved_for, c.carries_si ? std::optional<std::string>("I_z") : std::nullopt) << c.label;
    EXPECT_FALSE(answer.unit.has_value()) << c.label;
    EXPECT_FALSE(answer.target.has_value()) << c.label;
    EXPECT_FALSE(answer.value.has_value()) << c.label;
    EXPECT_TRUE(answer.values.empty()) << c.label;
  }
}

// The dispatcher gets the key the caller passed and every input, including the optional rz, as an
// SI float: 7 mohm becomes 0.007.
TEST(EngineProcedure, DispatcherGetsTheCallersKeyAndTheSiArguments) {
  std::string seen_key;
  py::ArgMap seen_args;
  const pack::Pack domain = engine_test::with_dispatcher(
      [&](pack::ProcOutcome& out, std::string_view key, const py::ArgMap& args) {
        seen_key = key;
        seen_args = args;
        out.set_solved(zener_outputs(), 0.0);
      });
  std::vector<lib::NamedInput> given = zener_example();
  given.push_back({"rz", lib::InputValue::text("7 mohm")});
  EXPECT_EQ(engine::solve(domain, "elx_zener_regulator", given, std::nullopt).outcome, engine::Solved);
  EXPECT_EQ(seen_key, "elx_zener_regulator");
  EXPECT_EQ(seen_args, (py::ArgMap{{"Vin", py::ProcArg::from_float(20.0)},
                                   {"Rs", py::ProcArg::from_float(220.0)},
                                   {"Vz", py::ProcArg::from_float(10.0)},
                                   {"RL", py::ProcArg::from_float(1000.0)},
                                   {"rz", py::ProcArg::from_float(0.007)}}));
}

// Only a finite number as primary output sets answer.value. Text, a boolean, null and a number
// text too large for a double leave it empty, while unit, solved_for and phrase come from the pack
// either way.
TEST(EngineProcedure, PrimaryOutputGivesValueUnitAndPhrase) {
  struct Case {
    const char* label;
    json::Value primary;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"number", number("1000.0"), 1000.0},
      {"text", json::Value("n-type"), std::nullopt},
      {"boolean", json::Value(true), std::nullopt},
      {"not finite", json::Value(), std::nullopt},  // an infinite output reaches the answer as null
      {"overflowing text", number("1e400"), std::nullopt},
  };
  for (const Case& c : cases) {
    const pack::Pack domain = engine_test::with_dispatcher(engine_test::answering(engine_test::solved_with(
        {{"y", number("2")}, {"eff", number("0.5")}, {"f", c.primary}, {"label", json::Value("a")},
         {"extra", number("1")}})));
    const engine::Answer answer = engine::solve(domain, "probe", inputs({{"R", "1"}}), std::nullopt);
    EXPECT_EQ(answer.outcome, engine::Solved) << c.label;
    EXPECT_EQ(answer.value, c.value) << c.label;
    EXPECT_EQ(answer.unit, "Hz") << c.label;
    EXPECT_EQ(answer.solved_for, "f") << c.label;
    EXPECT_EQ(answer.phrase, "frequency") << c.label;
    // Units by kind: a plain number "", a kind whose unit is "1" keeps it, an unknown kind
    // and an undeclared output "".
    EXPECT_EQ(answer.values, (std::vector<engine::OutputEntry>{{"y", number("2"), ""},
                                                               {"eff", number("0.5"), "1"},
                                                               {"f", c.primary, "Hz"},
                                                               {"label", json::Value("a"), ""},
                                                               {"extra", number("1"), ""}}))
        << c.label;
  }
}

// N must be a whole number: '3', '-0' and 'inf/1' pass, while 2.5, NaN and 1e-300 are refused. The
// message gets the procedure name in front.
TEST(EngineProcedure, WholeNumberInputs) {
  const struct {
    const char* given;
    bool accepted;
  } cases[] = {{"3", true}, {"-0", true}, {"inf/1", true}, {"2.5", false}, {"nan/1", false}, {"1e-300", false}};
  for (const auto& c : cases) {
    const pack::Pack domain =
        engine_test::with_dispatcher(engine_test::answering(engine_test::solved_with({{"f", number("1.0")}})));
    const engine::Answer answer = engine::solve(domain, "probe", inputs({{"R", "1"}, {"N", c.given}}), std::nullopt);
    EXPECT_EQ(answer.outcome, c.accepted ? engine::Solved : engine::InvalidInput) << c.given;
    if (!c.accepted) {
      EXPECT_EQ(answer.message, "Probe: N must be a whole number.") << c.given;
      // R and N were both read before the check, so the refusal still carries two SI entries.
      EXPECT_EQ(answer.si.size(), 2u) << c.given;
    }
  }
}

// A procedure with the inputs a and b, one output c = a and the given condition.
pack::Pack condition_pack(const std::string& diff, const std::string& op) {
  // diff is spliced in as raw JSON and op inside quotes, so diff must already be a JSON
  // expression.
  return engine_test::load(R"({"kinds": {}, "relations": [], "procedures": [{"key": "p", "name": "P",
      "primary": "c", "inputs": [{"symbol": "a"}, {"symbol": "b", "required": false}],
      "outputs": [{"symbol": "c", "expr": {"s": "a"}}],
      "conditions": [{"text": "T", "diff": )" + diff + R"(, "op": ")" + op + R"("}]}]})");
}

// Each condition compares diff with zero. Strict operators fail at zero, while >= and <= hold at
// zero but not at ±1e-300. != treats 1e-13 as zero but not 1e-11, and NaN makes every operator
// fail.
TEST(EngineProcedure, ConditionsHoldByTheirOperator) {
  const std::string a = R"({"s": "a"})";
  // The square root of a: 2 for a=4, purely imaginary for a=-4.
  const std::string root = R"({"^": [{"s": "a"}, {"n": 0.5}]})";
  struct Case {
    std::string diff;
    const char* op;
    const char* a;
    bool holds;
  };
  const Case cases[] = {
      {a, ">", "1", true},     {a, ">", "0", false},       {a, "<", "-1", true},     {a, "<", "0", false},
      {a, ">=", "0", true},    {a, ">=", "-1e-300", false}, {a, "<=", "0", true},    {a, "<=", "1e-300", false},
      {a, "!=", "1e-11", true}, {a, "!=", "1e-13", false},  {a, "!=", "-1e-11", true}, {a, "==", "0", false},
      {a, ">", "nan/1", false}, {a, "<=", "nan/1", false},
      // A large imaginary part makes the difference unknown, so no operator holds.
      {root, ">", "-4", false}, {root, "<", "-4", false}, {root, "!=", "-4", false}, {root, ">", "4", true},
      // A difference that cannot be evaluated never holds.
      {R"({"s": "b"})", "!=", "1", false},
  };
  for (const Case& c : cases) {
    const engine::Answer answer =
        engine::solve(condition_pack(c.diff, c.op), "p", inputs({{"a", c.a}}), std::nullopt);
    const std::string label = c.diff + " " + c.op + " with a=" + c.a;
    if (c.holds) {
      EXPECT_EQ(answer.outcome, engine::Solved) << label << ": " << answer.message;
    } else {
      EXPECT_EQ(answer.outcome, engine::InvalidInput) << label;
      EXPECT_EQ(answer.message, "P: the condition T does not hold for these inputs.") << label;
    }
  }
}

// Compared as exact JSON text: c = 2 × 3 gives value 6.0 with unit "", r is listed with its kind's
// unit "1", and the SI inputs keep their order.
TEST(EngineProcedure, FormulaProcedureSolvesFromItsOutputFormulas) {
  const engine::Answer answer =
      engine::solve(engine_test::test_pack(), "formula", inputs({{"a", "2"}, {"b", "3"}}), std::nullopt);
  EXPECT_EQ(engine::answer_json(answer),
            R"({"outcome":"SOLVED","message":"","value":6.0,"unit":"","solved_for":"c","si":[["a",2.0],["b",3.0]],)"
            R"("values":[["c",6.0,""],["r",1.4142135623730951,"1"]],"target":"c","phrase":"the product",)"
            R"("assumptions":["a and b real"],"name":"Formula","equation":"c = a*b"})");
}

// A procedure without compiled code, with the inputs a and b and the given outputs and
// equations.
pack::Pack formula_pack(const std::string& outputs, const std::string& equations) {
  // outputs and equations are raw JSON spliced into the procedure, and the kind number has unit
  // "1".
  return engine_test::load(R"({"relations": [], "kinds": {"number": {"unit": "1", "dim": ["0"]}},
      "procedures": [{"key": "p", "name": "P", "primary": "c",
      "inputs": [{"symbol": "a", "kind": "number"}, {"symbol": "b", "kind": "number"}],
      "outputs": )" + outputs + R"(, "equations": )" + equations + "}]}");
}

// Checks what happens when a formula cannot give a usable result. An imaginary result is refused.
// A product below the normal double range is refused as zero, as 1e-200 × 3e-200 = 3e-400 shown as
// about 1e-400, while 1e-150 × 1e-150 = 1e-300 passes. Overflow and an output with no usable
// expression are defects, and an equation that fails or cannot be evaluated fails the checks.
TEST(EngineProcedure, FormulaProcedureFailures) {
  const std::string product = R"([{"symbol": "c", "kind": "number", "expr": {"*": [{"s": "a"}, {"s": "b"}]}}])";
  const std::string root = R"([{"symbol": "c", "expr": {"^": [{"s": "a"}, {"n": 0.5}]}}])";
  const std::string holds = R"([{"lhs": {"s": "c"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}]}}])";
  struct Case {
    std::string outputs;
    std::string equations;
    const char* a;
    const char* b;
    engine::Outcome outcome;
    std::string message;
  };
  // The vanishing-value reason is a full sentence, and the refusal form adds its own
  // full stop after it.
  const Case cases[] = {
      {product, holds, "2", "3", engine::Solved, ""},
      {product, "[]", "2", "3", engine::Solved, ""},
      {root, "[]", "-4", "0", engine::InvalidInput, "P: c has no real value for these inputs."},
      {root, "[]", "-1e-30", "0", engine::Solved, ""},  // the imaginary part is below 1e-12 beside 1
      {product, "[]", "1e-200", "3e-200", engine::InvalidInput,
       "P: with these inputs, c comes out at about 1e-400, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero.."},
      {product, "[]", "1e-160", "3e-160", engine::InvalidInput,  // a subnormal result is refused too
       "P: with these inputs, c comes out at about 1e-320, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero.."},
      {product, "[]", "1e-150", "1e-150", engine::Solved, ""},
      {product, "[]", "0", "5", engine::Solved, ""},
      {product, "[]", "1e200", "1e200", engine::InternalError, defect},
      {R"([{"symbol": "c"}])", "[]", "1", "1", engine::InternalError, defect},
      {R"([{"symbol": "c", "expr": {"s": "missing"}}])", "[]", "1", "1", engine::InternalError, defect},
      {product, R"([{"lhs": {"s": "c"}, "rhs": {"+": [{"s": "a"}, {"s": "b"}]}}])", "2", "3", engine::InternalError,
       failed_checks},
      {product, R"([{"lhs": {"s": "c"}, "rhs": {"s": "missing"}}])", "2", "3", engine::InternalError, failed_checks},
  };
  // A new pack per case, since the outputs and equations change from case to case.
  for (const Case& c : cases) {
    const engine::Answer answer =
        engine::solve(formula_pack(c.outputs, c.equations), "p", inputs({{"a", c.a}, {"b", c.b}}), std::nullopt);
    const std::string label = c.outputs + " " + c.equations + " a=" + c.a + " b=" + c.b;
    EXPECT_EQ(answer.outcome, c.outcome) << label;
    EXPECT_EQ(answer.message, c.message) << label;
  }
}

// 0 × -5 gives -0.0 in floating point; the output and the value must both come out as 0.0.
TEST(EngineProcedure, FormulaOutputsAreWrittenWithoutNegativeZero) {
  const engine::Answer answer = engine::solve(
      formula_pack(R"([{"symbol": "c", "expr": {"*": [{"s": "a"}, {"s": "b"}]}}])", "[]"), "p",
      inputs({{"a", "0"}, {"b", "-5"}}), std::nullopt);
  ASSERT_EQ(answer.outcome, engine::Solved);
  EXPECT_EQ(answer.values, (std::vector<engine::OutputEntry>{{"c", number("0.0"), ""}}));
  EXPECT_EQ(answer.value, 0.0);
}

TEST(EngineProcedure, EquationResidualIsRelativeToTheSidesMagnitude) {
  // c = a*b is written with 17 digits, so reading it back gives the same float; an
  // equation off by a relative 2e-9 fails, one off by 5e-10 passes.
  const std::string product = R"([{"symbol": "c", "expr": {"*": [{"s": "a"}, {"s": "b"}]}}])";
  const struct {
    const char* scale;
    engine::Outcome outcome;
  } cases[] = {{"1.000000001", engine::Solved}, {"1.000000004", engine::InternalError}};
  for (const auto& c : cases) {
    const std::string equation =
        std::string(R"([{"lhs": {"s": "c"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}, {"n": )") + c.scale + "}]}}]";
    const engine::Answer answer =
        engine::solve(formula_pack(product, equation), "p", inputs({{"a", "1000"}, {"b", "3"}}), std::nullopt);
    EXPECT_EQ(answer.outcome, c.outcome) << c.scale;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
