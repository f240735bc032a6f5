#pragma once
// The reply of the question reader: one JSON object per question, the QuestionAnswer. The
// desktop opens the capability named in "capability", fills its form from "request", shows
// "message" and the alternatives, and starts a computation when "answer" is present.
//
//   answer_object    the reply of one reading; a complete reading is solved on the
//                    calling thread and carries the solver's answer, an incomplete one
//                    says what is missing under the outcome "NEEDS_INPUT"
//   fail             the reply of a question read into no capability
//   embedded_answer  the solver's answer as the reply carries it
//   alternatives     the other capabilities a question may mean
//
// Replies keep their members in the order they are set; the question entry and the
// reading choice edit a built reply in place (outcome, message) or remove its answer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/read/reading.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {

// How a question was read: by a documented question form, or by the capability readers.
enum class ReadBy : std::uint8_t { Form, Reader };

// "form" or "reader", as a reply's "reading" writes it.
std::string_view read_by_text(ReadBy how);

// "capability", "name", "kind", "inputs", "target", "request", "reading", "alternatives"
// (only when any), "outcome", then "needs" and "message" for an incomplete reading, or
// "message" and "answer" for a complete one, which is solved through engine::solve with
// the pack's dispatcher. The request carries the target for a formula only: a procedure
// computes all its outputs, and its target only says which one the question asks for.
json::Value answer_object(const pack::Pack& pack, const CandidateReading& reading, ReadBy how,
                          json::Array alternatives);

// "outcome", "capability" (null), "inputs" (empty), "target" (null), "message". A
// documented question that no capability answers keeps the outcome its form writes.
json::Value fail(engine::Outcome outcome, std::string message);
json::Value fail(std::string_view outcome, std::string message);

// The answer text of the solver's JSON entry (engine::answer_json) read back as an object,
// so that the one answer writer decides the reply's "answer" too: written again, it is
// the same text byte for byte. A question is asked too rarely for the second reading to
// cost anything that matters.
json::Value embedded_answer(const engine::Answer& answer);

// {"capability": key, "name": display name} per key, in order, duplicates kept; a key the
// pack does not hold has the name "".
json::Array alternatives(const pack::Pack& pack, const std::vector<std::string>& keys);

}  // namespace ask
