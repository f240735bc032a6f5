#pragma once
// Reading a question typed in words: the engine's question reader replies with a JSON
// object, which becomes either the reading of one capability (its values and units for
// the form, the quantity asked for, what is still needed, the alternatives and whether
// the reader already solved it) or the record of a question that no capability reads,
// with the capabilities to offer instead.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor/search/search.hpp"
#include "zelq/solve/engine.hpp"

namespace search {

struct ReadInput {
  std::string name;
  std::string value;  // for the form
  std::string unit;   // empty when none
  bool operator==(const ReadInput&) const = default;
};

struct QuestionReading {
  CapabilityHit hit;  // scored by the search for the question
  std::vector<ReadInput> inputs;
  std::vector<CapabilityHit> alternatives;  // at most 6, none the hit, no repeats; score 0
  engine::Outcome outcome = engine::InternalError;
  std::string message;
  std::vector<std::string> needs;
  std::optional<std::string> target;  // as the reply's request names it; may be empty
  bool answered = false;              // the reply carries the solved answer
};

struct NotUnderstood {
  std::string message;
  std::vector<CapabilityHit> closest;  // at most 6
};

using QuestionResult = std::variant<QuestionReading, NotUnderstood>;

// Reads the question on the calling thread; a complete reading is solved by the engine
// within the call, so it can take as long as a computation.
QuestionResult read_question(std::string_view question);
QuestionResult read_question(std::string_view question, const Engine& engine, SearchCache& cache);

// A text value split into its number and its unit ("220 ohm", "1.5e+3 Hz"), when a
// number with at least one digit is followed by white space; otherwise the whole
// trimmed text with no unit.
ReadInput split_value(std::string_view text);

}  // namespace search
