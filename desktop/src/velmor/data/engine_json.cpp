#include "velmor/data/engine_json.hpp"

#include <cmath>
#include <limits>

namespace data {

const json::Value* member_of_type(const json::Value& object, std::string_view name, json::Type type) {
  const json::Value* member = object.find(name);
  return member != nullptr && member->type() == type ? member : nullptr;
}

std::string text_member(const json::Value& object, std::string_view name) {
  const json::Value* member = member_of_type(object, name, json::Type::String);
  return member != nullptr ? member->as_string() : std::string();
}

engine::Outcome outcome_of(std::string_view code) {
  return engine::outcome_named(code).value_or(engine::InternalError);
}

float score_of(const json::Value* number) {
  if (number == nullptr || !number->is_number()) return 0.0f;
  const double value = number->to_double().value_or(0.0);
  if (!std::isfinite(value)) return 0.0f;
  // Halfway between the largest float and 2^128 rounds to infinity; converting a double
  // beyond the float range is undefined, so that side is written out.
  constexpr double overflow = 0x1.ffffffp+127;
  constexpr float infinity = std::numeric_limits<float>::infinity();
  if (std::fabs(value) >= overflow) return value > 0 ? infinity : -infinity;
  return static_cast<float>(value);
}

}  // namespace data
