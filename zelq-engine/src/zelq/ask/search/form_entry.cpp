#include "zelq/ask/search/form_entry.hpp"

// Sections: the candidate rules (numbers, number texts, lists, relation values), the
// candidates of a form, the uniqueness filter, the checks, the entry.

#include <algorithm>
#include <cmath>

#include "zelq/ask/search/values.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {

namespace {

// What the rules read: the pattern and, for a form whose key names one, the relation.
struct FormContext {
  const pack::Pack& pack;
  const std::vector<QuestionToken>& pattern;
  const pack::Relation* relation;
};

// An exponent ("m^2") is never a value.
bool follows_caret(const std::vector<QuestionToken>& pattern, std::size_t position) {
  return position > 0 && pattern[position - 1].text == "^";
}

std::optional<double> finite_number(const json::Value& value) {
  const std::optional<double> x = value.is_number() ? value.to_double() : std::nullopt;
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// ---------------------------------------------------------------------------------------
// Candidate rules
// ---------------------------------------------------------------------------------------

// A documented JSON number at a Number token: the number itself, a percentage, or the
// number in the unit written after it converted to SI units.
std::optional<SlotKind> number_rule(const FormContext& form, std::size_t p, const json::Value& documented) {
  const std::optional<double> f = documented.to_double();
  if (!f) return std::nullopt;
  const QuestionToken& token = form.pattern[p];
  if (numbers_close(*f, token.value)) return slot::PlainNumber{is_whole_number_text(documented.as_number_text())};
  if (p + 1 < form.pattern.size() && form.pattern[p + 1].text == "%" && numbers_close(*f, token.value / 100))
    return slot::Percent{};
  if (const std::optional<UnitRead> unit = read_unit_text(form.pattern, p);
      unit && numbers_close(*f, token.value * unit->parsed.factor + unit->parsed.offset))
    return slot::ConvertedNumber{unit->text};
  return std::nullopt;
}

// Whether a byte offset of UTF-8 text starts a character (or is the end).
bool on_character_boundary(std::string_view text, std::size_t offset) {
  return offset == text.size() || (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

// A documented text "<number> <unit>" at a Number token whose value is that number and
// after which the question writes exactly that unit. A bare number text is no slot.
std::optional<SlotKind> number_text_rule(const FormContext& form, std::size_t p, const std::string& documented) {
  const std::vector<QuestionToken> own = tokenize(documented);
  if (own.empty() || own.front().kind != TokenKind::Number || !numbers_close(own.front().value, form.pattern[p].value))
    return std::nullopt;
  // The unit is cut from the text itself, so a number whose characters the tokenizer
  // replaced (U+2212 for "-") does not end where its token's text ends.
  const std::string_view trimmed = uni::trim(documented);
  const std::size_t cut = own.front().text.size();
  if (!on_character_boundary(trimmed, cut)) return std::nullopt;
  const std::string_view rest = uni::trim(trimmed.substr(cut));
  if (rest.empty()) return std::nullopt;
  const std::optional<UnitRead> unit = read_unit_text(form.pattern, p);
  if (!unit || unit->text != rest) return std::nullopt;
  return slot::NumberWithUnit{std::string(rest), false};
}

std::optional<SlotKind> whole_list_rule(const QuestionToken& token, const json::Value& documented) {
  const std::optional<json::Value> list = parse_value_list(token.text);
  if (!list || !values_close(*list, documented)) return std::nullopt;
  return slot::WholeList{};
}

std::optional<SlotKind> list_text_rule(const QuestionToken& token, const std::string& documented) {
  const std::optional<json::Value> list = parse_value_list(token.text);
  if (!list) return std::nullopt;
  const std::string_view text = uni::trim(documented);
  const bool bracketed = text.starts_with('[');
  const std::optional<json::Value> written =
      parse_value_list(bracketed ? std::string(text) : in_brackets(text));
  if (!written || !values_close(*list, *written)) return std::nullopt;
  return slot::ListText{bracketed};
}

// A documented number standing as elements of the question's list: one candidate per
// element that is close to it.
void element_rule(const QuestionToken& token, std::size_t p, const std::string& name, const json::Value& documented,
                  std::vector<SlotCandidate>& out) {
  const std::optional<json::Value> list = parse_value_list(token.text);
  const std::optional<double> f = finite_number(documented);
  if (!list || !f) return;
  const bool whole = is_whole_number_text(documented.as_number_text());
  const json::Array& elements = list->as_array();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::optional<double> element = finite_number(elements[i]);
    if (element && numbers_close(*element, *f)) out.push_back(SlotCandidate{name, p, i, slot::ListElement{i, whole}});
  }
}

// A relation's documented SI value at a Number token: the number in the unit written
// after it when that unit has the symbol's dimensions (a difference kind without the
// unit's offset), else the bare number for a dimensionless kind; possibly negated.
std::optional<SlotKind> relation_rule(const FormContext& form, std::size_t p, const std::string& name,
                                      const json::Value& documented) {
  const auto& symbols = form.relation->symbols;
  const auto symbol =
      std::find_if(symbols.begin(), symbols.end(), [&](const pack::RelationSymbol& s) { return s.name == name; });
  if (symbol == symbols.end()) return std::nullopt;
  const auto kind = form.pack.kinds.find(symbol->kind);
  const json::Value* si = documented.find("si");
  const std::optional<double> s = si != nullptr ? finite_number(*si) : std::nullopt;
  if (kind == form.pack.kinds.end() || !s) return std::nullopt;
  const double value = form.pattern[p].value;
  double x = value;
  std::string unit_text;
  if (const std::optional<UnitRead> unit = read_unit_text(form.pattern, p); unit && unit->parsed.dim == kind->second.dim) {
    x = value * unit->parsed.factor + (kind->second.difference ? 0.0 : unit->parsed.offset);
    unit_text = unit->text;
  } else if (kind->second.dim != units::Dims{}) {
    return std::nullopt;
  }
  if (numbers_close(*s, x)) return slot::NumberWithUnit{unit_text, false};
  if (numbers_close(*s, -x)) return slot::NumberWithUnit{unit_text, true};
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Candidates
// ---------------------------------------------------------------------------------------

void add_candidate(std::vector<SlotCandidate>& out, const std::string& name, std::size_t p, std::optional<SlotKind> kind) {
  if (kind) out.push_back(SlotCandidate{name, p, std::nullopt, std::move(*kind)});
}

void number_candidates(const FormContext& form, std::size_t p, const json::Member& input, std::vector<SlotCandidate>& out) {
  const json::Value& v = input.value;
  if (form.relation != nullptr) {
    add_candidate(out, input.name, p, relation_rule(form, p, input.name, v));
  } else if (v.is_number()) {
    add_candidate(out, input.name, p, number_rule(form, p, v));
  } else if (v.is_string()) {
    add_candidate(out, input.name, p, number_text_rule(form, p, v.as_string()));
  }
}

void group_candidates(const FormContext& form, std::size_t p, const json::Member& input, std::vector<SlotCandidate>& out) {
  if (form.relation != nullptr) return;
  const QuestionToken& token = form.pattern[p];
  const json::Value& v = input.value;
  const std::size_t before = out.size();
  if (v.is_array()) add_candidate(out, input.name, p, whole_list_rule(token, v));
  if (v.is_string()) add_candidate(out, input.name, p, list_text_rule(token, v.as_string()));
  if (out.size() == before && v.is_number()) element_rule(token, p, input.name, v, out);
}

std::vector<SlotCandidate> slot_candidates(const FormContext& form, const json::Object& inputs) {
  std::vector<SlotCandidate> out;
  for (std::size_t p = 0; p < form.pattern.size(); ++p) {
    if (follows_caret(form.pattern, p)) continue;
    const TokenKind kind = form.pattern[p].kind;
    for (const json::Member& input : inputs) {
      if (kind == TokenKind::Number) number_candidates(form, p, input, out);
      if (kind == TokenKind::Group) group_candidates(form, p, input, out);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Uniqueness
// ---------------------------------------------------------------------------------------

bool clash(const SlotCandidate& a, const SlotCandidate& b) {
  return a.position == b.position && (!a.element || !b.element || *a.element == *b.element);
}

// Whether the candidate's token text stands at another place (exponents not counted).
bool text_repeated(const std::vector<QuestionToken>& pattern, std::size_t position) {
  const QuestionToken& token = pattern[position];
  for (std::size_t q = 0; q < pattern.size(); ++q) {
    if (q == position || follows_caret(pattern, q)) continue;
    if (pattern[q].kind == token.kind && pattern[q].lower == token.lower) return true;
  }
  return false;
}

SlotMap unique_slots(const std::vector<SlotCandidate>& candidates, const std::vector<QuestionToken>& pattern) {
  SlotMap slots;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const SlotCandidate& c = candidates[i];
    bool unique = !text_repeated(pattern, c.position);
    for (std::size_t j = 0; unique && j < candidates.size(); ++j)
      if (j != i && (clash(c, candidates[j]) || candidates[j].name == c.name)) unique = false;
    if (unique) slots.push_back(SlotMapEntry{c.name, c.position, c.kind});
  }
  return slots;
}

// ---------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------

void confirm_by_checks(const FormContext& form, const std::string& key, const json::Object& inputs,
                       const json::Array& checks, SlotMap& slots) {
  const FormOf form_of = form.relation != nullptr ? FormOf::Relation : FormOf::Procedure;
  NameSet confirmed;
  NameSet refuted;
  const std::size_t examined = std::min(checks.size(), max_examined_checks);
  for (std::size_t k = 0; k < examined; ++k) {
    const json::Value* q = checks[k].find("q");
    const json::Value* check_inputs = checks[k].find("inputs");
    if (q == nullptr || !q->is_string() || check_inputs == nullptr || !check_inputs->is_object()) continue;
    const std::vector<QuestionToken> tokens = tokens_without_lead_in(q->as_string());
    if (tokens.size() != form.pattern.size()) continue;
    const std::vector<std::size_t> differing = differing_positions(form.pattern, tokens, 0, form.pattern.size());
    if (differing.size() != 1) continue;
    const std::vector<const SlotMapEntry*> at = slots_at(slots, differing.front());
    if (at.empty()) continue;
    const NameSet changed = changed_inputs(inputs, check_inputs->as_object(), form_of);
    const bool reads_back =
        changed.size() == at.size() &&
        check_reads_back(form.pack, CheckReading{at, changed, key, check_inputs->as_object(), tokens, form_of});
    for (const SlotMapEntry* entry : at) (reads_back ? confirmed : refuted).insert(entry->name);
  }
  keep_confirmed_slots(slots, confirmed, refuted);
}

// ---------------------------------------------------------------------------------------
// The entry
// ---------------------------------------------------------------------------------------

// Marks the unit written after a slot's number, which a question must then write with
// the same case.
void mark_unit_tokens(const FormEntry& entry, const Slot& slot, std::vector<bool>& unit_tokens) {
  const std::string* unit = nullptr;
  if (const auto* with_unit = std::get_if<slot::NumberWithUnit>(&slot.kind)) unit = &with_unit->unit;
  if (const auto* converted = std::get_if<slot::ConvertedNumber>(&slot.kind)) unit = &converted->unit;
  if (unit == nullptr || unit->empty()) return;
  if (const std::optional<UnitRead> read = read_unit_text(entry.pattern, slot.position))
    for (std::size_t k = 1; k <= read->count; ++k) unit_tokens[slot.position + k] = true;
}

// The entry's inputs in the documented order; nothing when a relation input that holds no
// slot has no numeric SI value.
bool add_inputs(const FormContext& form, const json::Object& inputs, const SlotMap& slots, FormEntry& entry) {
  for (const json::Member& input : inputs) {
    const auto slot = std::find_if(slots.begin(), slots.end(), [&](const SlotMapEntry& s) { return s.name == input.name; });
    if (slot != slots.end()) {
      entry.inputs.push_back(FormInput{input.name, Slot{slot->kind, slot->position}});
      mark_unit_tokens(entry, *entry.inputs.back().slot(), entry.unit_tokens);
    } else if (form.relation != nullptr) {
      const json::Value* si = input.value.find("si");
      const std::optional<double> s = si != nullptr ? finite_number(*si) : std::nullopt;
      if (!s) return false;
      entry.inputs.push_back(FormInput{input.name, FixedValue{json::Value::number(*s)}});
    } else {
      entry.inputs.push_back(FormInput{input.name, FixedValue{input.value}});
    }
  }
  return true;
}

std::string text_member(const json::Value& form, std::string_view name) {
  const json::Value* value = form.find(name);
  return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

}  // namespace

std::vector<std::size_t> differing_positions(std::span<const QuestionToken> a, std::span<const QuestionToken> b,
                                             std::size_t from, std::size_t to) {
  std::vector<std::size_t> out;
  // Callers pass lists that reach `to`; a shorter list ends the comparison, never the read.
  const std::size_t end = std::min({std::max(from, to), a.size(), b.size()});
  for (std::size_t i = from; i < end; ++i)
    if (a[i].text != b[i].text) out.push_back(i);
  return out;
}

std::vector<const SlotMapEntry*> slots_at(const SlotMap& slots, std::size_t position) {
  std::vector<const SlotMapEntry*> out;
  for (const SlotMapEntry& entry : slots)
    if (entry.position == position) out.push_back(&entry);
  return out;
}

NameSet changed_inputs(const json::Object& form_inputs, const json::Object& check_inputs, FormOf form_of) {
  NameSet changed;
  for (const json::Member& input : form_inputs) {
    const json::Value* other = check_inputs.find(input.name);
    if (other == nullptr || !input_values_equal(input.value, *other, form_of)) changed.insert(input.name);
  }
  for (const json::Member& input : check_inputs)
    if (form_inputs.find(input.name) == nullptr) changed.insert(input.name);
  return changed;
}

void keep_confirmed_slots(SlotMap& slots, const NameSet& confirmed, const NameSet& refuted) {
  std::erase_if(slots, [&](const SlotMapEntry& entry) {
    return !confirmed.contains(entry.name) || refuted.contains(entry.name);
  });
}

std::optional<FormEntry> form_entry(const pack::Pack& pack, const json::Value& form) {
  const json::Value* q = form.find("q");
  if (q == nullptr || !q->is_string()) return std::nullopt;
  FormEntry entry;
  entry.pattern = tokens_without_lead_in(q->as_string());
  entry.unit_tokens.assign(entry.pattern.size(), false);
  entry.outcome = text_member(form, "outcome");
  // Only an answered question has a capability and inputs; nothing else of it is read.
  if (entry.outcome != engine::outcome_code(engine::Solved)) return entry;
  const std::string key = text_member(form, "key");
  const json::Value* inputs = form.find("inputs");
  if (key.empty() || inputs == nullptr || !inputs->is_object()) return std::nullopt;

  const FormContext context{pack, entry.pattern, pack.find_relation(key)};
  SlotMap slots = unique_slots(slot_candidates(context, inputs->as_object()), entry.pattern);
  if (const json::Value* checks = form.find("checks"); checks != nullptr && checks->is_array())
    confirm_by_checks(context, key, inputs->as_object(), checks->as_array(), slots);
  if (!add_inputs(context, inputs->as_object(), slots, entry)) return std::nullopt;
  entry.key = key;
  if (const json::Value* target = form.find("target"); target != nullptr && target->is_string())
    entry.target = target->as_string();
  return entry;
}

}  // namespace ask
