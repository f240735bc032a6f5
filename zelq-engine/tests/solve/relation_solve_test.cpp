// The relation path from solving on: the solver's values and failures, the answers with
// their outcomes and messages, and the diagnosis.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/engine_test_pack.hpp"
#include "support/non_finite.hpp"
#include "support/relation_test_pack.hpp"
#include "zelq/solve/engine.hpp"
#include "zelq/solve/relation.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using engine::SolveError;
using engine_test::inputs;
using non_finite::not_a_number;
using relation_test::relation;
using relation_test::relation_pack;

const std::string cannot_all_hold = "These inputs cannot all hold at once: check each value and its unit.";
const std::string no_real_value_of =
    " satisfies the formula (it would need, for example, the square root or logarithm of a negative number, or a "
    "division by zero). ";
const std::string more_digits =
    " Give the inputs with more significant digits, or check that they are not almost equal by mistake.";

TEST(RelationSolve, OutcomesAndMessages) {
  struct Case {
    const char* key;
    std::vector<lib::NamedInput> given;
    engine::Outcome outcome;
    std::string message;
    std::optional<double> value;
  };
  const Case cases[] = {
      // One form per root: both admissible, or only the positive one.
      {"quad", inputs({{"p", "1"}, {"q", "-6"}}), engine::Ambiguous,
       "Quadratic: these inputs allow 2 values of voltage (x): 2 V, -3 V. The formula alone cannot choose between "
       "them; use a capability or a condition that tells them apart.",
       std::nullopt},
      {"quad_pos", inputs({{"p", "1"}, {"q", "-6"}}), engine::Solved, "", 2.0},
      {"quad", inputs({{"p", "-2"}, {"q", "1"}}), engine::Solved, "", 1.0},  // a double root is one value
      {"quad", inputs({{"p", "0"}, {"q", "1"}}), engine::InvalidInput,
       "Quadratic: with these inputs, no real value of voltage (x)" + no_real_value_of + cannot_all_hold,
       std::nullopt},
      {"quad_pos", inputs({{"p", "5"}, {"q", "6"}}), engine::InvalidInput,
       "Quadratic: with these inputs, voltage (x) would come out as -2 V, which is impossible: it must be greater "
       "than zero. " + cannot_all_hold,
       std::nullopt},
      // Beyond double range, in a dimensionless quantity: no unit in the messages.
      {"scale", inputs({{"a", "1e-20"}, {"k", "1e-300"}}), engine::OutOfScope,
       "Scale: with these inputs, scaled value (y) comes out at about 1e-321, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero.",
       std::nullopt},
      {"scale", inputs({{"a", "1e20"}, {"k", "1e300"}}), engine::OutOfScope,
       "Scale: with these inputs, scaled value (y) comes out at about 1e320, larger than the largest number this "
       "program can represent (about 1e308).",
       std::nullopt},
      {"scale", inputs({{"a", "-1e20"}, {"k", "1e300"}}), engine::InvalidInput,
       "Scale: with these inputs, scaled value (y) would come out at about -1e320, which is impossible: it must be "
       "zero or more. " + cannot_all_hold,
       std::nullopt},
      {"scale", inputs({{"a", "2"}, {"k", "3"}}), engine::Solved, "", 6.0},
      // Without a candidate, a value out of range is told before a wrong sign or a rejected value.
      {"flags", inputs({{"a", "1e-20"}, {"k", "1e-300"}}), engine::OutOfScope,
       "Flags: with these inputs, flagged value (y) comes out at about 1e-321, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero.",
       std::nullopt},
      {"flags", inputs({{"a", "1e20"}, {"k", "1e300"}}), engine::OutOfScope,
       "Flags: with these inputs, flagged value (y) comes out at about 1e320, larger than the largest number this "
       "program can represent (about 1e308).",
       std::nullopt},
      {"flags", inputs({{"a", "1e-20"}, {"k", "1"}}), engine::Solved, "", 1e-20},  // one admissible value wins
      // An imaginary part within 1e-9 of the real part is rounding; a larger one drops the form.
      {"imag", inputs({{"a", "2"}, {"e", "1e-12"}}), engine::Solved, "", 2.0},
      {"imag", inputs({{"a", "2"}, {"e", "1e-6"}}), engine::InvalidInput,
       "Imag: with these inputs, no real value of number (y)" + no_real_value_of + cannot_all_hold, std::nullopt},
      // A form a hundredth off cannot be refined within its steps and fails the residual check.
      {"offset", inputs({{"a", "2"}, {"f", "1.01"}}), engine::InvalidInput,
       "Offset: with these inputs, no real value of number (y)" + no_real_value_of + cannot_all_hold,
       std::nullopt},
      // A form without a finite value gives way to its alternative.
      {"sinc", inputs({{"x", "0"}}), engine::Solved, "", 1.0},
      // The variant without cancellation is the more accurate: every digit is kept.
      {"root_gap", inputs({{"x", "1e12"}}), engine::Solved, "", 4.999999999998749e-07},
      // The form's error bound grows with K: relative errors of about 6e-4 and 0.05.
      {"cancel", inputs({{"a", "1"}, {"K", "1.5e11"}}), engine::OutOfScope,
       "Cancel: with these inputs only about 3 significant digits of output voltage (y) are certain (nearly equal "
       "quantities cancel in the formula): output voltage ≈ 1 V." + more_digits,
       std::nullopt},
      {"cancel", inputs({{"a", "1"}, {"K", "3.75e13"}}), engine::OutOfScope,
       "Cancel: with these inputs output voltage (y) cannot be computed reliably: nearly equal quantities cancel in "
       "the formula." + more_digits,
       std::nullopt},
      {"cancel", inputs({{"a", "1"}, {"K", "1000"}}), engine::Solved, "", 1.0},
      // Without consistent dimensions a value is never reported, whatever its digits.
      {"cancel_unchecked", inputs({{"a", "1"}, {"K", "1000"}}), engine::InternalError, "", std::nullopt},
      {"cancel_unchecked", inputs({{"a", "1"}, {"K", "3.75e13"}}), engine::InternalError, "", std::nullopt},
  };
  for (const Case& c : cases) {
    const engine::Answer answer = engine::solve(relation_pack(), c.key, c.given, std::nullopt);
    const std::string label = std::string(c.key) + " " + engine::answer_json(answer);
    EXPECT_EQ(answer.outcome, c.outcome) << label;
    EXPECT_EQ(answer.message, c.message) << label;
    EXPECT_EQ(answer.value, c.value) << label;
    EXPECT_EQ(answer.solved_for, std::optional<std::string>(relation(c.key).lhs)) << label;
  }
}

