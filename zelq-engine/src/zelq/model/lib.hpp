#pragma once
// The engine's public face: the values that a request carries for its inputs.

#include <cstdint>
#include <string>
#include <variant>

#include "zelq/platform/json.hpp"

namespace lib {

// One input of a request: a JSON value (null, a boolean, an array or an object), a text,
// a 64-bit integer or a float (possibly NaN). A bare JSON text or number never stays in
// the JSON form: it becomes a text, an integer or a float.
class InputValue {
 public:
  enum class Form { Json, Text, Int, Float };

  static InputValue json_value(json::Value value);  // null, boolean, array or object
  static InputValue text(std::string value);
  static InputValue integer(std::int64_t value);
  static InputValue floating(double value);

  // A number whose text reads as a signed 64-bit integer gives Int; any other number gives
  // Float (NaN when its text does not read as a finite float); a text gives Text; null, a
  // boolean, an array or an object gives Json holding a copy.
  static InputValue from_json(const json::Value& value);

  // The value as JSON: a text as a string, an integer with its decimal digits, a finite
  // float in the JSON writer's notation and a non-finite one as null, a JSON value copied.
  json::Value to_json() const;

  Form form() const { return static_cast<Form>(data_.index()); }
  bool is_json() const { return form() == Form::Json; }
  bool is_text() const { return form() == Form::Text; }
  bool is_int() const { return form() == Form::Int; }
  bool is_float() const { return form() == Form::Float; }

  // Reading another form is a programming error that stops the thread.
  const json::Value& as_json() const;
  const std::string& as_text() const;
  std::int64_t as_int() const;
  double as_float() const;

 private:
  using Data = std::variant<json::Value, std::string, std::int64_t, double>;
  // Builds the form in place rather than moving a finished variant in.
  template <std::size_t Form, class... Args>
  explicit InputValue(std::in_place_index_t<Form> form, Args&&... args) : data_(form, std::forward<Args>(args)...) {}
  Data data_;
};

struct NamedInput {
  std::string name;
  InputValue value;
};

}  // namespace lib
