// The non-template part of the record mapper: the texts of its type and range errors.

#include "zelq/platform/json_records.hpp"

#include "zelq/platform/messages.hpp"
#include "zelq/platform/msg.hpp"

namespace json {

namespace text = platform::text;

namespace detail {

// Any '.', 'e' or 'E' marks the text as a fraction, so "1e2" is described as floating point `1e2`,
// not as an integer.
std::string describe_number(const std::string& text) {
  const bool integral = text.find_first_of(".eE") == std::string::npos;
  return msg::fill(integral ? text::found_integer : text::found_fraction, text);
}

std::string describe_unexpected(const Value& value) {
  switch (value.type()) {
    case Type::Null: return std::string(text::found_null);
    case Type::Boolean: return std::string(value.as_bool() ? text::found_true : text::found_false);
    case Type::Number: return describe_number(value.as_number_text());
    case Type::String: {
      std::string quoted;
      // The string is written as JSON text, with its quotes and escapes, before it fills the slot.
      write_string(quoted, value.as_string());
      return msg::fill(text::found_string, quoted);
    }
    case Type::Array: return std::string(text::found_sequence);
    case Type::Object: return std::string(text::found_map);
  }
  return std::string(text::found_value);
}

Status wrong_type(Reader& reader, std::string_view expected) {
  // The offending value is read in full so that the message can name its kind and text.
  const Value found = TRY(reader.read_value());
  return reader.error_here(msg::fill(text::invalid_type, describe_unexpected(found), expected));
}

Result<__int128> read_integer_in(Reader& reader, std::string_view expected, __int128 min, __int128 max) {
  const Value found = TRY(reader.read_value());
  const std::string& text = found.as_number_text();
  // A point or exponent fails as a wrong type, before any range check.
  if (text.find_first_of(".eE") != std::string::npos)
    return reader.error_here(msg::fill(text::invalid_type, describe_number(text), expected));
  // Digits beyond 39 exceed every range; stop accumulating before the sum could wrap.
  const bool negative = text[0] == '-';
  // Sign and magnitude are kept apart so that i64's minimum is reachable: "-9223372036854775808"
  // gives magnitude 2^63, which fits, and its negation is the minimum.
  __int128 magnitude = 0;
  bool in_range = true;
  for (std::size_t i = negative ? 1 : 0; i < text.size() && in_range; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Past the largest u64 no integer type can hold the value, so "18446744073709551616" stops
    // here and fails for every type.
    if (magnitude > static_cast<__int128>(std::numeric_limits<std::uint64_t>::max())) in_range = false;
  }
  const __int128 value = negative ? -magnitude : magnitude;
  if (!in_range || value < min || value > max)
    return reader.error_here(msg::fill(text::invalid_integer, text, expected));
  return value;
}

}  // namespace detail

}  // namespace json
