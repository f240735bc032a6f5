// Request inputs.

#include "zelq/model/lib.hpp"

#include <cmath>

#include "zelq/model/messages.hpp"
#include "zelq/platform/result.hpp"

namespace lib {

InputValue InputValue::json_value(json::Value value) {
  // Strings and numbers must go through text, integer or floating, so the Json form holds only
  // null, booleans, arrays and objects; breaking that rule stops the thread.
  if (value.is_string() || value.is_number()) zelq::stop_thread(model::text::text_as_json_input);
  return InputValue(std::in_place_index<0>, std::move(value));
}
InputValue InputValue::text(std::string value) { return InputValue(std::in_place_index<1>, std::move(value)); }
InputValue InputValue::integer(std::int64_t value) { return InputValue(std::in_place_index<2>, value); }
InputValue InputValue::floating(double value) { return InputValue(std::in_place_index<3>, value); }

InputValue InputValue::from_json(const json::Value& value) {
  if (value.is_string()) return InputValue(std::in_place_index<1>, value.as_string());
  if (value.is_number()) {
    // to_int64 answers only for a number that reads as a signed 64-bit integer: 3 gives Int, while
    // 3.5 falls through to Float.
    if (const auto whole = value.to_int64()) return integer(*whole);
    const double x = value.to_double().value_or(NAN);
    // An unreadable number and an infinity both end as NaN, so Float holds either a finite value
    // or NaN.
    return floating(std::isfinite(x) ? x : NAN);
  }
  return json_value(value);
}

json::Value InputValue::to_json() const {
  switch (form()) {
    case Form::Text: return json::Value(as_text());
    case Form::Int: return json::Value::integer(as_int());
    case Form::Float: return json::Value::number(as_float());  // null when not finite
    case Form::Json: break;
  }
  return as_json();
}

const json::Value& InputValue::as_json() const {
  if (!is_json()) zelq::stop_thread(model::text::input_not_json);
  // The std::get indices follow the order of Data's alternatives, which is also the Form order
  // that form() casts from.
  return std::get<0>(data_);
}
const std::string& InputValue::as_text() const {
  if (!is_text()) zelq::stop_thread(model::text::input_not_text);
  return std::get<1>(data_);
}
std::int64_t InputValue::as_int() const {
  if (!is_int()) zelq::stop_thread(model::text::input_not_integer);
  return std::get<2>(data_);
}
double InputValue::as_float() const {
  if (!is_float()) zelq::stop_thread(model::text::input_not_float);
  return std::get<3>(data_);
}

}  // namespace lib
