// Where the window's copy draws the labels of points and the values of bars: beside their
// mark on a plate that covers no curve, mark, bar, legend or other label where there is
// such a place, inside the frame's outline. Scenes made by hand, in document units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "velmor/compute/label_places.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using PlacesBox = compute::Box;

// A frame like the figures' and a mark in it, with a label of the marker's size placed
// as the line charts place it: right of the mark and above it.
const PlacesBox places_frame{97, 45, 503, 277};
const PlacesBox places_mark{294, 144, 306, 156};  // a disc of radius 6 at (300, 150)

compute::PointLabel places_label_at(double left, double baseline, double width = 90) {
  const PlacesBox ink{left, baseline - 11, left + width, baseline};
  return {ink, {ink.left - 3, ink.top - 2, ink.right + 3, ink.bottom + 2}, places_mark, {300, 150, 300, 150}, 36};
}

compute::CurveSegment places_horizontal(double y, double from = 97, double to = 503) {
  return {{from, y}, {to, y}, 1.8};
}

bool places_overlap(const PlacesBox& a, const PlacesBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The figure's place is kept when it is free; a curve through it sends the label to the
// first free place around the mark: above, below, left, right, the diagonals, then the
// same a little further out. The label's plate is 96 × 15 at (307, 127); the mark's disc
// has its centre at (300, 150) and its corners at 6 × 0.7071 from it.
TEST(LabelPlaces, FirstFreePlaceAroundTheMark) {
  const compute::PointLabel label = places_label_at(310, 140);
  const double corner = 6 * 0.70710678;
  const double third_ring = 1 + 2 * 7.5;  // two half plates further out
  const compute::CurveSegment upright{{300, 45}, {300, 277}, 1.3};
  const struct {
    const char* name;
    std::vector<compute::CurveSegment> curves;
    double left, top;  // where the plate goes
  } cases[] = {
      {"free", {places_horizontal(250)}, 307, 127},
      // Through the figure's place and the place above the mark: below it.
      {"below", {places_horizontal(133)}, 300 - 48, 156 + 1},
      // Through those and below: left of the mark, its middle at the mark's.
      {"left", {places_horizontal(133), places_horizontal(165)}, 294 - 1 - 96, 150 - 7.5},
      // Along the mark too: everything next to it is crossed, and above it further out is
      // free.
      {"further out", {places_horizontal(133), places_horizontal(165), places_horizontal(150)}, 300 - 48,
       144 - third_ring - 15},
      // And a line up through the mark: a diagonal further out.
      {"further out diagonally",
       {places_horizontal(133), places_horizontal(165), places_horizontal(150), upright},
       300 + corner + third_ring, 150 - corner - third_ring - 15},
  };
  for (const auto& c : cases) {
    compute::FigureScene scene{places_frame, c.curves, {places_mark}, {}, {}};
    const std::vector<compute::LabelPlace> places = compute::place_labels(scene, {label});
    ASSERT_EQ(places.size(), 1u);
    ASSERT_TRUE(places[0].plate) << c.name;
    const PlacesBox& plate = *places[0].plate;
    EXPECT_NEAR(plate.left, c.left, 0.01) << c.name;
    EXPECT_NEAR(plate.top, c.top, 0.01) << c.name;
    EXPECT_NEAR(places[0].dx, c.left - label.plate.left, 0.01) << c.name;
    EXPECT_EQ(compute::hidden_under(plate, plate, scene), 0.0) << c.name;
  }
}

// A frame hardly wider than the label, curves every 8 units above the mark and every 4
// below it: no place is free, and the label goes where it hides least, above the mark,
// crossing two lines, on a plate narrowed to a unit around its text.
TEST(LabelPlaces, NoFreePlaceTakesTheOneThatHidesLeast) {
  const PlacesBox narrow{150, 60, 250, 140};
  const PlacesBox mark{194, 94, 206, 106};
  const PlacesBox ink{155, 80, 245, 91};
  const compute::PointLabel label{ink, {152, 78, 248, 93}, mark, {200, 100, 200, 100}, 36};
  std::vector<compute::CurveSegment> curves;
  for (double y = 62; y < 94; y += 8) curves.push_back(places_horizontal(y, 100, 300));
  for (double y = 108; y < 140; y += 4) curves.push_back(places_horizontal(y, 100, 300));
  const compute::FigureScene scene{narrow, curves, {mark}, {}, {}};
  const std::optional<PlacesBox> plate = compute::place_labels(scene, {label}).at(0).plate;
  ASSERT_TRUE(plate);
  EXPECT_LE(plate->bottom, mark.top);
  EXPECT_NEAR(plate->right - plate->left, 92, 0.01);
  EXPECT_NEAR(compute::hidden_under(*plate, *plate, scene), 2 * (92 + 2 * 1.8), 0.01);
}

// A label 300 wide centred above its mark, with a form on two lines 160 wide. Between
// curves 280 apart (crossed) no place of one line within two lines of the mark is free;
// where they run only 25 units above and below the mark (beside), the first free place
// of one line lies 29.5 units above it, further than a line. Either way the label goes on
// two lines where their plate covers nothing, nearest to the mark: centred above it
// (below it is as near, and tried after). Without those curves it keeps its one line at
// the figure's place.
TEST(LabelPlaces, ALabelWithNoFreePlaceOnOneLineBesideItsMarkGoesOnTwo) {
  const PlacesBox ink{150, 129, 450, 140};
  const PlacesBox two_lines_ink{220, 129, 380, 158};
  const compute::PointLabel label{ink,
                                  {147, 127, 453, 142},
                                  places_mark,
                                  {300, 150, 300, 150},
                                  36,
                                  compute::LabelForm{two_lines_ink, {217, 127, 383, 160}}};
  const compute::CurveSegment uprights[] = {{{160, 45}, {160, 277}, 1.8}, {{440, 45}, {440, 277}, 1.8}};
  const compute::CurveSegment beside[] = {{{160, 125}, {160, 175}, 1.8}, {{440, 125}, {440, 175}, 1.8}};
  const struct {
    const char* name;
    std::vector<compute::CurveSegment> curves;
    bool two_lines;
    PlacesBox plate;
  } cases[] = {
      {"free", {}, false, {147, 127, 453, 142}},
      {"crossed", {uprights[0], uprights[1]}, true, {217, 144 - 1 - 33, 383, 144 - 1}},
      {"beside", {beside[0], beside[1]}, true, {217, 144 - 1 - 33, 383, 144 - 1}},
  };
  for (const auto& c : cases) {
    const compute::FigureScene scene{places_frame, c.curves, {places_mark}, {}, {}};
    const compute::LabelPlace place = compute::place_labels(scene, {label}).at(0);
    ASSERT_TRUE(place.plate) << c.name;
    EXPECT_EQ(place.two_lines, c.two_lines) << c.name;
    EXPECT_DOUBLE_EQ(place.plate->left, c.plate.left) << c.name;
    EXPECT_DOUBLE_EQ(place.plate->top, c.plate.top) << c.name;
    EXPECT_DOUBLE_EQ(place.plate->right, c.plate.right) << c.name;
    EXPECT_DOUBLE_EQ(place.plate->bottom, c.plate.bottom) << c.name;
    EXPECT_DOUBLE_EQ(place.dy, c.plate.top - 127) << c.name;
    EXPECT_EQ(compute::hidden_under(*place.plate, *place.plate, scene), 0.0) << c.name;
  }
}

// Labels placed one after the other never share their plates, nor cover a mark or leave
// the frame: three points close together whose labels the figure writes in one place, and
// one at the frame's right edge whose label would run out of it.
TEST(LabelPlaces, LabelsNeverOverlapNorLeaveTheFrame) {
  const std::vector<PlacesBox> marks{
      {294, 144, 306, 156}, {304, 150, 316, 162}, {284, 138, 296, 150}, {490, 60, 502, 72}};
  std::vector<compute::PointLabel> labels;
  for (std::size_t i = 0; i < 3; ++i) {
    compute::PointLabel label = places_label_at(310, 140);
    label.mark = marks[i];
    label.anchor = {(marks[i].left + marks[i].right) / 2, (marks[i].top + marks[i].bottom) / 2,
                    (marks[i].left + marks[i].right) / 2, (marks[i].top + marks[i].bottom) / 2};
    labels.push_back(label);
  }
  compute::PointLabel edge = places_label_at(500, 56);
  edge.mark = marks[3];
  edge.anchor = {496, 66, 496, 66};
  labels.push_back(edge);
  const compute::FigureScene scene{places_frame, {places_horizontal(120)}, marks, {}, {}};
  const std::vector<compute::LabelPlace> places = compute::place_labels(scene, labels);
  ASSERT_EQ(places.size(), labels.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    ASSERT_TRUE(places[i].plate) << i;
    const PlacesBox& plate = *places[i].plate;
    EXPECT_GE(plate.left, places_frame.left) << i;
    EXPECT_LE(plate.right, places_frame.right) << i;
    EXPECT_GE(plate.top, places_frame.top) << i;
    EXPECT_LE(plate.bottom, places_frame.bottom) << i;
    for (const PlacesBox& mark : marks) EXPECT_FALSE(places_overlap(plate, mark)) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(places_overlap(plate, *places[j].plate)) << i << " " << j;
    // Near its mark: within two lines of its centre.
    const PlacesBox& mark = labels[i].mark;
    const double x = (mark.left + mark.right) / 2, y = (mark.top + mark.bottom) / 2;
    const double gap_x = std::max({plate.left - x, x - plate.right, 0.0});
    const double gap_y = std::max({plate.top - y, y - plate.bottom, 0.0});
    EXPECT_LE(std::hypot(gap_x, gap_y), 36) << i;
  }
}

// A legend in the frame's lower left corner stays there while nothing runs through it;
// a curve through it sends it, whole, to the first free corner: the upper left, 4 units in
// from the frame's outline.
TEST(LabelPlaces, LegendsMoveWholeToAFreeCorner) {
  const PlacesBox legend{102, 239, 200, 275};
  const compute::CurveSegment rising{{96, 260}, {504, 60}, 1.8};
  const struct {
    const char* name;
    std::vector<compute::CurveSegment> curves;
    double dx, dy;
  } cases[] = {
      {"free", {places_horizontal(150)}, 0, 0},
      {"crossed", {rising}, 101 - 102, 49 - 239},
  };
  for (const auto& c : cases) {
    const compute::FigureScene scene{places_frame, c.curves, {}, {}, {}};
    const auto [dx, dy] = compute::legend_place(scene, legend);
    EXPECT_DOUBLE_EQ(dx, c.dx) << c.name;
    EXPECT_DOUBLE_EQ(dy, c.dy) << c.name;
  }
}

// A plate whose margin reaches the frame's outline or a bar is cut back to them; its text
// keeps its place. A text outside the frame keeps no plate.
TEST(LabelPlaces, PlatesAreCutBackFromTheOutlineAndTheBars) {
  const PlacesBox bar{280, 58, 320, 277};
  const PlacesBox neighbour{322, 52, 362, 277};
  const compute::FigureScene scene{places_frame, {}, {}, {bar, neighbour}, {}};
  const struct {
    const char* name;
    PlacesBox ink, plate;
    std::optional<PlacesBox> trimmed;
  } cases[] = {
      {"at the frame's top", {285, 46, 315, 55}, {282, 44, 318, 57}, PlacesBox{282, 45, 318, 57}},
      {"on its bar", {285, 46, 315, 56}, {282, 44, 318, 58}, PlacesBox{282, 45, 318, 57.5}},
      {"beside a taller bar", {250, 60, 278, 70}, {247, 58, 281, 72}, PlacesBox{247, 58, 279.5, 72}},
      {"inside the frame", {150, 100, 200, 110}, {147, 98, 203, 112}, PlacesBox{147, 98, 203, 112}},
      {"above the frame", {150, 20, 200, 30}, {147, 18, 203, 32}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<PlacesBox> trimmed = compute::trimmed_plate(c.plate, c.ink, scene);
    ASSERT_EQ(trimmed.has_value(), c.trimmed.has_value()) << c.name;
    if (!trimmed) continue;
    EXPECT_DOUBLE_EQ(trimmed->left, c.trimmed->left) << c.name;
    EXPECT_DOUBLE_EQ(trimmed->top, c.trimmed->top) << c.name;
    EXPECT_DOUBLE_EQ(trimmed->right, c.trimmed->right) << c.name;
    EXPECT_DOUBLE_EQ(trimmed->bottom, c.trimmed->bottom) << c.name;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
