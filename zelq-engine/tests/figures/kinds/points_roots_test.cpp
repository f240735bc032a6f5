// The points figure and the complex roots figure: plane figures at equal scales.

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

// Tests points_figure and complex_roots_figure, which draw points, vectors and roots in a plane at
// the same scale on both axes. points_context fills a PlanContext with five input specs but sets
// text values only for the names given, so each test controls which of the matrix, line, star and
// edges inputs exist. points_figure needs no solver and reads only specs, inputs and outputs.
// complex_roots_figure also takes a Sampler and an optional Knob: with a knob it traces the roots
// as that input varies, and with nullptr it draws only the answer's roots. Most checks compare
// exact SVG fragments, so the coordinates are fixed points of the drawing code.
PlanContext points_context(std::vector<std::pair<const char*, const char*>> inputs) {
  PlanContext context;
  context.specs = {spec_of("X", "matrix"), spec_of("w", "vector"), spec_of("b", "number"),
                   spec_of("q", "vector"), spec_of("net", "edges")};
  // Every input is given as text; points_figure parses it according to its spec kind.
  for (const auto& [name, text] : inputs) context.inputs.push_back({name, lib::InputValue::text(text)});
  return context;
}

TEST(PointsFigure, MatrixRowsAsPointsWithLineAndStar) {
  PlanContext plain = points_context({{"X", "0 0; 1 1; 2 0"}});
  std::optional<FigureBody> body = points_figure(plain);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The points of X in the plane");
  EXPECT_EQ(body->description, "The 3 rows of X as points (first column across, second up).");
  // Both axes use about 100.9 px per unit: x = 0, 1, 2 lands at 199.1, 300.0, 400.9, and y = 0, 1
  // at 211.4, 110.6.
  for (const char* circle : {"cx=\"199.1\" cy=\"211.4\"", "cx=\"300.0\" cy=\"110.6\"", "cx=\"400.9\" cy=\"211.4\""}) {
    EXPECT_NE(body->body.find(std::string("<circle class=\"zelqp-d\" ") + circle), std::string::npos) << circle;
  }
  figure_test::expect_document(*body);

  // w and b give the line w.x + b = 0, here x + y = 1, and q gives the point marked with a star.
  PlanContext full = points_context({{"X", "0 0; 1 1; 2 0"}, {"w", "1, 1"}, {"b", "-1"}, {"q", "1, 0"}});
  std::optional<FigureBody> marked = points_figure(full);
  ASSERT_TRUE(marked.has_value());
  // x + y = 1 falls to the right in data but, with SVG y growing downward, runs from top left to
  // bottom right. At x = 199.1 (data x = 0) it passes y = 7.4 + 103.1 = 110.5, the height of data
  // y = 1.
  EXPECT_NE(marked->body.find("x1=\"96.0\" y1=\"7.4\" x2=\"504.0\" y2=\"415.4\""), std::string::npos);
  // The star's path starts 9 px above q's point (300.0, 211.4).
  EXPECT_NE(marked->body.find("d=\"M300.0,202.4 L308.0,217.4 L292.0,208.4 L308.0,208.4 L292.0,217.4 Z\""),
            std::string::npos);
  EXPECT_EQ(marked->description,
            "The 3 rows of X as points (first column across, second up). Star: q = (1, 0). Line: "
            "where w.x + b = 0.");

  PlanContext flat = points_context({{"X", "0 0; 1 1; 2 0"}, {"w", "0, 0"}, {"b", "-1"}});
  // With w = (0, 0), no point satisfies w.x + b = 0 when b is -1, so the line and its sentence are
  // left out.
  EXPECT_EQ(points_figure(flat)->description.find("Line"), std::string::npos);

  PlanContext graph = points_context({{"X", "0 0; 1 1; 2 0"}, {"net", "A-B"}});
  // When an edges input is present, points_figure makes no figure.
  EXPECT_FALSE(points_figure(graph).has_value());
}

TEST(PointsFigure, ColoursFromALabelOutput) {
  PlanContext context = points_context({{"X", "0 0; 1 1; 2 0"}});
  // One label per row of X: rows 1 and 3 share cluster a, and row 2 is cluster b.
  context.outputs = {answer_output("cluster", "[\"a\", \"b\", \"a\"]")};
  std::optional<FigureBody> body = points_figure(context);
  ASSERT_TRUE(body.has_value());
  // Colour classes follow the labels: the b point at x = 300.0 takes zelqp-d2, while the a points
  // keep the plain zelqp-d.
  EXPECT_NE(body->body.find("<circle class=\"zelqp-d2\" cx=\"300.0\""), std::string::npos);
  EXPECT_NE(body->body.find("<circle class=\"zelqp-d\" cx=\"400.9\""), std::string::npos);
  EXPECT_NE(body->body.find(">cluster a</text>"), std::string::npos);
  EXPECT_NE(body->body.find(">cluster b</text>"), std::string::npos);
  EXPECT_NE(body->description.find(", coloured by cluster."), std::string::npos);
}

