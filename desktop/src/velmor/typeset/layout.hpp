#pragma once
// Formula layout: a checked formula tree becomes a `MathBox`. This file holds the entry
// (one layout rule per node kind), text atoms and rows; the vertical constructions are in
// stacks.hpp, the ones that draw strokes around or over a body in strokes.hpp.

#include <string>
#include <string_view>

#include "velmor/typeset/box.hpp"
#include "zelq/platform/json.hpp"

namespace typeset {

// Font families of formula text: upright, italic identifiers, bold symbols, and prose
// (the toolkit's proportional family).
inline constexpr std::string_view family_math = "math";
inline constexpr std::string_view family_italic = "math-it";
inline constexpr std::string_view family_bold = "math-bf";
inline constexpr std::string_view family_prose = "prose";

// The box of one node that passed `check_node`; its arguments are read by position
// without further tests, so an unchecked tree must not come here.
MathBox layout(MathContext& context, const json::Value& node, const MathStyle& style);

// The kind of a checked node, and the text argument of a text node ("i", "n", "r", ...).
std::string_view node_kind(const json::Value& node);
const std::string& node_text(const json::Value& node);

// One text atom: the font service's width, with height and depth from character classes
// (tall letters, digits and brackets reach 0.74 em, descenders 0.22 em below), and the
// text placed so that its first glyph's baseline lies on the box's baseline.
MathBox text_box(MathContext& context, std::string_view text, std::string_view family, float size, Colour colour);

// A "g" node's row: its nodes side by side with operator, punctuation and function-name
// spacing.
MathBox layout_row(MathContext& context, const json::Array& nodes, const MathStyle& style);

}  // namespace typeset
