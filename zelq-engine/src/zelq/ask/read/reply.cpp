/*
 * Builds the question reader's JSON replies. answer_object turns a CandidateReading into a reply:
 * it writes the capability, its inputs and the request, then either states what is missing or
 * solves the reading through engine::solve. In the solved case, embedded_answer parses the
 * solver's JSON text back into the reply's "answer". fail writes the reply for a question read
 * into no capability, and alternatives lists other capabilities by key and display name.
 */
#include "zelq/ask/read/reply.hpp"

#include <utility>

#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {

namespace {

json::Value text_or_null(const std::optional<std::string>& text) { return text ? json::Value(*text) : json::Value(); }

// Two inputs of one name make one member, where the first stood, with the last value.
json::Object inputs_object(const std::vector<lib::NamedInput>& inputs) {
  json::Object out;
  for (const lib::NamedInput& input : inputs) out.set(input.name, input.value.to_json());
  return out;
}

// The missing parts become one message: a single needs note listing every needed name joined by ",
// ", then the unread count when it is not zero, then each doubt in its order. For example, needs
// {"R", "C"} plus one doubt gives two notes joined by text::note_separator.
std::string missing_notes(const CandidateReading& reading) {
  std::vector<std::string> notes;
  if (!reading.needs.empty()) notes.push_back(msg::fill(text::needs_note, msg::joined(reading.needs, ", ")));
  if (reading.unread != 0) notes.push_back(msg::fill(text::unread_note, reading.unread));
  notes.insert(notes.end(), reading.doubt.begin(), reading.doubt.end());
  return msg::joined(notes, text::note_separator);
}

}  // namespace

json::Value embedded_answer(const engine::Answer& answer) {
  json::Result<json::Value> read = json::parse(engine::answer_json(answer));
  // The writer's strings are always well-formed and its numbers JSON numbers or null; no
  // capability's output nests anywhere near the reader's depth limit.
  if (!read.ok()) zelq::stop_thread(msg::fill(text::answer_not_read_back, read.error().text));
  return std::move(read).value();
}

std::string_view read_by_text(ReadBy how) { return how == ReadBy::Form ? "form" : "reader"; }

json::Value answer_object(const pack::Pack& pack, const CandidateReading& reading, ReadBy how,
                          json::Array alternatives) {
  const CapabilityKind capability = capability_kind(pack, reading.key);
  const bool formula = capability.kind == CapabilityType::Formula;
  // Built once and appended twice, so the reply's "inputs" and the request's "inputs" hold the
  // same members.
  const json::Object inputs = inputs_object(reading.inputs);

  json::Object request;
  request.append("key", reading.key);
  request.append("inputs", inputs);
  // A non-formula capability gets a null request target even when the reading names one.
  request.append("target", formula ? text_or_null(reading.target) : json::Value());

  json::Object out;
  out.append("capability", reading.key);
  out.append("name", capability.name);
  out.append("kind", capability_type_text(capability.kind));
  out.append("inputs", inputs);
  out.append("target", text_or_null(reading.target));
  out.append("request", std::move(request));
  out.append("reading", read_by_text(how));
  if (!alternatives.empty()) out.append("alternatives", std::move(alternatives));

  // An incomplete reading returns here without being solved, so its reply has "needs" but no
  // "answer".
  if (!reading.is_complete()) {
    out.append("outcome", engine::outcome_code(engine::NeedsInput));
    out.append("needs", json::Array(reading.needs.begin(), reading.needs.end()));
    out.append("message", msg::fill(text::incomplete, capability.name, missing_notes(reading)));
    return out;
  }

  // Solved here, on the caller's thread, under whatever work limit the thread has.
  const engine::Answer answer =
      engine::solve(pack, reading.key, reading.inputs, formula ? reading.target : std::nullopt);
  out.append("outcome", engine::outcome_code(answer.outcome));
  // Only a solved outcome gets the fixed text naming the capability; every other outcome carries
  // the solver's own message.
  out.append("message", answer.outcome == engine::Solved ? msg::fill(text::solved, capability.name) : answer.message);
  out.append("answer", embedded_answer(answer));
  return out;
}

json::Value fail(engine::Outcome outcome, std::string message) {
  // Forwards to the text overload with the outcome's code string.
  return fail(engine::outcome_code(outcome), std::move(message));
}

json::Value fail(std::string_view outcome, std::string message) {
  json::Object out;
  out.append("outcome", outcome);
  out.append("capability", json::Value());
  out.append("inputs", json::Object());
  out.append("target", json::Value());
  out.append("message", std::move(message));
  return out;
}

json::Array alternatives(const pack::Pack& pack, const std::vector<std::string>& keys) {
  json::Array out;
  out.reserve(keys.size());
  for (const std::string& key : keys) {
    json::Object alternative;
    alternative.append("capability", key);
    alternative.append("name", capability_kind(pack, key).name);
    out.push_back(std::move(alternative));
  }
  return out;
}

}  // namespace ask
