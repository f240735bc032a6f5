// Figures: input rewriting and quantity texts.

#include "zelq/figures/plan/rewrite.hpp"

#include <cmath>

#include "zelq/figures/plan/saturating.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {

namespace {

// Copies the text byte by byte, but writes each three-byte UTF-8 sequence of U+2212 as one ASCII
// '-', so "−3 V" becomes "-3 V".
std::string replace_minus_signs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with("\xE2\x88\x92")) {  // U+2212 MINUS SIGN
      out += '-';
      // The loop's own ++i steps past the third byte of the sequence, so adding 2 here skips
      // exactly the three bytes.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Rounds halves away from zero and clamps to the signed 64-bit range before printing: 2.5 gives
// "3", -2.5 gives "-3", NaN gives "0".
std::string whole_number_text(double v) { return std::to_string(round_to_i64(v)); }

// Joins values[from, to) with the separator between them, so an empty range gives "".
std::string joined_floats(const std::vector<double>& values, std::size_t from, std::size_t to, const char* separator) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += separator;
    out += num::float_repr(values[i]);
  }
  return out;
}

// The new text of the knob's input with the knob at v.
std::string rewritten_text(const Knob& knob, double v) {
  // A number written inside a longer text is replaced in place, and the text around it is kept.
  // With text "size 12 px", span (5, 7) and v = 14.6, the result is "size 15 px".
  if (knob.is_text_number()) {
    const std::string& text = *knob.text;
    return text.substr(0, knob.span.first) + whole_number_text(v) + text.substr(knob.span.second);
  }
  if (knob.place == KnobPlace::Entry) {
    std::vector<double> values = knob.entries;
    // An index past the end leaves every entry as entered, so the list is written back unchanged.
    if (knob.index < values.size()) values[knob.index] = v;
    if (!knob.columns) return joined_floats(values, 0, values.size(), ", ");
    // A column count of 0 is read as 1; otherwise row * columns would stay 0 and the loop below
    // would never end.
    const std::size_t columns = *knob.columns == 0 ? 1 : *knob.columns;
    std::string out;
    // Entries within a row are separated by spaces and rows by "; ", and the last row may be
    // short. With values {1, 2, 3, 4, 5} and 2 columns this gives "1 2; 3 4; 5".
    for (std::size_t row = 0; row * columns < values.size(); ++row) {
      if (row > 0) out += "; ";
      out += joined_floats(values, row * columns, std::min(values.size(), (row + 1) * columns), " ");
    }
    return out;
  }
  // The unit is written after one space, as in "4.7 kΩ". Integer knobs drop any unit.
  if (knob.integer) return whole_number_text(v);
  if (knob.unit_as_written.empty()) return num::float_repr(v);
  return num::float_repr(v) + " " + knob.unit_as_written;
}

}  // namespace

std::optional<std::string> input_text(const lib::InputValue& value) {
  switch (value.form()) {
    case lib::InputValue::Form::Text: return value.as_text();
    case lib::InputValue::Form::Int: return std::to_string(value.as_int());
    case lib::InputValue::Form::Float: return num::float_repr(value.as_float());
    // A JSON value does not return here; it falls through, and only JSON booleans and strings give
    // a text.
    case lib::InputValue::Form::Json: break;
  }
  const json::Value& json_value = value.as_json();
  if (json_value.is_bool()) return std::string(json_value.as_bool() ? "true" : "false");
  if (json_value.is_string()) return json_value.as_string();
  return std::nullopt;
}

std::optional<std::pair<double, std::string>> parse_quantity_text(std::string_view written) {
  // Outer whitespace is trimmed and Unicode minus signs are made ASCII before scanning, so "  −2 m
  // " reads as -2 and "m".
  const std::string text = replace_minus_signs(uni::trim(written));
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t run_start = at;
  bool has_digit = false;
  // The run may hold digits and dots, but it needs at least one digit, so ".", "+" or "" alone
  // give nothing.
  while (at < text.size() && (ascii::is_digit(text[at]) || text[at] == '.')) {
    has_digit = has_digit || ascii::is_digit(text[at]);
    ++at;
  }
  if (!has_digit || at == run_start) return std::nullopt;
  // An exponent is taken only when at least one digit follows the 'e', with an optional sign.
  // "1.5e3 m" reads as 1500 and "m", while in "3eV" the 'e' stays in the unit: 3 and "eV".
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    std::size_t digits_end = exponent;
    while (digits_end < text.size() && ascii::is_digit(text[digits_end])) ++digits_end;
    if (digits_end > exponent) at = digits_end;
  }
  const std::optional<double> number = numtext::parse_double(std::string_view(text).substr(0, at));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  const std::string unit(uni::trim(std::string_view(text).substr(at)));
  // A unit that starts with an operator or a bracket marks an expression rather than a quantity.
  // "3+4" scans 3 with unit "+4", so it is rejected.
  if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
  return std::pair{*number, unit};
}

// Every input with a matching name gets the new text, duplicates included. All other inputs are
// copied through, and their order is kept.
std::vector<lib::NamedInput> inputs_with_text(const std::vector<lib::NamedInput>& inputs, std::string_view name,
                                              std::string_view text) {
  std::vector<lib::NamedInput> out;
  out.reserve(inputs.size());
  for (const lib::NamedInput& input : inputs) {
    if (input.name == name) {
      out.push_back({input.name, lib::InputValue::text(std::string(text))});
    } else {
      out.push_back(input);
    }
  }
  return out;
}

std::vector<lib::NamedInput> inputs_with_number(const std::vector<lib::NamedInput>& inputs, const Knob& knob,
                                                double v) {
  return inputs_with_text(inputs, knob.name, rewritten_text(knob, v));
}

}  // namespace figures
