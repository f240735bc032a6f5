/*
 * Turns the engine's question-reader reply into a QuestionResult. A blank question is refused
 * before the engine is asked; otherwise a string "capability" in the reply picks the branch. With
 * one, reading_of gathers the inputs, target, outcome, needs and alternatives, and scores the hit
 * with a second engine search for the question. Without one, not_understood_of keeps the reply's
 * named alternatives or falls back to the cached search. Hits are built by make_hit for the first
 * model of data::MODELS, and both offered lists are cut to six.
 */
#include "velmor/search/question.hpp"

#include <algorithm>

#include "velmor/data/engine_json.hpp"
#include "velmor/data/models.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace search {
namespace {

constexpr std::size_t most_offered = 6;
constexpr std::size_t score_search_limit = 20;

constexpr std::string_view blank_question = "Type a question, e.g. one of the worked examples.";
constexpr std::string_view unread_question =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// Decodes at most four bytes, the longest UTF-8 sequence, so only the character at index is
// tested. The index must lie within text, and a start that decodes to nothing counts as not white
// space.
bool white_space_at(std::string_view text, std::size_t index) {
  const std::u32string first = uni::decode_valid(text.substr(index, std::min<std::size_t>(4, text.size() - index)));
  return !first.empty() && uni::is_white_space(first[0]);
}

// ---------------------------------------------------------------------------------------
// Values read from the question

bool is_scalar(const json::Value& value) { return !value.is_array() && !value.is_object(); }

// Strings go in without their quotes; other scalars go in with their JSON spelling.
std::string item_text(const json::Value& item) { return item.is_string() ? item.as_string() : json::write(item); }

// Null gives an empty value and a string is split into number and unit, so "220 ohm" becomes "220"
// and "ohm". An array of scalars is joined with ", ", so ["a",1] becomes "a, 1". An array holding
// an array or object falls through, as an object does, to its JSON text with no unit.
ReadInput read_input(const std::string& name, const json::Value& value) {
  switch (value.type()) {
    case json::Type::Null:
      return {name, "", ""};
    case json::Type::Boolean:
      return {name, value.as_bool() ? "true" : "false", ""};
    case json::Type::Number:
      return {name, value.as_number_text(), ""};  // as written in the reply
    case json::Type::String: {
      ReadInput input = split_value(value.as_string());
      input.name = name;
      return input;
    }
    case json::Type::Array: {
      const json::Array& items = value.as_array();
      if (!std::all_of(items.begin(), items.end(), is_scalar)) break;
      std::string joined;
      for (std::size_t n = 0; n < items.size(); ++n) joined.append(n == 0 ? "" : ", ").append(item_text(items[n]));
      return {name, joined, ""};
    }
    case json::Type::Object:
      break;
  }
  return {name, json::write(value), ""};
}

// The request's inputs when they are an object, else the reply's own.
std::vector<ReadInput> read_inputs(const json::Value& reply) {
  const json::Value* inputs = nullptr;
  if (const json::Value* request = reply.find("request"))
    inputs = data::member_of_type(*request, "inputs", json::Type::Object);
  if (inputs == nullptr) inputs = data::member_of_type(reply, "inputs", json::Type::Object);
  std::vector<ReadInput> read;
  if (inputs == nullptr) return read;
  // One ReadInput per member, in the object's own order.
  for (const json::Member& member : inputs->as_object()) read.push_back(read_input(member.name, member.value));
  return read;
}

// ---------------------------------------------------------------------------------------
// Capabilities named by the reply

// The hits of the reply's alternatives that name a capability, in order.
std::vector<CapabilityHit> named_alternatives(const json::Value& reply) {
  std::vector<CapabilityHit> hits;
  const json::Value* list = data::member_of_type(reply, "alternatives", json::Type::Array);
  if (list == nullptr) return hits;
  for (const json::Value& item : list->as_array()) {
    const json::Value* key = data::member_of_type(item, "capability", json::Type::String);
    if (key == nullptr) continue;
    // Alternatives carry score 0 and no topic of their own; make_hit takes the title and topic
    // from the catalogue when it lists the key, else the item's name or the key itself.
    hits.push_back(make_hit(data::MODELS[0].id, key->as_string(), data::text_member(item, "name"), "", 0.0f));
  }
  return hits;
}

bool same_capability(const CapabilityHit& a, const CapabilityHit& b) {
  return a.model_id == b.model_id && a.key == b.key;
}

// Other capabilities than the reading's own, each once, at most 6.
std::vector<CapabilityHit> other_alternatives(std::vector<CapabilityHit> named, const CapabilityHit& own) {
  std::vector<CapabilityHit> kept;
  // Each hit is checked against those already kept, so the first of any duplicates survives and
  // the reply's order stays. The reading's own hit is dropped wherever it appears. Trimming comes
  // after filtering, so six distinct others are kept whenever the reply names that many.
  for (CapabilityHit& hit : named) {
    const bool repeated =
        std::any_of(kept.begin(), kept.end(), [&](const CapabilityHit& k) { return same_capability(k, hit); });
    if (!same_capability(hit, own) && !repeated) kept.push_back(std::move(hit));
  }
  if (kept.size() > most_offered) kept.resize(most_offered);
  return kept;
}

// The search score of the capability for the question; the cache is bypassed.
float question_score(const Engine& engine, const pack::Pack& domain, std::string_view question, std::string_view key) {
  // Text that does not parse becomes a null value and scores 0. A key absent from the first 20
  // hits also scores 0, and the first hit with the key decides the score.
  const json::Value hits = json::parse(engine.search(domain, question, score_search_limit)).value_or(json::Value());
  if (!hits.is_array()) return 0.0f;
  for (const json::Value& hit : hits.as_array()) {
    const json::Value* hit_key = data::member_of_type(hit, "key", json::Type::String);
    if (hit_key != nullptr && hit_key->as_string() == key) return data::score_of(hit.find("score"));
  }
  return 0.0f;
}

// A missing or non-array member gives an empty list, and items that are not strings are skipped.
std::vector<std::string> text_items(const json::Value& reply, std::string_view name) {
  std::vector<std::string> texts;
  if (const json::Value* list = data::member_of_type(reply, name, json::Type::Array))
    for (const json::Value& item : list->as_array())
      if (item.is_string()) texts.push_back(item.as_string());
  return texts;
}

// ---------------------------------------------------------------------------------------
// The two records

QuestionReading reading_of(const json::Value& reply, const std::string& key, const Engine& engine,
                           const pack::Pack& domain, std::string_view question) {
  QuestionReading reading;
  // The score search runs first, an extra engine call for every reading.
  const float score = question_score(engine, domain, question, key);
  reading.inputs = read_inputs(reply);
  // The target stays unset when the request or its string target is missing; a present but empty
  // string is kept as empty.
  if (const json::Value* request = reply.find("request"))
    if (const json::Value* target = data::member_of_type(*request, "target", json::Type::String))
      reading.target = target->as_string();
  reading.hit = make_hit(data::MODELS[0].id, key, data::text_member(reply, "name"), "", score);
  reading.alternatives = other_alternatives(named_alternatives(reply), reading.hit);
  reading.outcome = data::outcome_of(data::text_member(reply, "outcome"));
  // Rivals leave the question open even when an answer came along.
  const json::Value* answer = reply.find("answer");
  // A null answer counts as none. The flag is therefore true only for a non-null answer whose
  // outcome is not Ambiguous.
  reading.answered = reading.outcome != engine::Ambiguous && answer != nullptr && !answer->is_null();
  reading.message = data::text_member(reply, "message");
  reading.needs = text_items(reply, "needs");
  return reading;
}

NotUnderstood not_understood_of(const json::Value& reply, const Engine& engine, SearchCache& cache,
                                std::string_view question) {
  NotUnderstood unread;
  unread.closest = named_alternatives(reply);
  // Only rivals have a message worth showing; the reader's other refusals are replaced.
  const std::string message = data::text_member(reply, "message");
  const engine::Outcome outcome = data::outcome_of(data::text_member(reply, "outcome"));
  // An ambiguous outcome with an empty message still gets the stock text.
  const bool ambiguous = outcome == engine::Ambiguous && !message.empty();
  unread.message = ambiguous ? message : std::string(unread_question);
  // The fallback goes through the cache and asks for six hits. Named alternatives are kept as the
  // reply lists them, unranked and possibly repeated, before the cut to six.
  if (unread.closest.empty()) unread.closest = search(question, most_offered, engine, cache);
  if (unread.closest.size() > most_offered) unread.closest.resize(most_offered);
  return unread;
}

}  // namespace

