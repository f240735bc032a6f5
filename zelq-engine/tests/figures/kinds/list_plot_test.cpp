// The list plot and the matrix heat map: kinds drawn from list and matrix outputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_context.hpp"
#include "zelq/figures/kinds/kinds.hpp"
#include "zelq/figures/kinds/list_plot.hpp"
#include "zelq/platform/json.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::answer_output;

// Builds a context that holds only outputs and a one-letter summary.
PlanContext list_context(std::vector<AnswerOutput> outputs) {
  PlanContext context;
  context.outputs = std::move(outputs);
  context.summary = "s";
  return context;
}

// Writes a JSON array of n values first, first + step, and so on; an n of 0 gives "[]".
std::string stepped_list(std::size_t n, double first, double step) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ",";
    out += json::float_text(first + step * static_cast<double>(i));
  }
  return out + "]";
}

TEST(ListPlot, RisingListWithAPartnerGivesAnXyPlot) {
  // f rises over four values and gain holds fractions, so gain is plotted against f, and the title
  // is gain's description with its first letter capitalised.
  PlanContext context = list_context({answer_output("f", "[10,100,1000,10000]", "Hz", "frequency"),
                                      answer_output("gain", "[1.5,2.5,3.5,4.5]", "", "voltage gain")});
  std::optional<FigureBody> body = list_plot(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "Voltage gain against frequency");
  EXPECT_EQ(body->description,
            "The computed gain plotted against f (4 points, from your inputs).");
  EXPECT_EQ(figure_test::count_of(body->body, "<circle class=\"zelqp-d\""), 4u);
  // Stems start on the zero line, which the vertical range always holds.
  EXPECT_EQ(figure_test::count_of(body->body, "<line class=\"zelqp-g\" x1=\"117.9\" y1=\"265.5\" x2=\"117.9\""), 1u);
  // Grid lines are the tick lines plus one stem for each of the four points.
  EXPECT_EQ(figure_test::count_of(body->body, "<line class=\"zelqp-g\""),
            figure_test::count_of(body->body, "<text class=\"zelqp-t\"") + 4);
  EXPECT_EQ(body->body.find("zelqp-lt"), std::string::npos);  // one partner: no legend
  figure_test::expect_document(*body);
}

TEST(ListPlot, PartnersNeedAFraction) {
  // Whole numbers are no partner: the entry plot of the first list follows.
  PlanContext context = list_context({answer_output("f", "[10,100,1000,10000]"), answer_output("count", "[1,2,3,4]")});
  std::optional<FigureBody> body = list_plot(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->body.find(">Entry</text>"), std::string::npos);
  EXPECT_EQ(body->description,
            "Every entry of f as computed for your inputs (4 entries: 10, 100, 1000, 1e+04).");
  // A rising list of 3 values is never the x list.
  std::optional<FigureBody> short_rise =
      list_plot(list_context({answer_output("f", "[1,2,3]"), answer_output("g", "[0.5,0.6,0.7]")}));
  ASSERT_TRUE(short_rise.has_value());
  EXPECT_NE(short_rise->body.find(">Entry</text>"), std::string::npos);
}

TEST(ListPlot, ThreePartnersShareAValueAxisAndALegend) {
  PlanContext context =
      list_context({answer_output("t", stepped_list(250, 0, 1)), answer_output("a", stepped_list(250, 0.5, 1)),
                    answer_output("b", stepped_list(250, 0.25, 1)), answer_output("c", stepped_list(250, 0.75, 1)),
                    answer_output("d", stepped_list(250, 0.1, 1))});
  std::optional<FigureBody> body = list_plot(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->body.find(">Value</text>"), std::string::npos);
  EXPECT_EQ(figure_test::count_of(body->body, "<rect class=\"zelqp-b"), 3u);
  EXPECT_EQ(figure_test::count_of(body->body, "<circle class=\"zelqp-d\""), 200u);
  EXPECT_EQ(figure_test::count_of(body->body, "zelqp-d3"), 200u);
  // Series of more than 40 points get no stems: every grid line belongs to a tick.
  EXPECT_EQ(figure_test::count_of(body->body, "<line class=\"zelqp-g\""),
            figure_test::count_of(body->body, "<text class=\"zelqp-t\""));
  EXPECT_NE(body->description.find("The computed a and b and c plotted against t (250 points"),
            std::string::npos);
  EXPECT_EQ(body->body.find("zelqp-d4"), std::string::npos);
}

