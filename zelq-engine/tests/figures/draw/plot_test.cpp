// The drawing kit: ticks, axes, path data, legend and note.

#include "zelq/figures/draw/plot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zelq/figures/draw/document.hpp"
#include "zelq/runtime/num.hpp"
#include "support/figure_check.hpp"

namespace figures {
namespace {
namespace VELMOR_TEST_FILE {

std::string tick_labels(const Axis& axis) {
  std::string out;
  for (double v : nice_ticks(axis)) {
    if (!out.empty()) out += ",";
    out += num::format_sig(v, 4);
  }
  return out;
}

TEST(PlotKit, TicksFallOnRoundValues) {
  struct Case {
    Axis axis;
    const char* labels;
  };
  const Case cases[] = {
      {{0, 10, 96, 504, false}, "0,2,4,6,8,10"},
      {{0, 1, 96, 504, false}, "0,0.2,0.4,0.6,0.8,1"},
      {{-1, 1, 96, 504, false}, "-1,-0.5,0,0.5,1"},
      {{-0.3, 0.3, 96, 504, false}, "-0.2,-0.1,0,0.1,0.2,0.3"},
      {{3, 3, 96, 504, false}, "3"},
      {{1, 1000, 96, 504, true}, "1,10,100,1000"},
      {{1e-6, 1e6, 96, 504, true}, "1e-06,0.001,1,1000,1e+06"},
      {{2, 8, 96, 504, true}, "4"},
      {{0, 1e9, 96, 504, false}, "0,2e+08,4e+08,6e+08,8e+08,1e+09"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tick_labels(c.axis), c.labels) << c.axis.min << " .. " << c.axis.max;
  }
  // The residue of repeated addition near zero is written as a positive zero.
  std::vector<double> ticks = nice_ticks({-0.3, 0.3, 96, 504, false});
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(ticks[2], 0.0);
  EXPECT_FALSE(std::signbit(ticks[2]));
  std::vector<double> from_negative_zero = nice_ticks({-0.05, 0.9, 96, 504, false});
  EXPECT_FALSE(std::signbit(from_negative_zero.front()));
}

TEST(PlotKit, AxesWriteGridTicksFrameAndTitles) {
  std::string body;
  // Ticks -5, 0, 5, 10, 15: the tick at 5 lies half-way.
  draw_axes(body, Axis{-5, 15, 96, 504, false}, Axis{-5, 15, 278, 44, false}, "x", "y", "");
  EXPECT_NE(body.find("<line class=\"zelqp-g\" x1=\"300.0\" y1=\"44\" x2=\"300.0\" y2=\"278\"/>"
                      "<text class=\"zelqp-t\" x=\"300.0\" y=\"298\" text-anchor=\"middle\">5"
                      "</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<line class=\"zelqp-g\" x1=\"96\" y1=\"161.0\" x2=\"504\" y2=\"161.0\"/>"
                      "<text class=\"zelqp-t\" x=\"90\" y=\"166.0\" text-anchor=\"end\">5</text>"),
            std::string::npos);
  // Grid lines lie under the frame; the titles follow it.
  std::size_t frame = body.find("<rect class=\"zelqp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>");
  ASSERT_NE(frame, std::string::npos);
  EXPECT_LT(body.rfind("zelqp-g"), frame);
  EXPECT_GT(body.find("<text class=\"zelqp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">x</text>"),
            frame);
  EXPECT_NE(body.find("<text class=\"zelqp-l\" transform=\"translate(16,161.0) rotate(-90)\" "
                      "text-anchor=\"middle\">y</text>"),
            std::string::npos);

  std::string long_title(70, 'a');
  std::string titled;
  draw_axes(titled, std::nullopt, std::nullopt, long_title, long_title, "");
  EXPECT_NE(titled.find(">" + std::string(45, 'a') + "...</text>"), std::string::npos);
  EXPECT_NE(titled.find(">" + std::string(31, 'a') + "...</text>"), std::string::npos);
  EXPECT_EQ(figure_test::count_of(titled, "zelqp-g"), 0u);
}

TEST(PlotKit, CentredTickLabelsMoveInsideTheDocument) {
  struct Case {
    double x;
    const char* label;
    double written;
  };
  const Case cases[] = {
      {300, "5", 300},
      {96, "-1.234e+05", 96},
      {504, "3.5e-08", 518 - 8.43 * 7 / 2},  // would reach 533.5
      {504, "0.035", 518 - 8.43 * 5 / 2},
      {10, "0.0035", 2 + 8.43 * 6 / 2},
      {519, "\u03a9\u03a9", 518 - 8.43},  // measured in characters, not bytes
      {504, "a label of sixty-three characters, far wider than the document", 260},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(centred_tick_x(c.x, c.label), c.written, 1e-9) << c.x << " " << c.label;
  }

  // The last tick of a sweep over 5e-9 .. 3.5e-8 keeps its grid line at the frame's edge.
  std::string body;
  draw_axes(body, Axis{5e-9, 3.5e-8, 96, 504, false}, std::nullopt, "", "", "");
  EXPECT_NE(body.find("<line class=\"zelqp-g\" x1=\"504.0\" y1=\"44\" x2=\"504.0\" y2=\"278\"/>"
                      "<text class=\"zelqp-t\" x=\"488.5\" y=\"298\" text-anchor=\"middle\">3.5e-08</text>"),
            std::string::npos)
      << body;
}

// The texts of the x tick labels in the body, in order, joined by commas.
std::string drawn_x_labels(const std::string& body) {
  std::string out;
  const std::string opening = "y=\"298\" text-anchor=\"middle\">";
  for (std::size_t at = body.find(opening); at != std::string::npos; at = body.find(opening, at + 1)) {
    std::size_t begin = at + opening.size();
    if (!out.empty()) out += ",";
    out += body.substr(begin, body.find('<', begin) - begin);
  }
  return out;
}

// Tick labels that would come closer than half a character are thinned: every second,
// third, ... from the first, the last always kept and the one before it giving way. Every
// tick keeps its grid line.
TEST(PlotKit, CrowdedTickLabelsAreThinned) {
  struct Case {
    Axis axis;
    const char* labels;
  };
  const Case cases[] = {
      // Nothing crowded: every label.
      {{0, 10, 96, 504, false}, "0,2,4,6,8,10"},
      // The last label, moved in to 488.5, comes 1.9 from 3e-08 at 436: that one gives way.
      {{5e-9, 3.5e-8, 96, 504, false}, "5e-09,1e-08,1.5e-08,2e-08,2.5e-08,3.5e-08"},
      // Labels 59 wide on ticks 56 apart: 1.4e-11 giving way to the last parts the two
      // pairs that touched; when all touch, every second is drawn.
      {{2.5e-12, 1.7e-11, 96, 504, false}, "4e-12,6e-12,8e-12,1e-11,1.2e-11,1.6e-11"},
      {{1.05e-11, 2.5e-11, 96, 504, false}, "1.2e-11,1.6e-11,2e-11,2.4e-11"},
  };
  for (const Case& c : cases) {
    std::string body;
    draw_axes(body, c.axis, std::nullopt, "", "", "");
    EXPECT_EQ(drawn_x_labels(body), c.labels) << c.axis.min << " .. " << c.axis.max;
    EXPECT_EQ(figure_test::count_of(body, "<line class=\"zelqp-g\""), nice_ticks(c.axis).size());
    std::vector<Figure> documents;
    push_figure("", "k", documents, FigureBody{"t", body, "d"});
    EXPECT_TRUE(figure_test::tick_labels_apart(documents.front().svg));
  }
}

TEST(PlotKit, SpacedLabelsKeepTheLastAndThinTheRest) {
  struct Case {
    std::vector<LabelExtent> extents;
    std::vector<bool> drawn;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 10}}, {true}},
      {{{0, 10}, {15, 25}, {30, 40}}, {true, true, true}},
      // A gap of exactly the least one is enough.
      {{{0, 10}, {14, 24}}, {true, true}},
      // The last moved in close to the one before it.
      {{{0, 10}, {20, 30}, {40, 50}, {52, 62}}, {true, true, false, true}},
      // Every second touches its neighbour: every third.
      {{{0, 18}, {10, 28}, {20, 38}, {30, 48}, {40, 58}, {50, 68}, {60, 78}},
       {true, false, false, true, false, false, true}},
      // Not even the first and the last fit together: the last stands alone.
      {{{0, 10}, {8, 18}}, {false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spaced_labels(c.extents, 4), c.drawn) << c.extents.size();
  }
}

TEST(PlotKit, NoteIsEscapedAndEmptyNoteWritesNothing) {
  std::string body;
  marker_text(body, "");
  EXPECT_EQ(body, "");
  marker_text(body, "V < 5");
  EXPECT_EQ(body, "<text class=\"zelqp-mt\" x=\"96\" y=\"20\">V &lt; 5</text>");
}

// The values line starts at 96 while it ends inside the document (9.03 units a character),
// moves left as far as 2 when it would not, and is cut to 57 characters ending in "..." when
// wider than 516.
TEST(PlotKit, NoteMovesLeftAndLongNoteIsCut) {
  const std::string values = "sigma = 1.153e+04 1/(ohm*m);  rho = 8.676e-05 ohm*m";  // 51 characters
  struct Case {
    std::string note;
    std::string element;
  };
  const Case cases[] = {
      {std::string(46, 'v'), "<text class=\"zelqp-mt\" x=\"96\" y=\"20\">" + std::string(46, 'v') + "</text>"},
      {std::string(47, 'v'), "<text class=\"zelqp-mt\" x=\"93.5\" y=\"20\">" + std::string(47, 'v') + "</text>"},
      {values, "<text class=\"zelqp-mt\" x=\"57.4\" y=\"20\">" + values + "</text>"},
      {std::string(57, 'v'), "<text class=\"zelqp-mt\" x=\"3.2\" y=\"20\">" + std::string(57, 'v') + "</text>"},
      {values + "; " + values,
       "<text class=\"zelqp-mt\" x=\"3.2\" y=\"20\">" + values + "; s...</text>"},
  };
  for (const Case& c : cases) {
    std::string body;
    marker_text(body, c.note);
    EXPECT_EQ(body, c.element);
    std::vector<Figure> documents;
    push_figure("", "k", documents, FigureBody{"t", body, "d"});
    EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
  }
}

// A y tick label too wide to end at 90 and start inside the document ends further right.
TEST(PlotKit, WideYTickLabelStartsInsideTheDocument) {
  std::string body;
  draw_axes(body, std::nullopt, Axis{-1.23456e-100, -1.23454e-100, 278, 44, false}, "", "", "");
  EXPECT_NE(body.find("<text class=\"zelqp-t\" x=\"94.8\" y=\"166.0\" text-anchor=\"end\">-1.235e-100</text>"),
            std::string::npos)
      << body;
  std::vector<Figure> documents;
  push_figure("", "k", documents, FigureBody{"t", body, "d"});
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

// Texts placed beside a point: right of it when they fit, else left of it, else as far in
// as the document allows.
TEST(PlotKit, TextsBesidePointsStayInsideTheDocument) {
  struct Case {
    double x;
    double width;
    double start;
  };
  const Case cases[] = {{300, 100, 307}, {411, 100, 418}, {412, 100, 305}, {100, 450, 68}, {60, 600, 2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(beside_point_x(c.x, 7, c.width), c.start) << c.x;
}

// The characters that fit in a room are those whose width, as text_width measures it,
// stays within it, where the quotient of room and advance would round either way.
TEST(PlotKit, CharactersWithinARoomAreMeasuredAsTextsAre) {
  struct Case {
    double room;
    double font_size;
    std::size_t chars;
  };
  const Case cases[] = {
      {18.1, 10, 3},
      {18.0, 10, 2},
      {57 * (0.602 * 15), 15, 57},                           // the quotient: 56.99...
      {std::nextafter(19 * (0.602 * 10), 0.0), 10, 18},       // the quotient: 19
      {516, 15, 57},                                          // a title or the values line
      {5, 10, 0},
  };
  for (const Case& c : cases) {
    const std::size_t chars = chars_within(c.room, c.font_size);
    EXPECT_EQ(chars, c.chars) << c.room;
    EXPECT_LE(text_width(std::string(chars, 'a'), c.font_size), c.room);
    EXPECT_GT(text_width(std::string(chars + 1, 'a'), c.font_size), c.room);
  }
}

TEST(PlotKit, AxisWithInfiniteEndWritesNoNonFiniteNumber) {
  std::string body;
  double inf = std::numeric_limits<double>::infinity();
  draw_axes(body, Axis{-inf, 1, 96, 504, false}, Axis{0, inf, 278, 44, false}, "", "", "");
  EXPECT_EQ(body.find("inf"), std::string::npos);
  EXPECT_EQ(body.find("nan"), std::string::npos);
  EXPECT_NE(body.find("zelqp-f"), std::string::npos);
}

TEST(PlotKit, PathDataBreaksAtGapsAndPoles) {
  using P = std::optional<PlotPoint>;
  struct Case {
    std::vector<P> points;
    Axis x;
    Axis y;
    const char* path;
  };
  const Case cases[] = {
      {{PlotPoint{0, 1}, PlotPoint{1, 2}, std::nullopt, PlotPoint{2, 3}},
       {0, 2, 96, 504, false}, {0, 3, 278, 44, false},
       "M96.0,200.0 L300.0,122.0 M504.0,44.0"},
      {{PlotPoint{0, 1}, PlotPoint{1, 1}, PlotPoint{10, 1}},
       {1, 10, 96, 504, true}, {0, 2, 278, 44, false}, "M96.0,161.0 L504.0,161.0"},
      {{PlotPoint{0, 50}, PlotPoint{1, -50}}, {0, 1, 96, 504, false}, {-60, 60, 278, 44, false},
       "M96.0,63.5 M504.0,258.5"},
      {{PlotPoint{0, 5}, PlotPoint{1, -5}}, {0, 1, 96, 504, false}, {-60, 60, 278, 44, false},
       "M96.0,151.2 L504.0,170.8"},
      {{std::nullopt, PlotPoint{1, 0}}, {0, 1, 96, 504, false}, {0, 1, 278, 44, true}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_data(c.points, c.x, c.y), c.path);
  }
}

TEST(PlotKit, LegendRunsFromTheRightAndKeepsTheLastFourLabelled) {
  std::string one;
  legend(one, {{"Vout", "zelqp-c"}});
  EXPECT_EQ(one,
            "<rect class=\"zelqp-c\" x=\"454.0\" y=\"28\" width=\"12\" height=\"10\"/>"
            "<text class=\"zelqp-lt\" x=\"470.0\" y=\"37\">Vout</text>");

  std::string many;
  legend(many, {{"a", "zelqp-b"}, {"b", "zelqp-b2"}, {"c", "zelqp-b3"}, {"d", "zelqp-b4"},
                {"e", "zelqp-b"}, {"", "zelqp-b2"}});
  EXPECT_EQ(figure_test::count_of(many, "<rect"), 4u);
  EXPECT_EQ(many.find(">a<"), std::string::npos);
  std::size_t e = many.find(">e<");
  std::size_t b = many.find(">b<");
  ASSERT_NE(e, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(e, b);
  // "e" (one character) stands at 504 - 29 = 475, the next at 446.
  EXPECT_NE(many.find("x=\"475.0\" y=\"28\""), std::string::npos);
  EXPECT_NE(many.find("x=\"446.0\" y=\"28\""), std::string::npos);
}

// Four long labels would start the legend at 504 - 564 = -60: every label is cut to the
// most characters that let the legend start inside the document, 18 (it starts at 3).
TEST(PlotKit, LongLegendLabelsAreCutAlikeToStayInside) {
  std::vector<LegendEntry> entries;
  for (const char* label : {"collector current ratio", "emitter current ratio", "short", "base current ratio x"}) {
    entries.push_back({label, "zelqp-b"});
  }
  std::string body;
  legend(body, entries);
  for (const char* label : {">base current ra...<", ">short<", ">emitter current...<", ">collector curre...<"}) {
    EXPECT_NE(body.find(label), std::string::npos) << label << "\n" << body;
  }
  EXPECT_NE(body.find("<rect class=\"zelqp-b\" x=\"3.0\" y=\"28\""), std::string::npos) << body;
  std::vector<Figure> documents;
  push_figure("", "k", documents, FigureBody{"t", body, "d"});
  EXPECT_TRUE(figure_test::texts_inside_document(documents.front().svg));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
}  // namespace figures
