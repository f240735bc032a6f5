// The window's copy of a figure: plates under the texts inside the plot frame, legend
// swatches on plates at full strength, thin glyphs that stay visible when the window
// shows the figure scaled down, and documents the XML reader reads as the renderer's
// does. Documents are made by the figures' own drawing kit, or by hand where the kit
// never writes what they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/figure_pixels.hpp"
#include "velmor/compute/legibility.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/draw/palette.hpp"
#include "zelq/figures/draw/bar_chart.hpp"
#include "zelq/figures/draw/document.hpp"
#include "zelq/figures/draw/plot.hpp"
#include "zelq/platform/unicode.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figure_pixels::window_scale;

constexpr draw::Rgba white_card{255, 255, 255};

// A marker label inside the frame, as the line charts write it.
const std::string marker_label =
    R"(<text class="zelqp-mt" x="310.0" y="229.3" text-anchor="start">Q = 0.7071 at K = 1</text>)";

// A figure document around the body; with axes, the kit's frame, ticks, titles and note,
// drawn after what comes before them (a line chart's shading and its legend).
std::string figure(const std::string& body_after_axes, bool axes = true, std::string_view note = "Q = 0.7071",
                   const std::string& before_axes = "") {
  std::string body = before_axes;
  if (axes) {
    const figures::Axis x{0, 2, figures::frame_left, figures::frame_right, false};
    const figures::Axis y{0, 3, figures::frame_bottom, figures::frame_top, false};
    figures::draw_axes(body, x, y, "Amplifier gain K", "Quality factor", note);
  }
  body += body_after_axes;
  std::vector<figures::Figure> list;
  figures::push_figure(" Inputs: K = 1.", "test-figure", list, figures::FigureBody{"Title", body, "Text."});
  return list.at(0).svg;
}

struct Plate {
  double left, top, right, bottom;
};

// The plates of a copy in the colour, in document order.
std::vector<Plate> plates_of(const std::string& svg, const std::string& colour = "#ffffff") {
  std::vector<Plate> plates;
  const std::regex plate(R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" rx="3" )re"
                         R"re(style="fill:)re" +
                         colour + R"re(;stroke:none"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), plate); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    plates.push_back({x, y, x + std::stod((*it)[3]), y + std::stod((*it)[4])});
  }
  return plates;
}

// Each text inside the frame lies on a plate as wide as its characters at the monospace
// advance of the figures (the face it is drawn in) and 3 units more on either side, placed
// by its anchor, from above its digits to below its baseline (its underscores included).
// The ticks, the titles, the note and the legend above the frame get none.
TEST(LegibleSvg, PlatesUnderTextsInsideThePlotFrame) {
  const struct {
    std::string text;
    double start;       // where its characters begin
    std::size_t chars;  // how many
    bool descends;      // holds an underscore
  } cases[] = {
      {marker_label, 310.0, 19, false},
      {R"(<text class="zelqp-mt" x="300.0" y="128.5" text-anchor="middle">Q = 0.7071 at C1 = 2e-08</text>)",
       300.0 - 24 * 0.602 * 15 / 2, 24, false},
      {R"(<text class="zelqp-mt" x="386.6" y="200.5" text-anchor="end">Rs_max = 19.15</text>)",
       386.6 - 14 * 0.602 * 15, 14, true},
  };
  std::string body;
  figures::legend(body, {{"V_out", "zelqp-c"}, {"P_diss", "zelqp-s2"}});
  for (const auto& c : cases) body += c.text;
  const std::string svg = figure(body);
  const std::string legible = compute::legible_svg(svg, white_card);

  const std::vector<Plate> plates = plates_of(legible);
  ASSERT_EQ(plates.size(), 2 + std::size(cases)) << "the two swatches' and the texts' inside the frame";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const Plate& plate = plates[2 + i];
    const double width = static_cast<double>(c.chars) * figures::char_advance_per_font_size * figures::title_font_size;
    EXPECT_NEAR(plate.left, c.start - 3, 0.02) << c.text;
    EXPECT_NEAR(plate.right, c.start + width + 3, 0.03) << c.text;
    const double baseline = std::stod(std::regex_replace(c.text, std::regex(R"re(.* y="([0-9.]+)".*)re"), "$1"));
    EXPECT_LT(plate.top, baseline - 0.729 * figures::title_font_size) << "above the digits' tops";
    EXPECT_GT(plate.bottom, baseline + (c.descends ? 0.236 * figures::title_font_size : 0.0)) << c.text;
    EXPECT_LT(plate.bottom - plate.top, 1.3 * figures::title_font_size) << c.text;
  }
  const draw::Rgba dark_card = draw::palette(draw::Theme::Dark).surface;
  EXPECT_EQ(plates_of(compute::legible_svg(svg, dark_card), "#1d1c25").size(), plates.size());

  // Without the kit's frame no text is inside a plot.
  EXPECT_TRUE(plates_of(compute::legible_svg(figure(marker_label, false), white_card)).empty());
}

