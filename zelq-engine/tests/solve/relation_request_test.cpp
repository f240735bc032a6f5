// The relation path up to solving: symbol resolution and listing, reading the inputs,
// the target and the defaults, and the requests answered before anything is solved.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/engine_test_pack.hpp"
#include "support/relation_test_pack.hpp"
#include "zelq/solve/engine.hpp"
#include "zelq/solve/relation.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using engine_test::inputs;
using relation_test::relation;
using relation_test::relation_pack;

engine::Answer solve(const char* key, const std::vector<lib::NamedInput>& given,
                     std::optional<std::string> target = std::nullopt) {
  return engine::solve(relation_pack(), key, given, target);
}

TEST(RelationSymbols, ResolveTheOneSymbolATextDesignates) {
  struct Case {
    const char* text;
    std::optional<std::string> symbol;
  };
  const Case cases[] = {
      {"V", "V"},                        // the exact name first, although "v" is a label
      {"v", "V"},                        // the label
      {"R_th ", std::nullopt},           // names match exactly, untrimmed
      {" Thermal_Resistance ", "R_th"},  // the kind, folded
      {"thermal resistance", "R_th"},
      {"temperature/junction", "T_j"},
      {"temperature/", "T_a"},                    // an empty role is plain
      {"Temperature/junction", std::nullopt},     // the kind is compared exactly
      {"temperature/case", std::nullopt},         // two symbols
      {"ambient/air", std::nullopt},              // a "/" decides: T_a's description is not tried
      {"hot spot", "T_j"},                        // a label's kind and role
      {"Die Voltage", "V"},                       // no voltage has the role, but only one has the kind
      {"some temperature", std::nullopt},         // no such role and four temperatures
      {"case", std::nullopt},                     // the label fits two symbols, and decides
      {"JUNCTION TEMPERATURE", "T_j"},            // the description
      {"case temperature", std::nullopt},         // two descriptions
      {"temperature", std::nullopt},              // four of the kind, no label, no description
      {"", std::nullopt},
  };
  const pack::Relation& listing = relation("listing");
  for (const Case& c : cases) {
    EXPECT_EQ(engine::resolve_symbol(listing.symbols, relation_pack(), c.text), c.symbol) << "'" << c.text << "'";
  }
}

TEST(RelationSymbols, ListingShowsKindRoleAndUnit) {
  EXPECT_EQ(engine::symbol_list(relation("listing"), relation_pack()),
            "V (voltage, V), R_th (thermal resistance, K/W), T_j (temperature/junction, K), T_a (temperature, K), "
            "T_c (temperature/case, K), T_s (temperature/case, K)");
  EXPECT_EQ(engine::symbol_list(relation("gizmo"), relation_pack()), "x (length, m), g (gizmo, )");
}

TEST(RelationSymbols, KindUnitKeepsThePlainNumberUnit) {
  EXPECT_EQ(engine::kind_unit(relation_pack(), "number"), "1");
  EXPECT_EQ(engine::unit_of_kind(relation_pack(), "number"), "");
  EXPECT_EQ(engine::kind_unit(relation_pack(), "speed"), "m/s");
  EXPECT_EQ(engine::kind_unit(relation_pack(), "gizmo"), "");
}

