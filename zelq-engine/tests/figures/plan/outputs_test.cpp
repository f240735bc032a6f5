/*
 * Tests how figures turns a solved answer into outputs it can show. answer_outputs lists a
 * procedure's values, or a relation's single target, with units and meanings. output_text writes
 * one output as a short line, output_number reads a number from a whole output or a list entry,
 * series_label builds a legend text, and matrix_rows accepts a JSON table. The value readers
 * answer with an empty optional or list when a value cannot be shown.
 */
#include "zelq/figures/plan/outputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_context.hpp"
#include "support/figure_test_pack.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figure_test::answer_output;
using figures::AnswerOutput;
using figures::OutputRef;
using json_test::parsed;

TEST(OutputText, NumbersComplexListsAndShortTexts) {
  struct Case {
    AnswerOutput output;
    std::optional<std::string> text;
  };
  const std::string forty_eight(48, 'x');
  // Numbers print with four significant digits and drop a unit of "1" or none. 1e400 parses to
  // infinity and is refused, while 1e-400 becomes zero. A complex value needs both re and im and
  // hides an imaginary part of -0. Lists show four entries and then "...". Booleans print as yes
  // and no. A string must be non-empty and at most 48 characters, counted as characters rather
  // than bytes.
  const Case cases[] = {
      {answer_output("Iload", "0.0123456", "A"), "Iload = 0.01235 A"},
      {answer_output("Vout", "5.12345", "1"), "Vout = 5.123"},
      {answer_output("Vout", "5.12345"), "Vout = 5.123"},
      {answer_output("x", "123456.0"), "x = 1.235e+05"},
      {answer_output("x", "0.00012345"), "x = 0.0001234"},
      {answer_output("x", "99999.0"), "x = 1e+05"},
      {answer_output("x", "-0.0"), "x = -0"},
      {answer_output("x", "1e-400"), "x = 0"},  // underflows to a finite zero
      {answer_output("x", "1e400"), std::nullopt},
      {answer_output("z", R"({"re":0.5,"im":2})", "ohm"), "z = 0.5 + 2i"},
      {answer_output("Z", R"({"re":3,"im":-4})", "ohm"), "Z = 3 - 4i"},
      {answer_output("Z", R"({"re":2.5,"im":-0.0})"), "Z = 2.5"},
      {answer_output("Z", R"({"re":2.5})"), std::nullopt},
      {answer_output("v", "[1,2,3,4]", "V"), "v = [1, 2, 3, 4] V"},
      {answer_output("v", "[1,2,3,4,5,6]", "V"), "v = [1, 2, 3, 4, ...] V"},
      {answer_output("v", "[]"), std::nullopt},
      {answer_output("v", "[\"x\"]"), std::nullopt},
      {answer_output("v", "[1, 1e400]"), std::nullopt},
      {answer_output("ok", "false"), "ok = no"},
      {answer_output("ok", "true"), "ok = yes"},
      {answer_output("type", "\"n-type\""), "type = n-type"},
      {answer_output("s", "\"\""), std::nullopt},
      {{"s", json::Value(forty_eight), "", ""}, "s = " + forty_eight},
      {{"s", json::Value(forty_eight + "y"), "", ""}, std::nullopt},
      {{"s", json::Value("ΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩ"), "", ""},
       "s = ΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩΩ"},  // 48 characters of 2 bytes
      {answer_output("n", "null"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(figures::output_text(c.output), c.text) << json::write(c.output.value);

  json::Array many;
  // 401 entries refuse the list and 400 keep it, though only four of them are shown.
  for (int i = 0; i < 401; ++i) many.push_back(json::Value::integer(i));
  EXPECT_EQ(figures::output_text({"v", json::Value(many), "", ""}), std::nullopt);
  many.pop_back();
  EXPECT_EQ(figures::output_text({"v", json::Value(many), "", ""}), "v = [0, 1, 2, 3, ...]");
}

TEST(OutputNumber, FirstOutputOfTheNameOnly) {
  const std::vector<AnswerOutput> outputs = {answer_output("v", "[1,2,3]"), answer_output("x", "\"text\""),
                                             answer_output("x", "4")};
  // Entries are zero-based, so entry 2 of [1,2,3] is 3. Only the first output of a name is read: x
  // is text first and gives nothing despite the later x = 4. A whole list is not a number.
  EXPECT_EQ(figures::output_number(outputs, OutputRef::entry("v", 2)), 3.0);
  EXPECT_EQ(figures::output_number(outputs, OutputRef::entry("v", 3)), std::nullopt);
  EXPECT_EQ(figures::output_number(outputs, OutputRef::whole("v")), std::nullopt);
  EXPECT_EQ(figures::output_number(outputs, OutputRef::whole("x")), std::nullopt);
  EXPECT_EQ(figures::output_number(outputs, OutputRef::whole("missing")), std::nullopt);
  EXPECT_EQ(figures::json_numbers(json::Array{}), std::vector<double>{});
}

TEST(AnswerOutputs, ProcedureEntriesWithTheirMeanings) {
  figure_test::Fixture fixture;
  // The divider solves to six outputs, each pairing a value with the procedure's unit and meaning.
  // Clearing the answer's values leaves nothing to list.
  const engine::Answer answer = engine::solve(fixture.pack(), "t_divider", figure_test::divider_inputs(), std::nullopt);
  ASSERT_EQ(answer.outcome, engine::Solved);
  const std::vector<AnswerOutput> outputs = figures::answer_outputs(fixture.pack(), "t_divider", answer);
  ASSERT_EQ(outputs.size(), 6u);
  EXPECT_EQ(outputs[0], (AnswerOutput{"Vout", json::Value::number(2.5), "V", "output voltage"}));
  EXPECT_EQ(outputs[4].name, "region");
  EXPECT_EQ(outputs[5].meaning, "current below 10 mA");

  engine::Answer without_entries = answer;
  without_entries.values.clear();
  EXPECT_TRUE(figures::answer_outputs(fixture.pack(), "t_divider", without_entries).empty());
}

TEST(AnswerOutputs, RelationAnswerIsOneOutputNamedByItsTarget) {
  // A minimal pack with one relation, r_len, whose target x has a description and whose y has
  // none. The relation key is passed to answer_outputs in place of a procedure key.
  const char* text = R"json({"kinds": {"length": {"unit": "m", "dim": ["0", "1"]}}, "procedures": [],
    "relations": [{"key": "r_len", "name": "Length", "equation": "x = y", "lhs": "x",
      "order": ["x", "y"],
      "symbols": {"x": {"kind": "length", "desc": "the length"}, "y": {"kind": "length", "sign": "positive"}},
      "forms": {"x": [{"form": {"s": "y"}, "terms": [], "bounded_terms": []}]}, "residual_terms": [], "residual_bounded": []}]})json";
  auto loaded = pack::load_pack_from_text(text);
  if (!loaded.ok()) FAIL() << loaded.error().text;
  const pack::Pack& model = loaded.value();
  engine::Answer answer;
  answer.outcome = engine::Solved;
  answer.value = 2.5;
  answer.unit = "m";
  answer.target = "x";
  // A relation answer gives a single output named by its target, with the answer's unit and the
  // symbol's description as its meaning.
  EXPECT_EQ(figures::answer_outputs(model, "r_len", answer),
            (std::vector<AnswerOutput>{{"x", json::Value::number(2.5), "m", "the length"}}));
  answer.value = std::numeric_limits<double>::infinity();
  answer.target.reset();
  answer.unit.reset();
  // An infinite value with no target or unit still gives one output, but with an empty name, a
  // null value and empty texts. Only a missing value gives none.
  EXPECT_EQ(figures::answer_outputs(model, "r_len", answer), (std::vector<AnswerOutput>{{"", json::Value(), "", ""}}));
  answer.value.reset();
  EXPECT_TRUE(figures::answer_outputs(model, "r_len", answer).empty());
}

TEST(SeriesLabel, MeaningOrNameCapitalisedWithEntryAndUnit) {
  const std::string sixty = "a meaning of sixty characters that goes on and on and on end";
  ASSERT_EQ(sixty.size(), 60u);
  const std::vector<AnswerOutput> outputs = {
      {"Vout", json::Value::number(5), "V", "output voltage"},
      {"v", json::Value(json::Array{}), "1", ""},
      {"long", json::Value::number(1), "A", sixty},
  };
  // The meaning, or else the name, is capitalised. An entry appends its index plus one, and a unit
  // other than "1" follows in parentheses.
  EXPECT_EQ(figures::series_label(outputs, OutputRef::whole("Vout")), "Output voltage (V)");
  EXPECT_EQ(figures::series_label(outputs, OutputRef::entry("v", 0)), "V, entry 1");
  EXPECT_EQ(figures::series_label(outputs, OutputRef::whole("missing")), "Missing");
  // The base text is cut to 45 characters less trailing blanks plus "...", then the suffixes.
  EXPECT_EQ(figures::series_label(outputs, OutputRef::entry("long", 2)),
            "A meaning of sixty characters that goes on an..., entry 3 (A)");
}

TEST(MatrixRows, AcceptsOnlyRectangularFiniteTables) {
  struct Case {
    const char* json;
    bool matrix;
  };
  const Case cases[] = {
      {"[[1,2,3],[4,5,6]]", true}, {"[[1]]", true},          {"[[1,2],[3]]", false},
      {"[[]]", false},             {"[[1,\"a\"]]", false},    {"[1,2]", false},
      {"[]", false},               {"[[1e400]]", false},      {"{\"a\":[[1]]}", false},
  };
  for (const Case& c : cases) {
    // Only non-empty rectangular arrays of non-empty rows of finite numbers count as tables. A
    // flat list, a text cell, an infinite value or an object is refused.
    auto value = json::parse(c.json);
    ASSERT_TRUE(value.ok()) << c.json;
    EXPECT_EQ(figures::matrix_rows(value.value()).has_value(), c.matrix) << c.json;
  }
  json::Array many;
  // Forty rows are accepted, and a forty-first refuses the table.
  for (int i = 0; i < 41; ++i) many.push_back(json::Array{json::Value::number(1.0)});
  EXPECT_FALSE(figures::matrix_rows(json::Value(many)).has_value());
  many.pop_back();
  EXPECT_TRUE(figures::matrix_rows(json::Value(many)).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