// A swatch lies on a plate, 2 units around it; a fill-only swatch (a shading's, drawn
// translucent) gets its fill at full strength under it, in the spelling of the figure's
// colour, which the dark theme recolours; a line's swatch keeps its outline alone.
TEST(LegibleSvg, SwatchesOnPlatesWithTheirFillAtFullStrength) {
  std::string body;
  figures::legend(body, {{"curve", "zelqp-c2"}, {"shade", "zelqp-s2"}, {"guide", "zelqp-s4"}});
  const std::string legible = compute::legible_svg(figure(body, false), white_card);
  for (const char* expected :
       {R"(<rect x="388" y="26" width="16" height="14" rx="3" style="fill:#ffffff;stroke:none"/>)"
        R"(<rect x="390.0" y="28" width="12" height="10" style="fill:#18a874"/>)"
        R"(<rect class="zelqp-s2" x="390.0" y="28" width="12" height="10"/>)",
        R"(<rect x="445" y="26" width="16" height="14" rx="3" style="fill:#ffffff;stroke:none"/>)"
        R"(<rect x="447.0" y="28" width="12" height="10" style="fill:#8a8794"/>)"
        R"(<rect class="zelqp-s4" x="447.0" y="28" width="12" height="10"/>)",
        R"(<rect x="331" y="26" width="16" height="14" rx="3" style="fill:#ffffff;stroke:none"/>)"
        R"(<rect class="zelqp-c2" x="333.0" y="28" width="12" height="10"/>)"})
    EXPECT_NE(legible.find(expected), std::string::npos) << expected << "\n" << legible;
}

