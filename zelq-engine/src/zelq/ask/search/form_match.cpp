/*
 * Decides whether a question's tokens repeat a documented form with other values in its slots, and
 * reads those values as named inputs. match_form first checks every place: non-slot tokens through
 * tokens_equal, slot places by token kind and, for list elements, by the list's other elements.
 * Only then does it visit each slot with SlotReader to turn the question's token into a value.
 * input_values_equal compares documented values, recursing through arrays and reading texts as
 * lists where they parse. check_reads_back builds a one-slot entry from a check's own tokens and
 * reuses match_form to read the changed value back, then compares it with the check's documented
 * value, in SI when the key names a relation.
 */
#include "zelq/ask/search/form_match.hpp"

// Sections: token comparison, slot places and their list check, reading slot values,
// match_form, equality of documented values, check confirmation.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zelq/ask/search/values.hpp"
#include "zelq/model/units.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Token comparison
// ---------------------------------------------------------------------------------------

bool is_case_sensitive_word(const QuestionToken& token) {
  if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
  const std::u32string characters = uni::decode_valid(token.text);
  // Words of one or two characters keep their case, so "C" and "uF" must match exactly.
  if (characters.size() < 3) return true;
  // The scan starts at the second character, so a capital first letter alone ("Vin") does not
  // count, while "VCC" does through its second 'C'.
  return std::any_of(characters.begin() + 1, characters.end(), [](char32_t c) { return uni::is_uppercase(c); });
}

std::string without_white_space(std::string_view text) {
  std::u32string kept;
  for (char32_t c : uni::decode_valid(text))
    if (!uni::is_white_space(c)) kept += c;
  return uni::encode(kept);
}

bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool numbers = a[i].kind == TokenKind::Number && b[i].kind == TokenKind::Number;
    // Number tokens compare by their parsed values with numbers_close; any other pair, including a
    // Number against a Word, compares raw text.
    if (numbers ? !numbers_close(a[i].value, b[i].value) : a[i].text != b[i].text) return false;
  }
  return true;
}

std::size_t list_depth(const json::Value& value) {
  std::size_t depth = 0;
  // Only the first element is followed: [[1,2],[3]] gives 2, [] gives 1, [[]] gives 2 and a plain
  // number gives 0.
  for (const json::Value* level = &value; level->is_array(); level = &level->as_array().front()) {
    ++depth;
    // The loop stops at an empty array before front() would be taken from it on the next step.
    if (level->as_array().empty()) break;
  }
  return depth;
}

