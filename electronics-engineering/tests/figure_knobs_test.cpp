// Knobs of the real model's inputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "zelq/figures/plan/knobs.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Builds a context holding only the procedure's input specs and the given texts, with no solved
// answer, and returns the knobs that find_knobs reads from it.
std::vector<figures::Knob> knobs_of(const char* key, std::vector<std::pair<const char*, const char*>> texts) {
  figures::PlanContext context;
  context.specs = figures::input_specs(electronics_engineering::model(), key);
  for (const auto& [name, value] : texts) context.inputs.push_back({name, lib::InputValue::text(value)});
  return figures::find_knobs(context);
}

// "name value [unit as written|display unit]" per knob, with the bounds of integers.
std::vector<std::string> described(const std::vector<figures::Knob>& knobs) {
  std::vector<std::string> out;
  for (const figures::Knob& k : knobs) {
    // unit_as_written is empty for a bare number such as "5" and "V" for "5 V"; display_unit comes
    // from the procedure in both cases.
    std::string text = k.name + " [" + k.unit_as_written + "|" + k.display_unit + "]";
    // Missing bounds print as -1, and std::to_string of a double prints six decimals, so the
    // expected strings are built with std::to_string as well.
    if (k.integer) text += " integer " + std::to_string(k.min.value_or(-1)) + ".." + std::to_string(k.max.value_or(-1));
    out.push_back(text);
  }
  return out;
}

TEST(FigureKnobs, LedSeriesResistorWorkedExample) {
  EXPECT_EQ(described(knobs_of("elx_led_series_resistor", {{"Vs", "5"}, {"Vf", "2"}, {"If", "0.02"}})),
            (std::vector<std::string>{"Vs [|V]", "Vf [|V]", "If [|A]"}));
  EXPECT_EQ(described(knobs_of("elx_led_series_resistor", {{"Vs", "5 V"}, {"Vf", "2"}, {"If", "0.02"}, {"n", "2"}})),
            (std::vector<std::string>{"Vs [V|V]", "Vf [|V]", "If [|A]",
                                      "n [|] integer " + std::to_string(1.0) + ".." + std::to_string(50.0)}));
}

TEST(FigureKnobs, ChoiceInputGivesNoKnob) {
  // The choice input circuit gives no knob, while Von stays a knob even at 0.
  EXPECT_EQ(described(knobs_of("elx_rectifier_averages", {{"Vm", "10"}, {"circuit", "half-wave"}, {"Von", "0"}})),
            (std::vector<std::string>{"Vm [|V]", "Von [|V]"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
