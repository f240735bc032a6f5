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
//               (above, below, left, right, the four diagonals), then in rings a little
//               further out, up to about two lines from the mark. The first place where
//               its plate covers no curve, no mark, no bar, no legend and no other plate,
//               and its text stays inside the frame, is taken; where there is none, the
//               place that hides least: the length of curve under the plate, with the
//               area it shares with marks, bars and other plates weighing more. Labels
//               are placed in the document's order, each clear of those placed before.

#include <vector>

#include "velmor/compute/figure_additions.hpp"

namespace compute {

// A straight piece of a curve, and how far its stroke reaches on either side of it.
struct CurveSegment {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  double reach = 0.0;
};

// What a plate must not hide.
struct FigureScene {
  Box inside_frame;  // within the frame's outline
  std::vector<CurveSegment> curves;
  std::vector<Box> marks;  // the boxes of discs
  std::vector<Box> bars;
  std::vector<Box> plates;  // of the texts and legend swatches that keep their places
};

// A label to place: its ink and its plate at the figure's place, and the mark it belongs
// to (a point's disc, or the end of a bar).
struct PointLabel {
  Box ink;
  Box plate;
  Box mark;
};

// Where a label is drawn: its shift from the figure's place and its plate there.
struct LabelPlace {
  double dx = 0.0, dy = 0.0;
  Box plate;
};

// The plate cut back from the frame's outline and from the bars that reach only its
// margin around the ink.
Box trimmed_plate(const Box& plate, const Box& ink, const FigureScene& scene);

// The places of the labels, in their order; each label's plate joins the scene's plates
// for the labels after it.
std::vector<LabelPlace> place_labels(FigureScene scene, const std::vector<PointLabel>& labels);

// How much of the scene a plate with that ink would hide there: 0 when nothing.
double hidden_under(const Box& plate, const Box& ink, const FigureScene& scene);

}  // namespace compute
