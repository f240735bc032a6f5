#pragma once
// The plane of a figure document as the window's copy of a figure reads and writes it
// (legibility.hpp): points, boxes and the part of a straight segment inside a box, in
// document units, y downwards.

#include <algorithm>
#include <optional>

namespace compute {

// How far a shape's edge blends into the pixels beside it, in document units: half a
// pixel of the plain image, a whole one of the 2× image.
inline constexpr double edge_blend = 0.5;

struct Point {
  double x = 0.0, y = 0.0;
  bool operator==(const Point&) const = default;
};

// A box from its left to its right and from its top to its bottom; valid when neither
// side is negative.
struct Box {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool valid() const { return left <= right && top <= bottom; }
  Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  Box grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  Box shifted(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool holds(const Box& inner) const {
    return inner.left >= left && inner.right <= right && inner.top >= top && inner.bottom <= bottom;
  }
  bool holds(Point point) const { return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom; }
};

// The area two boxes share; 0 when they only touch or lie apart.
inline double overlap_area(const Box& a, const Box& b) {
  const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const double height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return width > 0.0 && height > 0.0 ? width * height : 0.0;
}

inline bool overlaps(const Box& a, const Box& b) { return overlap_area(a, b) > 0.0; }

// The box around both.
inline Box united(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The box around the points; none for none.
template <typename Points>
std::optional<Box> box_around(const Points& points) {
  std::optional<Box> box;
  for (const Point& point : points)
    box = box ? united(*box, {point.x, point.y, point.x, point.y}) : Box{point.x, point.y, point.x, point.y};
  return box;
}

// How far apart two boxes are: 0 when they touch or overlap.
double distance_between(const Box& a, const Box& b);

// The part of the segment from `from` to `to` that lies inside the box, as the fractions
// of the way along it where it enters and where it leaves (Liang and Barsky's clipping);
// none when no part does. A segment that only touches the box enters and leaves at once.
struct Span {
  double enter = 0.0, leave = 1.0;
};
std::optional<Span> span_inside(Point from, Point to, const Box& box);

// The length of the segment inside the box.
double length_inside(Point from, Point to, const Box& box);

}  // namespace compute
