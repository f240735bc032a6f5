// The documented question forms of the diode, rectifier and power-supply capabilities:
// every form that reads its question as answered carries inputs that the engine solves.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zelq/solve/engine.hpp"
#include "electronics_engineering/lib.hpp"
#include "zelq/platform/json.hpp"

namespace {

const std::set<std::string> keys = {
    "elx_series_pass_regulator",      "elx_led_series_resistor",         "elx_shockley_diode_current",
    "elx_diode_voltage",              "elx_diode_operating_point",       "elx_rectifier_averages",
    "elx_capacitor_filter_ripple",    "elx_linear_regulator_efficiency", "elx_adjustable_regulator_output",
    "elx_heat_sink_temperatures",     "elx_heat_sink_required",
};

std::string text_member(const json::Value& form, const char* name) {
  const json::Value* member = form.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : "";
}

TEST(DocumentedForms, SolvedFormsSolveWithTheirInputs) {
  std::set<std::string> seen;
  for (const json::Value& form : electronics_engineering::model().forms) {
    const std::string key = text_member(form, "key");
    if (keys.count(key) == 0) continue;
    seen.insert(key);
    ASSERT_EQ(text_member(form, "outcome"), "SOLVED") << text_member(form, "q");
    const json::Value* inputs = form.find("inputs");
    ASSERT_NE(inputs, nullptr) << text_member(form, "q");
    json::Object request;
    request.append("key", json::Value(key));
    request.append("inputs", *inputs);
    const json::Value answer =
        json::parse(engine::solve_json(electronics_engineering::model(), json::write(json::Value(request)))).value();
    EXPECT_EQ(text_member(answer, "outcome"), "SOLVED") << text_member(form, "q") << ": " << json::write(answer);
  }
  EXPECT_EQ(seen, keys);
}

}  // namespace