// The number is an optional sign, then digits and dots, then an exponent only when something
// precedes it and it holds a digit. For "1.5e+3 Hz", j stops at 'e' (3), k skips '+' and the
// digits, j becomes 6, and a blank follows. For "1.5e Hz", j stays at 'e', which is not white
// space, so nothing splits.
ReadInput split_value(std::string_view text) {
  const std::string_view s = uni::trim(text);
  const std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  std::size_t j = i;
  while (j < s.size() && (ascii::is_digit(s[j]) || s[j] == '.')) ++j;
  if (j < s.size() && j > i && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && ascii::is_digit(s[k])) {
      while (k < s.size() && ascii::is_digit(s[k])) ++k;
      j = k;
    }
  }
  const std::string_view number = s.substr(i, j - i);
  const bool split =
      j > i && std::any_of(number.begin(), number.end(), ascii::is_digit) && j < s.size() && white_space_at(s, j);
  if (!split) return {"", std::string(s), ""};
  // The value keeps the sign because it is cut from position 0, and the unit is the trimmed rest,
  // so "-3   dB" gives "-3" and "dB".
  return {"", std::string(s.substr(0, j)), std::string(uni::trim(s.substr(j)))};
}

QuestionResult read_question(std::string_view question, const Engine& engine, SearchCache& cache) {
  const std::string_view trimmed = uni::trim(question);
  // A blank question never reaches the engine and offers nothing.
  if (trimmed.empty()) return NotUnderstood{std::string(blank_question), {}};
  const pack::Pack& domain = data::MODELS[0].model();
  // The trimmed question is what the reader, the score search and the fallback search all receive.
  const json::Value reply = engine.ask_question(domain, trimmed);
  if (const json::Value* key = data::member_of_type(reply, "capability", json::Type::String))
    return reading_of(reply, key->as_string(), engine, domain, trimmed);
  return not_understood_of(reply, engine, cache, trimmed);
}

// Uses the installed engine and the process-wide cache.
QuestionResult read_question(std::string_view question) {
  return read_question(question, installed_engine(), process_cache());
}

}  // namespace search