// A failed solve names what was solved for and what was read, but has no target; an
// inconsistent relation's value keeps every field but the value itself.
TEST(RelationSolve, AnswerFieldsByOutcome) {
  EXPECT_EQ(engine::solve_json(relation_pack(), R"({"key": "quad", "inputs": {"p": 1, "q": -6}})"),
            R"({"outcome":"AMBIGUOUS","message":"Quadratic: these inputs allow 2 values of voltage (x): 2 V, -3 V. )"
            R"(The formula alone cannot choose between them; use a capability or a condition that tells them )"
            R"(apart.","value":null,"unit":null,"solved_for":"x","si":[["p",1.0],["q",-6.0]]})");
  EXPECT_EQ(engine::solve_json(relation_pack(), R"({"key": "cancel_unchecked", "inputs": {"a": "1", "K": "1000"}})"),
            R"({"outcome":"INTERNAL_ERROR","message":"","value":null,"unit":"V","solved_for":"y",)"
            R"("si":[["a",1.0],["K",1000.0]],"target":"y","phrase":"output voltage","name":"Cancel",)"
            R"("equation":"y = a + K - K"})");
  // A dimensionless target's unit is "1".
  EXPECT_EQ(engine::solve(relation_pack(), "scale", inputs({{"a", "2"}, {"k", "3"}}), std::nullopt).unit, "1");
}

TEST(RelationSolve, RefinementCorrectsASlightlyWrongForm) {
  const engine::Answer answer =
      engine::solve(relation_pack(), "offset", inputs({{"a", "2"}, {"f", "1.00001"}}), std::nullopt);
  ASSERT_EQ(answer.outcome, engine::Solved) << answer.message;
  ASSERT_TRUE(answer.value.has_value());
  EXPECT_NEAR(*answer.value, 2.0, 1e-15);  // the form alone gives 2.00002
}