TEST(ListPlot, EntryPlotLabelsAndLongLists) {
  // Twelve entries are drawn as bars, with the last labelled 12; the description lists the first
  // eight, then "...".
  PlanContext twelve = list_context({answer_output("v", stepped_list(12, 1.5, 1), "V", "voltage")});
  std::optional<FigureBody> bars = list_plot(twelve);
  ASSERT_TRUE(bars.has_value());
  EXPECT_EQ(figure_test::count_of(bars->body, "<rect class=\"zelqp-b\""), 12u);
  EXPECT_NE(bars->body.find(">12</text>"), std::string::npos);
  EXPECT_EQ(bars->title, "The computed voltage");
  EXPECT_EQ(bars->description,
            "Every entry of v as computed for your inputs (12 entries: 1.5, 2.5, 3.5, 4.5, "
            "5.5, 6.5, 7.5, 8.5, ...).");

  PlanContext named =
      list_context({answer_output("v", "[1.5,2.5]"), answer_output("who", "[\"first resistor\",\"b\"]")});
  std::optional<FigureBody> labelled = list_plot(named);
  ASSERT_TRUE(labelled.has_value());
  EXPECT_NE(labelled->body.find(">first r...</text>"), std::string::npos);

  // 41 entries switch to a connected path, with a circle still on each point.
  PlanContext long_list = list_context({answer_output("v", stepped_list(41, 0.5, 1))});
  std::optional<FigureBody> lines = list_plot(long_list);
  ASSERT_TRUE(lines.has_value());
  EXPECT_NE(lines->body.find("<path class=\"zelqp-c\""), std::string::npos);
  EXPECT_EQ(figure_test::count_of(lines->body, "<circle class=\"zelqp-d\""), 41u);
  figure_test::expect_document(*lines);

  // Pairing a one-entry list with a list of 401 values gives no figure.
  EXPECT_FALSE(
      list_plot(list_context({answer_output("v", "[1]"), answer_output("w", stepped_list(401, 0, 1))})).has_value());
}

TEST(ListPlot, CompanionsShareLengthUnitWholenessAndName) {
  // Vout1's companions must match its length, unit, fractional values and name stem. Vin differs
  // in unit, x in name, Vout3 is whole and Vout4 is longer, so only Vout1 itself and Vout2 remain.
  PlanContext context = list_context({
      answer_output("Vout1", "[1.5,2]", "V"),
      answer_output("Vout2", "[2.5,3]", "V"),
      answer_output("Vin", "[1.5,2]", "A"),
      answer_output("x", "[1.5,2]", "V"),
      answer_output("Vout3", "[1,2]", "V"),
      answer_output("Vout4", "[1.5,2,3]", "V"),
  });
  std::vector<ListOutput> lists = list_outputs(context.outputs);
  std::vector<const ListOutput*> companions = companion_lists(lists, lists.front());
  ASSERT_EQ(companions.size(), 2u);
  EXPECT_EQ(companions[1]->output->name, "Vout2");

  PlanContext short_names = list_context({answer_output("x", "[1.5,2]"), answer_output("y", "[2.5,3]"),
                                          answer_output("i_a", "[1.5,2]"), answer_output("i_b", "[1.5,2]")});
  lists = list_outputs(short_names.outputs);
  // The one-letter names x and y are companions, while i_a is only paired with itself; i_b is left
  // out.
  EXPECT_EQ(companion_lists(lists, lists[0]).size(), 2u);
  EXPECT_EQ(companion_lists(lists, lists[2]).size(), 1u);

  std::optional<FigureBody> body = list_plot(short_names);
  ASSERT_TRUE(body.has_value());
  // x and y are drawn together as entries.
  EXPECT_EQ(body->title, "The computed x, y");
  EXPECT_EQ(body->description,
            "Every entry of x, y as computed for your inputs (2 entries, x first: 1.5, 2).");
}

TEST(MatrixFigure, DrawsTheFirstMatrixThatIsNotAnEdgeList) {
  // The pair list edges is passed over as an edge list, and [[5]] is not drawn; G is drawn as 2 ×
  // 3, one shaded cell for each of its six entries.
  PlanContext context = list_context({answer_output("edges", "[[0,1],[1,2]]"), answer_output("one", "[[5]]"),
                                      answer_output("G", "[[1,2,3],[4,5,6]]", "", "conductance matrix")});
  std::optional<FigureBody> body = matrix_figure(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed conductance matrix (2 x 3)");
  EXPECT_EQ(body->description,
            "Each cell is one entry of G for your inputs (row by row; shade by size and sign).");
  EXPECT_EQ(figure_test::count_of(body->body, "zelqp-hp"), 6u);
  figure_test::expect_document(*body);
  // A single-row matrix is still drawn, while an edge list alone gives nothing.
  EXPECT_TRUE(matrix_figure(list_context({answer_output("row", "[[1,2]]")})).has_value());
  EXPECT_FALSE(matrix_figure(list_context({answer_output("edges", "[[0,1],[1,2]]")})).has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
