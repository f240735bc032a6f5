#pragma once
// Two stages of the procedure reader that bind the values stated in a question to the
// procedure's inputs:
//
//   named values    a value right after an input's symbol and "=" or ":" ("R1 = 4.7 kΩ",
//                   "mode: lowpass"); they run first, so a named value is never guessed
//   stated numbers  every number still free, matched to the open number inputs by its
//                   unit and the words around it, one number per input
//
// Both work on the reading's state: they mark tokens used, bind inputs, add doubt notes
// and count the values that no input took. They also mark the tokens of every unit they
// read after a number, which the mention check then passes over.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/values.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// Binds every value written as "SYMBOL = value" or "SYMBOL: value" to the procedure's
// input of that symbol (compared lower-cased). A value that does not suit its input gets
// a doubt note and leaves its tokens free; the symbol of another capability's input
// counts its value as unread. Marks the unit tokens after every number it reads. Needs
// more than two tokens.
void read_named_values(const ProcedureQuestion& question, ReadingState& state);

// A number goes to an input only when no other input's words fit it nearly as well.
inline constexpr float number_margin = 1.5f;

// What the reader sees of a number of the question, whichever procedure reads it: its
// unit, its percent sign and the words around it past both.
struct StatedNumber {
  std::size_t position;  // its token
  double value;
  std::optional<UnitRead> unit;
  bool percent;
  std::vector<WeighedWord> context;  // by the index's term weights
};

// The numbers of the question that may state a value: every number token but an exponent
// written after "^", in order.
std::vector<StatedNumber> stated_numbers(std::span<const QuestionToken> tokens, const TermWeights& term_weights);

// Places the free numbers (the question's stated numbers that no stage used) on the open
// number inputs whose unit they fit, by the words around them (margin 1.5); a lone number
// may still go to the one required input left that names no quantity of its own. Numbers
// that no input takes count as unread; a number without a unit that the capability's name
// writes (its "555") is no stated value. Marks the unit tokens of every free number.
void place_stated_numbers(const ProcedureQuestion& question, const std::vector<StatedNumber>& numbers,
                          ReadingState& state);

// An input whose kind the pack holds with a dimension; any other input (no kind, an
// unknown kind, a kind of plain numbers) is dimensionless.
bool is_dimensioned(const pack::Pack& pack, const pack::ProcInput& input);

// The integer form of a stated number: truncated toward zero, NaN as 0. A number of
// magnitude 2^63 or more has no exact integer form and keeps its float form, so that the
// solver's input check refuses it rather than computing with a clamped value.
lib::InputValue integer_form(double x);

}  // namespace ask