TEST(RelationSolve, SolveForChecksGivenValuesFirst) {
  struct Case {
    const char* key;
    const char* target;
    engine::Values values;
    SolveError::Kind kind;
    const char* name;
  };
  const Case cases[] = {
      {"ohm", "V", {{"I", 1.0}, {"R_x", 0.0}}, SolveError::Kind::Violated, "R_x"},
      {"ohm", "V", {{"I", 1.0}, {"R_x", not_a_number}}, SolveError::Kind::NoRealValue, "V"},  // NaN breaks no rule
      {"motion", "v", {{"x", 1.0}, {"t", 1.0}}, SolveError::Kind::NoRealValue, "v"},  // no forms for v
  };
  for (const Case& c : cases) {
    const auto result = engine::solve_for(relation(c.key), c.target, c.values);
    ASSERT_FALSE(result.ok()) << c.key << " " << c.target;
    EXPECT_EQ(result.error().kind, c.kind) << c.key << " " << c.target;
    EXPECT_EQ(result.error().name, c.name);
  }
}

TEST(RelationSolve, RelativeResidualIsScaledByTheTerms) {
  const auto exact = engine::relative_residual(relation("ohm"), {{"V", 2.0}, {"I", 1.0}, {"R_x", 2.0}});
  ASSERT_TRUE(exact.has_value());
  EXPECT_EQ(exact->residual, 0.0);
  const auto off = engine::relative_residual(relation("ohm"), {{"V", 3.0}, {"I", 1.0}, {"R_x", 2.0}});
  ASSERT_TRUE(off.has_value());
  EXPECT_DOUBLE_EQ(off->residual, 0.2);  // |3 - 2| / (3 + 2)
  EXPECT_LT(off->bound, 1e-15);
  EXPECT_FALSE(engine::relative_residual(relation("ohm"), {{"V", 3.0}, {"I", 1.0}}).has_value());
}

TEST(RelationDiagnosis, OneSentencePerKind) {
  using Kind = SolveError::Kind;
  struct Case {
    const char* key;
    SolveError error;
    std::string diagnosis;
  };
  const Case cases[] = {
      {"ohm", {Kind::Violated, "R_x", {-5.123456}},
       "series resistance (R_x) must be greater than zero, but it was given as -5.123 ohm. Check this input."},
      {"ohm", {Kind::Inadmissible, "R_x", {}}, ""},
      {"ohm", {Kind::Ambiguous, "R_x", {}}, ""},
      {"ohm", {Kind::Unreliable, "I", {}},
       "with these inputs current (I) cannot be computed reliably: nearly equal quantities cancel in the formula and "
       "no digit of the result survives in double precision. Check each value and its unit."},
      {"ohm", {Kind::OutOfRange, "V", {}, 0.0, 400.7},
       "with these inputs, voltage (V) comes out at about 1e400 V, larger than the largest number this program can "
       "represent (about 1e308)."},
      {"ohm", {Kind::OutOfRange, "V", {}, 0.0, -320.4},
       "with these inputs, voltage (V) comes out at about 1e-321 V, smaller than the smallest number this program "
       "can represent (about 1e-308): it is effectively zero."},
      {"scale", {Kind::InadmissibleOutOfRange, "y", {}, -1.0, 400.2},
       "with these inputs, scaled value (y) would come out at about -1e400, which is impossible: it must be zero or "
       "more. " + cannot_all_hold},
      {"quad", {Kind::Inadmissible, "x", {-2.0, -3.0}},
       "with these inputs, voltage (x) would come out as -2 V, which is impossible: it must be valid. " +
           cannot_all_hold},
      {"ohm", {Kind::NoRealValue, "W", {}}, ""},  // not a symbol of the relation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::diagnose(relation(c.key).symbols, relation_pack(), c.error, {}), c.diagnosis)
        << c.key << " " << c.error.name;
  }
}

TEST(RelationDiagnosis, QuantityAndValueTexts) {
  EXPECT_EQ(engine::quantity_text(2.0, "V"), "2 V");
  EXPECT_EQ(engine::quantity_text(1234567.0, ""), "1.235e+06");
  EXPECT_EQ(engine::format_values(std::vector<double>{2.0, -3.0, 1.0 / 3.0}), "2, -3, 0.333333");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
