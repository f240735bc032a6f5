// Delimiters, stretchy delimiters, accents and matrices, laid out with the fake fonts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_fonts.hpp"
#include "velmor/typeset/strokes.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using typeset_test::baseline_of;
using typeset_test::display_style;
using typeset_test::items_of;
using typeset_test::text_item;
using typeset_test::tolerance;
using typeset_test::Typesetter;

// Every expected value below is written in ems and scaled by this size, so 0.45 em is 9 pixels and
// the glyph extents of 0.74 and 0.22 em are 14.8 and 4.4 pixels.
constexpr float size = 20;

// A body of the given extent in ems, marked by a dot at its origin.
typeset::MathBox body_box(float width, float height, float depth) {
  // The box holds nothing but the dot, so whatever shift the layout applies to the body shows up
  // as the dot's centre; the extents are given in ems and scaled by the file's size.
  typeset::MathBox body;
  body.width = width * size;
  body.height = height * size;
  body.depth = depth * size;
  body.items.push_back(typeset::Dot{{0, 0}, 1});
  return body;
}

// A matrix's rows, written as JSON text.
json::Array matrix_rows(const char* text) { return json::parse(text).value().as_array(); }

// at(0) throws when the laid-out box holds no Dot, so a body lost by the layout fails the test;
// otherwise this is the x at which the body's origin was placed.
float body_x(const typeset::MathBox& box) { return items_of<typeset::Dot>(box).at(0)->centre.x; }

// The expected numbers follow one rule: strokes reach 0.08 em beyond the larger of the body's
// extent and the glyph's 0.74 em height and 0.22 em depth; e.g. height 0.3 and depth 0.9 give a
// top of -(0.74 + 0.08) = -0.82 and a bottom of 0.9 + 0.08 = 0.98.
TEST(FormulaDelimiters, GlyphsAroundAShortBodyAndStrokesAroundATallOne) {
  struct Case {
    float height, depth;  // of the body, in ems
    bool drawn;
    float gap;             // between each delimiter and the body, in ems
    float top, bottom;     // of drawn delimiters, in ems
  };
  // The first two cases bracket the switch: a 1.1 em body keeps the 0.5 em glyphs with 0.04 em
  // gaps, and a 1.2 em body gets 0.45 em strokes with 0.1 em gaps.
  const Case cases[] = {
      {0.88f, 0.22f, false, 0.04f, 0, 0},          // 1.1 em in all
      {0.98f, 0.22f, true, 0.1f, -1.06f, 0.3f},     // 1.2 em
      {0.3f, 0.9f, true, 0.1f, -0.82f, 0.98f},      // at least a glyph's height above
      {1.5f, 0.1f, true, 0.1f, -1.58f, 0.3f},       // and a glyph's depth below
  };
  Typesetter typesetter;
  for (const Case& c : cases) {
    const typeset::MathBox box = typeset::delimited(typesetter.context, "(", ")", body_box(1, c.height, c.depth), size);
    // A drawn side has the stretchy delimiter's 0.45 em width, and a glyph side is one fake-font
    // character, 0.5 em.
    const float left_width = c.drawn ? 0.45f * size : 0.5f * size;
    EXPECT_NEAR(body_x(box), left_width + c.gap * size, tolerance) << c.height;
    // Two sides, two gaps and the 1 em body; e.g. the 1.2 em case gives 9 + 9 + 2 + 2 + 20 = 42
    // pixels.
    EXPECT_NEAR(box.width, 2 * left_width + 2 * c.gap * size + size, tolerance) << c.height;
    const std::vector<const typeset::Line*> lines = items_of<typeset::Line>(box);
    if (!c.drawn) {
      EXPECT_TRUE(lines.empty()) << c.height;
      EXPECT_EQ(items_of<typeset::Text>(box).size(), 2u) << c.height;
      continue;
    }
    ASSERT_EQ(lines.size(), 2u) << c.height;
    for (const typeset::Line* line : lines) {
      // 17 points is the curved shape of a parenthesis, the same count CurvedShapes checks for "("
      // and ")".
      ASSERT_EQ(line->points.size(), 17u) << c.height;
      EXPECT_NEAR(line->points.front().y, c.top * size, tolerance) << c.height;
      EXPECT_NEAR(line->points.back().y, c.bottom * size, tolerance) << c.height;
    }
    // The box's height and depth come from the strokes, not from the body, so both the 0.08 em
    // overhang and the glyph minimum are part of the box.
    EXPECT_NEAR(box.height, -c.top * size, tolerance) << c.height;
    EXPECT_NEAR(box.depth, c.bottom * size, tolerance) << c.height;
  }
}

