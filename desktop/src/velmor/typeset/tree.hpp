#pragma once
// Formula trees: the node format of the catalogue's "math" and "cond_math" members, and
// the check that every tree passes before it is laid out.
//
// A node is a JSON array whose first element is its kind (a string); the other elements
// are its arguments:
//   "i" "k" "n" "o" "p" "r" "t"  text            identifier, bold symbol, number,
//                                                 operator, punctuation, upright text, prose
//   "g"   row (an array of nodes)                 a group set side by side
//   "s"   number                                  a horizontal space in ems
//   "f"   numerator, denominator[, bar flag]      a fraction (0 suppresses the bar)
//   "_" "^"  base, script                         a subscript, a superscript
//   "^_"  base, subscript, superscript
//   "q"   radicand[, index]                       a root
//   "d"   left text, right text, body             a body between delimiters
//   "L"   operator text, lower or null, upper or null   a big operator with limits
//   "a"   accent name, body                       an accent over the body
//   "m"   rows, left text, right text[, alignment]      a matrix or case list
// Layout reads a checked tree's arguments by position without testing them again.

#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

namespace typeset {

using Check = zelq::Result<void, zelq::ErrorText>;

// Walks the tree depth first, arguments in order, and gives the first defect found:
// "not a node: {}" (the value as compact JSON), "{}: text" (the kind), "g: row", "s: em",
// "m: rows", "m: row", or "unknown node {} with {} arguments" (the kind and the number
// of arguments) for a kind not listed or a count outside its range.
Check check_node(const json::Value& node);

}  // namespace typeset
