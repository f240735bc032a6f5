// Explanation templates: placeholder reading, value texts and the filler.

#include "zelq/model/explain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "zelq/model/units.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/runtime/num.hpp"

namespace explain {

namespace {

// Significant digits for every number that is not written as a whole number, and for both parts of
// a complex value.
constexpr unsigned significant_digits = 6;

// The kind word is the text before the first colon, matched exactly against these rows, so
// "{In:x}" or "{input:x}" is left as ordinary text.
constexpr std::array<std::pair<std::string_view, PlaceholderKind>, 4> placeholder_kinds{{
    {"in", PlaceholderKind::Input},
    {"out", PlaceholderKind::Output},
    {"val", PlaceholderKind::Value},
    {"unit", PlaceholderKind::Unit},
}};

// The name must begin with an ASCII letter or "_" and go on with letters, digits or "_", so
// "{in:}" and "{in:2x}" are not placeholders and stay in the text as written.
bool is_identifier(std::string_view name) {
  if (name.empty() || !(ascii::is_letter(name[0]) || name[0] == '_')) return false;
  for (char c : name.substr(1)) {
    if (!(ascii::is_letter(c) || ascii::is_digit(c) || c == '_')) return false;
  }
  return true;
}

// Returns null when the member is missing or is not an object, so data without an "inputs" object
// makes every input placeholder fail rather than stop the fill.
const json::Object* object_member(const json::Value& data, std::string_view name) {
  const json::Value* member = data.find(name);
  return member != nullptr && member->is_object() ? &member->as_object() : nullptr;
}

// A null group finds nothing, which lets find_entry pass object_member's result straight through.
const json::Value* find_in(const json::Object* group, std::string_view name) {
  return group != nullptr ? group->find(name) : nullptr;
}

// The entry a placeholder names: "val" and "unit" prefer the outputs.
const json::Value* find_entry(const Placeholder& placeholder, const json::Value& data) {
  const json::Object* inputs = object_member(data, "inputs");
  const json::Object* outputs = object_member(data, "outputs");
  switch (placeholder.kind) {
    case PlaceholderKind::Input: return find_in(inputs, placeholder.name);
    case PlaceholderKind::Output: return find_in(outputs, placeholder.name);
    case PlaceholderKind::Value:
    case PlaceholderKind::Unit: {
      // The output is tried first, so with x in both groups "{val:x}" shows the output's x, and
      // "{in:x}" is the only way to reach the input.
      const json::Value* entry = find_in(outputs, placeholder.name);
      return entry != nullptr ? entry : find_in(inputs, placeholder.name);
    }
  }
  // Reached only for a kind value outside the enumeration; the placeholder then counts as
  // unfillable.
  return nullptr;
}

// A plain number ("1") has no unit to show.
std::string unit_text(const json::Value& entry) {
  // A missing or null unit gives "", and a unit that is not a string is shown as its JSON text.
  // Either way, a dimensionless unit is cleared so that no trailing unit is appended.
  const json::Value* unit = entry.find("unit");
  std::string text;
  if (unit == nullptr || unit->is_null()) return text;
  text = unit->is_string() ? unit->as_string() : json::write(*unit);
  if (units::is_dimensionless(text)) text.clear();
  return text;
}

std::optional<std::string> number_text(const json::Value& number) {
  const std::string& text = number.as_number_text();
  // Text without ".", "e" or "E" is shown exactly as written, with "-0" becoming "0". "2.50" or
  // "1e3" go through format_sig instead, and an unreadable number is formatted as NaN.
  if (text.find_first_of(".eE") == std::string::npos) return text == "-0" ? "0" : text;
  return num::format_sig(number_value(number).value_or(std::numeric_limits<double>::quiet_NaN()),
                         significant_digits);
}

// Exactly the two members re and im, so {"re": 1, "im": 2, "tag": 0} is shown as a plain object.
bool is_complex_object(const json::Object& members) {
  return members.size() == 2 && members.find("re") != nullptr && members.find("im") != nullptr;
}

std::optional<std::string> complex_text(const json::Object& members) {
  const json::Value& re = *members.find("re");
  const json::Value& im = *members.find("im");
  // A part that is not a number makes the complex value unshowable, and with it the whole
  // placeholder.
  if (!re.is_number() || !im.is_number()) return std::nullopt;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double real = number_value(re).value_or(nan);
  const double imaginary = number_value(im).value_or(nan);
  // signbit makes -0.0 print " - 0i", while a NaN imaginary part prints " + ". For example, re 1
  // and im -2 give "1 - 2i".
  const bool negative = !std::isnan(imaginary) && std::signbit(imaginary);
  return num::format_sig(real, significant_digits) + (negative ? " - " : " + ") +
         num::format_sig(std::fabs(imaginary), significant_digits) + "i";
}

std::optional<std::string> array_text(const json::Array& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A null anywhere inside the array makes the whole array unshowable, not just that item.
    std::optional<std::string> item = value_text(items[i]);
    if (!item) return std::nullopt;
    if (i > 0) text += ", ";
    text += *item;
  }
  return text + "]";
}

std::optional<std::string> object_text(const json::Object& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Member names are written without quotes: {"a": 1.5} shows as "{a: 1.5}".
    std::optional<std::string> item = value_text(members[i].value);
    if (!item) return std::nullopt;
    if (i > 0) text += ", ";
    text += members[i].name + ": " + *item;
  }
  return text + "}";
}