// The 1.5 em body is tall enough to draw, yet only "|" turns into strokes; "/" stays a glyph, and
// the gap is 0.1 em for all three texts, so the wider gap goes with the tall body and not only
// with drawn strokes.
TEST(FormulaDelimiters, WhichTextsAreDrawn) {
  struct Case {
    const char* text;
    std::size_t lines;  // 0: the glyph
    float width;        // of one side, in ems
  };
  // An empty text still takes 0.05 em per side, so the body starts at (0.05 + 0.1) × 20 = 3
  // pixels.
  const Case cases[] = {{"|", 1, 0.45f}, {"/", 0, 0.5f}, {"", 0, 0.05f}};
  Typesetter typesetter;
  for (const Case& c : cases) {
    const typeset::MathBox box = typeset::delimited(typesetter.context, c.text, c.text, body_box(1, 1, 0.5f), size);
    // Both sides use the same text, so the stroke count doubles.
    EXPECT_EQ(items_of<typeset::Line>(box).size(), 2 * c.lines) << c.text;
    EXPECT_NEAR(body_x(box), (c.width + 0.1f) * size, tolerance) << c.text;
  }
}

// Each shape's strokes as fractions of the width w, over the span from -up to down.
TEST(FormulaDelimiters, StretchyShapes) {
  // Only the sign of each y is read by the check below: -1 stands for the top of the span, 1 for
  // its bottom and 0 for its middle.
  struct Case {
    const char* text;
    std::vector<std::vector<typeset::Point>> strokes;  // x in w; y: -1 top, 0 mid, 1 bottom
  };
  const std::vector<Case> cases = {
      {"[", {{{0.8f, -1}, {0.35f, -1}, {0.35f, 1}, {0.8f, 1}}}},
      {"]", {{{0.2f, -1}, {0.65f, -1}, {0.65f, 1}, {0.2f, 1}}}},
      {"⌊", {{{0.35f, -1}, {0.35f, 1}, {0.8f, 1}}}},
      {"⌋", {{{0.65f, -1}, {0.65f, 1}, {0.2f, 1}}}},
      {"⌈", {{{0.8f, -1}, {0.35f, -1}, {0.35f, 1}}}},
      {"⌉", {{{0.2f, -1}, {0.65f, -1}, {0.65f, 1}}}},
      {"|", {{{0.5f, -1}, {0.5f, 1}}}},
      {"‖", {{{0.35f, -1}, {0.35f, 1}}, {{0.65f, -1}, {0.65f, 1}}}},
      {"⟨", {{{0.8f, -1}, {0.25f, 0}, {0.8f, 1}}}},
      {"⟩", {{{0.2f, -1}, {0.75f, 0}, {0.2f, 1}}}},
  };
  Typesetter typesetter;
  // Pixel extents above and below the baseline, unequal so that the middle of the span (-10)
  // differs from the baseline and a shape centred on the wrong one fails.
  const float up = 30, down = 10;
  const float w = 0.45f * size;
  for (const Case& c : cases) {
    const typeset::MathBox box = typeset::stretchy_delimiter(typesetter.context, c.text, up, down, size);
    // EXPECT_EQ rather than a tolerance: the width is the 0.45 em constant, and the height and
    // depth are the span passed in, unchanged.
    EXPECT_EQ(box.width, w) << c.text;
    EXPECT_EQ(box.height, up) << c.text;
    EXPECT_EQ(box.depth, down) << c.text;
    const std::vector<const typeset::Line*> lines = items_of<typeset::Line>(box);
    ASSERT_EQ(lines.size(), c.strokes.size()) << c.text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i]->points.size(), c.strokes[i].size()) << c.text;
      for (std::size_t k = 0; k < c.strokes[i].size(); ++k) {
        const typeset::Point expected = c.strokes[i][k];
        // With up 30 and down 10, -1 maps to -30, 1 maps to 10 and 0 maps to (10 - 30) / 2 = -10.
        const float y = expected.y < 0 ? -up : expected.y > 0 ? down : (down - up) / 2;
        EXPECT_NEAR(lines[i]->points[k].x, expected.x * w, tolerance) << c.text << " " << k;
        EXPECT_NEAR(lines[i]->points[k].y, y, tolerance) << c.text << " " << k;
      }
    }
  }
}

