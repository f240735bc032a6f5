#pragma once
// The formula constructions that draw their own strokes around or over a body:
// delimiters (drawn as polylines when the body is tall), accents, and matrices or case
// lists with their delimiters. S is the size given to the construction.

#include <string_view>

#include "velmor/typeset/box.hpp"
#include "zelq/platform/json.hpp"

namespace typeset {

// The body between two delimiter texts; an empty text leaves a 0.05 em space.
MathBox delimited(MathContext& context, std::string_view left, std::string_view right, MathBox&& body, float size);

// One delimiter drawn to span the given height above and depth below the baseline. A
// text without a drawn shape (such as "/") stays a glyph at its own extent.
MathBox stretchy_delimiter(MathContext& context, std::string_view text, float height, float depth, float size);

// An accent over the body: "hat", "bar", "vec", "dot", "ddot", "ring"; any other name
// draws a wave.
MathBox accent(MathContext& context, std::string_view name, const json::Value& body, const MathStyle& style);

// How a matrix sets its columns, from an "m" node's alignment text: "l" left-aligned,
// 1 em apart; "rl" pairs of a right- and a left-aligned column, 1 em between pairs and
// none inside; any other text centred, 0.8 em apart.
enum class MatrixColumns { Centred, Left, RightLeft };
MatrixColumns matrix_columns(std::string_view alignment);

// An "m" node: `rows` is its array of rows of cells.
MathBox matrix(MathContext& context, const json::Array& rows, std::string_view left, std::string_view right,
               MatrixColumns columns, float size, float base);

}  // namespace typeset
