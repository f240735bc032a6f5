#pragma once
// The checks that end a procedure reading, after its values are placed: is the question
// really about this capability, and about which of its results?
//
//   target        the output asked for, and whether the question says the words that
//                 make that output what it is
//   mentions      an acronym, an operation or a rare word of the question that this
//                 capability's index entry never mentions
//   rivals        a word of the capability's name that tells it from another capability
//                 with the same inputs, not said in the question
//   asked words   whether the quantity the question asks for belongs to this capability;
//                 they also give the reading's own score
//
// Each check adds doubt notes to the reading's state.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "zelq/ask/read/question_facts.hpp"
#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/read/words.hpp"

namespace ask {

// The rival check compares the capability with at most this many others of its groups.
inline constexpr std::size_t max_rival_keys = 64;

// The output the question asks for, if any; notes a question that names no result, or
// that leaves out a word of the target's meaning.
std::optional<std::string> check_target(const ProcedureQuestion& question, const QuestionFacts& facts,
                                        ReadingState& state);

// Notes the first word or sign of the question that this capability's entry should hold
// but does not: a capital word anywhere, and in the asked clause any capital word, word of
// an operation, rare word or sign "/", "+", "*", "|". The tokens of a unit that a value
// stage read after a number are passed over. Skipped without an index entry.
void check_mentions(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state);

// Notes the first other capability of the procedure's input signature groups whose name
// lacks a word of this one's that the question does not say either.
void check_rivals(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state);

// Notes asked words that do not fit this capability and returns the own score: the asked
// words shared with the target's words, plus 1.5 when the target is the primary output;
// 0 without a target.
float check_asked_words(const ProcedureQuestion& question, const QuestionFacts& facts,
                        const std::optional<std::string>& target, ReadingState& state);

// Sorts in place, ascending in byte order (a text before the longer texts it begins),
// stable; by insertion up to 20 texts.
void sort_text_refs(std::vector<const std::string*>& texts);

}  // namespace ask
