// The shared line chart.

#include "zelq/figures/draw/line_chart.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

// Points (i, i) for i from 1 to n, on the diagonal.
LineSeries rising(std::size_t n, std::string name = "") {
  LineSeries series{std::move(name), {}};
  for (std::size_t i = 1; i <= n; ++i) {
    series.points.push_back(PlotPoint{static_cast<double>(i), static_cast<double>(i)});
  }
  return series;
}

// x is the index, starting at 0.
LineSeries through(std::vector<double> ys) {
  LineSeries series;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    series.points.push_back(PlotPoint{static_cast<double>(i), ys[i]});
  }
  return series;
}

// Only the x range and its discreteness are set; every other field keeps its default.
LineChartSpec spec_over(double lo, double hi, XValues x_values = XValues::Continuous) {
  LineChartSpec spec;
  spec.x_low = lo;
  spec.x_high = hi;
  spec.x_values = x_values;
  return spec;
}

// The first y tick label, which shows where the vertical range starts.
std::string y_tick_labels(const std::string& body) {
  // Gathers the text of every element opened with an end anchor, which covers the y tick labels,
  // joined by commas in order.
  std::string out;
  std::string anchor = "text-anchor=\"end\">";
  for (std::size_t at = body.find(anchor); at != std::string::npos;
       at = body.find(anchor, at + 1)) {
    std::size_t start = at + anchor.size();
    if (!out.empty()) out += ",";
    out += body.substr(start, body.find('<', start) - start);
  }
  return out;
}

// Each case expects exactly one curve. Continuous data gets a dot per point up to 12 points and
// none from 13, while 100 discrete points are capped at 64 dots.
TEST(LineChart, DotsFollowTheNumberOfPointsAndDiscreteness) {
  struct Case {
    std::size_t points;
    XValues x_values;
    std::size_t dots;
  };
  const Case cases[] = {
      {5, XValues::Continuous, 5}, {12, XValues::Continuous, 12}, {13, XValues::Continuous, 0},
      {100, XValues::Discrete, 64},
  };
  for (const Case& c : cases) {
    std::string body = line_chart({rising(c.points)}, {}, spec_over(1, static_cast<double>(c.points), c.x_values));
    EXPECT_EQ(figure_test::count_of(body, "<path class=\"zelqp-c\""), 1u);
    EXPECT_EQ(figure_test::count_of(body, "<circle class=\"zelqp-d\""), c.dots) << c.points;
  }
}

TEST(LineChart, VerticalRange) {
  struct Case {
    std::vector<double> ys;
    const char* ticks;
  };
  const Case cases[] = {
      // ratio 1800: logarithmic from 0.5 / 1.3 to 1170
      {{0.5, 2, 900}, "1,10,100,1000"},
      // ratio exactly 1000 stays linear
      {{1, 1000}, "0,200,400,600,800,1000"},
      // all 5: 4.44 .. 5.56; all 0: -1.12 .. 1.12
      {{5, 5}, "4.6,4.8,5,5.2,5.4"},
      {{0, 0}, "-1,-0.5,0,0.5,1"},
      // 1 .. 20 and 1000: the outlier is cut, the range becomes -1.04 .. 37.04
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1000},
       "0,10,20,30"},
  };
  for (const Case& c : cases) {
    // x spans the indices, 0 to n - 1.
    std::string body = line_chart({through(c.ys)}, {}, spec_over(0, static_cast<double>(c.ys.size() - 1)));
    EXPECT_EQ(y_tick_labels(body), c.ticks);
  }
  // A discrete range of one value widens to 0.888 .. 1.112.
  std::string one = line_chart({through({2})}, {}, spec_over(1, 1, XValues::Discrete));
  EXPECT_NE(one.find(">0.9</text>"), std::string::npos);
  EXPECT_NE(one.find(">1.1</text>"), std::string::npos);
}

