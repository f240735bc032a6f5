// The JSON entry: request text in, answer text out.
//
//   1. Outcome codes   the code of each outcome as answers write it
//   2. Answer cache    one entry per thread, for the figures drawn from the answer
//   3. Request         the request's members and inputs
//   4. Answer text     the one writer of an answer
//   5. Entry           engine::solve_json

#include "zelq/solve/engine.hpp"

#include <cstddef>
#include <iterator>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/solve/cache_key.hpp"
#include "zelq/solve/messages.hpp"

namespace engine {

// ---------------------------------------------------------------------------------
// 1. Outcome codes

namespace {

// In the order of the enumerators.
constexpr std::string_view outcome_codes[] = {"SOLVED",         "NEEDS_INPUT",         "INVALID_INPUT",
                                              "INTERNAL_ERROR", "UNRECOGNIZED_FORMAT", "OUT_OF_SCOPE",
                                              "AMBIGUOUS"};
static_assert(std::size(outcome_codes) == static_cast<std::size_t>(Ambiguous) + 1, "one code per outcome");

}  // namespace

std::string_view outcome_code(Outcome outcome) { return outcome_codes[static_cast<std::size_t>(outcome)]; }

std::optional<Outcome> outcome_named(std::string_view code) {
  for (std::size_t i = 0; i < std::size(outcome_codes); ++i)
    if (outcome_codes[i] == code) return static_cast<Outcome>(i);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------
// 2. Answer cache

std::optional<CachedAnswer>& last_answer_cell() {
  thread_local std::optional<CachedAnswer> cell;
  return cell;
}

std::string CachedAnswer::key() const {
  return answer_cache_key({&key_members[0], &key_members[1], &key_members[2]});
}

namespace {

// Stores the answer when solved, its request's key members given by `keep` (member index,
// the member or null), and empties the cell otherwise.
template <class Keep>
void remember(Answer&& answer, std::uint64_t cost, Keep keep) {
  std::optional<CachedAnswer>& cell = last_answer_cell();
  if (answer.outcome != Solved) {
    cell.reset();
    return;
  }
  // The entry is taken over in place, so the answer is moved once.
  CachedAnswer& entry = cell ? *cell : cell.emplace();
  entry.answer = std::move(answer);
  for (std::size_t i = 0; i < figure_key_members.size(); ++i) keep(entry.key_members[i], i);
  entry.cost = cost;
}

}  // namespace

void remember_answer(const json::Value& request, Answer answer, std::uint64_t cost) {
  remember(std::move(answer), cost, [&](json::Value& kept, std::size_t i) {
    const json::Value* member = request.find(figure_key_members[i]);
    kept = member != nullptr ? *member : json::Value();
  });
}

namespace {

// The request's "key", "inputs" and "target" members, looked up once for the solve and
// the cache; null for one that is absent, all null when the request is no object.
using KeyMembers = std::array<json::Value*, figure_key_members.size()>;

KeyMembers key_members_of(json::Value& request) {
  KeyMembers found{};
  if (!request.is_object()) return found;
  for (std::size_t i = 0; i < found.size(); ++i) found[i] = request.as_object().find(figure_key_members[i]);
  return found;
}

// Stores a solved answer under the key members, taken over from a request that is given up.
void remember_members(const KeyMembers& members, Answer&& answer, std::uint64_t cost) {
  remember(std::move(answer), cost, [&](json::Value& kept, std::size_t i) {
    kept = members[i] != nullptr ? std::move(*members[i]) : json::Value();
  });
}

}  // namespace

void remember_answer(json::Value&& request, Answer answer, std::uint64_t cost) {
  remember_members(key_members_of(request), std::move(answer), cost);
}

std::optional<RecalledAnswer> recall_answer(const json::Value& request) {
  const std::optional<CachedAnswer>& cell = last_answer_cell();
  if (!cell || cell->key() != answer_cache_key(request)) return std::nullopt;
  return RecalledAnswer{cell->answer, cell->cost};
}

// ---------------------------------------------------------------------------------
// 3. Request

namespace {

// A request member's text, read in place; none when the member is absent or no string.
const std::string* text_of(const json::Value* member) {
  return member != nullptr && member->is_string() ? &member->as_string() : nullptr;
}

std::vector<lib::NamedInput> inputs_of(const json::Value* given) {
  std::vector<lib::NamedInput> inputs;
  if (given == nullptr) return inputs;
  if (given->is_object()) {
    inputs.reserve(given->as_object().size());
    for (const json::Member& member : given->as_object())
      inputs.push_back(lib::NamedInput{member.name, lib::InputValue::from_json(member.value)});
  } else if (given->is_array()) {
    inputs.reserve(given->as_array().size());
    for (const json::Value& pair : given->as_array()) {
      if (!pair.is_array()) {
        inputs.push_back(lib::NamedInput{std::string(), lib::InputValue::from_json(json::Value())});
        continue;
      }
      const json::Array& items = pair.as_array();
      std::string name = !items.empty() && items[0].is_string() ? items[0].as_string() : std::string();
      inputs.push_back(lib::NamedInput{std::move(name), lib::InputValue::from_json(items.size() >= 2 ? items[1] : json::Value())});
    }
  }
  return inputs;
}

}  // namespace

std::vector<lib::NamedInput> request_inputs(const json::Value& request) { return inputs_of(request.find("inputs")); }

// ---------------------------------------------------------------------------------
// 4. Answer text

namespace {

// The answer text is written straight into one string, member by member, rather than
// built as a JSON tree first: it is the last step of every request. This is the only
// writer of an answer; the question reply reads its text back rather than building the
// object a second way.

// Room for the whole answer text, so that writing it allocates once: every text as it
// is, each number at its longest, and the punctuation.
std::size_t answer_text_room(const Answer& answer) {
  constexpr std::size_t member = 16;  // a quoted member name, its colon and comma
  std::size_t room = 8 * member + 2 * json::float_text_capacity + answer.message.size();
  for (const std::optional<std::string>* text : {&answer.unit, &answer.solved_for, &answer.target}) {
    if (*text) room += member + (*text)->size();
  }
  for (const SiEntry& entry : answer.si) room += entry.first.size() + json::float_text_capacity + 8;
  for (const OutputEntry& entry : answer.values) {
    room += entry.name.size() + entry.unit.size() + json::float_text_capacity + 10;
  }
  for (const std::string& assumption : answer.assumptions) room += assumption.size() + 3;
  return room + 4 * member + answer.phrase.size() + answer.name.size() + answer.equation.size();
}

// `,"name":` for a member after the first, made when compiled and written in one step;
// the names are plain ASCII and need no escape.
template <std::size_t N>
struct MemberLead {
  char text[N + 3] = {};  // N - 1 letters between `,"` and `":`

  consteval MemberLead(const char (&name)[N]) {
    text[0] = ',';
    text[1] = '"';
    for (std::size_t i = 0; i + 1 < N; ++i) text[2 + i] = name[i];
    text[N + 1] = '"';
    text[N + 2] = ':';
  }
};

template <MemberLead Lead>
void next_member(json::TextWriter& out) {
  out.raw(std::string_view(Lead.text, sizeof Lead.text));
}

// `{"name":`: the object opened with its first member, the lead without its comma.
template <MemberLead Lead>
void first_member(json::TextWriter& out) {
  out.raw('{');
  out.raw(std::string_view(Lead.text + 1, sizeof Lead.text - 1));
}

template <MemberLead Lead>
void text_unless_empty(json::TextWriter& out, const std::string& text) {
  if (text.empty()) return;
  next_member<Lead>(out);
  out.string(text);
}

void text_or_null(json::TextWriter& out, const std::optional<std::string>& text) {
  if (text) {
    out.string(*text);
  } else {
    out.raw("null");
  }
}

// The items of a list between brackets, separated by commas, each written by `item`.
template <class Items, class Item>
void list(json::TextWriter& out, const Items& items, Item item) {
  out.raw('[');
  bool first = true;
  for (const auto& each : items) {
    if (!first) out.raw(',');
    first = false;
    item(each);
  }
  out.raw(']');
}

void si_pairs(json::TextWriter& out, const std::vector<SiEntry>& si) {
  list(out, si, [&](const SiEntry& entry) {
    out.raw('[');
    out.string(entry.first);
    out.raw(',');
    out.float_number(entry.second);  // null when not finite
    out.raw(']');
  });
}

void value_triples(json::TextWriter& out, const std::vector<OutputEntry>& values) {
  list(out, values, [&](const OutputEntry& entry) {
    out.raw('[');
    out.string(entry.name);
    out.raw(',');
    out.value(entry.value);
    out.raw(',');
    out.string(entry.unit);
    out.raw(']');
  });
}

void text_list(json::TextWriter& out, const std::vector<std::string>& texts) {
  list(out, texts, [&](const std::string& text) { out.string(text); });
}

// The two members that every answer opens with.
void outcome_and_message(json::TextWriter& out, Outcome outcome, std::string_view message) {
  first_member<"outcome">(out);
  out.string(outcome_code(outcome));
  next_member<"message">(out);
  out.string(message);
}

// The answer to a request that is not JSON: those two members alone.
std::string unreadable_request_answer(std::string_view message) {
  json::TextWriter out(64 + message.size());
  outcome_and_message(out, UnrecognizedFormat, message);
  out.raw('}');
  return out.take();
}

}  // namespace

std::string answer_json(const Answer& answer) {
  json::TextWriter out(answer_text_room(answer));
  outcome_and_message(out, answer.outcome, answer.message);
  next_member<"value">(out);
  if (answer.value) {
    out.float_number(*answer.value);  // null when not finite
  } else {
    out.raw("null");
  }
  next_member<"unit">(out);
  text_or_null(out, answer.unit);
  if (answer.solved_for) {
    next_member<"solved_for">(out);
    out.string(*answer.solved_for);
  }
  if (!answer.si.empty()) {
    next_member<"si">(out);
    si_pairs(out, answer.si);
  }
  if (!answer.values.empty()) {
    next_member<"values">(out);
    value_triples(out, answer.values);
  }
  if (answer.target) {
    next_member<"target">(out);
    out.string(*answer.target);
  }
  text_unless_empty<"phrase">(out, answer.phrase);
  if (!answer.assumptions.empty()) {
    next_member<"assumptions">(out);
    text_list(out, answer.assumptions);
  }
  text_unless_empty<"name">(out, answer.name);
  text_unless_empty<"equation">(out, answer.equation);
  out.raw('}');
  return out.take();
}

// ---------------------------------------------------------------------------------
// 5. Entry

std::string solve_json(const pack::Pack& domain, std::string_view request_text) {
  json::Result<json::Value> parsed = json::parse(request_text);
  if (!parsed.ok()) {
    // Nothing is solved, so the answer cache keeps what it holds.
    return unreadable_request_answer(msg::fill(text::not_json, parsed.error().text));
  }
  json::Value request = std::move(parsed).value();
  const KeyMembers members = key_members_of(request);
  const std::string* key = text_of(members[0]);
  const std::string* target_text = text_of(members[2]);
  const std::optional<std::string> target =
      target_text != nullptr ? std::optional<std::string>(*target_text) : std::nullopt;
  const std::uint64_t work_before = py::work_counter;
  Answer answer = solve(domain, key != nullptr ? std::string_view(*key) : "", inputs_of(members[1]), target);
  const std::uint64_t cost = py::work_counter - work_before;
  std::string text = answer_json(answer);
  remember_members(members, std::move(answer), cost);
  return text;
}

}  // namespace engine
