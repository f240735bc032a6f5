#pragma once
// Explanation templates: sentences with placeholders for the inputs and outputs of a
// computation, filled after an answer is read back.
//
// A placeholder is "{", a kind, ":", a name and "}": "{in:Vin}" (an input), "{out:Vout}"
// (an output), "{val:x}" (the output x, else the input x) and "{unit:R}" (the unit
// alone). A "{" that does not begin a placeholder is ordinary text; "{{" is no escape.
// A template fills completely or not at all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zelq/platform/json.hpp"

namespace explain {

enum class PlaceholderKind { Input, Output, Value, Unit };

struct Placeholder {
  PlaceholderKind kind;
  std::string name;
  std::size_t length;  // of kind, ":", name and "}"
  bool operator==(const Placeholder&) const = default;
};

// The placeholder at the start of the text after a "{"; none when the text does not
// begin one.
std::optional<Placeholder> parse_placeholder(std::string_view rest);

// The template filled from data {"inputs": {name: entry}, "outputs": {name: entry}},
// each entry {"value": any JSON value, "unit": text}; none when any placeholder cannot
// be filled.
std::optional<std::string> fill_explanation(std::string_view text, const json::Value& data);

// A JSON value as an explanation shows it: whole numbers as written, other numbers with
// 6 significant digits, true and false as "yes" and "no", {"re", "im"} as "a + bi";
// none for null or anything holding a null.
std::optional<std::string> value_text(const json::Value& value);

// A JSON number's text read as a float; none for other values or unreadable text.
std::optional<double> number_value(const json::Value& value);

}  // namespace explain
