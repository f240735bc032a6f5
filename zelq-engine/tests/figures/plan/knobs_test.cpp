/*
 * Tests how figures picks knobs from a PlanContext of input specs and entered values, and how each
 * knob is then ranged, sampled and named. find_knobs reads scalar number and integer inputs,
 * vector entries, matrix cells and integers inside text. It drops values that name graph nodes and
 * merges the lists with scalars first. knob_range and knob_samples turn one knob into an axis
 * range and sample values, while knob_name, axis_title, output_label and output_value_text build
 * the texts shown with a figure. input_specs, checked last, builds the specs from a pack
 * procedure.
 */
#include "zelq/figures/plan/knobs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "support/figure_test_pack.hpp"
#include "zelq/runtime/num.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figures::InputSpec;
using figures::Knob;
using figures::PlanContext;

// Builds a spec and its matching procedure input from one type word, so find_knobs sees the same
// type on both. Each input gets kind "number" whatever its type.
InputSpec spec(const char* symbol, const char* type, const char* unit = "", const char* meaning = "") {
  InputSpec s;
  s.symbol = symbol;
  s.type = pack::input_type_of(type);
  s.unit = unit;
  s.meaning = meaning;
  pack::ProcInput input;
  input.symbol = symbol;
  input.kind = "number";
  input.type_text = type;
  input.type = pack::input_type_of(type);
  s.input = input;
  return s;
}

lib::NamedInput named_text(const std::string& name, const std::string& value) {
  return {name, lib::InputValue::text(value)};
}

PlanContext context(std::vector<InputSpec> specs, std::vector<lib::NamedInput> inputs) {
  PlanContext c;
  c.specs = std::move(specs);
  c.inputs = std::move(inputs);
  return c;
}

// "name value label [unit as written|display unit]" per knob.
std::vector<std::string> described(const std::vector<Knob>& knobs) {
  // A knob prints as its name, its value to six significant digits, "int" for integers, its label,
  // and then the unit as written beside the display unit. Each table row therefore checks all of
  // these at once.
  std::vector<std::string> out;
  for (const Knob& k : knobs)
    out.push_back(figures::knob_name(k) + " " + num::format_sig(k.value, 6) + (k.integer ? " int " : " ") + k.label +
                  " [" + k.unit_as_written + "|" + k.display_unit + "]");
  return out;
}