namespace {

// A token of the pattern and one of the question at a place that holds no slot.
bool tokens_equal(const FormEntry& entry, std::size_t place, const QuestionToken& p, const QuestionToken& q) {
  // A place marked as a unit token, or a case-sensitive word on either side, needs identical text;
  // otherwise kind and lower-cased text must agree, so "Resistor" matches "resistor".
  const bool exact_case =
      (place < entry.unit_tokens.size() && entry.unit_tokens[place]) || is_case_sensitive_word(p) || is_case_sensitive_word(q);
  if (exact_case ? p.text == q.text : (p.kind == q.kind && p.lower == q.lower)) return true;
  // Lists that differ only in their blanks ("[1,2]" and "[1, 2]") are the same list.
  return p.kind == TokenKind::Group && q.kind == TokenKind::Group &&
         without_white_space(p.lower) == without_white_space(q.lower);
}

// ---------------------------------------------------------------------------------------
// Slot places
// ---------------------------------------------------------------------------------------

struct SlotPlace {
  bool slot = false;
  std::vector<std::size_t> read_elements;  // the indexes that ListElement slots read here
};

// Inputs whose slot position lies past the pattern are skipped here; match_form rejects them when
// it reads values. Several ListElement slots may share one place, each adding its index.
std::vector<SlotPlace> slot_places(const FormEntry& entry) {
  std::vector<SlotPlace> places(entry.pattern.size());
  for (const FormInput& input : entry.inputs) {
    const Slot* slot = input.slot();
    if (slot == nullptr || slot->position >= places.size()) continue;
    places[slot->position].slot = true;
    if (const auto* element = std::get_if<slot::ListElement>(&slot->kind))
      places[slot->position].read_elements.push_back(element->index);
  }
  return places;
}

// At a place whose list elements are slots, the question's list must be the documented
// one in every other element and hold only numbers.
bool other_elements_agree(const SlotPlace& place, const QuestionToken& p, const QuestionToken& q) {
  // Both tokens must parse as lists of equal length holding only numbers, and unread elements must
  // be close. With element 1 a slot, documented [1, 2, 3] accepts [1, 7, 3] but not [1, 7, 4].
  const std::optional<json::Value> documented = parse_value_list(p.text);
  const std::optional<json::Value> asked = parse_value_list(q.text);
  if (!documented || !asked) return false;
  const json::Array& pl = documented->as_array();
  const json::Array& ql = asked->as_array();
  if (pl.size() != ql.size()) return false;
  for (std::size_t i = 0; i < ql.size(); ++i) {
    if (!ql[i].is_number()) return false;
    const bool read = std::find(place.read_elements.begin(), place.read_elements.end(), i) != place.read_elements.end();
    if (!read && !values_close(pl[i], ql[i])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Reading slot values
// ---------------------------------------------------------------------------------------

// Whole slots read integers only up to this magnitude, where every integer is a float.
constexpr double max_whole_magnitude = 9e15;

// NaN and infinity are refused for every slot; whole slots also refuse fractions and magnitudes
// above 9e15, so the int64 cast is exact: 4.0 gives integer 4, 4.5 gives nothing.
std::optional<lib::InputValue> number_value(double x, bool whole) {
  if (!std::isfinite(x)) return std::nullopt;
  if (!whole) return lib::InputValue::floating(x);
  if (x != std::trunc(x) || std::fabs(x) > max_whole_magnitude) return std::nullopt;
  return lib::InputValue::integer(static_cast<std::int64_t>(x));
}

// Removes every "--", left to right, so that a negated "-5" reads "5".
std::string without_double_minus(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Pairs are removed as they are met: "--5" becomes "5" and "---5" becomes "-5".
    if (text.substr(i, 2) == "--") {
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The question's list at a whole-list slot, when it nests as deep as the documented list.
std::optional<json::Value> list_of_same_depth(const QuestionToken& p, const QuestionToken& t) {
  std::optional<json::Value> asked = parse_value_list(t.text);
  if (!asked || p.kind != TokenKind::Group) return std::nullopt;
  const std::optional<json::Value> documented = parse_value_list(p.text);
  // A flat question list cannot fill a nested documented list: [[1,2]] against [3,4] is depth 2
  // against 1 and reads nothing.
  if (!documented || list_depth(*asked) != list_depth(*documented)) return std::nullopt;
  return asked;
}

// One reader per slot kind: p is the pattern's token at the slot, t the question's.
struct SlotReader {
  const QuestionToken& p;
  const QuestionToken& t;

  std::optional<lib::InputValue> operator()(const slot::PlainNumber& kind) const {
    return number_value(t.value, kind.whole);
  }
  std::optional<lib::InputValue> operator()(const slot::Percent&) const {
    // The question's number is divided by 100, so 25 reads as 0.25.
    return lib::InputValue::floating(t.value / 100);
  }
  std::optional<lib::InputValue> operator()(const slot::NumberWithUnit& kind) const {
    std::string_view written = t.text;
    std::string number;
    // A negated slot drops leading '+' signs and prefixes "-"; the "--" removal then flips the
    // sign, so "-5" with unit "mA" reads "5 mA" and "+5" reads "-5 mA". std::min keeps the prefix
    // removal in range when the text is all '+'.
    if (kind.negated) {
      number = "-";
      written.remove_prefix(std::min(written.find_first_not_of('+'), written.size()));
    }
    number.append(written);
    number = without_double_minus(number);
    return lib::InputValue::text(kind.unit.empty() ? number : number + " " + kind.unit);
  }
  std::optional<lib::InputValue> operator()(const slot::ConvertedNumber& kind) const {
    // An unparsable unit reads nothing; otherwise the number is scaled and shifted, so with factor
    // 2 and offset 10 a 5 reads 20.
    auto unit = units::parse(kind.unit);
    if (!unit.ok()) return std::nullopt;
    return lib::InputValue::floating(t.value * unit.value().factor + unit.value().offset);
  }
  std::optional<lib::InputValue> operator()(const slot::ListElement& kind) const {
    const std::optional<json::Value> list = parse_value_list(t.text);
    // An index past the question's list, or an element that is no number, reads nothing.
    if (!list || kind.index >= list->as_array().size()) return std::nullopt;
    const json::Value& element = list->as_array()[kind.index];
    if (!element.is_number()) return std::nullopt;
    return number_value(json_number_or_nan(element), kind.whole);
  }
  std::optional<lib::InputValue> operator()(const slot::WholeList&) const {
    std::optional<json::Value> list = list_of_same_depth(p, t);
    if (!list) return std::nullopt;
    return lib::InputValue::json_value(std::move(*list));
  }
  std::optional<lib::InputValue> operator()(const slot::ListText& kind) const {
    // The depth check only accepts or rejects; the value returned is the text between the outer
    // brackets, re-bracketed through in_brackets when the kind asks for it.
    if (!list_of_same_depth(p, t)) return std::nullopt;
    const std::string_view trimmed = uni::trim(t.text);
    const std::string_view inner = trimmed.substr(1, trimmed.size() - 2);  // a list text is at least "[]"
    return lib::InputValue::text(kind.bracketed ? in_brackets(inner) : std::string(inner));
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// match_form
// ---------------------------------------------------------------------------------------

std::optional<std::vector<lib::NamedInput>> match_form(const FormEntry& entry, std::span<const QuestionToken> tokens) {
  const std::vector<QuestionToken>& pattern = entry.pattern;
  // A question with any extra or missing token never matches.
  if (tokens.size() != pattern.size()) return std::nullopt;
  const std::vector<SlotPlace> places = slot_places(entry);
  // Every place is checked before any value is read, so no reader runs on a rejected question; a
  // slot place here only needs the same token kind.
  for (std::size_t l = 0; l < pattern.size(); ++l) {
    const QuestionToken& p = pattern[l];
    const QuestionToken& q = tokens[l];
    if (!places[l].slot) {
      if (!tokens_equal(entry, l, p, q)) return std::nullopt;
    } else if (p.kind != q.kind ||
               (!places[l].read_elements.empty() && !other_elements_agree(places[l], p, q))) {
      return std::nullopt;
    }
  }
  std::vector<lib::NamedInput> read;
  read.reserve(entry.inputs.size());
  // Results follow the order of entry.inputs; fixed inputs pass their documented value on
  // unchanged, and one failed slot read rejects the whole match.
  for (const FormInput& input : entry.inputs) {
    if (const FixedValue* fixed = input.fixed()) {
      read.push_back({input.name, lib::InputValue::from_json(fixed->value)});
      continue;
    }
    const Slot& slot = *input.slot();
    if (slot.position >= pattern.size()) return std::nullopt;
    std::optional<lib::InputValue> value = std::visit(SlotReader{pattern[slot.position], tokens[slot.position]}, slot.kind);
    if (!value) return std::nullopt;
    read.push_back({input.name, std::move(*value)});
  }
  return read;
}

// ---------------------------------------------------------------------------------------
// Equality of documented values
// ---------------------------------------------------------------------------------------

namespace {

double si_value(const json::Value& value) {
  const json::Value* si = value.find("si");
  // A missing or non-numeric "si" gives NaN.
  return si != nullptr && si->is_number() ? json_number_or_nan(*si) : NAN;
}

// The list a documented text writes, with or without its brackets.
std::optional<json::Value> written_list(const std::string& text) {
  // The text is tried as written, then wrapped in brackets, so "8" reads as [8].
  if (std::optional<json::Value> list = parse_value_list(text)) return list;
  return parse_value_list(in_brackets(text));
}

bool text_equals_array(const std::string& text, const json::Value& array) {
  const std::optional<json::Value> list = written_list(text);
  return list && input_values_equal(*list, array, FormOf::Procedure);
}

bool texts_equal(const std::string& a, const std::string& b) {
  const std::optional<json::Value> la = written_list(a);
  const std::optional<json::Value> lb = written_list(b);
  // List comparison is used only when both texts write lists; otherwise both are tokenized and
  // compared by tokens_agree.
  if (la && lb) return input_values_equal(*la, *lb, FormOf::Procedure);
  return tokens_agree(tokenize(a), tokenize(b));
}

}  // namespace

bool input_values_equal(const json::Value& a, const json::Value& b, FormOf form_of) {
  // Relation values are compared only through their "si" numbers, whatever else the objects hold.
  if (form_of == FormOf::Relation) return numbers_close(si_value(a), si_value(b), check_tolerance);
  if (a.is_number() && b.is_number())
    return numbers_close(json_number_or_nan(a), json_number_or_nan(b), check_tolerance);
  if (a.is_array() && b.is_array()) {
    const json::Array& left = a.as_array();
    const json::Array& right = b.as_array();
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](const json::Value& x, const json::Value& y) { return input_values_equal(x, y, FormOf::Procedure); });
  }
  // A text against an array is handled the same way in either order.
  if (a.is_string() && b.is_array()) return text_equals_array(a.as_string(), b);
  if (a.is_array() && b.is_string()) return text_equals_array(b.as_string(), a);
  if (a.is_string() && b.is_string()) return texts_equal(a.as_string(), b.as_string());
  // Any remaining pair, such as booleans, objects or a number against a text, falls back to
  // json_value_eq.
  return json::json_value_eq(a, b);
}

// ---------------------------------------------------------------------------------------
// Check confirmation
// ---------------------------------------------------------------------------------------

namespace {

// The SI value of a relation input read as text ("5 mA"): its first number, converted
// with the unit written right after it when one reads; nothing when the symbol, its kind
// or the number is missing.
std::optional<json::Value> relation_value_json(const pack::Pack& pack, const pack::Relation& relation,
                                               std::string_view name, const lib::InputValue& value) {
  // The input must name a symbol of the relation, the symbol's kind must be in the pack, and the
  // value must be text.
  const auto symbol = std::find_if(relation.symbols.begin(), relation.symbols.end(),
                                   [&](const pack::RelationSymbol& s) { return s.name == name; });
  if (symbol == relation.symbols.end()) return std::nullopt;
  const auto kind = pack.kinds.find(symbol->kind);
  if (kind == pack.kinds.end() || !value.is_text()) return std::nullopt;
  const std::vector<QuestionToken> tokens = tokenize(value.as_text());
  if (tokens.empty() || tokens.front().kind != TokenKind::Number) return std::nullopt;
  double y = tokens.front().value;
  // A difference kind applies only the factor: with factor 2 and offset 10, "5" gives 20, or 10
  // for a difference kind.
  if (const std::optional<UnitRead> unit = read_unit_text(tokens, 0))
    y = y * unit->parsed.factor + (kind->second.difference ? 0.0 : unit->parsed.offset);
  json::Object si;
  si.append("si", json::Value::number(y));  // null when not finite
  return json::Value(std::move(si));
}

// One slot of the check: read back from the check's own question and compared with the
// value the check documents for it.
bool slot_reads_back(const pack::Pack& pack, const SlotMapEntry& entry, const CheckReading& check) {
  // A slot whose name the check did not change cannot confirm it.
  if (!check.changed.contains(entry.name)) return false;
  FormEntry one_slot;
  // The pattern is the check's own tokens, so every other place matches itself and only the one
  // slot is read; no place is marked as a unit token.
  one_slot.pattern.assign(check.tokens.begin(), check.tokens.end());
  one_slot.unit_tokens.assign(check.tokens.size(), false);
  one_slot.outcome = engine::outcome_code(engine::Solved);
  one_slot.key = std::string(check.key);
  one_slot.inputs.push_back(FormInput{entry.name, Slot{entry.kind, entry.position}});
  const std::optional<std::vector<lib::NamedInput>> read = match_form(one_slot, check.tokens);
  if (!read) return false;
  const lib::InputValue& value = read->front().value;
  std::optional<json::Value> as_json;
  // A key naming a relation turns the read text into an SI object; otherwise the value is compared
  // as its JSON.
  if (const pack::Relation* relation = pack.find_relation(check.key)) {
    as_json = relation_value_json(pack, *relation, entry.name, value);
  } else {
    as_json = value.to_json();
  }
  const json::Value* documented = check.inputs.find(entry.name);
  return as_json && documented != nullptr && input_values_equal(*as_json, *documented, check.form_of);
}

}  // namespace

bool check_reads_back(const pack::Pack& pack, const CheckReading& check) {
  // With no slots this is true, since all_of holds on an empty range.
  return std::all_of(check.slots.begin(), check.slots.end(),
                     [&](const SlotMapEntry* entry) { return slot_reads_back(pack, *entry, check); });
}

}  // namespace ask
