#pragma once
// Formula boxes: the drawing items a typeset formula is made of, the box that holds them
// with its extent around a baseline, the style passed down the tree, the font service
// that lays out text, and the placing of one box inside another.
//
// Coordinates are the toolkit's logical pixels, x to the right and y downwards. A box's
// origin is the left end of its baseline; it covers y from -height to +depth. Every
// length is a 32-bit float, and the layout's arithmetic is done in floats throughout.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor/draw/fonts.hpp"

struct ImFont;

namespace typeset {

// A colour packed in 32 bits as the painter takes it; layout only passes it through.
using Colour = std::uint32_t;

struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

// A text as the font service laid it out: one run in one font, no wrapping.
struct LaidOutText {
  std::string text;
  draw::Family family{};
  float size = 0;
  Colour colour = 0;
  float width = 0;
  // Distance from the top of the laid-out text down to its first glyph's baseline;
  // none when the text has no glyph.
  std::optional<float> first_baseline;
  // The toolkit font that draws it at `size`; none from a service that only measures,
  // in which case the painter's current font stands in.
  ImFont* font = nullptr;
};

// The service may hand the same layout to every atom with the same content.
using SharedText = std::shared_ptr<const LaidOutText>;

class FontService {
 public:
  virtual ~FontService() = default;
  // Lays the text out as one run, without wrapping, in the font of the family at the
  // size and in the colour; never null.
  virtual SharedText lay_out(std::string_view text, draw::Family family, float size, Colour colour) = 0;
};

// ---------------------------------------------------------------------------------------
// Drawing items, positioned in the coordinates of the box that holds them

struct Text {
  SharedText text;
  Point top_left;
};

struct Rect {  // filled
  Point min;
  Point max;
};

struct Line {  // an open polyline
  std::vector<Point> points;
  float stroke_width = 0;
};

struct Dot {  // a filled disc
  Point centre;
  float radius = 0;
};

struct Ring {  // a circle outline
  Point centre;
  float radius = 0;
  float stroke_width = 0;
};

using MathItem = std::variant<Text, Rect, Line, Dot, Ring>;

struct MathBox {
  std::vector<MathItem> items;  // in drawing order
  float width = 0;
  float height = 0;  // above the baseline
  float depth = 0;   // below the baseline
  // A single italic letter: scripts, primes and accents move right over its slant.
  bool italic = false;
};

// Passed down the tree by value.
struct MathStyle {
  float size = 0;      // font size in logical pixels
  float base = 0;      // the size the whole formula started at
  bool display = false;
};

// Passed by reference through the whole layout.
struct MathContext {
  FontService& fonts;
  Colour math_colour = 0;   // every atom but prose
  Colour prose_colour = 0;  // "t" atoms
};

// The size of scripts, limits and fraction parts: max(0.71 size, 0.5 base), ignoring a
// base that is not a number.
float script_size(const MathStyle& style);

// The style of a script, limit or fraction part below the given one.
MathStyle script_style(const MathStyle& style);

// Moves the child into the parent with the child's origin at (dx, dy): the parent's
// height and depth grow to cover it (a candidate that is not a number leaves the old
// value) and the child's items follow the parent's. The parent's width is the caller's.
void place(MathBox& parent, MathBox&& child, float dx, float dy);

// An empty box of the given width, for spaces.
MathBox space_box(float width);

// Boxes set side by side from x = 0; the finished box is as wide as the pen's travel.
class RowBuilder {
 public:
  void append(MathBox&& child);
  // Spaces have no height or depth, so they only move the pen.
  void skip(float width) { pen_ = pen_ + width; }
  MathBox finish() &&;

 private:
  MathBox box_;
  float pen_ = 0;
};

}  // namespace typeset
