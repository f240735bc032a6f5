// Places of point labels and bar values (label_places.hpp).
//
//   boxes       the discs of marks and the boxes around segments
//   places      the candidates around a mark
//   labels      the choice among a label's places, on one line or two
//   legends     the corners and sides a legend may move to
//   plates      a plate cut back from the outline and the bars, and what it hides

#include "velmor/compute/label_places.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace compute {
namespace {

// What a unit² of a mark, bar or plate under a plate costs, in units of curve under it:
// so much that a place covering any of them is taken only where every place does.
constexpr double overlap_weight = 1e6;
// The gap between a mark and the nearest plate, and how many rings of places lie around
// it, each half a plate's height further out than the one before: the last about two
// lines from the mark.
constexpr double mark_gap = 1.0;
constexpr int rings = 5;
// A label that must cross a curve keeps this much of its plate around its text: enough
// that no line runs between its letters, and the least it can hide.
constexpr double thin_margin = 1.0;
// How far a legend moved to a corner or side stands in from the frame's outline.
constexpr double legend_inset = 4.0;

// ---------------------------------------------------------------------------------------
// Boxes

// The area a box shares with the box of a disc when it reaches into the disc itself: a
// place beside a mark's disc may take the corner of the disc's box.
double disc_overlap_area(const Box& box, const Box& disc) {
  const auto [centre_x, centre_y] = disc.centre();
  const double nearest_x = std::clamp(centre_x, box.left, box.right);
  const double nearest_y = std::clamp(centre_y, box.top, box.bottom);
  const double radius = disc.width() / 2;
  if (std::hypot(nearest_x - centre_x, nearest_y - centre_y) >= radius) return 0.0;
  return overlap_area(box, disc);
}

Box segment_box(const CurveSegment& segment) {
  const Point& a = segment.from;
  const Point& b = segment.to;
  return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.grown(segment.reach);
}

// ---------------------------------------------------------------------------------------
// Places

using Shift = std::pair<double, double>;

// The shifts that take a label's plate to the places around its mark, ring by ring `step`
// further out, in the order they are tried; the figure's own place is tried before them.
// Above and below the mark a plate is centred on it, or runs from it to the right or to
// the left; a place that runs out of the frame at one side moves in along that side, as
// the figures move their own labels in.
std::vector<Shift> places_around(const Box& plate, const Box& mark, const Box& inside, double step) {
  const double width = plate.width();
  const double height = plate.height();
  const auto [centre_x, centre_y] = mark.centre();
  // A diagonal place's corner stands off the mark's disc, not off its bounding box.
  const double corner_x = mark.width() / 2 * std::numbers::sqrt2 / 2;
  const double corner_y = mark.height() / 2 * std::numbers::sqrt2 / 2;
  std::vector<Shift> shifts;
  const auto to = [&](double left, double top) {
    if (width <= inside.width()) left = std::clamp(left, inside.left, inside.right - width);
    if (height <= inside.height()) top = std::clamp(top, inside.top, inside.bottom - height);
    const Shift shift{left - plate.left, top - plate.top};
    if (std::find(shifts.begin(), shifts.end(), shift) == shifts.end()) shifts.push_back(shift);
  };
  for (int ring = 0; ring < rings; ++ring) {
    const double gap = mark_gap + ring * step;
    for (const double top : {mark.top - gap - height, mark.bottom + gap}) {  // above, below
      to(centre_x - width / 2, top);
      to(mark.left, top);
      to(mark.right - width, top);
    }
    to(mark.left - gap - width, centre_y - height / 2);      // left
    to(mark.right + gap, centre_y - height / 2);             // right
    to(centre_x + corner_x + gap, centre_y - corner_y - gap - height);          // above right
    to(centre_x - corner_x - gap - width, centre_y - corner_y - gap - height);  // above left
    to(centre_x + corner_x + gap, centre_y + corner_y + gap);                   // below right
    to(centre_x - corner_x - gap - width, centre_y + corner_y + gap);           // below left
  }
  return shifts;
}

// The part of the scene the places of a plate around the mark can reach: its curves near
// the mark.
FigureScene near_mark(const FigureScene& scene, const Box& plate, const Box& mark) {
  const double reach = plate.width() + plate.height() * (rings + 1);
  const Box around = mark.grown(reach);
  FigureScene near{scene.inside_frame, {}, scene.marks, scene.bars, scene.plates};
  for (const CurveSegment& segment : scene.curves)
    if (overlaps(segment_box(segment), around)) near.curves.push_back(segment);
  return near;
}

// ---------------------------------------------------------------------------------------
// Labels

enum class Lines { One, Two };

// The place that hides least of those tried so far, the first of them where several hide
// as little; at first the figure's own place on one line.
struct LeastHiding {
  LabelPlace place;
  double hidden = std::numeric_limits<double>::infinity();
};

// A free place of a label, and how far its plate stands from the mark.
struct FreePlace {
  LabelPlace place;
  double distance = 0.0;
};

// Tries a form of the label, whose ink and plate at the figure's place are `ink` and
// `plate`, at the shifts in their order: where its text stays inside the frame and its
// plate within reach of the mark (as the figure's own place on one line need not), the
// place is offered to `least`, and a free one to `take`, which returns true to stop.
template <typename Take>
void try_places(const Box& ink, const Box& plate, const std::vector<Shift>& shifts, const PointLabel& label,
                const FigureScene& near, Lines lines, LeastHiding& least, const Take& take) {
  for (const auto& [dx, dy] : shifts) {
    const Box moved_ink = ink.shifted(dx, dy);
    if (!near.inside_frame.holds(moved_ink)) continue;
    const bool figures_own = lines == Lines::One && dx == 0.0 && dy == 0.0;
    if (!figures_own && !(distance_between(plate.shifted(dx, dy), label.anchor) <= label.reach)) continue;
    const std::optional<Box> trimmed = trimmed_plate(plate.shifted(dx, dy), moved_ink, near);
    if (!trimmed) continue;
    const double hidden = hidden_under(*trimmed, moved_ink, near);
    const LabelPlace place{dx, dy, trimmed, lines == Lines::Two};
    if (hidden < least.hidden) least = {place, hidden};
    if (hidden == 0.0 && take(FreePlace{place, distance_between(*trimmed, label.anchor)})) return;
  }
}

// The shifts to the figure's own place and to the places around the mark.
std::vector<Shift> shifts_of(const Box& plate, const PointLabel& label, const Box& inside, double step) {
  std::vector<Shift> shifts{{0.0, 0.0}};
  for (const Shift& shift : places_around(plate, label.mark, inside, step))
    if (shift != shifts.front()) shifts.push_back(shift);
  return shifts;
}

// The whole plate first, then the thin one. On one line the figure's own place is kept
// where it is free, and else the first free place within a line of the mark (half the
// label's reach) is taken; beyond that, the nearest of the free places on one line and
// on two, one line before two where they stand as near.
LabelPlace place_label(const PointLabel& label, const FigureScene& scene) {
  LeastHiding least{{0.0, 0.0, trimmed_plate(label.plate, label.ink, scene)}};
  // Two lines are tried in the rings of one, so that both reach as far from the mark.
  const double step = label.plate.height() / 2;
  const FigureScene near = near_mark(scene, label.plate, label.mark);
  const std::vector<Shift> shifts = shifts_of(label.plate, label, scene.inside_frame, step);
  const LabelForm* two = label.two_lines ? &*label.two_lines : nullptr;
  std::optional<FigureScene> near_two;  // made when two lines are first tried
  std::vector<Shift> two_shifts;
  for (const bool thin : {false, true}) {
    std::optional<LabelPlace> beside;
    std::optional<FreePlace> nearest;
    const auto keep_nearest = [&](const FreePlace& found) {
      if (!nearest || found.distance < nearest->distance) nearest = found;
      return false;
    };
    const Box plate = thin ? label.ink.grown(thin_margin) : label.plate;
    try_places(label.ink, plate, shifts, label, near, Lines::One, least, [&](const FreePlace& found) {
      const bool figures_own = found.place.dx == 0.0 && found.place.dy == 0.0;
      if (figures_own || found.distance <= label.reach / 2) beside = found.place;
      return beside.has_value() || keep_nearest(found);
    });
    if (beside) return *beside;
    if (two) {
      if (!near_two) {
        near_two = near_mark(scene, two->plate, label.mark);
        two_shifts = shifts_of(two->plate, label, scene.inside_frame, step);
      }
      try_places(two->ink, thin ? two->ink.grown(thin_margin) : two->plate, two_shifts, label, *near_two,
                 Lines::Two, least, keep_nearest);
    }
    if (nearest) return nearest->place;
  }
  return least.place;
}

}  // namespace

