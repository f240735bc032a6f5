#pragma once
// A request's input values as tests write them: a text as typed, or a JSON value written
// as text.

#include "support/json_text.hpp"
#include "zelq/model/lib.hpp"

namespace input_values {

inline lib::InputValue text_value(const char* text) { return lib::InputValue::text(text); }
inline lib::InputValue json_value(const char* source) {
  return lib::InputValue::json_value(json_test::parsed(source));
}

}  // namespace input_values
