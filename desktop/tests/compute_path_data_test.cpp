// The window's reader of a figure's geometry: numbers as SVG writes them, and the straight
// pieces of path data up to where the renderer stops drawing.

#include <gtest/gtest.h>

#include <vector>

#include "velmor/compute/path_data.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using Pieces = std::vector<std::vector<compute::Point>>;

TEST(PathData, NumbersAsSvgWritesThem) {
  const struct {
    const char* text;
    std::vector<double> numbers;
    bool whole;
  } cases[] = {
      {"0 0 520 340", {0, 0, 520, 340}, true},
      {" 1,\t-2\n3e2 ,", {1, -2, 300}, true},
      {"1-2.5.5", {1, -2.5, 0.5}, true},  // a sign or a second point starts a number
      {"+.5e-1E1", {0.05}, false},        // an exponent is one
      {"4e", {4}, false},                 // an exponent without digits is none
      {"1 2 x 3", {1, 2}, false},
      {"", {}, true},
  };
  for (const auto& c : cases) {
    const compute::NumberList list = compute::read_numbers(c.text);
    EXPECT_EQ(list.numbers, c.numbers) << c.text;
    EXPECT_EQ(list.whole, c.whole) << c.text;
  }
}

TEST(PathData, StraightPiecesUpToWhereDrawingStops) {
  const struct {
    const char* d;
    Pieces pieces;
  } cases[] = {
      {"M10,20 L30,40", {{{10, 20}, {30, 40}}}},
      {"m10,20 l5,5 h10 v-5 z", {{{10, 20}, {15, 25}, {25, 25}, {25, 20}, {10, 20}}}},
      // The pairs after a move are lines.
      {"M0,0H10V10Z M20,20 30,30", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{20, 20}, {30, 30}}}},
      {"M1-2L3.5.5", {{{1, -2}, {3.5, 0.5}}}},
      // A curve, a number without its pair, a command without numbers: drawing stops.
      {"M0,0 L10,0 C1,2 3,4 5,6 L20,20", {{{0, 0}, {10, 0}}}},
      {"M0,0 L10,0 20", {{{0, 0}, {10, 0}}}},
      {"M0,0 L10,0 L M5,5 L6,6", {{{0, 0}, {10, 0}}}},
      {"5,5 L10,10", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(compute::path_pieces(c.d), c.pieces) << c.d;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