// The text one placeholder stands for; none when it cannot be filled.
std::optional<std::string> placeholder_text(const Placeholder& placeholder, const json::Value& data) {
  const json::Value* entry = find_entry(placeholder, data);
  // An entry that is a bare value rather than an object cannot be filled.
  if (entry == nullptr || !entry->is_object()) return std::nullopt;
  const std::string unit = unit_text(*entry);
  if (placeholder.kind == PlaceholderKind::Unit) {
    // A "{unit:...}" placeholder fails when the unit is missing, null or dimensionless, since
    // there is nothing to show.
    if (unit.empty()) return std::nullopt;
    return unit;
  }
  const json::Value* value = entry->find("value");
  // A missing "value" fails here. A null "value" fails one step later through value_text.
  if (value == nullptr) return std::nullopt;
  std::optional<std::string> text = value_text(*value);
  // The unit follows after one space, so value 5 with unit "V" shows as "5 V".
  if (text && !unit.empty()) *text += " " + unit;
  return text;
}

}  // namespace

std::optional<Placeholder> parse_placeholder(std::string_view rest) {
  // The text starts just after the "{". Without a colon in the remaining text, this "{" cannot
  // begin a placeholder.
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view kind_text = rest.substr(0, colon);
  const auto* kind = std::find_if(placeholder_kinds.begin(), placeholder_kinds.end(),
                                  [&](const auto& row) { return row.first == kind_text; });
  if (kind == placeholder_kinds.end()) return std::nullopt;
  // The closing brace is searched only after the colon. Everything between them must be an
  // identifier, so "{in:a b}" and "{in:a:b}" are refused.
  const std::size_t close = rest.find('}', colon + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = rest.substr(colon + 1, close - colon - 1);
  if (!is_identifier(name)) return std::nullopt;
  // The length runs from just after "{" through "}". For "in:Vin}..." that is 7.
  return Placeholder{kind->second, std::string(name), close + 1};
}

std::optional<std::string> fill_explanation(std::string_view text, const json::Value& data) {
  std::string out;
  bool failed = false;
  std::size_t position = 0;
  while (true) {
    const std::size_t open = text.find('{', position);
    if (open == std::string_view::npos) {
      out += text.substr(position);
      break;
    }
    out += text.substr(position, open - position);
    std::optional<Placeholder> placeholder = parse_placeholder(text.substr(open + 1));
    // An unparsed "{" is copied, and the scan restarts just after it. Thus "{{in:x}" keeps the
    // first "{" and fills the placeholder that follows.
    if (!placeholder) {
      out += '{';
      position = open + 1;
      continue;
    }
    // Filling goes on after a failure only to find the end; the text is then dropped.
    if (std::optional<std::string> filled = placeholder_text(*placeholder, data)) {
      out += *filled;
    } else {
      failed = true;
    }
    // Skips past the closing brace, so the placeholder text itself never reaches the output.
    position = open + 1 + placeholder->length;
  }
  // A single unfillable placeholder discards the whole filled text, even when every other
  // placeholder filled.
  if (failed) return std::nullopt;
  return out;
}

std::optional<std::string> value_text(const json::Value& value) {
  switch (value.type()) {
    case json::Type::Null: return std::nullopt;
    // Booleans are words, not JSON literals.
    case json::Type::Boolean: return value.as_bool() ? "yes" : "no";
    case json::Type::Number: return number_text(value);
    case json::Type::String: return value.as_string();
    case json::Type::Array: return array_text(value.as_array());
    case json::Type::Object: {
      const json::Object& members = value.as_object();
      return is_complex_object(members) ? complex_text(members) : object_text(members);
    }
  }
  return std::nullopt;
}

// to_double's own failure on unreadable text passes through as none.
std::optional<double> number_value(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  return value.to_double();
}

}  // namespace explain
