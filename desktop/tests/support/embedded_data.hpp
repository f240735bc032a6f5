#pragma once
// The embedded model data and model catalogue as JSON values, read once per test
// program, and the member readers that the tests of that data share.

#include <string>
#include <string_view>
#include <vector>

#include "electronics_engineering/model_catalogue.hpp"
#include "electronics_engineering/model_data.hpp"
#include "zelq/platform/json.hpp"

namespace data_test {

inline const json::Value& embedded_model_data() {
  static const json::Value root = json::parse(electronics_engineering::model_data_text()).value();
  return root;
}

inline const json::Value& embedded_catalogue() {
  static const json::Value root = json::parse(electronics_engineering::model_catalogue_text()).value();
  return root;
}

// The member's text, or "" when it is missing or not a text.
inline std::string text_member(const json::Value& object, std::string_view name) {
  const json::Value* member = object.find(name);
  return member != nullptr && member->is_string() ? member->as_string() : "";
}

// The member's items, or none when it is missing or not an array.
inline const json::Array& array_member(const json::Value& object, std::string_view name) {
  static const json::Array none;
  const json::Value* member = object.find(name);
  return member != nullptr && member->is_array() ? member->as_array() : none;
}

// The names of an object's members, in their written order.
inline std::vector<std::string> member_names(const json::Value& object) {
  std::vector<std::string> names;
  for (const json::Member& member : object.as_object()) names.push_back(member.name);
  return names;
}

}  // namespace data_test