TEST(LineChart, MarkerLabelKeepsInsideTheFrame) {
  // A line from (0, 0) to (100, 10), so the data y range is 0 to 10.
  LineSeries flat{"", {PlotPoint{0, 0}, PlotPoint{100, 10}}};
  LineChartSpec top = spec_over(0, 100);
  // y range -0.6 .. 10.6: y = 9.6 maps to py = 278 - 234 * 10.2 / 11.2 = 64.9 (< 74).
  top.marker = PlotPoint{50, 9.6};
  top.marker_label = "here";
  // Near the top the label goes below the marker: 22 under cy, and 10 right of cx, starting there.
  std::string below = line_chart({flat}, {}, top);
  EXPECT_NE(below.find("cx=\"300.0\" cy=\"64.9\" r=\"6\"/><text class=\"zelqp-mt\" x=\"310.0\" "
                       "y=\"86.9\" text-anchor=\"start\">here</text>"),
            std::string::npos);

  // At px 480 "your full input" (w 135) does not fit to the right: anchored "end" at 470.
  LineChartSpec right = spec_over(0, 100);
  right.x_low = 0;
  right.x_high = 100;
  // Chosen so that 96 + 408 · x / 100 is exactly 480.
  right.marker = PlotPoint{100 * (480.0 - 96) / 408, 5};
  right.marker_label = "your full input";
  std::string end = line_chart({flat}, {}, right);
  EXPECT_NE(end.find("x=\"470.0\" y=\"151.0\" text-anchor=\"end\">your full input"),
            std::string::npos);

  // A 40-character label at px 300 fits neither side: centred at 300.
  LineChartSpec middle = spec_over(0, 100);
  std::string forty(40, 'w');
  middle.marker = PlotPoint{50, 5};
  middle.marker_label = forty;
  std::string centred = line_chart({flat}, {}, middle);
  // y = 5 maps to the frame's middle, 161, and the label sits 10 above it at 151.
  EXPECT_NE(centred.find("x=\"300.0\" y=\"151.0\" text-anchor=\"middle\">" + forty),
            std::string::npos);
  // The marker lies outside the clipped group.
  EXPECT_GT(centred.find("zelqp-m\""), centred.find("</g>"));
}

TEST(LineChart, ShadesMeetAtMidPointsWithTheirLegend) {
  // A sample without a label leaves its span unshaded. Adjacent samples with equal labels merge
  // into one band, and bands split half-way between samples.
  std::vector<ShadeSample> shades = {{0, "A"}, {1, "A"}, {2, std::nullopt},
                                     {3, "B"}, {4, "B"}, {5, "A"}};
  LineSeries series = through({1, 2, 3, 4, 5, 6});
  // Labels take the classes "zelqp-s", "zelqp-s2", and so on, in order of first appearance. The
  // legend lists each distinct label once.
  std::string body = line_chart({series}, shades, spec_over(0, 5));
  // x 0 .. 1.5, 2.5 .. 4.5 and 4.5 .. 5 on pixels 96 + 81.6 · x.
  EXPECT_NE(body.find("<rect class=\"zelqp-s\" x=\"96.0\" y=\"44\" width=\"122.4\" height=\"234\"/>"
                      "<rect class=\"zelqp-s2\" x=\"300.0\" y=\"44\" width=\"163.2\" height=\"234\"/>"
                      "<rect class=\"zelqp-s\" x=\"463.2\" y=\"44\" width=\"40.8\" height=\"234\"/>"
                      "<rect class=\"zelqp-s\" x=\"104\" y=\"245.0\" width=\"12\" height=\"10\"/>"
                      "<text class=\"zelqp-lt\" x=\"120\" y=\"254.0\">A</text>"
                      "<rect class=\"zelqp-s2\" x=\"104\" y=\"261.0\" width=\"12\" height=\"10\"/>"
                      "<text class=\"zelqp-lt\" x=\"120\" y=\"270.0\">B</text>"),
            std::string::npos);

  std::vector<ShadeSample> three = {{0, "A"}, {1, "B"}, {2, "C"}};
  // There are shades but no series. Three legend entries start higher, at 238, a third class is
  // used, and the frame is still drawn without any curve or clip group.
  std::string only = line_chart({}, three, spec_over(0, 2));
  EXPECT_NE(only.find("y=\"238.0\">A<"), std::string::npos);
  EXPECT_NE(only.find("y=\"254.0\">B<"), std::string::npos);
  EXPECT_NE(only.find("y=\"270.0\">C<"), std::string::npos);
  EXPECT_NE(only.find("zelqp-s3"), std::string::npos);
  EXPECT_NE(only.find("zelqp-f"), std::string::npos);
  EXPECT_EQ(only.find("<path"), std::string::npos);
  EXPECT_EQ(only.find("clipPath"), std::string::npos);
}

TEST(LineChart, LegendOnlyForSeveralSeries) {
  // A single series gets no legend.
  std::string single = line_chart({rising(3, "a")}, {}, spec_over(1, 3));
  EXPECT_EQ(single.find("zelqp-lt"), std::string::npos);
  // The unnamed series gets no legend text, so only one label appears. Curves are clipped to the
  // plot rectangle, with CLIPID left for push_figure to rewrite.
  std::string pair = line_chart({rising(3, "a"), rising(3, "")}, {}, spec_over(1, 3));
  EXPECT_EQ(figure_test::count_of(pair, "zelqp-lt"), 1u);
  EXPECT_NE(pair.find("<rect class=\"zelqp-b\" x=\"475.0\" y=\"28\""), std::string::npos);
  EXPECT_NE(pair.find("<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" "
                      "height=\"234\"/></clipPath><g clip-path=\"url(#CLIPID)\">"),
            std::string::npos);
}

TEST(LineChart, InfiniteRangeGivesNothing) {
  // The x span overflows to infinity, so the chart writes nothing at all.
  std::string body = line_chart({through({1, 2})}, {}, spec_over(-1e308, 1.7e308));
  EXPECT_EQ(body, "");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