std::pair<double, double> legend_place(const FigureScene& scene, const Box& legend) {
  const Box& inside = scene.inside_frame;
  const double width = legend.width();
  const double height = legend.height();
  const double left = inside.left + legend_inset, right = inside.right - legend_inset - width;
  const double top = inside.top + legend_inset, bottom = inside.bottom - legend_inset - height;
  const double middle_x = (inside.left + inside.right - width) / 2;
  const double middle_y = (inside.top + inside.bottom - height) / 2;
  const std::pair<double, double> places[] = {{legend.left, legend.top}, {left, bottom},   {left, top},
                                              {right, top},              {right, bottom},  {middle_x, bottom},
                                              {middle_x, top},           {left, middle_y}, {right, middle_y}};
  std::pair<double, double> chosen{0.0, 0.0};
  double least = std::numeric_limits<double>::infinity();
  for (const auto& [x, y] : places) {
    const Box moved = legend.shifted(x - legend.left, y - legend.top);
    if (!inside.holds(moved)) continue;
    const double hidden = hidden_under(moved, moved, scene);
    if (hidden < least) {
      least = hidden;
      chosen = {x - legend.left, y - legend.top};
    }
    if (hidden == 0.0) break;
  }
  return chosen;
}

std::optional<Box> trimmed_plate(const Box& plate, const Box& ink, const FigureScene& scene) {
  Box trimmed{std::max(plate.left, scene.inside_frame.left), std::max(plate.top, scene.inside_frame.top),
              std::min(plate.right, scene.inside_frame.right), std::min(plate.bottom, scene.inside_frame.bottom)};
  for (const Box& bar : scene.bars) {
    const Box reach = bar.grown(edge_blend);
    if (!overlaps(trimmed, reach) || overlaps(ink, reach)) continue;
    if (reach.top >= ink.bottom)
      trimmed.bottom = std::min(trimmed.bottom, reach.top);
    else if (reach.bottom <= ink.top)
      trimmed.top = std::max(trimmed.top, reach.bottom);
    else if (reach.left >= ink.right)
      trimmed.right = std::min(trimmed.right, reach.left);
    else
      trimmed.left = std::max(trimmed.left, reach.right);
  }
  if (!(trimmed.width() > 0.0 && trimmed.height() > 0.0)) return std::nullopt;
  return trimmed;
}

double hidden_under(const Box& plate, const Box& ink, const FigureScene& scene) {
  double hidden = 0.0;
  for (const CurveSegment& segment : scene.curves)
    hidden += length_inside(segment.from, segment.to, plate.grown(segment.reach));
  double shared = 0.0;
  for (const Box& mark : scene.marks) shared += disc_overlap_area(plate, mark.grown(edge_blend));
  for (const Box& bar : scene.bars) shared += overlap_area(plate, bar.grown(edge_blend)) + overlap_area(ink, bar);
  for (const Box& other : scene.plates) shared += overlap_area(plate, other);
  return hidden + overlap_weight * shared;
}

std::vector<LabelPlace> place_labels(FigureScene scene, const std::vector<PointLabel>& labels) {
  std::vector<LabelPlace> places;
  for (const PointLabel& label : labels) {
    places.push_back(place_label(label, scene));
    if (places.back().plate) scene.plates.push_back(*places.back().plate);
  }
  return places;
}

}  // namespace compute