// Curved shapes are checked at sample points rather than point by point; each closing case mirrors
// its opening one, its x fractions being one minus the other's, e.g. 0.381802 and 0.618198.
TEST(FormulaDelimiters, CurvedShapes) {
  Typesetter typesetter;
  const float up = 30, down = 10;
  const float w = 0.45f * size;
  struct Case {
    const char* text;
    std::size_t points;
    // x in w: at both ends, at mid height, a quarter down, and two points above the middle
    // (inside a brace's smooth step towards its cusp)
    float ends, middle, quarter, near_middle;
  };
  const Case cases[] = {
      {"(", 17, 0.7f, 0.25f, 0.381802f, 0.284254f},
      {")", 17, 0.3f, 0.75f, 0.618198f, 0.715746f},
      {"{", 49, 0.82f, 0.08f, 0.45f, 0.244482f},
      {"}", 49, 0.18f, 0.92f, 0.55f, 0.755518f},
  };
  for (const Case& c : cases) {
    const typeset::MathBox box = typeset::stretchy_delimiter(typesetter.context, c.text, up, down, size);
    ASSERT_EQ(items_of<typeset::Line>(box).size(), 1u) << c.text;
    const std::vector<typeset::Point>& points = items_of<typeset::Line>(box)[0]->points;
    ASSERT_EQ(points.size(), c.points) << c.text;
    // With 17 points mid is 8, so the quarter sample is index 4 and the near-middle one index 6;
    // with 49 points they are 24, 12 and 22.
    const std::size_t mid = points.size() / 2;
    EXPECT_NEAR(points.front().x, c.ends * w, tolerance) << c.text;
    EXPECT_NEAR(points.back().x, c.ends * w, tolerance) << c.text;
    EXPECT_NEAR(points[mid].x, c.middle * w, tolerance) << c.text;
    EXPECT_NEAR(points[mid / 2].x, c.quarter * w, tolerance) << c.text;
    // The near-middle sample is held to 1e-5 of w, about 0.00009 pixels, so it pins the exact
    // curve inside the brace's step and not only its rough place.
    EXPECT_NEAR(points[mid - 2].x, c.near_middle * w, 1e-5f * w) << c.text;
    EXPECT_NEAR(points.front().y, -up, tolerance) << c.text;
    EXPECT_NEAR(points[mid].y, (down - up) / 2, tolerance) << c.text;
    EXPECT_NEAR(points.back().y, down, tolerance) << c.text;
  }
}

// The expected widths follow 0.075 em with a floor of 1.3 pixels: 20 gives 1.5 and 21 gives 1.575,
// while 15 and 15.5 would give 1.125 and 1.1625 and are raised to 1.3.
TEST(FormulaDelimiters, StrokeWidthAndUndrawnTexts) {
  Typesetter typesetter;
  struct Case {
    float size, stroke;
  };
  for (const Case& c : {Case{15, 1.3f}, Case{15.5f, 1.3f}, Case{20, 1.5f}, Case{21, 1.575f}}) {
    const typeset::MathBox box = typeset::stretchy_delimiter(typesetter.context, "(", 30, 10, c.size);
    EXPECT_NEAR(items_of<typeset::Line>(box).at(0)->stroke_width, c.stroke, tolerance) << c.size;
  }
  // "/" keeps the glyph's own extent, not the span asked for.
  const typeset::MathBox slash = typeset::stretchy_delimiter(typesetter.context, "/", 30, 10, size);
  EXPECT_TRUE(items_of<typeset::Line>(slash).empty());
  EXPECT_EQ(text_item(slash, "/").text->size, size);
  // These are the glyph's fake-font extents, 0.74 em up and 0.22 em down, here 14.8 and 4.4
  // pixels, compared exactly.
  EXPECT_EQ(slash.height, 0.74f * size);
  EXPECT_EQ(slash.depth, 0.22f * size);
}

