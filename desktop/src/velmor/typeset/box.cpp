// Formula boxes: the script style and the placing of one box inside another.

#include "velmor/typeset/box.hpp"

#include <cmath>
#include <utility>

namespace typeset {

namespace {

Point moved(Point point, float dx, float dy) { return {point.x + dx, point.y + dy}; }

struct Translate {
  float dx;
  float dy;
  // Shifts every point each item kind holds; radii and stroke widths stay as they are.
  void operator()(Text& item) const { item.top_left = moved(item.top_left, dx, dy); }
  void operator()(Rect& item) const {
    item.min = moved(item.min, dx, dy);
    item.max = moved(item.max, dx, dy);
  }
  void operator()(Line& item) const {
    for (Point& point : item.points) point = moved(point, dx, dy);
  }
  void operator()(Dot& item) const { item.centre = moved(item.centre, dx, dy); }
  void operator()(Ring& item) const { item.centre = moved(item.centre, dx, dy); }
};

}  // namespace

// std::fmax returns the other operand when one is not a number.
float script_size(const MathStyle& style) { return std::fmax(0.71f * style.size, 0.5f * style.base); }

MathStyle script_style(const MathStyle& style) { return {script_size(style), style.base, false}; }

// Because y points down, the child reaches child.height - dy above the parent's baseline: a child
// of height 5 placed at dy = -3 reaches 8, and one of depth 1 at dy = 2 reaches 3 below.
void place(MathBox& parent, MathBox&& child, float dx, float dy) {
  parent.height = std::fmax(parent.height, child.height - dy);
  parent.depth = std::fmax(parent.depth, child.depth + dy);
  parent.items.reserve(parent.items.size() + child.items.size());
  for (MathItem& item : child.items) {
    // Each item is moved into the parent's coordinates before it is appended, so the child's
    // drawing order is kept after the parent's items.
    std::visit(Translate{dx, dy}, item);
    parent.items.push_back(std::move(item));
  }
}

MathBox space_box(float width) {
  MathBox box;
  box.width = width;
  return box;
}

void RowBuilder::append(MathBox&& child) {
  // The width is read before the child is moved away: widths 4 then 6 put the second child at x =
  // 4 and finish a row 10 wide.
  const float advance = child.width;
  place(box_, std::move(child), pen_, 0);
  pen_ = pen_ + advance;
}

MathBox RowBuilder::finish() && {
  box_.width = pen_;
  return std::move(box_);
}

}  // namespace typeset