TEST(PointsFigure, VectorsFromTheOrigin) {
  PlanContext context;
  // All four outputs share unit m. z is zero, so it is named but not drawn; n has three
  // components, so it is neither drawn nor named.
  context.outputs = {answer_output("a", "[1, 0]", "m"), answer_output("b", "[0, 2]", "m"),
                     answer_output("z", "[0, 0]", "m"), answer_output("n", "[1, 2, 3]", "m")};
  std::optional<FigureBody> body = points_figure(context);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The vectors in the plane");
  EXPECT_EQ(body->description,
            "Each vector drawn from the origin: a = (1, 0), b = (0, 2) (answers drawn bold). Zero "
            "(not drawn): z.");
  // The origin sits at (249.6, 261.9) and one unit is 100.8 px, so a = (1, 0) ends at 350.4. Its
  // label starts 7 px right of and 7 px above the tip.
  EXPECT_NE(body->body.find("<line class=\"zelqp-c\" x1=\"249.6\" y1=\"261.9\" x2=\"350.4\" y2=\"261.9\"/>"
                            "<circle class=\"zelqp-d\" cx=\"350.4\" cy=\"261.9\" r=\"4.5\"/><text "
                            "class=\"zelqp-bt\" x=\"357.4\" y=\"254.9\">a (1, 0)</text>"),
            std::string::npos);
  // b = (0, 2) runs 201.8 px upward, and as the second vector it takes the next colour, zelqp-c2.
  EXPECT_NE(body->body.find("<line class=\"zelqp-c2\" x1=\"249.6\" y1=\"261.9\" x2=\"249.6\" y2=\"60.1\"/>"),
            std::string::npos);
  figure_test::expect_document(*body);

  // A label too long for the room right of its vector's end stands left of it.
  context.outputs = {answer_output("a_rather_long_vector_name", "[1, 0]", "m"), answer_output("b", "[0, 2]", "m")};
  std::optional<FigureBody> long_name = points_figure(context);
  ASSERT_TRUE(long_name.has_value());
  EXPECT_NE(long_name->body.find("<text class=\"zelqp-bt\" x=\"93.0\" y=\"254.9\">a_rather_long_vector_name (1, 0)"),
            std::string::npos)
      << long_name->body;
  std::vector<Figure> documents;
  // push_figure wraps the body in a full document, so the check covers the label against the
  // document's real edges.
  push_figure("", "k", documents, *long_name);
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));

  // The vectors carry different units, m and A, so they are not drawn together and no figure is
  // made.
  context.outputs = {answer_output("a", "[1, 0]", "m"), answer_output("b", "[0, 2]", "A")};
  EXPECT_FALSE(points_figure(context).has_value());

  // An entered vector first: its own colours, while the computed ones count from its place.
  PlanContext mixed;
  mixed.specs = {spec_of("v", "vector", "m")};
  mixed.inputs = {{"v", lib::InputValue::text("1, 1")}};
  mixed.outputs = {answer_output("a", "[1, 0]", "m"), answer_output("b", "[0, 2]", "m")};
  std::optional<FigureBody> three = points_figure(mixed);
  ASSERT_TRUE(three.has_value());
  // The entered vector takes line colour zelqp-c4. a and b take the second and third colours, not
  // the first, because the entered vector came first.
  EXPECT_NE(three->body.find("<line class=\"zelqp-c4\""), std::string::npos);
  EXPECT_NE(three->body.find("<circle class=\"zelqp-d2\""), std::string::npos);
  EXPECT_NE(three->body.find("<circle class=\"zelqp-d3\""), std::string::npos);
  EXPECT_EQ(three->body.find("<circle class=\"zelqp-d\""), std::string::npos);
}

