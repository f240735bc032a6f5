/*
 * Turns the engine's JSON answer text into a ShownAnswer for the window. read_answer parses the
 * text and copies the outcome, message and time, and stops there unless the outcome is solved. For
 * a solved answer, computed_entries picks the entries, and each becomes a ShownValue labelled from
 * the form rows or the catalogue record. The equation line, the assumptions and the filled
 * explanation template are then added. The same entries feed both the display values and the
 * explanation context, so both see identical names, values and unit texts. The ModelEntry overload
 * only finds the catalogue by id and forwards to the other overload.
 */
#include "velmor/compute/answer.hpp"

#include <algorithm>

#include "velmor/data/engine_json.hpp"
#include "velmor/data/model.hpp"
#include "zelq/model/explain.hpp"
#include "zelq/model/units.hpp"

namespace compute {
namespace {

using data::member_of_type;
using data::text_member;

// A computed entry of the answer: name, value and unit text as the answer gives them.
struct Entry {
  std::string name;
  json::Value value;
  std::string unit;
};

// Reads one "values" item as a [name, value, unit] array. A shorter array or a non-array leaves
// the missing parts at their defaults, and a name or unit that is not a string reads as empty.
Entry entry_of_item(const json::Value& item) {
  Entry entry;
  if (!item.is_array()) return entry;
  const json::Array& parts = item.as_array();
  if (parts.size() > 0 && parts[0].is_string()) entry.name = parts[0].as_string();
  if (parts.size() > 1) entry.value = parts[1];
  if (parts.size() > 2 && parts[2].is_string()) entry.unit = parts[2].as_string();
  return entry;
}

// The "values" list when it has items, else the primary "value" alone, named after the
// answer's target, the form's target or "value".
std::vector<Entry> computed_entries(const json::Value& answer, const std::optional<std::string>& form_target) {
  std::vector<Entry> entries;
  // The list wins only when it is a non-empty array, so {"values": [], "value": 3} falls through
  // and gives the single primary entry.
  if (const json::Value* values = member_of_type(answer, "values", json::Type::Array);
      values != nullptr && !values->as_array().empty()) {
    for (const json::Value& item : values->as_array()) entries.push_back(entry_of_item(item));
    return entries;
  }
  const json::Value* value = answer.find("value");
  // A missing or null primary value gives no entries, so a solved answer can still show no values.
  if (value == nullptr || value->is_null()) return entries;
  Entry entry;
  if (const json::Value* target = member_of_type(answer, "target", json::Type::String))
    entry.name = target->as_string();
  else
    entry.name = form_target.value_or("value");
  entry.value = *value;
  // A missing unit reads as empty text, which shown_value later tests with is_dimensionless.
  entry.unit = text_member(answer, "unit");
  entries.push_back(std::move(entry));
  return entries;
}

// Null shows as "none" and booleans as words; otherwise explain's value text is used, with the
// compact JSON text when that gives none.
std::string shown_text(const json::Value& value) {
  if (value.is_null()) return "none";
  if (value.is_bool()) return value.as_bool() ? "true" : "false";
  return explain::value_text(value).value_or(json::write(value));
}

// The value as the answer wrote it: a number's own text, so 10.0 stays "10.0".
std::string exact_text(const json::Value& value) {
  if (value.is_number()) return value.as_number_text();
  if (value.is_string()) return value.as_string();
  // Anything else, such as an array or object, is copied as its JSON text.
  return json::write(value);
}

// A form row of that symbol first, then the first catalogue output of that symbol.
std::string meaning_of(std::string_view name, const std::vector<InputRow>& rows, const data::CapData* record) {
  // Symbols are compared exactly; when neither the rows nor the record know the name, the meaning
  // is empty.
  auto row = std::find_if(rows.begin(), rows.end(), [&](const InputRow& r) { return r.symbol == name; });
  if (row != rows.end()) return row->meaning;
  if (record != nullptr)
    if (const data::Output* output = data::find_output(*record, name)) return output->meaning;
  return {};
}

// A dimensionless unit is dropped for display only; the explanation context built from the same
// Entry keeps the original unit text.
ShownValue shown_value(const Entry& entry, const std::vector<InputRow>& rows, const data::CapData* record) {
  return ShownValue{entry.name, meaning_of(entry.name, rows, record), shown_text(entry.value),
                    exact_text(entry.value), units::is_dimensionless(entry.unit) ? std::string() : entry.unit};
}

std::string equation_line(const json::Value& answer) {
  const std::string name = text_member(answer, "name");
  const std::string equation = text_member(answer, "equation");
  // With name "Ohm's law" and equation "V = I R" this gives "Ohm's law: V = I R"; an equation that
  // is missing or equal to the name gives the name alone.
  if (equation.empty() || equation == name) return name;
  return name + ": " + equation;
}

std::vector<std::string> assumptions_of(const json::Value& answer) {
  std::vector<std::string> assumptions;
  // Items that are not strings are skipped, so ["a", 2, "b"] gives "a" and "b".
  if (const json::Value* list = member_of_type(answer, "assumptions", json::Type::Array))
    for (const json::Value& item : list->as_array())
      if (item.is_string()) assumptions.push_back(item.as_string());
  return assumptions;
}

// "standard" first, then "short"; the first template that fills wins. The context keeps
// each unit as the answer gave it, "1" included.
std::optional<std::string> explanation_of(const data::Explain& templates, const std::vector<Entry>& entries,
                                          const json::Value& input_echo) {
  // The context has the shape {"inputs": echo, "outputs": {name: {"value", "unit"}}}, with outputs
  // keyed by entry name.
  json::Object outputs;
  for (const Entry& entry : entries)
    outputs.set(entry.name, json::Value(json::Object{{"value", entry.value}, {"unit", json::Value(entry.unit)}}));
  const json::Value context(json::Object{{"inputs", input_echo}, {"outputs", json::Value(std::move(outputs))}});
  // An absent or empty template is skipped, and a template that fill_explanation returns nothing
  // for passes to the next one.
  for (const std::optional<std::string>* text : {&templates.standard, &templates.short_}) {
    if (!text->has_value() || (*text)->empty()) continue;
    if (std::optional<std::string> filled = explain::fill_explanation(**text, context)) return filled;
  }
  return std::nullopt;
}

}  // namespace

ShownAnswer read_answer(const data::ModelData* catalogue, std::string_view answer_text, double ms,
                        const AnswerContext& form) {
  // A text that does not parse becomes a default value, so every member lookup below reads as
  // missing and the outcome text is empty.
  const json::Value answer = json::parse(answer_text).value_or(json::Value());
  ShownAnswer shown;
  shown.outcome = data::outcome_of(text_member(answer, "outcome"));
  shown.message = text_member(answer, "message");
  shown.ms = ms;
  // Unsolved answers carry only outcome, message and time; values, equation, assumptions and
  // explanation stay empty.
  if (!shown.solved()) return shown;

  // The record is null without a catalogue or for an unknown key; meanings then come from the form
  // rows alone.
  const data::CapData* record = catalogue != nullptr ? data::find_capability(*catalogue, form.key) : nullptr;
  const std::vector<Entry> entries = computed_entries(answer, form.target);
  for (const Entry& entry : entries) shown.values.push_back(shown_value(entry, form.rows, record));
  shown.equation = equation_line(answer);
  shown.assumptions = assumptions_of(answer);
  // The explanation stays unset without a catalogue or without templates for this key.
  if (catalogue != nullptr)
    if (const data::Explain* templates = data::find_explain(*catalogue, form.key))
      shown.explanation = explanation_of(*templates, entries, form.input_echo);
  return shown;
}

ShownAnswer read_answer(const data::ModelEntry& entry, std::string_view answer_text, double ms,
                        const AnswerContext& form) {
  // An id with no model position reads with no catalogue, so the answer still reads, but without
  // catalogue meanings or an explanation.
  const std::optional<std::size_t> position = data::model_position(entry.id);
  return read_answer(position ? &data::model(*position) : nullptr, answer_text, ms, form);
}

}  // namespace compute
