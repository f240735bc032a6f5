// The grid over two knobs and the network graph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/figure_check.hpp"
#include "support/figure_context.hpp"
#include "support/figure_test_pack.hpp"
#include "zelq/figures/kinds/kinds.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

using figure_test::answer_output;
using figure_test::spec_of;

// Tests two figure kinds drawn on a plane. grid_2d solves the divider at every pair of values of
// two knobs and colours each cell by a text output. graph_figure draws an edge list, taken from
// the inputs or the answer, as nodes joined by lines. The grid test makes one base solve, then
// clears fx.calls, so every later count is the grid's own solves through a Sampler from the shared
// Fixture. The graph tests need no solver: they fill PlanContext specs, inputs and outputs by hand
// and look for exact SVG fragments. This first test pins pick_evenly, which thins a sequence to a
// count while keeping its first and last items.
TEST(Grid2d, PickEvenlyKeepsBothEnds) {
  std::vector<double> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(i);
  // From 40 values, 11 are kept: the expected items match i * 39 / 10 with the fraction dropped,
  // so i = 1 gives 3 and i = 10 gives 39.
  EXPECT_EQ(pick_evenly(forty, 11), (std::vector<double>{0, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39}));
  // Asking for more items than there are returns the input unchanged rather than repeating values.
  EXPECT_EQ(pick_evenly({1, 2, 3}, 5), (std::vector<double>{1, 2, 3}));
}

TEST(Grid2d, MapsTheTextResultOverTwoKnobs) {
  figure_test::Fixture fx;
  std::vector<lib::NamedInput> inputs = figure_test::divider_inputs();
  engine::Answer answer = engine::solve(fx.pack(), "t_divider", inputs, std::nullopt);
  // The base solve above is recorded too; clearing here leaves only the solves that grid_2d makes.
  fx.calls.clear();
  PlanContext context;
  context.outputs = answer_outputs(fx.pack(), "t_divider", answer);
  context.summary = "Vout = 2.5 V";
  context.inputs = inputs;
  Knob supply = figure_test::divider_knob("Vs", 5, "V", "Supply voltage");
  // The grid colours its cells by this text output of the answer, so both knobs share one output
  // to map.
  supply.text_output = "region";
  Knob upper = figure_test::divider_knob("R1", 1000, "ohm", "Upper resistance");

  Sampler too_small = fx.sampler(24);
  // A 5 x 5 grid needs 25 solves. With a cap of 24, grid_2d gives up before it solves anything,
  // which the empty call list confirms.
  EXPECT_FALSE(grid_2d(too_small, context, supply, upper).has_value());
  EXPECT_TRUE(fx.calls.empty());

  Sampler five = fx.sampler(25);
  std::optional<FigureBody> small = grid_2d(five, context, supply, upper);
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(fx.calls.size(), 25u);
  // With exactly 25 solves allowed, the grid shrinks to 5 x 5 instead of the 11 x 11 drawn under
  // the default cap.
  EXPECT_NE(small->description.find("for 25 5 x 5 combinations of Vs and R1"), std::string::npos);

  fx.calls.clear();
  Sampler wide = fx.sampler();
  std::optional<FigureBody> body = grid_2d(wide, context, supply, upper);
  ASSERT_TRUE(body.has_value());
  // Under the default cap the grid is 11 x 11, one solve per cell.
  EXPECT_EQ(fx.calls.size(), 121u);
  EXPECT_EQ(body->title, "Output region over Vs and R1");
  EXPECT_EQ(body->description,
            "Output region for 121 11 x 11 combinations of Vs and R1 around your inputs (the "
            "other inputs as entered); the ring marks your inputs, which give high. Blank cells "
            "admit no answer.");
  EXPECT_NE(body->body.find("<circle class=\"zelqp-k\""), std::string::npos);
  // Two legend labels: the divider's region text takes two values over this grid, low and high.
  EXPECT_EQ(figure_test::count_of(body->body, "<text class=\"zelqp-lt\""), 2u);
  // Cells come first, under the axes.
  EXPECT_LT(body->body.find("<rect class=\"zelqp-b"), body->body.find("zelqp-f"));
  figure_test::expect_document(*body);

  // A single column has no width: no cells, but the axes, the ring and the legend.
  Knob single = figure_test::divider_knob("R1", 1000, "ohm", "Upper resistance");
  // One sample on the column knob gives cells of zero width. The figure is still made, with the 11
  // rows coming from the supply knob.
  single.samples = std::vector<double>{1000};
  single.text_output = "region";
  Knob supply_rows = figure_test::divider_knob("Vs", 5, "V", "Supply voltage");
  Sampler column = fx.sampler();
  std::optional<FigureBody> thin = grid_2d(column, context, single, supply_rows);
  ASSERT_TRUE(thin.has_value());
  EXPECT_EQ(figure_test::count_of(thin->body, "<rect class=\"zelqp-b"), 2u);  // the legend's swatches only
  EXPECT_NE(thin->body.find("<circle class=\"zelqp-k\""), std::string::npos);
  EXPECT_EQ(figure_test::count_of(thin->body, "<text class=\"zelqp-lt\""), 2u);
  EXPECT_NE(thin->description.find(" 1 x 11 combinations"), std::string::npos) << thin->description;

  // One text everywhere: nothing to map.
  Knob second = figure_test::divider_knob("R2", 1000, "ohm", "Lower resistance");
  second.samples = std::vector<double>{1000};
  // The supply runs only upward from the entered 5 V while R2 has a single sample, so every cell
  // gives the same region text.
  Knob narrow = supply;
  narrow.samples = std::vector<double>{5, 6, 7, 8, 9, 10};
  Sampler again = fx.sampler();
  EXPECT_FALSE(grid_2d(again, context, narrow, second).has_value());
}

