#pragma once
// Formula layout: a checked formula tree becomes a `MathBox`. This file holds the entry
// (one layout rule per node kind), text atoms and rows; the vertical constructions are in
// stacks.hpp, the ones that draw strokes around or over a body in strokes.hpp.

#include <string>
#include <string_view>

#include "velmor/typeset/box.hpp"
#include "velmor/typeset/tree.hpp"
#include "zelq/platform/json.hpp"

namespace typeset {

// The box of one node that passed `check_node`; its arguments are read by position
// without further tests, so an unchecked tree must not come here.
MathBox layout(MathContext& context, const json::Value& node, const MathStyle& style);

// One text atom: the font service's width, with height and depth from character classes
// (tall letters, digits and brackets reach 0.74 em, descenders 0.22 em below), and the
// text placed so that its first glyph's baseline lies on the box's baseline.
MathBox text_box(MathContext& context, std::string_view text, draw::Family family, float size, Colour colour);

// A "g" node's row: its nodes side by side with operator, punctuation and function-name
// spacing.
MathBox layout_row(MathContext& context, const json::Array& nodes, const MathStyle& style);

}  // namespace typeset
