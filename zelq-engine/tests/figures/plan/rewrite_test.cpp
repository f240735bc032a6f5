/*
 * Tests the text helpers behind input rewriting. parse_quantity_text splits a leading number from
 * its unit text, and input_text renders an input value as text. inputs_with_number and
 * inputs_with_text return the inputs with one named input replaced. The Knob builders set only the
 * fields a case needs: a whole value with a unit, an entry in a list or matrix, or a number span
 * inside free text.
 */
#include "zelq/figures/plan/rewrite.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {
namespace VELMOR_TEST_FILE {

using figures::Knob;
using figures::KnobPlace;

TEST(ParseQuantityText, NumberThenUnitText) {
  using Parsed = std::optional<std::pair<double, std::string>>;
  // Accepted text is one number, with optional sign, decimal point and exponent, and surrounding
  // spaces, followed by unit text. "1e" reads as 1 with unit e. Text with an operator, a second
  // number, brackets, a leading unit or an exponent too large for a double, such as 1e400, gives
  // nullopt.
  const std::pair<const char*, Parsed> cases[] = {
      {" 4.7 kΩ ", Parsed({4.7, "kΩ"})},
      {"\xE2\x88\x92" "3.3 V", Parsed({-3.3, "V"})},
      {"2.2e-6F", Parsed({2.2e-6, "F"})},
      {"12", Parsed({12, ""})},
      {"1e", Parsed({1, "e"})},
      {".5 mA", Parsed({0.5, "mA"})},
      {"+2e3Hz", Parsed({2000, "Hz"})},
      {"\xC2\xA0" "5\xC2\xA0", Parsed({5, ""})},
      {"V 5", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e400 V", std::nullopt},
      {"3 * 2", std::nullopt},
      {"5 - 1", std::nullopt},
      {"5 (nominal)", std::nullopt},
      {"2/3", std::nullopt},
      {"2^3", std::nullopt},
      {"--5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, parsed] : cases) EXPECT_EQ(figures::parse_quantity_text(text), parsed) << text;
}

TEST(InputText, TextsOfInputValues) {
  EXPECT_EQ(figures::input_text(lib::InputValue::floating(0.1)), "0.1");
  // A whole float still prints with one decimal, as 5.0, while an integer prints without one.
  EXPECT_EQ(figures::input_text(lib::InputValue::floating(5.0)), "5.0");
  EXPECT_EQ(figures::input_text(lib::InputValue::integer(-7)), "-7");
  EXPECT_EQ(figures::input_text(lib::InputValue::text("")), "");
  EXPECT_EQ(figures::input_text(lib::InputValue::json_value(json::Value(true))), "true");
  // JSON arrays and null have no text form and give nullopt.
  EXPECT_EQ(figures::input_text(lib::InputValue::json_value(json::Value(json::Array{}))), std::nullopt);
  EXPECT_EQ(figures::input_text(lib::InputValue::json_value(json::Value())), std::nullopt);
}

Knob whole(const char* name, const char* unit = "", bool integer = false) {
  Knob knob;
  knob.name = name;
  knob.unit_as_written = unit;
  knob.integer = integer;
  return knob;
}

// columns is the row width when the entries form a matrix; nullopt writes them as a flat list.
Knob entry_knob(const char* name, std::vector<double> entries, std::size_t index, std::optional<std::size_t> columns) {
  Knob knob;
  knob.place = KnobPlace::Entry;
  knob.name = name;
  knob.entries = std::move(entries);
  knob.index = index;
  knob.columns = columns;
  return knob;
}

// The span is half open over text. In "take 12 samples", 5 to 7 covers exactly "12", and in "use 8
// taps", 4 to 5 covers "8".
Knob text_number(const char* name, const char* text, std::size_t start, std::size_t end) {
  Knob knob = whole(name, "", true);
  knob.text = text;
  knob.span = {start, end};
  return knob;
}

// The knob's input goes second, after an integer input. The helper checks that the other input is
// untouched and returns the rewritten text.
std::string rewritten(const Knob& knob, double v) {
  const std::vector<lib::NamedInput> inputs = {{"other", lib::InputValue::integer(1)},
                                               {knob.name, lib::InputValue::text("old")}};
  const std::vector<lib::NamedInput> out = figures::inputs_with_number(inputs, knob, v);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].value.is_int());
  return out[1].value.as_text();
}

TEST(InputsWithNumber, WritesTheValueAsTheUserWroteTheInput) {
  // Integer knobs round half away from zero, so 6.5 gives 7 and -6.5 gives -7. 1e300 clamps to the
  // largest 64-bit integer and NaN writes as 0. Entries print every value with one decimal.
  // Without columns they form a comma list. With 3 columns they form two rows split by ';'.
  // Columns 0 puts one entry per row. A number inside text is rounded the same way, so 12.5 gives
  // 13.
  const std::pair<std::pair<Knob, double>, const char*> cases[] = {
      {{whole("R1", "kΩ"), 3.9}, "3.9 kΩ"},
      {{whole("R1"), 3.9}, "3.9"},
      {{whole("I", "mA"), 15}, "15.0 mA"},
      {{whole("n", "", true), 6.5}, "7"},
      {{whole("n", "", true), -6.5}, "-7"},
      {{whole("n", "", true), 5.4999}, "5"},
      {{whole("n", "", true), 1e300}, "9223372036854775807"},
      {{whole("n", "", true), std::nan("")}, "0"},
      {{entry_knob("v", {1, 2, 3}, 1, std::nullopt), 2.5}, "1.0, 2.5, 3.0"},
      {{entry_knob("M", {1, 2, 3, 4, 5, 6}, 1, 3), 0}, "1.0 0.0 3.0; 4.0 5.0 6.0"},
      {{entry_knob("M", {1, 2}, 0, 0), 7}, "7.0; 2.0"},
      {{text_number("msg", "take 12 samples", 5, 7), 20}, "take 20 samples"},
      {{text_number("msg", "use 8 taps", 4, 5), 12.5}, "use 13 taps"},
  };
  for (const auto& [c, expected] : cases) EXPECT_EQ(rewritten(c.first, c.second), expected) << expected;
}

TEST(InputsWithText, EveryInputOfTheNameAndNoOther) {
  const std::vector<lib::NamedInput> inputs = {{"a", lib::InputValue::text("1")},
                                               {"b", lib::InputValue::floating(2.0)},
                                               {"a", lib::InputValue::text("3")}};
  // Both inputs named a are replaced, b keeps its float value, and the order holds. An unknown
  // name below returns the inputs unchanged.
  const std::vector<lib::NamedInput> both = figures::inputs_with_text(inputs, "a", "9");
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[0].value.as_text(), "9");
  EXPECT_EQ(both[1].value.as_float(), 2.0);
  EXPECT_EQ(both[2].value.as_text(), "9");
  const std::vector<lib::NamedInput> none = figures::inputs_with_text(inputs, "zz", "9");
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[0].value.as_text(), "1");
  EXPECT_EQ(none[2].value.as_text(), "3");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