TEST(FindKnobs, NumberAndIntegerInputs) {
  const std::vector<InputSpec> specs = {spec("R", "number", "ohm", "load resistance"), spec("n", "integer", "", ""),
                                        spec("mode", "choice"), spec("on", "boolean")};
  struct Case {
    std::vector<lib::NamedInput> inputs;
    std::vector<std::string> knobs;
  };
  // Text input is read with its unit: "4.7 k" keeps k both as written and for display, while a
  // bare floating 4.7 has nothing written and shows the spec's ohm. An integer input refuses a
  // fraction, 2e16 and a unit. Choice, boolean and unknown inputs give no knob. Without a meaning,
  // the label falls back to the symbol.
  const Case cases[] = {
      {{named_text("R", "4.7 k")}, {"R 4.7 load resistance [k|k]"}},
      {{{"R", lib::InputValue::floating(4.7)}}, {"R 4.7 load resistance [|ohm]"}},
      {{named_text("R", "V 5")}, {}},
      {{{"R", lib::InputValue::json_value(json::Value(json::Array{}))}}, {}},
      {{named_text("n", "3.5")}, {}},
      {{named_text("n", "2e16")}, {}},
      {{named_text("n", "12 V")}, {}},
      {{named_text("n", "12")}, {"n 12 int n [|]"}},
      {{{"n", lib::InputValue::integer(-3)}}, {"n -3 int n [|]"}},
      {{named_text("mode", "fast"), named_text("on", "true"), named_text("unknown", "5")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(described(figures::find_knobs(context(specs, c.inputs))), c.knobs);
}

TEST(FindKnobs, VectorMatrixAndTextKnobs) {
  const std::vector<InputSpec> specs = {spec("v", "vector", "V", "tap voltages"), spec("M", "matrix", "", "gains"),
                                        spec("msg", "text")};
  // A ten-entry vector yields knobs for its first six entries only, numbered from 1 and labelled
  // with the entry. An empty vector gives none, and so does one of 65 entries.
  EXPECT_EQ(described(figures::find_knobs(context(specs, {named_text("v", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10")}))),
            (std::vector<std::string>{"v[1] 1 tap voltages, entry 1 [|V]", "v[2] 2 tap voltages, entry 2 [|V]",
                                      "v[3] 3 tap voltages, entry 3 [|V]", "v[4] 4 tap voltages, entry 4 [|V]",
                                      "v[5] 5 tap voltages, entry 5 [|V]", "v[6] 6 tap voltages, entry 6 [|V]"}));
  EXPECT_TRUE(figures::find_knobs(context(specs, {named_text("v", "")})).empty());
  std::string sixty_five;
  for (int i = 0; i < 65; ++i) sixty_five += "1 ";
  EXPECT_TRUE(figures::find_knobs(context(specs, {named_text("v", sixty_five)})).empty());

  // Matrix cells come row by row, four at most, and each cell knob carries the whole table: nine
  // entries in three columns.
  const std::vector<Knob> cells = figures::find_knobs(context(specs, {named_text("M", "1 2 3; 4 5 6; 7 8 9")}));
  EXPECT_EQ(described(cells),
            (std::vector<std::string>{"M[1,1] 1 gains, row 1 column 1 [|]", "M[1,2] 2 gains, row 1 column 2 [|]",
                                      "M[1,3] 3 gains, row 1 column 3 [|]", "M[2,1] 4 gains, row 2 column 1 [|]"}));
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[3].entries.size(), 9u);
  EXPECT_EQ(cells[3].columns, 3u);
  std::string big_matrix;
  for (int row = 0; row < 21; ++row) big_matrix += "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; ";
  EXPECT_TRUE(figures::find_knobs(context(specs, {named_text("M", big_matrix)})).empty());  // 420 cells

  // Matrix cells only when nothing else is found.
  EXPECT_EQ(described(figures::find_knobs(context(specs, {named_text("M", "1 2; 3 4"), named_text("msg", "code 42")}))),
            (std::vector<std::string>{"the number in msg 42 int the number 42 in msg (code 42) [|]"}));

  // Integers in free text become knobs, at most two per text, each labelled with the whole text.
  // "7." counts as 7 but ".5" gives nothing. No knob comes from "id 1234567", from a text that
  // reads as a Boolean assignment list, or from one that reads as a Boolean formula.
  const std::pair<const char*, std::vector<std::string>> texts[] = {
      {"R12 and 3.3 V", {"the number in msg 12 int the number 12 in msg (R12 and 3.3 V) [|]"}},
      {"id 1234567", {}},
      {"a 1 b 2 c 3", {"the number in msg 1 int the number 1 in msg (a 1 b 2 c 3) [|]",
                       "the number in msg 2 int the number 2 in msg (a 1 b 2 c 3) [|]"}},
      {"see .5 and 7.", {"the number in msg 7 int the number 7 in msg (see .5 and 7.) [|]"}},
      {"a=1, b=0", {}},
      {"x1 and x2", {}},
  };
  for (const auto& [message, knobs] : texts)
    EXPECT_EQ(described(figures::find_knobs(context(specs, {named_text("msg", message)}))), knobs) << message;
  // A text of 402 bytes gives no knob at all, even though it holds the small integer 5.
  EXPECT_TRUE(figures::find_knobs(context(specs, {named_text("msg", "n 5 " + std::string(398, 'x'))})).empty());

  const std::vector<Knob> numbers = figures::find_knobs(context(specs, {named_text("msg", "use 8 taps")}));
  ASSERT_EQ(numbers.size(), 1u);
  // A text knob's span is the byte range of its digits with an exclusive end, and its minimum is
  // 0.
  EXPECT_EQ(numbers[0].span, (std::pair<std::size_t, std::size_t>{4, 5}));
  EXPECT_EQ(numbers[0].min, 0.0);
  EXPECT_TRUE(numbers[0].is_text_number());
}

TEST(FindKnobs, MergeKeepsScalarsFirstAndAtMostTen) {
  std::vector<InputSpec> specs;
  std::vector<lib::NamedInput> inputs;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "x" + std::to_string(i);
    specs.push_back(spec(name.c_str(), "number"));
    inputs.push_back(named_text(name, std::to_string(i + 1)));
  }
  specs.push_back(spec("v", "vector"));
  inputs.insert(inputs.begin(), named_text("v", "1, 2, 3, 4, 5, 6"));
  // Twelve scalars give exactly ten knobs, x0 to x9, even though the vector was entered first.
  // Scalars outrank entries and the list is cut at ten.
  std::vector<Knob> knobs = figures::find_knobs(context(specs, inputs));
  ASSERT_EQ(knobs.size(), 10u);
  EXPECT_EQ(knobs[0].name, "x0");
  EXPECT_EQ(knobs[9].name, "x9");

  inputs.erase(inputs.begin() + 10, inputs.end());  // the vector and nine numbers
  knobs = figures::find_knobs(context(specs, inputs));
  ASSERT_EQ(knobs.size(), 10u);
  EXPECT_EQ(knobs[8].name, "x8");
  // With nine scalars, the tenth place goes to the vector's first entry.
  EXPECT_EQ(figures::knob_name(knobs[9]), "v[1]");

  // Eight entry knobs at most after the scalars.
  specs.push_back(spec("w", "vector"));
  // One scalar plus two six-entry vectors gives nine knobs: all six of v and only two of w,
  // because entry knobs stop at eight.
  knobs = figures::find_knobs(context(
      specs, {named_text("x0", "1"), named_text("v", "1, 2, 3, 4, 5, 6"), named_text("w", "7, 8, 9, 10, 11, 12")}));
  ASSERT_EQ(knobs.size(), 9u);
  EXPECT_EQ(figures::knob_name(knobs[8]), "w[2]");
}

TEST(FindKnobs, ValuesThatNameGraphNodesAreDropped) {
  const std::vector<InputSpec> specs = {spec("net", "edges"), spec("start", "number"), spec("hops", "integer"),
                                        spec("v", "vector")};
  // start = 3 and v's first entry 2 are dropped because they name nodes of the edge list. hops,
  // also 3, is kept, and v's 9 and 3.5 are not nodes.
  const std::vector<Knob> knobs =
      figures::find_knobs(context(specs, {named_text("net", "1-2, 2-3, 3-4, 4-5"), named_text("start", "3"),
                                          named_text("hops", "3"), named_text("v", "2, 9, 3.5")}));
  EXPECT_EQ(described(knobs), (std::vector<std::string>{"hops 3 int hops [|]", "v[2] 9 v, entry 2 [|]",
                                                        "v[3] 3.5 v, entry 3 [|]"}));
}

Knob real(double x) {
  Knob k;
  k.value = x;
  return k;
}

Knob integer(double x) {
  Knob k = real(x);
  k.integer = true;
  return k;
}

TEST(KnobRange, RulesThenBounds) {
  auto with = [](Knob k, auto change) {
    change(k);
    return k;
  };
  // Without a rule, a real value x spans 0.25x to 1.75x, so 2 gives 0.5 to 3.5, and zero spans -1
  // to 1. A set min clips the integer span. A step gives eight steps each side (5 ± 8 × 0.5 is 1
  // to 9). Logarithmic divides and multiplies by 10 but falls back to the plain span for a
  // negative value. Equal min and max still give a non-empty range, and NaN bounds are ignored.
  const std::pair<Knob, std::pair<double, double>> cases[] = {
      {real(2), {0.5, 3.5}},
      {real(-2), {-3.5, -0.5}},
      {real(0), {-1, 1}},
      {integer(3), {0, 7}},
      {integer(-3), {-7, 1}},
      {integer(16), {-4, 36}},
      {with(integer(16), [](Knob& k) { k.min = 0; }), {0, 36}},
      {with(real(5), [](Knob& k) { k.step = 0.5; }), {1, 9}},
      {with(real(3), [](Knob& k) { k.range_mode = figures::RangeMode::Logarithmic; }), {0.3, 30}},
      {with(real(-3), [](Knob& k) { k.range_mode = figures::RangeMode::Logarithmic; }), {-5.25, -0.75}},
      {with(real(0), [](Knob& k) { k.range_mode = figures::RangeMode::Symmetric; }), {-3, 3}},
      {with(real(-2), [](Knob& k) { k.range_mode = figures::RangeMode::Symmetric; }), {-6, 2}},
      {with(real(5), [](Knob& k) { k.min = 5, k.max = 5; }), {5, 6}},
      {with(integer(5), [](Knob& k) { k.min = 5, k.max = 5; }), {5, 9}},
      {with(real(2), [](Knob& k) { k.min = std::nan(""), k.max = std::nan(""); }), {0.5, 3.5}},
  };
  for (const auto& [knob, range] : cases) EXPECT_EQ(figures::knob_range(knob), range) << knob.value;
}

TEST(KnobSamples, RulesThenTheEnteredValue) {
  auto with = [](Knob k, auto change) {
    change(k);
    return k;
  };
  struct Case {
    Knob knob;
    std::size_t n;
    std::vector<double> samples;
  };
  // Samples are spread evenly over the range, and the entered value is added when it falls off the
  // grid: four samples from 0.5 to 3.5 gain 2. Nine samples asked of an integer knob over 0 to 7
  // give eight, one per integer. A step sets the spacing around the value, and n = 1 still gives
  // one step on each side. Given samples take the value in too: 10 joins 7 and 13, a list holding
  // -4 is returned as given, and NaN is dropped.
  const Case cases[] = {
      {real(2), 5, {0.5, 1.25, 2, 2.75, 3.5}},
      {real(2), 4, {0.5, 1.5, 2, 2.5, 3.5}},
      {real(-2), 5, {-3.5, -2.75, -2, -1.25, -0.5}},
      {integer(3), 9, {0, 1, 2, 3, 4, 5, 6, 7}},
      {integer(3), 3, {0, 3, 6}},
      {integer(-3), 9, {-7, -6, -5, -4, -3, -2, -1, 0, 1}},
      {with(integer(16), [](Knob& k) { k.min = 0; }), 9, {0, 5, 10, 15, 16, 20, 25, 30, 35}},
      {with(real(5), [](Knob& k) { k.step = 0.5; }), 9, {3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7}},
      {with(real(5), [](Knob& k) { k.step = 0.5; }), 1, {4.5, 5, 5.5}},
      {with(real(1), [](Knob& k) { k.range_mode = figures::RangeMode::Logarithmic; }), 3, {0.1, 1, 10}},
      {with(real(10), [](Knob& k) { k.samples = std::vector<double>{7, 13}; }), 9, {7, 10, 13}},
      {with(real(-4), [](Knob& k) { k.samples = std::vector<double>{-2.8, -4, -5.2}; }), 9, {-2.8, -4, -5.2}},
      {with(real(1), [](Knob& k) { k.samples = std::vector<double>{3, std::nan(""), 2}; }), 9, {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(figures::knob_samples(c.knob, c.n), c.samples) << c.knob.value << " " << c.n;
}

TEST(KnobNames, NamesTitlesAndOutputLabels) {
  // A title is the label capitalised, with the display unit in parentheses unless the unit is "1".
  // A 60-character label is cut to 45 characters plus "..." at the default width of 48, or to 31
  // at width 34.
  Knob k = real(1);
  k.name = "R1";
  k.label = "load resistance";
  k.display_unit = "ohm";
  EXPECT_EQ(figures::knob_name(k), "R1");
  EXPECT_EQ(figures::axis_title(k), "Load resistance (ohm)");
  k.display_unit = "1";
  EXPECT_EQ(figures::axis_title(k), "Load resistance");
  k.label = std::string(60, 'a');
  EXPECT_EQ(figures::axis_title(k), "A" + std::string(44, 'a') + "...");
  EXPECT_EQ(figures::axis_title(k, 34), "A" + std::string(30, 'a') + "...");
  // An entry knob prints its zero-based index plus one, so index 4 shows as [5].
  k.place = figures::KnobPlace::Entry;
  k.index = 4;
  EXPECT_EQ(figures::knob_name(k), "R1[5]");
  k.columns = 0;
  EXPECT_EQ(figures::knob_name(k), "R1[5,1]");

  // output_label gives the meaning when there is one and otherwise the name, even for an unknown
  // name. output_value_text gives text only for a string output, and nothing for a number or for
  // no name.
  const std::vector<figures::AnswerOutput> outputs = {{"Vout", json::Value::number(1), "V", "output voltage"},
                                                      {"type", json::Value("n-type"), "", ""}};
  EXPECT_EQ(figures::output_label(outputs, "Vout"), "output voltage");
  EXPECT_EQ(figures::output_label(outputs, "type"), "type");
  EXPECT_EQ(figures::output_label(outputs, "zz"), "zz");
  EXPECT_EQ(figures::output_value_text(outputs, std::string("type")), "n-type");
  EXPECT_EQ(figures::output_value_text(outputs, std::string("Vout")), std::nullopt);
  EXPECT_EQ(figures::output_value_text(outputs, std::nullopt), std::nullopt);
}

// The label gives way to the unit: an x title is cut at 48 characters, and a unit cut
// there would leave the axis without its scale.
TEST(KnobNames, AxisTitleKeepsItsUnit) {
  struct Case {
    const char* label;
    const char* unit;
    const char* title;
  };
  // The title is held to 48 characters. A unit suffix such as " (F)" is kept and the label is cut
  // to fit before it, while a unit of "1" adds no suffix and the label alone takes the cut.
  const Case cases[] = {
      {"load resistance", "ohm", "Load resistance (ohm)"},
      {"capacitor from the middle node to the output (feedback capacitor)", "F",
       "Capacitor from the middle node to the out... (F)"},
      {"activity factor: probability of a 0 -> 1 transition per clock cycle", "1",
       "Activity factor: probability of a 0 -> 1 tran..."},
      {"node capacitances in picofarads, one after each resistor", "\u00b5F",
       "Node capacitances in picofarads, one aft... (\u00b5F)"},
  };
  for (const Case& c : cases) {
    Knob k = real(1);
    k.label = c.label;
    k.display_unit = c.unit;
    EXPECT_EQ(figures::axis_title(k), c.title) << c.label;
  }
}

TEST(InputSpecs, ProcedureInputsAsTheFiguresSeeThem) {
  figure_test::Fixture fixture;
  // An input with no declared type is read as a quantity with its unit. The integer input has no
  // unit but a min of 1 and a max of 20. An unknown procedure key gives an empty list.
  const std::vector<InputSpec> specs = figures::input_specs(fixture.pack(), "t_divider");
  ASSERT_EQ(specs.size(), 4u);
  EXPECT_EQ(specs[0].symbol, "Vs");
  EXPECT_EQ(specs[0].type, pack::InputType::Quantity);
  EXPECT_EQ(specs[0].unit, "V");
  EXPECT_EQ(specs[1].type, pack::InputType::Quantity);  // no declared type
  EXPECT_EQ(specs[1].unit, "ohm");
  EXPECT_EQ(specs[3].type, pack::InputType::Integer);
  EXPECT_EQ(specs[3].unit, "");
  EXPECT_EQ(specs[3].min, 1.0);
  EXPECT_EQ(specs[3].max, 20.0);
  EXPECT_TRUE(figures::input_specs(fixture.pack(), "no_such_key").empty());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
