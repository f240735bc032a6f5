#pragma once
// Reading members of the engine's JSON replies. No reply of the engine is an error to
// the desktop: a member that is missing or of another type takes its default.

#include <string>
#include <string_view>

#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace data {

// The member when it is of this type; none otherwise (and for a value that is no object).
const json::Value* member_of_type(const json::Value& object, std::string_view name, json::Type type);

// The member's text, or the empty text.
std::string text_member(const json::Value& object, std::string_view name);

// The outcome that an answer's or a reply's "outcome" text names. A text that is no code
// of the engine's reads as INTERNAL_ERROR, as a missing one does: the desktop cannot tell
// such an answer from a defect.
engine::Outcome outcome_of(std::string_view code);

// A score from a JSON number: its decimal text read as a double, then rounded to a
// float (beyond the float range: infinite). 0 for no number, or one not finite as a double.
float score_of(const json::Value* number);

}  // namespace data
