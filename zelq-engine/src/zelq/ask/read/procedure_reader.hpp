#pragma once
// The procedure reader: a question in words read against one procedure capability into a
// candidate reading, in stages over one shared state, each taking what the earlier ones
// left:
//
//   1. named values ("R1 = 4.7 kΩ")            5. choices written as words
//   2. value lists (groups, runs of numbers)   6. inputs and needs
//   3. (their placement)                       7. the target and its words
//   4. stated numbers, by unit and words       8-10. mentions, rivals, asked words
//
// The reader never solves and never fails: what it cannot read becomes a doubt note, a
// needed input or an unplaced value, and the reading is then not complete.

#include <span>

#include "zelq/ask/read/asked_checks.hpp"
#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// The reading of the question (all its tokens, lead-in included) by the procedure: the
// inputs in declared order, the required inputs left unbound, the doubt notes in the
// order added, the target, the unread count and the own score (its `score` stays 0 for
// the caller to set). Reads the pack's kinds and procedures and the index only.
CandidateReading read_procedure(const pack::Pack& pack, const SearchIndex& index, const pack::Procedure& procedure,
                                std::span<const QuestionToken> tokens);

// The same reading, with the facts of the question (question_facts) read beforehand: a
// question read by several procedures is read once.
CandidateReading read_procedure(const ProcedureQuestion& question, const QuestionFacts& facts);

// Binds each open choice input of which exactly one choice is written in the question's
// plain words; notes an input of which several are.
void read_choices(const ProcedureQuestion& question, std::span<const std::string> plain_words, ReadingState& state);

// The inputs bound, in declared order, and the required ones left open; an optional input
// left open whose rare meaning word the question says gets a note.
struct InputsAndNeeds {
  std::vector<lib::NamedInput> inputs;
  std::vector<std::string> needs;
};
InputsAndNeeds collect_inputs(const ProcedureQuestion& question, const WordSet& question_words, float rarity,
                              ReadingState& state);

}  // namespace ask