// Node centres lie on an ellipse about (300, 165), 136.25 across and 109 up, starting at the top.
// For three nodes, the second sits at 300 + 136.25 * sin 120° = 418.0 across and 165 + 109 * 0.5 =
// 219.5 down.
TEST(GraphFigure, EnteredEdgesOnACircle) {
  PlanContext context;
  context.specs = {spec_of("net", "edges"), spec_of("start", "text")};
  context.inputs = {{"net", lib::InputValue::text("A-B 4, B-C 1, C-A 2")},
                    {"start", lib::InputValue::text("A; C")}};
  // best_node names B, so B is filled. The start input names A and C, so those are ringed. The
  // degree list gives the number written under each node, in node order.
  context.outputs = {answer_output("best_node", "\"B\""), answer_output("degree", "[2, 2, 2]")};
  std::optional<FigureBody> body = graph_figure(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The network of net (3 nodes, 3 edges)");
  EXPECT_EQ(body->description,
            "The 3 edges as given (weights written on them), drawn with the nodes on a circle. "
            "Filled: nodes named by the answer (B). Ringed: nodes named in the inputs (A, C). "
            "Under each node: its degree.");
  EXPECT_NE(body->body.find("<circle class=\"zelqp-d4\" cx=\"300.0\" cy=\"56.0\" r=\"13\"/>"),
            std::string::npos);
  EXPECT_NE(body->body.find("<circle class=\"zelqp-d\" cx=\"418.0\" cy=\"219.5\" r=\"13\"/>"),
            std::string::npos);
  // Ringed nodes get a larger circle, radius 18.0, around the ordinary node radius of 13.
  EXPECT_NE(body->body.find("<circle class=\"zelqp-k\" cx=\"182.0\" cy=\"219.5\" r=\"18.0\"/>"),
            std::string::npos);
  EXPECT_EQ(figure_test::count_of(body->body, "zelqp-vt"), 3u + 3u);
  figure_test::expect_document(*body);
}

// Here the edges come from an output, not an input, so the title names the output. The path output
// names the nodes to fill.
TEST(GraphFigure, ComputedEdgesAndGivenCoordinates) {
  PlanContext context;
  context.outputs = {answer_output("mst_edges", "[[\"A\",\"B\"],[\"B\",\"C\"]]"),
                     answer_output("path", "[\"A\",\"C\"]")};
  std::optional<FigureBody> body = graph_figure(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The computed mst_edges as a graph");
  EXPECT_EQ(body->description,
            "The 2 edges as given, drawn with the nodes on a circle. Filled: nodes named by the "
            "answer (A, C).");
  // One item is a bare name, not a pair, so the list is not read as edges and no figure is made.
  context.outputs = {answer_output("edges", "[[\"A\",\"B\"],\"C\"]")};
  EXPECT_FALSE(graph_figure(context).has_value());

  PlanContext placed;
  // A matrix input with one row per node lets graph_figure place nodes at those coordinates
  // instead of on the ellipse; the edges give nodes by index.
  placed.specs = {spec_of("xy", "matrix")};
  placed.inputs = {{"xy", lib::InputValue::text("0 0; 1 0; 0 1")}};
  placed.outputs = {answer_output("edges", "[[0,1],[1,2],[2,\"+0\"]]")};
  std::optional<FigureBody> fitted = graph_figure(placed);
  ASSERT_TRUE(fitted.has_value());
  // One unit is 201.8 px both across and up. (0, 0) lands at (199.1, 261.9), (1, 0) at 400.9
  // across, and (0, 1) at 60.1 up, so the axes keep equal scales.
  EXPECT_NE(fitted->body.find("cx=\"199.1\" cy=\"261.9\""), std::string::npos);
  EXPECT_NE(fitted->body.find("cx=\"400.9\" cy=\"261.9\""), std::string::npos);
  EXPECT_NE(fitted->body.find("cx=\"199.1\" cy=\"60.1\""), std::string::npos);
  EXPECT_NE(fitted->description.find("at the given coordinates"), std::string::npos);
}

TEST(GraphFigure, LimitsOnEdgesAndNodes) {
  // Builds a path n0 - n1 - ... with the given number of nodes, and one edge fewer.
  auto chain = [](int nodes) {
    std::string edges = "[";
    for (int i = 0; i + 1 < nodes; ++i) {
      if (i) edges += ",";
      edges += "[\"n" + std::to_string(i) + "\",\"n" + std::to_string(i + 1) + "\"]";
    }
    return edges + "]";
  };
  PlanContext context;
  context.outputs = {answer_output("edges", chain(33).c_str())};
  // 33 nodes with 32 edges is refused, while 32 nodes with 31 edges below is drawn.
  EXPECT_FALSE(graph_figure(context).has_value());
  context.outputs = {answer_output("edges", chain(32).c_str())};
  std::optional<FigureBody> body = graph_figure(context);
  ASSERT_TRUE(body.has_value());
  // With this many nodes every node is drawn at radius 9, not 13, and each keeps its name label.
  EXPECT_EQ(figure_test::count_of(body->body, "r=\"9\""), 32u);
  EXPECT_NE(body->body.find(">n31</text>"), std::string::npos);
  // list_items splits on commas, semicolons and runs of whitespace, and drops the empty pieces
  // between doubled separators.
  EXPECT_EQ(list_items(" a, b;c  d;;"), (std::vector<std::string>{"a", "b", "c", "d"}));

  // Four nodes on the circle; 436.25 and 163.75 are exact ties, written to even.
  context.outputs = {answer_output("edges", "[[\"a\",\"b\"],[\"c\",\"d\"]]")};
  std::optional<FigureBody> square = graph_figure(context);
  ASSERT_TRUE(square.has_value());
  // The four nodes sit a quarter turn apart: 109 above and below the centre at (300, 165), and
  // 136.25 to each side.
  for (const char* at : {"cx=\"300.0\" cy=\"56.0\"", "cx=\"436.2\" cy=\"165.0\"",
                         "cx=\"300.0\" cy=\"274.0\"", "cx=\"163.8\" cy=\"165.0\""}) {
    EXPECT_NE(square->body.find(at), std::string::npos) << at;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
