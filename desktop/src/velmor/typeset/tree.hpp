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
// Layout reads a checked tree's kinds and arguments by position without testing them again.

#include <optional>
#include <string>
#include <string_view>

#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"

namespace typeset {

// The node kinds, in the order of the list above.
enum class NodeKind {
  Identifier,   // "i"
  BoldSymbol,   // "k"
  Number,       // "n"
  Operator,     // "o"
  Punctuation,  // "p"
  Upright,      // "r"
  Prose,        // "t"
  Group,        // "g"
  Space,        // "s"
  Fraction,     // "f"
  Subscript,    // "_"
  Superscript,  // "^"
  Scripts,      // "^_"
  Root,         // "q"
  Delimited,    // "d"
  BigOperator,  // "L"
  Accent,       // "a"
  Matrix,       // "m"
};

// The kind that a node's first element names; none for a text that names no kind.
std::optional<NodeKind> kind_named(std::string_view text);

using Check = zelq::Result<void, zelq::ErrorText>;

// Walks the tree depth first, arguments in order, and gives the first defect found:
// "not a node: {}" (the value as compact JSON), "{}: text" (the kind), "g: row", "s: em",
// "m: rows", "m: row", or "unknown node {} with {} arguments" (the kind and the number
// of arguments) for a kind not listed or a count outside its range.
Check check_node(const json::Value& node);

// The kind of a node that passed `check_node`, and the text argument of a text node.
NodeKind node_kind(const json::Value& node);
const std::string& node_text(const json::Value& node);

}  // namespace typeset