// Each accent name gives a fixed set of drawn items, e.g. a three-point line for hat, two
// two-point lines for vec and a 13-point line for tilde; an empty name gets the same items as
// tilde.
TEST(FormulaAccents, ShapeByName) {
  struct Case {
    const char* name;
    std::size_t lines, line_points, rects, dots, rings;
  };
  const Case cases[] = {
      {"hat", 1, 3, 0, 0, 0},   {"bar", 0, 0, 1, 0, 0},   {"vec", 2, 2, 0, 0, 0},   {"dot", 0, 0, 0, 1, 0},
      {"ddot", 0, 0, 0, 2, 0},  {"ring", 0, 0, 0, 0, 1},  {"tilde", 1, 13, 0, 0, 0}, {"", 1, 13, 0, 0, 0},
  };
  Typesetter typesetter;
  for (const Case& c : cases) {
    // The node is built by pasting the name into the JSON text, e.g. ["a","hat",["n","ab"]].
    const std::string node = std::string(R"~(["a",")~") + c.name + R"~(",["n","ab"]])~";
    const typeset::MathBox box = typesetter.lay(node, display_style(size));
    const typeset::MathBox body = typesetter.lay(R"~(["n","ab"])~", display_style(size));
    const std::vector<const typeset::Line*> lines = items_of<typeset::Line>(box);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    if (!lines.empty()) {
      EXPECT_EQ(lines[0]->points.size(), c.line_points) << c.name;
    }
    EXPECT_EQ(items_of<typeset::Rect>(box).size(), c.rects) << c.name;
    EXPECT_EQ(items_of<typeset::Dot>(box).size(), c.dots) << c.name;
    EXPECT_EQ(items_of<typeset::Ring>(box).size(), c.rings) << c.name;
    // The body stays where it was, and the box grows to take the accent in.
    EXPECT_TRUE(std::holds_alternative<typeset::Text>(box.items.at(0))) << c.name;
    EXPECT_EQ(std::get<typeset::Text>(box.items[0]).top_left, std::get<typeset::Text>(body.items[0]).top_left)
        << c.name;
    EXPECT_EQ(box.width, body.width) << c.name;
    EXPECT_EQ(box.depth, body.depth) << c.name;
    // Every accent adds the same 0.32 em, 6.4 pixels, to the height, whatever it draws; the width
    // and depth stay the body's.
    EXPECT_NEAR(box.height, body.height + 0.32f * size, tolerance) << c.name;
  }
}

// The expected half widths follow 0.45 of the body width, held between 0.18 and 2 em: 0.5 em gives
// 0.225, 1 em gives 0.45, a 0.2 em space would give 0.09 and is raised to 0.18, and 10 em would
// give 4.5 and is cut to 2.
TEST(FormulaAccents, CentreAndHalfWidth) {
  struct Case {
    const char* body;
    float centre;  // after the body's middle, in ems
    float half;    // in ems
  };
  // Only the single italic letter moves the apex 0.08 em right of the middle; "xy" is italic too,
  // but it is two letters, so it stays centred.
  const Case cases[] = {
      {R"~(["i","x"])~", 0.08f, 0.225f},             // 0.5 em wide, one italic letter
      {R"~(["s",0.2])~", 0, 0.18f},                   // the least half width
      {R"~(["i","xy"])~", 0, 0.45f},                  // 1 em wide, not one italic letter
      {R"~(["n","12345678901234567890"])~", 0, 2},    // 10 em wide
  };
  Typesetter typesetter;
  for (const Case& c : cases) {
    const std::string node = std::string(R"~(["a","hat",)~") + c.body + "]";
    const typeset::MathBox box = typesetter.lay(node, display_style(size));
    const typeset::MathBox body = typesetter.lay(c.body, display_style(size));
    const std::vector<typeset::Point>& hat = items_of<typeset::Line>(box).at(0)->points;
    EXPECT_NEAR(hat[1].x, body.width / 2 + c.centre * size, tolerance) << c.body;
    EXPECT_NEAR(hat[2].x - hat[1].x, c.half * size, tolerance) << c.body;
    EXPECT_NEAR(hat[1].x - hat[0].x, c.half * size, tolerance) << c.body;
    // hat[0] and hat[2] are the ends, 0.1 em above the body, and hat[1] is the apex, 0.26 em above
    // it; both lie within the 0.32 em the accent adds to the height.
    EXPECT_NEAR(hat[0].y, -(body.height + 0.1f * size), tolerance) << c.body;
    EXPECT_NEAR(hat[1].y, -(body.height + 0.26f * size), tolerance) << c.body;
    EXPECT_FALSE(box.italic) << c.body;
  }
}

TEST(FormulaAccents, WaveRisesFirst) {
  Typesetter typesetter;
  const typeset::MathBox box = typesetter.lay(R"~(["a","tilde",["n","ab"]])~", display_style(size));
  const std::vector<typeset::Point>& wave = items_of<typeset::Line>(box).at(0)->points;
  // This is the wave's centre line: the digits' 0.74 em top, then 0.1 and 0.08 em more, giving
  // -(14.8 + 2) - 1.6 = -18.4 pixels.
  const float line = -(0.74f * size + 0.1f * size) - 0.08f * size;
  EXPECT_NEAR(wave[0].y, line, tolerance);
  // Negative y is up, so index 3 lies above the centre line and index 9 below it: the wave rises
  // first.
  EXPECT_NEAR(wave[3].y, line - 0.06f * size, tolerance);
  EXPECT_NEAR(wave[9].y, line + 0.06f * size, tolerance);
  // The 13 points span twice the half width of 0.45 em for the 1 em body "ab", which is 18 pixels.
  EXPECT_NEAR(wave[12].x - wave[0].x, 2 * 0.45f * size, tolerance);
}

// Cell positions of a matrix: x of each cell's text, in ems.
TEST(FormulaMatrices, ColumnsAlignmentAndGaps) {
  struct Case {
    const char* rows;
    const char* alignment;
    std::vector<std::pair<const char*, float>> cells;
    float width;  // in ems
  };
  // With "l" both columns are left-aligned: the first is 1.5 em wide because of "333", so the
  // second starts 1 em later at 2.5 and ends at 3.
  const std::vector<Case> cases = {
      // Columns 1, 0.5 and 1.5 em wide; gaps 1 em after the first, none after the second.
      {R"~([[["n","1"]],[["n","22"],["n","3"],["n","444"]]])~", "rl", {{"1", 0.5f}, {"22", 0}, {"3", 2}, {"444", 2.5f}}, 4},
      {R"~([[["n","1"],["n","5"]],[["n","333"],["n","4"]]])~", "l", {{"1", 0}, {"333", 0}, {"5", 2.5f}, {"4", 2.5f}}, 3},
      {R"~([[["n","1"],["n","5"]],[["n","333"],["n","4"]]])~", "r", {{"1", 0.5f}, {"333", 0}, {"5", 2.3f}, {"4", 2.3f}}, 2.8f},
  };
  Typesetter typesetter;
  for (const Case& c : cases) {
    // The two empty texts leave the matrix without delimiters, and the column alignment is parsed
    // from the alignment string.
    const typeset::MathBox box = typeset::matrix(typesetter.context, matrix_rows(c.rows), "", "",
                                                 typeset::matrix_columns(c.alignment), size, size);
    for (const auto& [text, x] : c.cells) EXPECT_NEAR(text_item(box, text).top_left.x, x * size, tolerance) << c.alignment << " " << text;
    EXPECT_NEAR(box.width, c.width * size, tolerance) << c.alignment;
  }
}

TEST(FormulaMatrices, RowsAreStackedAroundTheAxis) {
  Typesetter typesetter;
  // A digit row is 0.74 em high and at least 0.2 em deep; rows are 0.28 em apart.
  const typeset::MathBox one = typeset::matrix(typesetter.context, matrix_rows(R"~([[["n","1"]]])~"), "", "",
                                               typeset::MatrixColumns::Centred, size, size);
  // One digit row spans its 0.74 em height plus the 0.2 em least depth, which is 18.8 pixels.
  EXPECT_NEAR(one.height + one.depth, 0.94f * size, tolerance);
  // A half difference of -0.3 em puts the block's middle on the math axis: with 0.94 em in all,
  // the height is 0.77 em and the depth 0.17 em.
  EXPECT_NEAR((one.depth - one.height) / 2, -0.3f * size, tolerance);
  EXPECT_EQ(one.items.size(), 1u);  // the cell alone: no delimiter strokes

  const typeset::MathBox two = typeset::matrix(typesetter.context, matrix_rows(R"~([[["n","1"]],[["n","2"]]])~"), "",
                                               "", typeset::MatrixColumns::Centred, size, size);
  // The baselines are separated by the first row's 0.2 em depth, the 0.28 em gap and the second
  // row's 0.74 em height, 1.22 em in all; the whole block is 2 × 0.94 + 0.28 = 2.16 em.
  EXPECT_NEAR(baseline_of(text_item(two, "2")) - baseline_of(text_item(two, "1")), 1.22f * size, tolerance);
  EXPECT_NEAR(two.height + two.depth, 2.16f * size, tolerance);
  EXPECT_NEAR((two.depth - two.height) / 2, -0.3f * size, tolerance);

  // Cells are set below display style.
  const typeset::MathBox fraction =
      typeset::matrix(typesetter.context, matrix_rows(R"~([[["f",["n","1"],["n","2"]]]])~"), "", "",
                      typeset::MatrixColumns::Centred, size, size);
  // The numerator comes out at script size, as for a fraction in text style, so the cell was not
  // laid out in display style.
  EXPECT_EQ(text_item(fraction, "1").text->size, typeset::script_size(display_style(size)));
}

// The catalogue's case list: a brace on the left 0.06 em beyond the block, nothing on
// the right but the 0.18 em space.
TEST(FormulaMatrices, CaseListWithBrace) {
  Typesetter typesetter;
  const typeset::MathBox box =
      typesetter.lay(R"~(["m",[[["i","a"],["t","if"]],[["i","b"],["t","else"]]],"{","","l"])~", display_style(size));
  const typeset::MathBox block =
      typesetter.lay(R"~(["m",[[["i","a"],["t","if"]],[["i","b"],["t","else"]]],"","","l"])~", display_style(size));
  const std::vector<const typeset::Line*> lines = items_of<typeset::Line>(box);
  ASSERT_EQ(lines.size(), 1u);
  // 49 points is the brace's curved shape, the same count as in CurvedShapes.
  EXPECT_EQ(lines[0]->points.size(), 49u);
  EXPECT_NEAR(lines[0]->points.front().y, -(block.height + 0.06f * size), tolerance);
  EXPECT_NEAR(lines[0]->points.back().y, block.depth + 0.06f * size, tolerance);
  const float brace = 0.45f * size;
  // The brace's 0.45 em and the 0.18 em space put "a" at 9 + 3.6 = 12.6 pixels.
  EXPECT_NEAR(text_item(box, "a").top_left.x, brace + 0.18f * size, tolerance);
  // "if" starts after the 0.5 em "a" column and a 1 em gap: 12.6 + 10 + 20 = 42.6 pixels.
  EXPECT_NEAR(text_item(box, "if").top_left.x, brace + 0.18f * size + 0.5f * size + size, tolerance);
  // Both sides take the 0.18 em space, even though the right text is empty.
  EXPECT_NEAR(box.width, brace + 0.18f * size + block.width + 0.18f * size, tolerance);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
