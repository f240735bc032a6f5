#include "velmor/compute/figure_geometry.hpp"

#include <cmath>

namespace compute {
namespace {

// Narrows the span by one side of the box, which the segment moves towards by `towards`
// per unit of the way along it and has `room` to before it crosses; false when nothing
// remains.
bool narrow(double towards, double room, Span& span) {
  if (towards == 0.0) return room >= 0.0;
  const double at = room / towards;
  if (towards < 0.0) {
    if (at > span.leave) return false;
    if (at > span.enter) span.enter = at;
  } else {
    if (at < span.enter) return false;
    if (at < span.leave) span.leave = at;
  }
  return true;
}

}  // namespace

double distance_between(const Box& a, const Box& b) {
  const double x = std::max({a.left - b.right, b.left - a.right, 0.0});
  const double y = std::max({a.top - b.bottom, b.top - a.bottom, 0.0});
  return std::hypot(x, y);
}

std::optional<Span> span_inside(Point from, Point to, const Box& box) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  Span span;
  if (!narrow(-dx, from.x - box.left, span) || !narrow(dx, box.right - from.x, span) ||
      !narrow(-dy, from.y - box.top, span) || !narrow(dy, box.bottom - from.y, span))
    return std::nullopt;
  return span;
}

double length_inside(Point from, Point to, const Box& box) {
  const std::optional<Span> span = span_inside(from, to, box);
  if (!span || !(span->leave > span->enter)) return 0.0;
  return (span->leave - span->enter) * std::hypot(to.x - from.x, to.y - from.y);
}

}  // namespace compute
