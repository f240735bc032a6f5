#pragma once
// The desktop's copy of an engine answer: every value already turned into display text
// and labelled with its meaning, the capability's name and equation as one line, the
// assumptions, the filled explanation template when the catalogue has one, and the
// computing time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/form.hpp"
#include "velmor/data/models.hpp"
#include "velmor/data/records.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace compute {

struct ShownValue {
  std::string name;
  std::string meaning;  // may be empty
  std::string text;     // as shown
  std::string exact;    // every digit, for copying
  std::string unit;     // empty for a plain number
};

struct ShownAnswer {
  engine::Outcome outcome = engine::InternalError;
  std::string message;
  std::vector<ShownValue> values;  // the rest is empty unless solved
  std::string equation;
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double ms = 0.0;

  bool solved() const { return outcome == engine::Solved; }
};

// What the form contributes to reading its answer.
struct AnswerContext {
  std::string_view key;
  const std::vector<InputRow>& rows;
  const std::optional<std::string>& target;
  const json::Value& input_echo;  // {symbol: {"value", "unit"}} of the rows sent
};

// Reads an answer text of the model entry's engine. Never fails: a text that is not
// JSON, or has no outcome text or one that is no code of the engine's, reads as
// "INTERNAL_ERROR"; members of the wrong type count as missing.
ShownAnswer read_answer(const data::ModelEntry& entry, std::string_view answer_text, double ms,
                        const AnswerContext& form);

// The same with the model catalogue given; none gives no catalogue meanings and no
// explanation.
ShownAnswer read_answer(const data::ModelData* catalogue, std::string_view answer_text, double ms,
                        const AnswerContext& form);

}  // namespace compute