// Underscores and points are stroked in their text's colour to the thickness at which
// they show in the smallest window: an underscore to 0.12 em, by 0.081 em in the
// monospace face (0.039 em thick), 0.05 em in the proportional face and 0.027 em in the
// bold one; a point to 0.19 em, by 0.041 em in the monospace face (the bold point is as
// thick already). Hyphens and minus signs are covered by bars 0.12 em thick, as wide as
// the glyph and at least 0.42 em where the glyph's advance leaves room (0.30 em of the
// proportional hyphen's 0.36); the bold hyphen is thick already. An equals sign is hidden
// and drawn as two bars 0.13 em thick, 0.16 em apart, around the middle of its glyph. A
// hyphen written as a reference is a hyphen too. References are passed over whole, and
// only texts are drawn: a title keeps its underscores as they are.
TEST(LegibleSvg, ThinGlyphsStrokedOrDrawnAsBarsInTheirTextsColour) {
  auto stroked = [](const char* colour, const char* width, const char* glyphs) {
    return std::string(R"(<tspan style="stroke:)") + colour + ";stroke-width:" + width +
           R"(em;stroke-linejoin:miter;stroke-linecap:butt">)" + glyphs + "</tspan>";
  };
  auto bar = [](const char* x, const char* y, const char* width, const char* height, const char* colour) {
    return std::string(R"(<rect x=")") + x + R"(" y=")" + y + R"(" width=")" + width + R"(" height=")" + height +
           R"(" style="fill:)" + colour + R"(;stroke:none"/>)";
  };
  const std::string hidden_equals = R"(<tspan style="fill:none;stroke:none">=</tspan>)";
  const struct {
    const char* text;
    std::string copied;
  } cases[] = {
      // DejaVu Sans Mono at 15 units: "=" at 54.18 + 10, its glyph from 0.043 to 0.559 em and
      // around 0.313 em above the baseline; "-" at 72.24 + 10, centred at 0.301 em.
      {R"(<text class="zelqp-mt" x="10" y="20">A_mid = -12.5</text>)",
       R"(<text class="zelqp-mt" x="10" y="20">A)" + stroked("#18a874", "0.081", "_") + "mid " + hidden_equals +
           " -12" + stroked("#18a874", "0.041", ".") + "5</text>" + bar("64.83", "12.16", "7.74", "1.95", "#18a874") +
           bar("64.83", "16.51", "7.74", "1.95", "#18a874") + bar("83.61", "14.99", "6.3", "1.8", "#18a874")},
      {R"(<text class="zelqp-lt" x="10" y="300">V_out__max-1</text>)",
       R"(<text class="zelqp-lt" x="10" y="300">V)" + stroked("#7f7c8a", "0.050", "_") + "out" +
           stroked("#7f7c8a", "0.050", "__") + "max-1</text>" + bar("88.4", "295.66", "3.91", "1.56", "#7f7c8a")},
      {R"(<text class="zelqp-l" x="300.0" y="326">Drain-source_V 2.5</text>)",
       R"(<text class="zelqp-l" x="300.0" y="326">Drain-source)" + stroked("#7f7c8a", "0.027", "_") +
           "V 2.5</text></svg>"},
      {"<text class=\"zelqp-t\" x=\"90\" y=\"50\">\u2212\u2212-0.5 &#45; &amp;x-;</text>",
       "<text class=\"zelqp-t\" x=\"90\" y=\"50\">\u2212\u2212-0" + stroked("#85828f", "0.041", ".") +
           "5 &#45; &amp;x-;</text>" + bar("90.6", "44.77", "7.23", "1.68", "#85828f") +
           bar("99.03", "44.77", "7.23", "1.68", "#85828f") + bar("108.13", "45.33", "5.88", "1.68", "#85828f") +
           bar("150.28", "45.33", "5.88", "1.68", "#85828f") + bar("183.99", "45.33", "5.88", "1.68", "#85828f")},
      // A colour that would break the copy is not taken over.
      {R"x(<text fill="url(&quot;#a&quot;)">a_b</text>)x",
       R"x(<text fill="url(&quot;#a&quot;)">a)x" + stroked("#000000", "0.050", "_") + "b</text>"},
      {"<title>a_b</title><desc>c-d</desc>", "<title>a_b</title><desc>c-d</desc>"},
  };
  for (const auto& c : cases) {
    const std::string legible = compute::legible_svg(figure(c.text, false, ""), white_card);
    EXPECT_NE(legible.find(c.copied), std::string::npos) << c.copied << "\n" << legible;
  }
}

// A legend inside the frame comes before the axes and the curves in the planner's document,
// and a marker before its label; in the window's copy the texts inside the frame, their
// swatches and the marks of points come last, in their own order over all of their plates;
// the ticks and titles stay where they were.
TEST(LegibleSvg, TextsInsideTheFrameAreDrawnLast) {
  const std::string legend = R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"/>)"
                             R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)";
  const std::string curve = R"(<path class="zelqp-c" d="M96.0,270.0 L504.0,270.0"/>)";
  const std::string marker = R"(<circle class="zelqp-m" cx="300.0" cy="219.3" r="6"/>)";
  const std::string legible =
      compute::legible_svg(figure(curve + marker + marker_label, true, "Q = 0.7071", legend), white_card);
  const std::vector<std::size_t> order = {
      legible.find("<path class=\"zelqp-c\""),
      legible.rfind(R"(rx="3" style="fill:#ffffff;stroke:none"/>)"),  // the last plate
      legible.find(R"(style="fill:#18a874"/>)"),                        // the swatch at full strength
      legible.find(R"(<rect class="zelqp-s2")"),
      legible.find(">saturation</text>"),
      legible.find(R"(<circle class="zelqp-m")"),
      legible.rfind(R"(>Q <tspan style="fill:none;stroke:none">=</tspan> 0)"),
  };
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_NE(order[i], std::string::npos) << i << "\n" << legible;
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_GT(order[i], order[i - 1]) << i;
  EXPECT_EQ(plates_of(legible).size(), 3u);
  EXPECT_EQ(legible.find("<text ", order.back()), std::string::npos) << "the label last";
  EXPECT_LT(legible.find(R"(<text class="zelqp-t")"), order[0]);
}

// Everything the window adds can be taken out again, leaving the planner's document (whose
// texts inside the frame come last already).
TEST(LegibleSvg, AddsToTheDocumentAndChangesNothingElse) {
  std::string body;
  figures::legend(body, {{"I_C", "zelqp-c"}, {"region_a", "zelqp-s"}});
  body += marker_label;
  body += R"(<text class="zelqp-mt" x="300" y="150" text-anchor="middle">f_T = 5.305e+08 at Cpi = 1e-11</text>)";
  const std::string svg = figure(body, true, "f_T = 5.305e+08 Hz;  r_pi = 2500 ohm");
  std::string legible = compute::legible_svg(svg, white_card);
  for (const char* added : {R"(<tspan style="stroke:#[0-9a-f]{6};stroke-width:0\.0[0-9]{2}em;[^"]*">)",
                            R"(<tspan style="fill:none;stroke:none">)", R"(</tspan>)",
                            R"(<rect [^>]*style="fill:#[0-9a-f]{6}(;stroke:none)?"/>)"})
    legible = std::regex_replace(legible, std::regex(added), "");
  EXPECT_EQ(legible, svg);
}

// The last text of a copy whose content is that, as the copy writes it: its start tag's
// x and y and its plate (the plate written last before it).
struct PlacedText {
  double x = 0, y = 0;
  Plate plate{};
};

std::optional<PlacedText> placed_text(const std::string& copy, const std::string& content) {
  const std::size_t end = copy.rfind(">" + content + "</text>");
  const std::size_t start = end == std::string::npos ? end : copy.rfind("<text ", end);
  if (start == std::string::npos) return std::nullopt;
  const std::string tag = copy.substr(start, end - start);
  std::smatch x, y;
  if (!std::regex_search(tag, x, std::regex(R"re( x="([-0-9.]+)")re")) ||
      !std::regex_search(tag, y, std::regex(R"re( y="([-0-9.]+)")re")))
    return std::nullopt;
  PlacedText text{std::stod(x[1]), std::stod(y[1]), {}};
  for (const Plate& plate : plates_of(copy.substr(0, start))) text.plate = plate;
  return text;
}

// A line that runs through the place the figure gives a marker's label sends the label
// beside its mark where its plate covers neither the line nor the mark; a label whose
// place is free stays where it is.
TEST(LegibleSvg, PointLabelsMoveOffTheCurvesBesideTheirMarks) {
  const std::string mark = R"(<circle class="zelqp-m" cx="300.0" cy="219.3" r="6"/>)";
  const std::string label = R"(<text class="zelqp-mt" x="310.0" y="209.3" text-anchor="start">Q at 7071</text>)";
  const struct {
    const char* name;
    double line_y;
    bool moves;
  } cases[] = {{"crossed", 204.0, true}, {"free", 120.0, false}};
  for (const auto& c : cases) {
    const std::string line = R"(<path class="zelqp-c" d="M96.0,)" + std::to_string(c.line_y) + " L504.0," +
                             std::to_string(c.line_y) + R"("/>)";
    const std::string copy = compute::legible_svg(figure(line + mark + label), white_card);
    const std::optional<PlacedText> text = placed_text(copy, "Q at 7071");
    ASSERT_TRUE(text) << c.name << "\n" << copy;
    EXPECT_EQ(text->x != 310.0 || text->y != 209.3, c.moves) << c.name;
    const Plate& plate = text->plate;
    const double reach = 2.6 / 2;  // the curve's half stroke
    EXPECT_TRUE(plate.bottom < c.line_y - reach || plate.top > c.line_y + reach) << c.name;
    const bool on_mark = plate.left < 306.5 && plate.right > 293.5 && plate.top < 225.8 && plate.bottom > 212.8;
    EXPECT_FALSE(on_mark) << c.name;
    EXPECT_LT(std::max({plate.top - 225.8, 212.8 - plate.bottom, plate.left - 306.5, 293.5 - plate.right}), 35)
        << c.name << ": near its mark";
  }
}

// A label too long for any place on one line between two curves near its mark goes on
// two lines, parted before "at": the second a tspan at the text's x and a line of 1.2
// font sizes below, with the bars of its equals sign and its minus on that line. One
// plate holds both lines, between the curves.
TEST(LegibleSvg, ALongLabelGoesOnTwoLinesOnOnePlate) {
  const std::string curves = R"(<path class="zelqp-c" d="M180,44 L180,278"/><path class="zelqp-c" d="M420,44 L420,278"/>)";
  const std::string mark = R"(<circle class="zelqp-m" cx="300.0" cy="150.0" r="6"/>)";
  const std::string label =
      R"(<text class="zelqp-mt" x="300.0" y="140.0" text-anchor="middle">f_T = 5.305e+08 at Cpi = 1e-11</text>)";
  const std::string copy = compute::legible_svg(figure(curves + mark + label), white_card);
  std::smatch text;
  ASSERT_TRUE(std::regex_search(copy, text,
                                std::regex(R"re(<text class="zelqp-mt" x="300" y="([0-9.]+)" text-anchor="middle">)re"
                                           R"re(((?:(?!</text>).)*)<tspan x="300" dy="18"> at Cpi )re")))
      << copy;
  EXPECT_EQ(text[2].str().find(" at"), std::string::npos) << "the first line ends before \"at\"";
  const double baseline = std::stod(text[1]);
  const std::vector<Plate> plates = plates_of(copy);
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_LT(plates[0].top, baseline - 0.729 * figures::title_font_size);
  EXPECT_GT(plates[0].bottom, baseline + 18);
  EXPECT_GT(plates[0].left, 180 + 1.3);
  EXPECT_LT(plates[0].right, 420 - 1.3);
  EXPECT_LE(plates[0].bottom, 150 - 6) << "above its mark";
  int bars_on_the_second_line = 0;
  const std::regex bar(R"re(<rect x="[0-9.]+" y="([0-9.]+)" width="[0-9.]+" height="[0-9.]+" style="fill:#18a874;)re");
  for (auto it = std::sregex_iterator(copy.begin(), copy.end(), bar); it != std::sregex_iterator(); ++it)
    bars_on_the_second_line += std::stod((*it)[1]) > baseline && std::stod((*it)[1]) < baseline + 18;
  EXPECT_EQ(bars_on_the_second_line, 3) << "the equals sign's two and the minus sign's";
}

// A bar whose value stands where the frame's top line runs, and a neighbour taller than
// the value's own bar: the value's plate leaves the frame's line and every bar whole.
TEST(LegibleSvg, BarValuesLeaveTheFrameAndTheBarsWhole) {
  const std::string body =
      figures::bar_chart({"half-wave", "bridge", "center-tapped"},
                         {figures::BarSeries{"Vdc", {3.183, 6.366, 6.366}}, figures::BarSeries{"Vrms", {5, 7.071, 2}}},
                         {}, "", "Average output voltage (V)", "");
  const std::string svg = figure(body, false, "");
  const std::string copy = compute::legible_svg(svg, white_card);
  std::vector<Plate> bars;
  const std::regex bar(
      R"re(<rect class="zelqp-b[0-9]?" x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    if (std::stod((*it)[4]) != 10) bars.push_back({x, y, x + std::stod((*it)[3]), y + std::stod((*it)[4])});
  }
  ASSERT_EQ(bars.size(), 6u);
  int values = 0, at_the_top = 0;
  for (const char* value : {"3.183", "6.366", "5", "7.071", "2"}) {
    const std::optional<PlacedText> text = placed_text(copy, value);
    ASSERT_TRUE(text) << value;
    ++values;
    const Plate& plate = text->plate;
    at_the_top += text->y < figures::frame_top + 15;
    EXPECT_GE(plate.top, figures::frame_top + 0.5) << value << ": the frame's line";
    for (const Plate& one : bars)
      EXPECT_FALSE(plate.left < one.right && plate.right > one.left && plate.top < one.bottom &&
                   plate.bottom > one.top)
          << value << " on the bar at " << one.left;
  }
  EXPECT_EQ(values, 5);
  EXPECT_GE(at_the_top, 1) << "the tallest value stands at the frame's top";
}

// A fuzzed document moves a bar and its value above the frame, where no place within
// reach of the bar's end lies inside it: the value keeps its place without a plate, and
// no plate has a side cut below nothing; the value of a bar inside the frame keeps its
// plate.
TEST(LegibleSvg, AValueWithNoRoomInsideTheFrameGetsNoPlate) {
  const std::string body = R"(<rect class="zelqp-b" x="200.0" y="0.0" width="40.0" height="20.0"/>)"
                           R"(<text class="zelqp-bt" x="220.0" y="-4.0" text-anchor="middle">3.183</text>)"
                           R"(<rect class="zelqp-b" x="300.0" y="100.0" width="40.0" height="178.0"/>)"
                           R"(<text class="zelqp-bt" x="320.0" y="94.0" text-anchor="middle">6.366</text>)";
  const std::string copy = compute::legible_svg(figure(body, true, ""), white_card);
  EXPECT_FALSE(std::regex_search(copy, std::regex(R"re(<rect [^>]*(width|height)="-)re"))) << copy;
  const std::optional<PlacedText> above = placed_text(copy, "3.183");
  const std::optional<PlacedText> inside = placed_text(copy, "6.366");
  ASSERT_TRUE(above && inside) << copy;
  EXPECT_EQ(above->y, -4.0);
  EXPECT_EQ(plates_of(copy).size(), 1u);
  EXPECT_LE(inside->plate.bottom, 100.0);
  EXPECT_GE(inside->plate.top, figures::frame_top);
}

// Documents written by hand that the planner never writes, each read by the renderer as it
// is: the copy of each is read too, and the text inside the frame got its plate (the
// reader found it). A class in single quotes or after a tab, a ">" inside a value, a text
// inside a text, a swatch with an end tag, comments and sections holding what looks like
// markup, and white space wherever XML allows it.
TEST(LegibleSvg, CopiesReadWhereTheOriginalsRead) {
  const char* label_inside = R"(<text class="zelqp-mt" x="310.0" y="229.3">Q = 0.7071 at K = 1</text>)";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"single quotes", R"(<text class='zelqp-mt' x='310.0' y='229.3' fill='#e0306f'>Q_1 = -0.7</text>)"},
      {"after a tab", "<text\tclass=\"zelqp-mt\"\tx=\"310.0\"\ny=\"229.3\" >Q_1 = -0.7</text >"},
      {"blanks around =", R"(<text class = "zelqp-mt" x= "310.0" y ="229.3">Q_1</text>)"},
      {"> in a value", R"(<text class="zelqp-mt" x="310.0" y="229.3" data-note="a>b_c">Q_1 = -0.7</text>)"},
      {"text inside a text",
       R"(<text class="zelqp-mt" x="310.0" y="229.3">a_b<text x="320" y="240">c_d</text>e-f</text>)"},
      {"swatch with an end tag",
       std::string(R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"></rect>)"
                   R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)") +
           label_inside},
      {"swatch, blank, label",
       std::string(R"(<rect class="zelqp-s2" x="104" y="261.0" width="12" height="10"/> )"
                   R"(<text class="zelqp-lt" x="120" y="270.0">saturation</text>)") +
           label_inside},
      {"comment in a text", R"(<text class="zelqp-mt" fill="a--b" x="310.0" y="229.3">a<!-- b > c_d -->e</text>)"},
      {"comment holding a tag", std::string(R"(<!-- <text class="zelqp-mt" x="310" y="229"> -->)") + label_inside},
      {"CDATA in a text", R"(<text class="zelqp-mt" x="310.0" y="229.3">a_<![CDATA[<b>_-]]>c-</text>)"},
      {"instruction", std::string(R"(<?velmor a="<"?>)") + label_inside},
      {"references", R"(<text class="zelqp-mt" x="310.0" y="229.3">a &lt;&#45;&#x2212;&amp;_ b</text>)"},
      {"empty text", R"(<text class="zelqp-mt" x="310.0" y="229.3"/>)"},
  };
  for (const auto& c : cases) {
    const std::string svg = figure(c.body);
    ASSERT_NE(compute::rasterise(svg, 0.25f), nullptr) << c.name << ": the renderer reads the original";
    for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark})
      EXPECT_NE(compute::render_svg(svg, theme, 0.25f), nullptr) << c.name;
    const std::size_t plates = plates_of(compute::legible_svg(svg, white_card)).size();
    EXPECT_EQ(plates, std::string_view(c.name) == "empty text" ? 0u : c.body.starts_with("<rect") ? 3u : 1u)
        << c.name;
  }
  // A style sheet in a CDATA section, with a comment before it, is read as the sheet.
  const std::string sheet = std::regex_replace(figure(label_inside), std::regex("<style>(.*?)</style>"),
                                               "<style><!-- sheet --><![CDATA[$1]]></style>");
  EXPECT_NE(compute::legible_svg(sheet, white_card).find("stroke:#18a874"), std::string::npos);
  // A document the reader rejects stays rejected.
  for (const char* broken : {"<svg xmlns=\"http://www.w3.org/2000/svg\"><text>a_b</svg>",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\"><text x=\"1>a_b</text></svg>"})
    EXPECT_EQ(compute::render_svg(broken, draw::Theme::Light, 1.0f), nullptr) << broken;
}

// ---------------------------------------------------------------------------------------
// Thin glyphs as the window shows them
//
// The window draws a figure's 2× image at its card's width: 330 pixels in the smallest
// window, 424 in a window 1320 wide, at most 832 pixels (0.8 × 1040), sampled with linear
// filtering and blended over the card.

constexpr float note_baseline = 20.0f;
// The rows of the values line: from the tops of its tallest letters to below its
// underscores.
constexpr float line_top = note_baseline - 13.0f;
constexpr float line_bottom = note_baseline + 9.0f;

// The values line drawn twice: as it is, and with an en space in place of each of some
// characters (as wide in the monospace face, and without ink), so that the two differ
// only by those characters.
struct ValuesLine {
  std::shared_ptr<const compute::FigureImage> with, without;
  std::vector<std::pair<int, int>> glyphs;  // columns of the 2× image
};

using Draw = std::function<std::shared_ptr<const compute::FigureImage>(const std::string&)>;

ValuesLine values_line(const Draw& draw, std::string_view note, char32_t glyph) {
  std::string spaced;
  for (const char32_t c : uni::decode_valid(note)) {
    if (c == glyph)
      spaced += "\u2002";
    else
      uni::append_utf8(spaced, c);
  }
  ValuesLine line{draw(figure("", true, note)), draw(figure("", true, spaced)), {}};
  if (!line.with || !line.without) return line;
  int start = -1;
  for (int x = 0; x <= static_cast<int>(line.with->width); ++x) {
    bool differs = false;
    for (int y = static_cast<int>(window_scale * line_top);
         x < static_cast<int>(line.with->width) && y < static_cast<int>(window_scale * line_bottom) && !differs; ++y)
      differs = figure_pixels::ink_differs(figure_pixels::texel(*line.with, x, y),
                                           figure_pixels::texel(*line.without, x, y));
    if (differs && start < 0) start = x;
    if (!differs && start >= 0) {
      line.glyphs.push_back({start, x});
      start = -1;
    }
  }
  return line;
}

// How the weakest of the glyphs shows over the widths the window shows the figure at and
// two positions on the pixel grid: its strongest pixel's contrast with the card as a
// fraction of that of the line's stems, and that pixel's contrast ratio with the card.
struct Showing {
  float share = 2.0f;
  double ratio = 21.0;
};

Showing weakest_glyph(const ValuesLine& line, draw::Rgba card, const std::vector<int>& widths) {
  const float card_luminance = figure_pixels::luminance(figure_pixels::rgb_of(card));
  Showing weakest;
  for (const int width : widths)
    for (const float offset : {0.0f, 0.5f}) {
      const auto with = figure_pixels::shown(*line.with, width, offset, card, line_top, line_bottom);
      const auto without = figure_pixels::shown(*line.without, width, offset, card, line_top, line_bottom);
      const float per_texel = static_cast<float>(width) / static_cast<float>(line.with->width);
      float stems = 0.0f;
      for (int y = with.top; y < with.bottom; ++y)
        for (int x = 0; x < width; ++x)
          stems = std::max(stems, std::fabs(figure_pixels::luminance(without.at(x, y)) - card_luminance));
      for (const auto& [first, last] : line.glyphs) {
        float strongest = 0.0f;
        figure_pixels::Rgb pixel{};
        for (int y = with.top; y < with.bottom; ++y)
          for (int x = std::max(static_cast<int>(first * per_texel) - 1, 0);
               x <= std::min(static_cast<int>(last * per_texel) + 1, width - 1); ++x) {
            const float difference =
                std::fabs(figure_pixels::luminance(with.at(x, y)) - figure_pixels::luminance(without.at(x, y)));
            if (difference > strongest) {
              strongest = difference;
              pixel = with.at(x, y);
            }
          }
        if (strongest / stems < weakest.share) {
          weakest.share = strongest / stems;
          weakest.ratio = draw::contrast_ratio(figure_pixels::rgba_of(pixel), card);
        }
      }
    }
  return weakest;
}

std::vector<int> every_window_width() {
  std::vector<int> widths;
  for (int width = figure_pixels::smallest_window_width - 10; width <= figure_pixels::widest_figure_width; width += 3)
    widths.push_back(width);
  return widths;
}

// The values line of the common-emitter figures, in both themes. Its underscores show at
// least half as strongly as the letters' stems at every width the window shows it, and
// its minus sign and points at least as strongly as its underscores; its equals signs,
// whose two bars a stroke would run together, are checked as they are, in the smallest
// window and in one 1320 wide. The planner's own document, rasterised as it is, leaves
// the underscores and, in the dark theme, the minus all but invisible in the smallest
// window.
TEST(RenderSvg, ThinGlyphsOfTheValuesLineShowAsStronglyAsTheUnderscores) {
  const std::string_view note = "f_H_octc = 1.017e+06 Hz;  A_mid = -100";
  const std::vector<int> window_widths{figure_pixels::smallest_window_width, figure_pixels::wide_window_width};
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const draw::Rgba card = draw::palette(theme).surface;
    auto weakest = [&](char32_t glyph, std::size_t count, const std::vector<int>& widths) {
      const ValuesLine line = values_line(
          [&](const std::string& svg) { return compute::render_svg(svg, theme, window_scale); }, note, glyph);
      EXPECT_TRUE(line.with && line.without);
      EXPECT_EQ(line.glyphs.size(), count) << static_cast<char>(glyph);
      return line.glyphs.size() == count ? weakest_glyph(line, card, widths) : Showing{0.0f, 1.0};
    };
    const Showing underscores = weakest(U'_', 3, every_window_width());
    EXPECT_GE(underscores.share, 0.5f) << "theme " << static_cast<int>(theme);
    for (const auto& [glyph, count] : {std::pair{U'-', 1u}, std::pair{U'.', 1u}}) {
      const Showing shown = weakest(glyph, count, every_window_width());
      EXPECT_GE(shown.share, underscores.share)
          << static_cast<char>(glyph) << ", theme " << static_cast<int>(theme) << ", contrast " << shown.ratio << ":1";
    }
    EXPECT_GE(weakest(U'=', 2, window_widths).share, 0.5f) << "theme " << static_cast<int>(theme);
  }
  for (const auto& [glyph, theme] : {std::pair{U'_', draw::Theme::Light}, std::pair{U'-', draw::Theme::Dark}}) {
    const ValuesLine plain =
        values_line([](const std::string& svg) { return compute::rasterise(svg, window_scale); }, note, glyph);
    ASSERT_TRUE(plain.with && plain.without);
    EXPECT_LT(weakest_glyph(plain, draw::palette(theme).surface, {figure_pixels::smallest_window_width}).share, 0.3f)
        << static_cast<char>(glyph);
  }
}

// How one glyph of the values line shows in the window `width` pixels wide: down the
// column where it makes the most difference, the luminance differences it makes in the
// line's rows as fractions of the strongest difference the line's stems make with the
// card; and the box of the pixels where it makes at least half its strongest difference.
struct GlyphShown {
  std::vector<float> column;
  int box_width = 0, box_height = 0;
};

// The values line with and without some glyphs as the window shows it at one width.
struct ShownLine {
  figure_pixels::Shown with, without;
  float stems = 0.0f;
  float per_texel = 0.0f;
};

ShownLine shown_line(const ValuesLine& line, int width, float offset, draw::Rgba card) {
  ShownLine shown{figure_pixels::shown(*line.with, width, offset, card, line_top, line_bottom),
                  figure_pixels::shown(*line.without, width, offset, card, line_top, line_bottom), 0.0f,
                  static_cast<float>(width) / static_cast<float>(line.with->width)};
  const float card_luminance = figure_pixels::luminance(figure_pixels::rgb_of(card));
  for (int y = shown.with.top; y < shown.with.bottom; ++y)
    for (int x = 0; x < width; ++x)
      shown.stems = std::max(shown.stems, std::fabs(figure_pixels::luminance(shown.without.at(x, y)) - card_luminance));
  return shown;
}

GlyphShown glyph_shown(const ShownLine& line, std::pair<int, int> glyph) {
  const int width = line.with.width;
  const int first = std::max(static_cast<int>(glyph.first * line.per_texel) - 1, 0);
  const int last = std::min(static_cast<int>(glyph.second * line.per_texel) + 1, width - 1);
  const auto difference = [&](int x, int y) {
    return std::fabs(figure_pixels::luminance(line.with.at(x, y)) - figure_pixels::luminance(line.without.at(x, y))) /
           line.stems;
  };
  float strongest = 0.0f, most = -1.0f;
  int strongest_column = first;
  for (int x = first; x <= last; ++x) {
    float sum = 0.0f;
    for (int y = line.with.top; y < line.with.bottom; ++y) {
      sum += difference(x, y);
      strongest = std::max(strongest, difference(x, y));
    }
    if (sum > most) most = sum, strongest_column = x;
  }
  GlyphShown shown;
  int left = width, right = -1, top = line.with.bottom, bottom = -1;
  for (int y = line.with.top; y < line.with.bottom; ++y) {
    shown.column.push_back(difference(strongest_column, y));
    for (int x = first; x <= last; ++x)
      if (difference(x, y) >= strongest / 2) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  }
  shown.box_width = right - left + 1;
  shown.box_height = bottom - top + 1;
  return shown;
}

// The two peaks of a column that stand out most from the weakest point between them.
struct TwoPeaks {
  float weaker = 0.0f, valley = 1.0f;
  bool read_apart() const { return valley <= weaker / 2; }
};

TwoPeaks two_peaks(const std::vector<float>& column) {
  TwoPeaks best;
  for (std::size_t i = 0; i < column.size(); ++i)
    for (std::size_t j = i + 2; j < column.size(); ++j) {
      const float valley = *std::min_element(column.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                             column.begin() + static_cast<std::ptrdiff_t>(j));
      const float weaker = std::min(column[i], column[j]);
      if (weaker - valley > best.weaker - best.valley) best = {weaker, valley};
    }
  return best;
}

// How the two bars of the equals signs show at the weakest over every width the window
// shows the figure at (and the 2× image) and two places on the pixel grid: the weaker
// bar's strength, and whether the bars stand apart everywhere.
struct EqualsShown {
  float weakest = 2.0f;
  bool apart = true;
};

EqualsShown equals_shown(const ValuesLine& line, draw::Rgba card) {
  std::vector<int> widths = every_window_width();
  widths.push_back(static_cast<int>(line.with->width));
  EqualsShown shown;
  for (const int width : widths)
    for (const float offset : {0.0f, 0.5f}) {
      const ShownLine band = shown_line(line, width, offset, card);
      for (const auto& glyph : line.glyphs) {
        const TwoPeaks peaks = two_peaks(glyph_shown(band, glyph).column);
        shown.weakest = std::min(shown.weakest, peaks.weaker);
        shown.apart = shown.apart && peaks.read_apart();
      }
    }
  return shown;
}

// The equals signs of the values line read as two bars at every width the window shows
// them at and in the 2× image, on both places on the pixel grid and in both themes: down
// the sign's strongest column its two bars show at least as strongly as the line's
// underscores, with a gap between them that falls to at most half the weaker. Drawn as
// the planner draws them, the bars fade to nothing at some widths.
TEST(RenderSvg, EqualsSignsReadAsTwoBarsAtEveryWidth) {
  const std::string_view note = "f_H_octc = 1.017e+06 Hz;  A_mid = -100";
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const draw::Rgba card = draw::palette(theme).surface;
    const auto window = [&](const std::string& svg) { return compute::render_svg(svg, theme, window_scale); };
    const ValuesLine underscores = values_line(window, note, U'_');
    const ValuesLine equals = values_line(window, note, U'=');
    ASSERT_TRUE(underscores.with && equals.with && equals.without);
    ASSERT_EQ(equals.glyphs.size(), 2u);
    const EqualsShown shown = equals_shown(equals, card);
    EXPECT_GE(shown.weakest, weakest_glyph(underscores, card, every_window_width()).share)
        << "theme " << static_cast<int>(theme);
    EXPECT_TRUE(shown.apart) << "theme " << static_cast<int>(theme);
  }
  const ValuesLine plain =
      values_line([](const std::string& svg) { return compute::rasterise(svg, window_scale); }, note, U'=');
  ASSERT_EQ(plain.glyphs.size(), 2u);
  const EqualsShown as_planned = equals_shown(plain, draw::palette(draw::Theme::Light).surface);
  EXPECT_LT(as_planned.weakest, 0.3f);
}

