#pragma once
// The output a question asks for. A procedure computes all its outputs at once, but a
// question usually wants one of them ("what is the frequency of the timer?"). The question
// entry takes it as the target of a documented question's reading, the procedure reader as
// the target of its own.

#include <optional>
#include <span>
#include <string>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// The symbol of the output that the question singles out, or nothing. With asked words,
// the last of them with 2+ characters (or the only one) picks the outputs it names and the
// one sharing most asked words wins; the procedure's name may name it too, for the primary
// output. Without one, the output sharing most words with the question's asked clause
// wins. A tie gives nothing on both roads, which never mix.
std::optional<std::string> asked_output(const pack::Procedure& procedure, std::span<const QuestionToken> tokens);

}  // namespace ask
