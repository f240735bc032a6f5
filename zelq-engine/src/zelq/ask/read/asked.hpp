#pragma once
// The output a question asks for. A procedure computes all its outputs at once, but a
// question usually wants one of them ("what is the frequency of the timer?"). The question
// entry takes it as the target of a documented question's reading, the procedure reader as
// the target of its own.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// What the choice reads of the question, the same whichever procedure it chooses for: read
// once for a question that several procedures read.
struct AskedText {
  QuestionSpan span;               // the asked clause
  std::vector<std::string> words;  // the asked words (asked_words)
  std::vector<std::string> forms;  // their kept normal forms, hyphen pieces' too
  WordSet clause;                  // the kept normal forms of the asked clause's words
};
AskedText asked_text(std::span<const QuestionToken> tokens);

// The symbol of the output that the question singles out, or nothing. With asked words,
// the last of them with 2+ characters (or the only one) picks the outputs it names and the
// one sharing most asked words wins; the procedure's name may name it too, for the primary
// output. Without one, the output sharing most words with the question's asked clause
// wins. A tie gives nothing on both roads, which never mix.
// The procedure's words are those the index holds for it (procedure_words).
std::optional<std::string> asked_output(const pack::Procedure& procedure, const ProcedureWords& procedure_words,
                                        const AskedText& asked);

}  // namespace ask
