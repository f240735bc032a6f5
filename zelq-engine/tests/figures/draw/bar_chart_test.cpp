// The shared bar chart and the title of a computed output.

#include "zelq/figures/draw/bar_chart.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

BarSeries series_of(std::vector<std::optional<double>> values, std::string name = "") {
  return {std::move(name), std::move(values)};
}

std::vector<std::string> names(std::size_t n, const std::string& stem = "category") {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

TEST(BarChart, BarsStandOnTheBaselineWithRaisedValueLabels) {
  std::string body = bar_chart({"a", "b"}, {series_of({5.0, 3.0})}, {}, "", "Volts", "note");
  EXPECT_NE(body.find("<rect class=\"zelqp-b\" x=\"168.0\" y=\"56.5\" width=\"59.0\" "
                      "height=\"208.9\"/><text class=\"zelqp-bt\" x=\"198.0\" y=\"55.0\" "
                      "text-anchor=\"middle\">5</text><text class=\"zelqp-t\" x=\"198.0\" "
                      "y=\"298\" text-anchor=\"middle\">a</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<rect class=\"zelqp-b\" x=\"372.0\" y=\"140.1\" width=\"59.0\" "
                      "height=\"125.4\"/>"),
            std::string::npos);
  // No x axis: the only grid lines are horizontal.
  EXPECT_EQ(body.find("y2=\"278\""), std::string::npos);
  EXPECT_NE(body.find(">note</text>"), std::string::npos);
  EXPECT_EQ(body.find("zelqp-lt"), std::string::npos);  // one series: no legend
}

TEST(BarChart, ZeroAndNegativeBars) {
  std::string zeros = bar_chart({"a"}, {series_of({0.0})}, {}, "", "", "");
  EXPECT_NE(zeros.find("y=\"161.0\" width=\"59.0\" height=\"0.5\"/><text class=\"zelqp-bt\" "
                       "x=\"300.0\" y=\"157.0\""),
            std::string::npos);
  // -2 beside 4: range -2.36 .. 4.36; the hanging bar's label stands 13 below its end.
  std::string mixed = bar_chart({"a", "b"}, {series_of({4.0, -2.0})}, {}, "", "", "");
  EXPECT_NE(mixed.find("<rect class=\"zelqp-b\" x=\"372.0\" y=\"195.8\" width=\"59.0\" "
                       "height=\"69.6\"/><text class=\"zelqp-bt\" x=\"402.0\" y=\"278.5\""),
            std::string::npos);
}

TEST(BarChart, ScaleIsLogarithmicOnlyBeyondARatioOf10000) {
  std::string log = bar_chart({"a", "b"}, {series_of({0.001, 100.0})}, {}, "", "", "");
  EXPECT_NE(log.find(">0.01</text>"), std::string::npos);
  // Both bars rise from the bottom of the frame.
  EXPECT_NE(log.find("x=\"168.0\" y=\"272.9\" width=\"59.0\" height=\"5.1\""), std::string::npos);
  std::string linear = bar_chart({"a", "b"}, {series_of({1.0, 10000.0})}, {}, "", "", "");
  EXPECT_NE(linear.find(">2000</text>"), std::string::npos);
  EXPECT_EQ(linear.find(">0.01</text>"), std::string::npos);
}

// Category labels are cut to 12 characters, to 6 from 9 categories on, offered for at
// most 14 categories and, like tick labels, thinned until no two touch: "category0" ..
// "category7" (76 wide) in slots of 51 keep every second and the last; 15 categories
// offer every second, of which every second and the last are drawn.
TEST(BarChart, CategoryLabelsAreCutAndThinned) {
  struct Case {
    std::size_t categories;
    std::size_t labelled;
    const char* first_label;
  };
  const Case cases[] = {
      {3, 3, ">category0</text>"}, {8, 4, ">category0</text>"}, {9, 5, ">cat...</text>"},
      {14, 7, ">cat...</text>"},   {15, 4, ">cat...</text>"},   {29, 5, ">cat...</text>"},
  };
  for (const Case& c : cases) {
    std::vector<std::optional<double>> values(c.categories, 1.0);
    std::string body = bar_chart(names(c.categories), {series_of(values)}, {}, "", "", "");
    EXPECT_EQ(figure_test::count_of(body, "y=\"298\" text-anchor=\"middle\""), c.labelled) << c.categories;
    EXPECT_NE(body.find(c.first_label), std::string::npos) << c.categories;
    EXPECT_EQ(figure_test::count_of(body, "<rect class=\"zelqp-b\""), c.categories);
    std::vector<Figure> documents;
    push_figure("", "k", documents, FigureBody{"t", body, "d"});
    EXPECT_TRUE(figure_test::tick_labels_apart(documents.front().svg)) << c.categories;
  }
  std::string eight = bar_chart(names(8), {series_of(std::vector<std::optional<double>>(8, 1.0))}, {}, "", "", "");
  for (const char* label : {">category0<", ">category2<", ">category4<", ">category7<"}) {
    EXPECT_NE(eight.find(label), std::string::npos) << label;
  }
}

// Eight categories of 12 characters: the last label, centred on its bar at 478.5, would
// reach 529; it moves in to end 2 units inside the document, the first stays on its bar.
TEST(BarChart, CategoryLabelsNearTheEdgeMoveInside) {
  std::vector<std::optional<double>> values(8, 1.0);
  std::string body = bar_chart(names(8, "resistance "), {series_of(values)}, {}, "", "", "");
  EXPECT_NE(body.find("<text class=\"zelqp-t\" x=\"467.4\" y=\"298\" text-anchor=\"middle\">resistance 7</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<text class=\"zelqp-t\" x=\"121.5\" y=\"298\" text-anchor=\"middle\">resistance 0</text>"),
            std::string::npos);
  std::vector<Figure> documents;
  push_figure("", "k", documents, FigureBody{"t", body, "d"});
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

// Twelve bars 34 wide: the last value label, 70 wide on a bar centred at 487, moves in to
// end 2 units inside the document.
TEST(BarChart, ValueLabelsOfEdgeBarsStayInside) {
  std::string body = bar_chart(names(12, "c"), {series_of(std::vector<std::optional<double>>(12, 12345.6))}, {}, "",
                               "", "");
  EXPECT_NE(body.find("<text class=\"zelqp-bt\" x=\"482.8\" y=\"55.0\" text-anchor=\"middle\">1.235e+04</text>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<text class=\"zelqp-bt\" x=\"113.0\" y=\"55.0\" text-anchor=\"middle\">1.235e+04</text>"),
            std::string::npos);
  std::vector<Figure> documents;
  push_figure("", "k", documents, FigureBody{"t", body, "d"});
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

TEST(BarChart, SeveralSeriesGetLegendAndValueLabelsOnlyWhenFew) {
  std::vector<std::optional<double>> eight(8, 2.0);
  std::vector<std::optional<double>> nine(9, 2.0);
  std::string small = bar_chart(names(8), {series_of(eight, "p"), series_of(eight, "q")}, {},
                                "", "", "");
  EXPECT_EQ(figure_test::count_of(small, "zelqp-bt"), 16u);
  EXPECT_NE(small.find("zelqp-b2"), std::string::npos);
  EXPECT_NE(small.find(">q</text>"), std::string::npos);
  std::string large = bar_chart(names(9), {series_of(nine, "p"), series_of(nine, "q")}, {},
                                "", "", "");
  EXPECT_EQ(figure_test::count_of(large, "zelqp-bt"), 0u);

  // A short series draws no bar where it has no value; the fifth series takes the first
  // class again and the legend shows the last four.
  std::vector<BarSeries> five;
  for (int j = 0; j < 5; ++j) five.push_back(series_of({1.0}, "s" + std::to_string(j)));
  five[1].values.clear();
  std::string body = bar_chart({"a"}, five, {}, "", "", "");
  EXPECT_EQ(figure_test::count_of(body, "<rect class=\"zelqp-b\" "), 2u + 1u);  // two bars, one legend swatch
  EXPECT_EQ(figure_test::count_of(body, "zelqp-b2"), 1u);  // the legend swatch of s1 only
  EXPECT_EQ(body.find(">s0</text>"), std::string::npos);
}

TEST(BarChart, HighlightNeedsExactlyOneSeries) {
  std::string one = bar_chart({"a", "b", "c"}, {series_of({1.0, 2.0, 3.0})}, {2}, "", "", "");
  EXPECT_EQ(figure_test::count_of(one, "<rect class=\"zelqp-b4\""), 2u);
  EXPECT_EQ(figure_test::count_of(one, "<rect class=\"zelqp-b\""), 1u);
  std::string two = bar_chart({"a", "b", "c"},
                              {series_of({1.0, 2.0, 3.0}, "p"), series_of({1.0, 2.0, 3.0}, "q")},
                              {2}, "", "", "");
  EXPECT_EQ(figure_test::count_of(two, "<rect class=\"zelqp-b4\""), 0u);
}

TEST(BarChart, NothingToDraw) {
  EXPECT_EQ(bar_chart({}, {series_of({1.0})}, {}, "", "", ""), "");
  EXPECT_EQ(bar_chart({"a"}, {series_of({std::nullopt})}, {}, "", "", ""), "");
  // A range that stays infinite after widening gives no chart rather than "inf".
  EXPECT_EQ(bar_chart({"a", "b"}, {series_of({1e308, -1e308})}, {}, "", "", ""), "");
}

TEST(BarChart, ComputedTitle) {
  struct Case {
    const char* label;
    const char* title;
  };
  const Case cases[] = {
      {"Theta", "The computed theta"},
      {"the ripple", "The ripple, as computed"},
      {"The gain", "The gain, as computed"},
      {"Thermal voltage", "The computed thermal voltage"},
      {"LED current", "The computed LED current"},
  };
  for (const Case& c : cases) EXPECT_EQ(computed_title(c.label), c.title) << c.label;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
