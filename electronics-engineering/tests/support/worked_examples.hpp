#pragma once
// The catalogue's worked examples as the desktop sends them: each value with its unit
// when it has one, the inputs in the catalogue's order, no target.

#include <string>
#include <vector>

#include "electronics_engineering/model_catalogue.hpp"
#include "zelq/platform/json.hpp"

namespace domain_test {

struct WorkedExample {
  std::string key;
  json::Value request;
};

inline std::vector<WorkedExample> worked_examples() {
  const json::Value root = json::parse(electronics_engineering::model_catalogue_text()).value();
  std::vector<WorkedExample> examples;
  for (const json::Member& cap : root.find("caps")->as_object()) {
    json::Object inputs;
    for (const json::Member& input : cap.value.find("example")->as_object()) {
      const std::string& value = input.value.as_array()[0].as_string();
      const std::string& unit = input.value.as_array()[1].as_string();
      inputs.append(input.name, json::Value(unit.empty() ? value : value + " " + unit));
    }
    examples.push_back({cap.name, json::Value(json::Object{{"key", json::Value(cap.name)},
                                                           {"inputs", json::Value(std::move(inputs))},
                                                           {"target", json::Value()}})});
  }
  return examples;
}

}  // namespace domain_test
