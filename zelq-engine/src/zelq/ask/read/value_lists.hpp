#pragma once
// Two stages of the procedure reader for inputs that take a list of numbers, a matrix or a
// list of edges ("vector", "matrix" and "edges" inputs):
//
//   collection  every bracketed group of the question, and every run of three or more
//               numbers separated by commas and "and" ("1, 2, 3 and 4"), when the
//               procedure has list inputs
//   placement   the lists go to the open list inputs by the words before them (margin
//               1.25) when two or more lists meet two or more inputs, else in order
//
// They run after the named values and before the stated numbers, so the numbers of a run
// taken as a list are not read again one by one.

#include <cstddef>

#include "zelq/ask/read/reading.hpp"

namespace ask {

// A list goes to an input by words only when no other input's words fit it nearly as well.
inline constexpr float list_margin = 1.25f;

// A run of numbers read as one list holds at most this many.
inline constexpr std::size_t max_run_numbers = 2000;

// Reads the groups and the runs of numbers into the state's value lists, in the order of
// their positions, and marks their tokens used. A group that is no list of numbers, and
// every parenthesised group of a question holding two or more of them, adds a note.
void collect_value_lists(const ProcedureQuestion& question, ReadingState& state);

// Binds the collected lists to the open list inputs that they fit (a flat list a vector
// input, a list of lists a matrix or edges input); a list that no input takes counts as
// unread.
void place_value_lists(const ProcedureQuestion& question, ReadingState& state);

}  // namespace ask
