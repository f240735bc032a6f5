/*
 * Tests of explain::fill_explanation, which fills {in:}, {out:}, {val:} and {unit:} placeholders
 * in a template from a JSON document of inputs and outputs. The file also tests the readers it
 * builds on: parse_placeholder for the text after "{", value_text for writing a JSON value, and
 * number_value. A template either fills fully or gives nullopt, since one placeholder that cannot
 * be resolved voids the whole result. Braces that start no valid placeholder are copied as text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zelq/model/explain.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Test data is written as JSON literals, and the parse result is unwrapped here so the cases stay
// short.
json::Value parse(const char* text) { return json::parse(text).value(); }

// Expected value for cases whose result is nullopt.
constexpr const char* no_text = nullptr;

std::string shown(const std::optional<std::string>& text) { return text ? "'" + *text + "'" : "nothing"; }

TEST(ExplainTemplate, FillsPlaceholdersOrGivesNothing) {
  struct Case {
    const char* template_text;
    const char* data;
    const char* expected;  // nullptr: the template does not fill
  };
  // A value prints with its unit after a space. A unit of "1", an empty unit or a missing unit
  // prints the value alone, and {unit:} for such a name gives nothing. A non-string unit, 7, is
  // still printed.
  const char* zener = R"({"inputs": {"Vin": {"value": 20, "unit": "V"}, "x": {"value": 1, "unit": "A"}},
                          "outputs": {"Vout": {"value": 5, "unit": "V"}, "x": {"value": 2.5, "unit": "W"},
                                      "n": {"value": 3, "unit": "1"}, "R": {"value": 10, "unit": "ohm"},
                                      "bare": {"value": 4}, "odd": {"value": 1, "unit": 7}}})";
  // A lookup needs "value" present and non-null, and needs the inputs or outputs to be an object.
  // {in:} reads only inputs, so it fails for an output's name even when inputs is an empty list.
  const Case cases[] = {
      {"The output is {out:Vout}.", zener, "The output is 5 V."},
      {"The output is {out:n}.", zener, "The output is 3."},
      {"The output is {out:bare}.", R"({"outputs": {"bare": {"value": 5, "unit": ""}}})", "The output is 5."},
      {"{out:odd}", zener, "1 7"},
      {"{unit:R}", zener, "ohm"},
      {"{unit:n}", zener, no_text},
      {"{unit:bare}", zener, no_text},
      // An output wins over an input of the same name; an input is found when no output has it.
      {"{val:x} from {val:Vin}", zener, "2.5 W from 20 V"},
      {"{unit:Vin}", zener, "V"},
      {"{in:Vout} and {in:Vin}", zener, no_text},
      {"{out:missing}", zener, no_text},
      {"{in:Vin}", R"({"inputs": {"Vin": 20}})", no_text},
      {"{in:Vin}", R"({"inputs": {"Vin": {"unit": "V"}}})", no_text},
      {"{in:Vin}", R"({"inputs": {"Vin": {"value": null, "unit": "V"}}})", no_text},
      {"{in:Vin}", R"({"inputs": [], "outputs": {"Vin": {"value": 1}}})", no_text},
      // Braces that begin no placeholder are text.
      {"a {b} c", zener, "a {b} c"},
      {"a {in:1x} c", zener, "a {in:1x} c"},
      {"a {in:} c", zener, "a {in:} c"},
      {"a {in:Vin c", zener, "a {in:Vin c"},
      {"{{in:Vin}}", zener, "{20 V}"},
      {"{x {in:Vin}", zener, "{x 20 V"},  // the first kind runs to the first colon: "x {in"
      {"no placeholders", R"({})", "no placeholders"},
      {"", R"({})", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> filled = explain::fill_explanation(c.template_text, parse(c.data));
    const std::optional<std::string> expected =
        c.expected != nullptr ? std::optional<std::string>(c.expected) : std::nullopt;
    EXPECT_EQ(filled, expected) << c.template_text << " gave " << shown(filled);
  }
}

// Reads the text after an opening brace: a lowercase kind, a colon, a name of letters, digits and
// underscores, and a closing brace. The length counts through the "}", so "in:Vin}" gives 7. A
// capitalised or longer kind, a missing colon or brace, an empty name, a hyphen or a non-ASCII
// letter each give nullopt.
TEST(ExplainTemplate, ReadsPlaceholderKindNameAndLength) {
  using Kind = explain::PlaceholderKind;
  EXPECT_EQ(explain::parse_placeholder("in:Vin} rest"), (explain::Placeholder{Kind::Input, "Vin", 7}));
  EXPECT_EQ(explain::parse_placeholder("unit:_R2}"), (explain::Placeholder{Kind::Unit, "_R2", 9}));
  EXPECT_EQ(explain::parse_placeholder("val:a}"), (explain::Placeholder{Kind::Value, "a", 6}));
  EXPECT_EQ(explain::parse_placeholder("out:b}"), (explain::Placeholder{Kind::Output, "b", 6}));
  for (const char* rest : {"In:x}", "input:x}", "in x}", "in:x", "in:}", "in:a-b}", "in:é}", "}in:x}"}) {
    EXPECT_EQ(explain::parse_placeholder(rest), std::nullopt) << rest;
  }
}

TEST(ExplainValueText, WritesEachJsonKind) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Whole numbers print every digit; other numbers print in %g style with six significant digits.
  // true and false read yes and no. An object whose re and im are both numbers prints as a complex
  // number with the sign of im written out; any other object prints as {key: value}. A null
  // anywhere, or a non-numeric im, makes the whole result nullopt.
  const Case cases[] = {
      {"12345678", "12345678"},  // whole numbers keep every digit
      {"-0", "0"},
      {"-12", "-12"},
      {"0.333333333333", "0.333333"},
      {"1e3", "1000"},
      {"1E-7", "1e-07"},
      {"-0.0", "-0"},
      {"1e400", "inf"},
      {"true", "yes"},
      {"false", "no"},
      {R"("bridge")", "bridge"},
      {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
      {R"({"im": 0.25, "re": 1})", "1 + 0.25i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1, "im": 1e400})", "1 + infi"},
      {"[1, 2]", "[1, 2]"},
      {"[]", "[]"},
      {"[[1.5], true]", "[[1.5], yes]"},
      {R"({"a": true})", "{a: yes}"},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {"{}", "{}"},
      {"null", no_text},
      {"[1, null]", no_text},
      {R"({"a": null})", no_text},
      {R"({"re": 1, "im": "x"})", no_text},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = explain::value_text(parse(c.json));
    const std::optional<std::string> expected =
        c.expected != nullptr ? std::optional<std::string>(c.expected) : std::nullopt;
    EXPECT_EQ(text, expected) << c.json << " gave " << shown(text);
  }
}

TEST(ExplainValueText, NumberValueReadsOnlyNumbers) {
  // Only JSON numbers count: a numeric string and null both give nullopt.
  EXPECT_EQ(explain::number_value(parse("2.5e1")), 25.0);
  EXPECT_EQ(explain::number_value(parse(R"("2.5")")), std::nullopt);
  EXPECT_EQ(explain::number_value(parse("null")), std::nullopt);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