TEST(ComplexRoots, EnteredRootsAtEqualScales) {
  PlanContext context;
  // gain is a plain number, not a root, so it is neither drawn nor named in the description.
  context.outputs = {answer_output("s1", "{\"re\": 1, \"im\": 2}"), answer_output("s2", "{\"re\": 1, \"im\": -2}"),
                     answer_output("gain", "3")};
  figure_test::Fixture fx;
  Sampler sampler = fx.sampler();
  std::optional<FigureBody> body = complex_roots_figure(sampler, context, nullptr);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->title, "The roots in the complex plane");
  EXPECT_EQ(body->description, "Your inputs give s1 = 1 + 2i, s2 = 1 - 2i.");
  // Each root's label starts 9 px right of and 8 px above its marker: 325.2 + 9 = 334.2 and 60.1 -
  // 8 = 52.1.
  EXPECT_NE(body->body.find("<circle class=\"zelqp-m\" cx=\"325.2\" cy=\"60.1\" r=\"6\"/><text "
                            "class=\"zelqp-mt\" x=\"334.2\" y=\"52.1\">s1 = 1 + 2i</text>"),
            std::string::npos);
  EXPECT_NE(body->body.find("x=\"334.2\" y=\"269.9\">s2 = 1 - 2i</text>"), std::string::npos);
  // Without a pole radius output there is no dashed unit circle.
  EXPECT_EQ(body->body.find("stroke-dasharray"), std::string::npos);
  figure_test::expect_document(*body);

  // A root's label that would run past the document's right edge stands left of the root.
  PlanContext named;
  named.outputs = {answer_output("pole_of_the_second_stage", "{\"re\": 1, \"im\": 2}"),
                   answer_output("s2", "{\"re\": 1, \"im\": -2}")};
  std::optional<FigureBody> long_name = complex_roots_figure(sampler, named, nullptr);
  ASSERT_TRUE(long_name.has_value());
  // The label moved left starts at x = 18.2, so its end stays inside the document.
  EXPECT_NE(long_name->body.find("class=\"zelqp-mt\" x=\"18.2\" y=\"52.1\">pole_of_the_second_stage = 1 + 2i</text>"),
            std::string::npos)
      << long_name->body;
  std::vector<Figure> documents;
  push_figure("", "k", documents, *long_name);
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));

  // An output whose description reads pole radius adds the dashed unit circle, here centred on the
  // origin at (300.0, 161.0) with a radius of 50.4.
  context.outputs.push_back(answer_output("p", "0.5", "", "pole radius"));
  std::optional<FigureBody> circled = complex_roots_figure(sampler, context, nullptr);
  ASSERT_TRUE(circled.has_value());
  EXPECT_NE(circled->body.find("cx=\"300.0\" cy=\"161.0\" r=\"50.4\""), std::string::npos);
  EXPECT_NE(circled->description.find(" Dashed: the unit circle."), std::string::npos);

  context.outputs = {answer_output("z", "{\"re\": 0, \"im\": 1}")};
  std::optional<FigureBody> unit = complex_roots_figure(sampler, context, nullptr);
  ASSERT_TRUE(unit.has_value());
  // For 0 + 1i the marker sits on the vertical axis at x = 300.0, and the label again starts 9 px
  // right and 8 px up.
  EXPECT_NE(unit->body.find("<circle class=\"zelqp-m\" cx=\"300.0\" cy=\"60.1\" r=\"6\"/><text "
                            "class=\"zelqp-mt\" x=\"309.0\" y=\"52.1\">z = 0 + 1i</text>"),
            std::string::npos);

  context.outputs = {answer_output("z", "{\"re\": null, \"im\": 0}")};
  std::optional<FigureBody> unread = complex_roots_figure(sampler, context, nullptr);
  ASSERT_TRUE(unread.has_value());
  EXPECT_EQ(unread->description, "Your inputs give .");
  context.outputs = {answer_output("z", "{\"re\": 1}")};
  // A root object without an im member is not read as a root, so nothing is left to draw.
  EXPECT_FALSE(complex_roots_figure(sampler, context, nullptr).has_value());
}

TEST(ComplexRoots, KnobSentenceEvenWhenEverySampleIsRefused) {
  figure_test::Fixture fx;
  PlanContext context;
  context.outputs = {answer_output("z", "{\"re\": 2.5, \"im\": 0}")};
  context.inputs = figure_test::divider_inputs();
  Knob knob;
  knob.name = "R2";
  knob.value = 1000;
  knob.unit_as_written = "ohm";
  // A cap of 0 refuses every solve, but the knob sentence is still written from the knob alone.
  Sampler none = fx.sampler(0);
  std::optional<FigureBody> body = complex_roots_figure(none, context, &knob);
  ASSERT_TRUE(body.has_value());
  EXPECT_TRUE(fx.calls.empty());
  EXPECT_EQ(body->title, "The roots in the complex plane as R2 varies");
  // The range runs from a quarter to seven quarters of the entered value: 1000 gives 250 to 1750.
  EXPECT_EQ(body->description,
            "Your inputs give z = 2.5. The lines trace each root as R2 runs from 250 to 1750 "
            "(the other inputs as entered).");
  // With no solved samples there are no root traces, so no path elements appear.
  EXPECT_EQ(body->body.find("<path"), std::string::npos);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
