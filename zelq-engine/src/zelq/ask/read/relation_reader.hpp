#pragma once
// The relation reader: a question read against the formula capabilities of the model.
//
// The question is read once: the wording no reader reads, the situation it describes
// (context phrases, the kinds of its stated values), the values it states with their
// units and surrounding words, and the quantity it asks for, named by a label of the
// model. That reading is then tried on each relation among the first search hits: the
// asked quantity picks the target symbol, the stated values are placed one-to-one on the
// other symbols by dimension and words, phrases may imply values, and symbols with a
// default need no value.
//
// What the reader sees but does not read becomes a reader note; every relation reading
// carries the notes as doubts, so a question with any note gets no complete relation
// reading. The model's "terms" steer the reading; members of an unexpected form count as
// empty or take their defaults.

#include <span>
#include <string>
#include <vector>

#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/rank.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// Only the first this many search hits are examined, procedure hits included.
inline constexpr std::size_t max_relation_hits = 40;
// Added to a value's score for the only input of its relation with the value's dimension.
inline constexpr float only_input_bonus = 1.0f;
// The margin by which a value's best input must beat the others.
inline constexpr float relation_assignment_margin = 1.25f;
// A one-word sign or refine phrase this long (in bytes) also matches as a word's beginning.
inline constexpr std::size_t prefix_phrase_bytes = 6;

struct RelationReadings {
  std::vector<CandidateReading> readings;  // in the order of their hits
  std::vector<ReaderNote> notes;           // in the order they were made
};

// The readings of the relations among the hits (best first) of the whole question's
// tokens. Never fails.
RelationReadings read_relations(const pack::Pack& pack, const SearchIndex& index,
                                std::span<const QuestionToken> tokens, std::span<const std::string> plain_words,
                                const std::vector<RankedEntry>& hits);

}  // namespace ask