TEST(RelationRequest, AnswersWhatCannotBeSolvedYet) {
  struct Case {
    const char* label;
    std::vector<lib::NamedInput> given;
    std::optional<std::string> target;
    engine::Outcome outcome;
    const char* message;
  };
  const Case cases[] = {
      {"unit of another kind", inputs({{"x", "2 s"}}), std::nullopt, engine::InvalidInput,
       "x is a length: its unit must be like m, not 's'."},
      {"named as written", inputs({{"Length", "2 s"}}), std::nullopt, engine::InvalidInput,
       "Length is a length: its unit must be like m, not 's'."},
      {"unknown name", inputs({{"v", "3 m/s"}, {"w", "1"}}), std::nullopt, engine::InvalidInput,
       "'w' is not an input of motion. It takes: x (length, m), v (speed, m/s), t (time, s)."},
      {"unreadable value", inputs({{"v", "abc"}, {"w", "1"}}), std::nullopt, engine::InvalidInput,
       "cannot read v='abc': give a number and a unit of speed (e.g. '3 m/s')."},
      {"unknown target", inputs({{"v", "3 m/s"}}), "speedy", engine::InvalidInput,
       "target 'speedy' is not a quantity of motion. It has: x (length, m), v (speed, m/s), t (time, s)."},
      {"target given too", inputs({{"length", "3 m"}}), "x", engine::InvalidInput,
       "x is given as an input and asked for as the target."},
      // t's default has a unit that does not read, so t stays unknown.
      {"lhs becomes the target", inputs({{"v", "3 m/s"}}), std::nullopt, engine::NeedsInput,
       "motion needs t (travel time, s). Example: solve('motion', v='... m/s', t='... s')."},
      {"lhs given, no target", inputs({{"x", "3 m"}}), std::nullopt, engine::NeedsInput,
       "motion needs v (speed, m/s), t (travel time, s). Example: solve('motion', v='... m/s', t='... s')."},
      {"target named", inputs({{"v", "3 m/s"}}), "t", engine::NeedsInput,
       "motion needs x (length, m). Example: solve('motion', x='... m', v='... m/s')."},
      {"all given", inputs({{"x", "3 m"}, {"v", "1 m/s"}, {"t", "3 s"}}), std::nullopt, engine::InvalidInput,
       "every quantity of motion is given; leave out the one to compute (or pass target=)."},
  };
  for (const Case& c : cases) {
    const engine::Answer answer = solve("motion", c.given, c.target);
    EXPECT_EQ(answer.outcome, c.outcome) << c.label;
    EXPECT_EQ(answer.message, c.message) << c.label;
    // Answers made before solving carry nothing else.
    EXPECT_EQ(engine::answer_json(answer).find("solved_for"), std::string::npos) << c.label;
  }
}

TEST(RelationRequest, SymbolOfAnUnknownKindIsADefectOfTheModelData) {
  const engine::Answer answer = solve("gizmo", inputs({{"nonsense", "1"}}));
  EXPECT_EQ(engine::answer_json(answer), engine::answer_json(engine::internal_error_answer()));
}

TEST(RelationRequest, ProceduresAreMatchedFirst) {
  const engine::Answer answer = solve("shadowed", {});
  EXPECT_EQ(answer.outcome, engine::Solved);
  EXPECT_EQ(answer.name, "Procedure");
}

// A symbol given twice keeps its first place and its later value; a target with a default
// is solved for, not defaulted.
TEST(RelationRequest, InputsKeepTheirFirstPlaceAndTheirLastValue) {
  const engine::Answer answer =
      solve("ohm", inputs({{"I", "2 mA"}, {"V", "1 V"}, {"voltage", "3 V"}}), std::string("series resistance"));
  EXPECT_EQ(engine::answer_json(answer),
            R"({"outcome":"SOLVED","message":"","value":1500.0,"unit":"ohm","solved_for":"R_x",)"
            R"("si":[["I",0.002],["V",3.0]],"target":"R_x","phrase":"series resistance",)"
            R"("assumptions":["ideal resistor","the situation is: dc operation, room light"],)"
            R"("name":"Ohm's law","equation":"V = I*R_x"})");
}

TEST(RelationRequest, DefaultsFillTheSymbolsLeftOut) {
  const engine::Answer ohm = solve("ohm", inputs({{"I", "2 mA"}}));
  EXPECT_EQ(ohm.value, 2.0);
  EXPECT_EQ(ohm.si, (std::vector<engine::SiEntry>{{"I", 0.002}, {"R_x", 1000.0}}));
  EXPECT_EQ(ohm.assumptions, (std::vector<std::string>{"ideal resistor", "a 1 kohm resistor",
                                                       "the situation is: dc operation, room light"}));
  // A default without an assumption is named.
  const engine::Answer imag = solve("imag", inputs({{"a", "2"}}));
  EXPECT_EQ(imag.value, 2.0);
  EXPECT_EQ(imag.assumptions, std::vector<std::string>{"default e"});
}

// How a value was given is quoted when it breaks its sign rule.
TEST(RelationRequest, GivenTextsAreQuotedInTheDiagnosis) {
  struct Case {
    lib::InputValue value;
    const char* shown;
  };
  const Case cases[] = {
      {lib::InputValue::text("-5 Ω"), "-5 Ω"},
      {lib::InputValue::integer(-5), "-5 ohm"},  // a number takes the kind's unit
      {lib::InputValue::text(" -0.0000012345678 Mohm "), "-1.23457e-06 Mohm"},
  };
  for (const Case& c : cases) {
    const engine::Answer answer = solve("ohm", {{"I", lib::InputValue::text("1 A")}, {"R_x", c.value}});
    EXPECT_EQ(answer.outcome, engine::InvalidInput) << c.shown;
    EXPECT_EQ(answer.message, std::string("Ohm's law: series resistance (R_x) must be greater than zero, but it was "
                                          "given as ") +
                                  c.shown + ". Check this input.");
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