// The hyphens of the values line ("-100", "2.197e-08") keep the shape of a dash in the
// smallest window, in one 1320 wide and in the 2× image, on both places on the pixel grid
// and in both themes: the pixels where a hyphen makes at least half its strongest
// difference span at least twice as many columns as rows. Stroked to show as strongly as
// the stems, a hyphen grew as wide as it grew thick, into a square blob in the smallest
// window.
TEST(RenderSvg, HyphensKeepTheShapeOfADash) {
  const std::string_view note = "A_mid = -100;  t = 2.197e-08 s";
  for (const draw::Theme theme : {draw::Theme::Light, draw::Theme::Dark}) {
    const draw::Rgba card = draw::palette(theme).surface;
    const ValuesLine line = values_line(
        [&](const std::string& svg) { return compute::render_svg(svg, theme, window_scale); }, note, U'-');
    ASSERT_TRUE(line.with && line.without);
    ASSERT_EQ(line.glyphs.size(), 2u);
    for (const int width : {figure_pixels::smallest_window_width, figure_pixels::wide_window_width,
                            static_cast<int>(line.with->width)})
      for (const float offset : {0.0f, 0.5f}) {
        const ShownLine band = shown_line(line, width, offset, card);
        for (const auto& glyph : line.glyphs) {
          const GlyphShown shown = glyph_shown(band, glyph);
          EXPECT_GE(shown.box_width, 2 * shown.box_height)
              << shown.box_width << " × " << shown.box_height << " pixels at width " << width << ", offset " << offset
              << ", theme " << static_cast<int>(theme);
        }
      }
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
