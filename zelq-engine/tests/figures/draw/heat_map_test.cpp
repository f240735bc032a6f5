// The heat map and front clipping.

#include "zelq/figures/draw/heat_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "zelq/figures/draw/document.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

// Labels "1" through "n", or none when n is 0.
std::vector<std::string> numbered(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
  return out;
}

// Cells start at x 202 on a 70-unit pitch and are drawn 69 wide. The first element written is the
// top-left cell.
TEST(HeatMap, SmallTableGeometryValuesAndLabels) {
  MatrixRows rows = {{4, -2, 0}, {1, 2, NAN}};
  std::string body = heat_map(rows, numbered(2), numbered(3), "");
  EXPECT_EQ(body.rfind("<rect class=\"zelqp-hp\" x=\"202.0\" y=\"52.0\" width=\"69.0\" "
                       "height=\"69.0\" fill-opacity=\"0.90\"/><text class=\"zelqp-ht\" "
                       "x=\"237.0\" y=\"91.9\" text-anchor=\"middle\" font-size=\"14\">4</text>",
                       0),
            0u);
  // Opacity runs from 0.12 at zero to 0.90 at the largest magnitude, 4. So -2, half of it, gets
  // the midpoint 0.51, and negatives take class "zelqp-hn".
  EXPECT_NE(body.find("<rect class=\"zelqp-hn\" x=\"272.0\" y=\"52.0\" width=\"69.0\" "
                      "height=\"69.0\" fill-opacity=\"0.51\"/>"),
            std::string::npos);
  EXPECT_NE(body.find("<rect class=\"zelqp-hp\" x=\"342.0\" y=\"52.0\" width=\"69.0\" "
                      "height=\"69.0\" fill-opacity=\"0.12\"/>"),
            std::string::npos);
  // The cell that is not finite is an empty outlined square without a value.
  EXPECT_NE(body.find("<rect class=\"zelqp-f\" x=\"342.0\" y=\"122.0\" width=\"70.0\" "
                      "height=\"70.0\"/><text class=\"zelqp-lt\""),
            std::string::npos);
  // Row labels end at 197, left of the first column. Row 2 spans y 122 to 192 and is labelled near
  // its middle.
  EXPECT_NE(body.find("<text class=\"zelqp-lt\" x=\"197.0\" y=\"161.0\" text-anchor=\"end\" "
                      "font-size=\"12\">2</text>"),
            std::string::npos);
  // Column 3 spans x 342 to 412, so its label is centred at 377 below the table.
  EXPECT_NE(body.find("<text class=\"zelqp-lt\" x=\"377.0\" y=\"207.0\" text-anchor=\"middle\" "
                      "font-size=\"12\">3</text>"),
            std::string::npos);
}

// A 40 by 40 table shrinks cells to 5.3 wide and drops every value text.
TEST(HeatMap, LargeTableThinsLabelsAndDropsValues) {
  MatrixRows rows(40, std::vector<double>(40, 1.0));
  std::vector<std::string> columns = numbered(40);
  columns[9] = "100";
  std::string body = heat_map(rows, numbered(40), columns, "note");
  // A non-empty note is written first, at the top left.
  EXPECT_EQ(body.find("<text class=\"zelqp-mt\" x=\"96\" y=\"20\">note</text>"), 0u);
  EXPECT_EQ(figure_test::count_of(body, "zelqp-ht"), 0u);
  EXPECT_NE(body.find("<rect class=\"zelqp-hp\" x=\"180.0\" y=\"52.0\" width=\"5.3\""),
            std::string::npos);
  // 14 of the 40 labels are drawn on each axis at font size 8, and the last label, "40", is among
  // them.
  EXPECT_EQ(figure_test::count_of(body, "text-anchor=\"end\" font-size=\"8\""), 14u);
  EXPECT_EQ(figure_test::count_of(body, "text-anchor=\"middle\" font-size=\"8\""), 14u);
  EXPECT_NE(body.find(">40</text>"), std::string::npos);
  // Column 10's label "100" is clipped from the front to two characters, which leaves only "..".
  EXPECT_NE(body.find("font-size=\"8\">..</text>"), std::string::npos);  // "100" in 2 characters
}

// Three rows of 48 narrow cells still carry their values; the last column's, wider than
// its cell, moves in rather than leave the document.
TEST(HeatMap, ValuesOfNarrowEdgeCellsStayInside) {
  // Every one of the 3 × 48 = 144 values is written even though the cells are narrow.
  MatrixRows rows(3, std::vector<double>(48, -12345.0));
  std::string body = heat_map(rows, numbered(3), numbered(48), "");
  EXPECT_EQ(figure_test::count_of(body, "zelqp-ht"), 144u);
  std::vector<Figure> documents;
  // The body is wrapped into a full document so that text positions can be checked against the
  // canvas bounds.
  push_figure("", "k", documents, FigureBody{"t", body, "d"});
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

TEST(HeatMap, AllZeroTableIsPaleAndPositive) {
  // Zero and negative zero both count as positive and take the palest opacity. Empty label lists
  // are accepted.
  std::string body = heat_map({{0, -0.0}}, {}, {}, "");
  EXPECT_EQ(figure_test::count_of(body, "zelqp-hp\""), 2u);
  EXPECT_EQ(figure_test::count_of(body, "fill-opacity=\"0.12\""), 2u);
}

TEST(HeatMap, ClipFrontKeepsTheEnd) {
  // The result is at most n characters. When the text is cut, ".." replaces its start, and at n =
  // 2 nothing of the text is left.
  EXPECT_EQ(clip_front("resistor", 6), "..stor");
  EXPECT_EQ(clip_front("ab", 2), "ab");
  EXPECT_EQ(clip_front("abc", 2), "..");
  // Width is counted in characters, so each two-byte "Ω" counts as one.
  EXPECT_EQ(clip_front("ΩΩΩΩ", 3), "..Ω");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
