#pragma once
// The two widgets through which the capability view shows formulas: the capability's
// equation, broken into lines at its wide top-level spaces and shrunk when a line still
// does not fit, and one condition after a bullet. Both show plain text when there is no
// formula tree to set. Sizes are in points, drawn at the window's content scale.
//
// How the formulas are fitted to a width is kept apart from the drawing, as functions of
// the tree, the width and a layout function.

#include <functional>
#include <vector>

#include "velmor/data/records.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/typeset/box.hpp"
#include "zelq/platform/json.hpp"

namespace typeset {

inline constexpr float equation_size = 21.0f;
inline constexpr float condition_size = 15.5f;
// Formulas are fitted to at least this width; narrower areas clip them.
inline constexpr float least_formula_width = 80.0f;

// Lays a checked node out in a style.
using LayOut = std::function<MathBox(const json::Value& node, const MathStyle& style)>;

struct EquationLine {
  MathBox box;
  float size = 0;
};
struct EquationLines {
  float avail = 0;  // the width fitted to
  std::vector<EquationLine> lines;
};

// The equation's lines for the available width (pixels at `scale` pixels per point):
// the whole formula when it fits; else its top-level row cut at spaces of at least
// 0.99 em into segments, packed greedily into lines 1 em apart, and a line still too wide
// set smaller, down to 0.7 of the size.
EquationLines equation_lines(const json::Value& tree, float available_width, const LayOut& lay_out,
                             float scale = 1.0f);

struct ConditionLine {
  MathBox box;
  float size = 0;
  float avail = 0;  // the width fitted to
};

// A condition's formula in text style, set smaller in proportion when too wide, down to
// 0.75 of its size.
ConditionLine condition_line(const json::Value& tree, float available_width, const LayOut& lay_out,
                             float scale = 1.0f);

// The capability's equation across the width, in the palette's text colour: its formula
// tree when it passes the check, else its plain-text pieces.
void formula_widget(const data::CapData& capability, const draw::Palette& palette, float width);

// One condition on one line: a bullet, then its formula tree when given (it must have
// passed the check), else its text.
void condition_widget(draw::Rgba formula_colour, draw::Rgba bullet_colour, const json::Value* tree,
                      const json::Value& condition, float width);

}  // namespace typeset
