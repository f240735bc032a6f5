// Figures: answer outputs and value texts.

#include "zelq/figures/plan/outputs.hpp"

#include <algorithm>
#include <cmath>

#include "zelq/figures/draw/labels.hpp"
#include "zelq/figures/messages.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/num.hpp"

namespace figures {

namespace {

// Strings longer than this many characters, counted as characters rather than bytes, get no short
// value text, so output_text shows nothing for them and probing never watches them.
constexpr std::size_t max_short_text_chars = 48;
// Lists longer than this get no list text from output_text; they fall through to short_value_text,
// which gives nothing for an array.
constexpr std::size_t max_list_elements = 400;
// How many leading numbers output_text writes before the "more" marker; a list of 6 shows its
// first 4 numbers, then the marker.
constexpr std::size_t shown_list_numbers = 4;
constexpr std::size_t series_label_chars = 48;
// matrix_rows rejects more than this many rows, or more than this many entries in any row.
constexpr std::size_t max_matrix_side = 40;

// A name with no matching output spec gives an empty meaning, and series_label then falls back to
// the output's name.
std::string output_meaning(const pack::Procedure& procedure, std::string_view name) {
  for (const pack::ProcOutput& output : procedure.outputs) {
    if (output.symbol == name) return output.meaning;
  }
  return {};
}

// A missing relation and a missing symbol both give "", the same as a symbol with no description.
std::string symbol_desc(const pack::Pack& model, std::string_view key, std::string_view name) {
  const pack::Relation* relation = model.find_relation(key);
  if (relation == nullptr) return {};
  for (const pack::RelationSymbol& symbol : relation->symbols) {
    if (symbol.name == name) return symbol.desc;
  }
  return {};
}

// " {unit}", or nothing for a plain number.
std::string unit_suffix(const std::string& unit) {
  // Both an empty unit and one the units library calls dimensionless give no suffix, so a plain
  // number is written without a unit.
  if (unit.empty() || units::is_dimensionless(unit)) return {};
  return msg::fill(text::unit_after_value, unit);
}

}  // namespace

std::string sig4(double x) { return num::format_sig(x, 4); }

// Only the first match is returned, so a later output with the same name is never read by any
// function here.
const AnswerOutput* find_output(const std::vector<AnswerOutput>& outputs, std::string_view name) {
  for (const AnswerOutput& output : outputs) {
    if (output.name == name) return &output;
  }
  return nullptr;
}

// A procedure takes precedence: when the key names one, its output entries are copied and
// answer.value is not consulted; only otherwise is the single relation value used.
std::vector<AnswerOutput> answer_outputs(const pack::Pack& model, std::string_view key, const engine::Answer& answer) {
  std::vector<AnswerOutput> outputs;
  if (const pack::Procedure* procedure = model.find_procedure(key)) {
    for (const engine::OutputEntry& entry : answer.values) {
      outputs.push_back({entry.name, entry.value, entry.unit, output_meaning(*procedure, entry.name)});
    }
    return outputs;
  }
  // A relation answer without a value gives no outputs at all.
  if (!answer.value) return outputs;
  std::string name = answer.target.value_or("");
  std::string meaning = symbol_desc(model, key, name);
  // A non-finite value is kept as a default json::Value instead of the number, so finite_number
  // yields nothing for it.
  const json::Value value = std::isfinite(*answer.value) ? json::Value::number(*answer.value) : json::Value();
  outputs.push_back({std::move(name), value, answer.unit.value_or(""), std::move(meaning)});
  return outputs;
}

std::optional<double> finite_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  const std::optional<double> x = value.to_double();
  // Both a failed conversion and an infinite or NaN result give nothing, so every caller sees only
  // finite numbers.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

std::optional<std::vector<double>> json_numbers(const json::Array& elements) {
  std::vector<double> numbers;
  numbers.reserve(elements.size());
  for (const json::Value& element : elements) {
    const std::optional<double> x = finite_number(element);
    // One non-number element rejects the whole list, so a mixed list is never partly shown.
    if (!x) return std::nullopt;
    numbers.push_back(*x);
  }
  return numbers;
}

std::optional<std::string> short_value_text(const json::Value& value) {
  if (value.is_bool()) return std::string(value.as_bool() ? text::yes : text::no);
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.as_string();
  const std::size_t chars = uni::char_count(text);
  // An empty string is rejected along with over-long ones.
  if (chars == 0 || chars > max_short_text_chars) return std::nullopt;
  return text;
}

std::optional<std::pair<double, double>> complex_value(const json::Value& value) {
  // A plain finite number counts as complex with a zero imaginary part; output_text tests for
  // plain numbers first, so there only objects reach the rest of this function.
  if (const std::optional<double> x = finite_number(value)) return std::pair{*x, 0.0};
  if (!value.is_object()) return std::nullopt;
  const json::Value* re = value.find("re");
  const json::Value* im = value.find("im");
  // Both keys must be present and finite; any other keys in the object are ignored.
  if (re == nullptr || im == nullptr) return std::nullopt;
  const std::optional<double> re_number = finite_number(*re);
  const std::optional<double> im_number = finite_number(*im);
  if (!re_number || !im_number) return std::nullopt;
  return std::pair{*re_number, *im_number};
}

std::string complex_text(double re, double im) {
  // Otherwise the sign and the magnitude of the imaginary part are written separately: (3, -4)
  // gives "-" and "4".
  if (im == 0.0) return sig4(re);
  return msg::fill(text::complex_number, sig4(re), im < 0.0 ? "-" : "+", sig4(std::fabs(im)));
}

std::optional<std::string> output_text(const AnswerOutput& output) {
  const std::string unit = unit_suffix(output.unit);
  // The order of the tests decides the text: finite number, then complex object, then numeric
  // list, then short text; booleans and strings reach only the last.
  if (const std::optional<double> x = finite_number(output.value)) {
    return msg::fill(text::equals_with_unit, output.name, sig4(*x), unit);
  }
  if (const auto z = complex_value(output.value)) {
    return msg::fill(text::equals, output.name, complex_text(z->first, z->second));
  }
  if (output.value.is_array()) {
    const json::Array& elements = output.value.as_array();
    // Empty lists and lists over the limit skip to short_value_text, which gives nothing for an
    // array, so such outputs have no text.
    if (!elements.empty() && elements.size() <= max_list_elements) {
      if (const auto numbers = json_numbers(elements)) {
        std::string shown;
        for (std::size_t i = 0; i < std::min(numbers->size(), shown_list_numbers); ++i) {
          if (i > 0) shown += ", ";
          shown += sig4((*numbers)[i]);
        }
        // The marker appears only when numbers are left out; a list of 3 shows all 3 with no
        // marker.
        const std::string_view more = numbers->size() > shown_list_numbers ? text::more_listed : "";
        return msg::fill(text::equals_list, output.name, shown, more, unit);
      }
    }
  }
  if (const std::optional<std::string> text = short_value_text(output.value)) {
    return msg::fill(text::equals, output.name, *text);
  }
  return std::nullopt;
}

std::optional<double> output_number(const std::vector<AnswerOutput>& outputs, const OutputRef& ref) {
  const AnswerOutput* output = find_output(outputs, ref.name);
  if (output == nullptr) return std::nullopt;
  if (ref.is_whole()) return finite_number(output->value);
  if (!output->value.is_array()) return std::nullopt;
  const json::Array& elements = output->value.as_array();
  // An entry reference needs an array output and an index inside it; a non-number element also
  // gives nothing through finite_number.
  if (*ref.index >= elements.size()) return std::nullopt;
  return finite_number(elements[*ref.index]);
}

std::string series_label(const std::vector<AnswerOutput>& outputs, const OutputRef& ref) {
  // The stored index is 0-based; index 0 is written as entry 1.
  const std::string entry = ref.index ? msg::fill(text::entry_suffix, *ref.index + 1) : std::string();
  const AnswerOutput* output = find_output(outputs, ref.name);
  const std::string& base = output != nullptr && !output->meaning.empty() ? output->meaning : ref.name;
  std::string unit;
  if (output != nullptr && !output->unit.empty() && !units::is_dimensionless(output->unit))
    unit = msg::fill(text::unit_in_parentheses, output->unit);
  // Only the meaning or name is clipped; the entry number and unit are appended afterwards, so the
  // whole label can exceed the clip length.
  return clip_text(capitalize(base), series_label_chars) + entry + unit;
}

std::optional<MatrixRows> matrix_rows(const json::Value& value) {
  if (!value.is_array()) return std::nullopt;
  const json::Array& rows = value.as_array();
  if (rows.empty() || rows.size() > max_matrix_side) return std::nullopt;
  MatrixRows out;
  for (const json::Value& row : rows) {
    if (!row.is_array()) return std::nullopt;
    const json::Array& entries = row.as_array();
    if (entries.empty() || entries.size() > max_matrix_side) return std::nullopt;
    // Each row must match the first row's length; one ragged row rejects the whole matrix.
    if (!out.empty() && entries.size() != out.front().size()) return std::nullopt;
    std::vector<double> numbers;
    for (const json::Value& entry : entries) {
      std::optional<double> x = finite_number(entry);
      if (!x) return std::nullopt;
      numbers.push_back(*x);
    }
    out.push_back(std::move(numbers));
  }
  return out;
}

}  // namespace figures
