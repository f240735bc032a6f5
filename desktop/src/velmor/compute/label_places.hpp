#pragma once
// Where the window's copy of a figure (legibility.hpp) draws the labels of points and the
// values of bars: beside their own mark, on a plate that hides as little of the data as
// it can. Geometry only, in document units; figure_scene.hpp reads it from the document.
//
//   plates      every plate stays inside the frame's outline and off the bars: where
//               only its margin would reach the outline or a bar, that side of the plate
//               is cut back to them, so the text keeps its place and the line or the bar
//               stays whole.
//   places      a label is tried at the place the figure gives it, then around its mark
//               (above it or below it, centred or running to either side, left, right,
//               the four diagonals), then in rings a little further out, up to two
//               lines from the mark; a place that would leave the frame at a side moves
//               in along it. A place is free where its plate covers no curve, no mark,
//               no bar, no legend and no other plate, and its text stays inside the
//               frame. The figure's place is kept where it is free, else the first free
//               place within a line of the mark is taken.
//   two lines   where no place within a line is free, a label that can be parted
//               before " at " is set on two lines and tried around its mark in the same
//               rings, and of the free places further out on one line and those on two
//               the nearest to the mark is taken, one line before two where they stand
//               as near. Where none is free, the same again with the plate narrowed to a
//               thin margin around the text.
//   fallback    where no place is free, the place that hides least is taken: one that
//               covers no mark, bar or other plate where there is such a place, and of
//               those the one with the least length of curve under it; on one line
//               where that hides no more.
//   legends     a legend inside the frame moves as a whole to the corner or side of the
//               frame where it hides least, before the labels are placed.
// Labels are placed in the document's order, each clear of those placed before.

#include <optional>
#include <utility>
#include <vector>

#include "velmor/compute/figure_geometry.hpp"
#include "velmor/compute/figure_scene.hpp"

namespace compute {

// The ink of a label's text and its plate around it, at the figure's place.
struct LabelForm {
  Box ink;
  Box plate;
};

// A label to place: its ink and its plate at the figure's place, the mark it belongs to
// (a point's disc, or the end of a bar), how far its plate may stand from the mark's
// centre (a point) or from the end of the bar (about two lines), and the label set on
// two lines where it can be parted.
struct PointLabel {
  Box ink;
  Box plate;
  Box mark;
  Box anchor;  // the point, or the bar's end, as a box
  double reach = 0.0;
  std::optional<LabelForm> two_lines = std::nullopt;
};

// Where a label is drawn: its shift from the figure's place, its plate there (none where
// no room is left for one), and whether it is set on two lines.
struct LabelPlace {
  double dx = 0.0, dy = 0.0;
  std::optional<Box> plate;
  bool two_lines = false;
};

// The plate cut back from the frame's outline and from the bars that reach only its
// margin around the ink; none when nothing is left of it (a text outside the frame).
std::optional<Box> trimmed_plate(const Box& plate, const Box& ink, const FigureScene& scene);

// The shift that takes a legend inside the frame, the box around its plates, where its
// plates hide least: its own place when they hide nothing there, else the first free
// one of the frame's corners and the middles of its sides, else the one that hides
// least.
std::pair<double, double> legend_place(const FigureScene& scene, const Box& legend);

// The places of the labels, in their order; each label's plate joins the scene's plates
// for the labels after it.
std::vector<LabelPlace> place_labels(FigureScene scene, const std::vector<PointLabel>& labels);

// How much of the scene a plate with that ink would hide there: 0 when nothing.
double hidden_under(const Box& plate, const Box& ink, const FigureScene& scene);

}  // namespace compute
