// Fractions, scripts with primes, roots and big operators, laid out with the fake fonts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_fonts.hpp"
#include "velmor/typeset/stacks.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using typeset_test::baseline_of;
using typeset_test::display_style;
using typeset_test::items_of;
using typeset_test::text_item;
using typeset_test::text_style;
using typeset_test::tolerance;
using typeset_test::Typesetter;

// Where a text item's glyphs reach: the extents of its atom around its baseline.
float right_of(const typeset::Text& item) { return item.top_left.x + item.text->width; }

TEST(FormulaFractions, PartsStandTheGapAwayFromTheRule) {
  struct Case {
    bool display;
    float size;
    float part_size;  // in ems
    float gap;        // in ems
  };
  const float script = typeset::script_size(text_style(1));
  const Case cases[] = {{true, 21, 1, 0.16f}, {false, 21, script, 0.1f}};
  Typesetter typesetter;
  for (const Case& c : cases) {
    const typeset::MathStyle style{c.size, c.size, c.display};
    const typeset::MathBox box = typesetter.lay(R"~(["f",["n","1"],["n","22"]])~", style);
    const typeset::Text& top = text_item(box, "1");
    const typeset::Text& bottom = text_item(box, "22");
    EXPECT_NEAR(top.text->size, c.part_size * c.size, tolerance);
    ASSERT_EQ(items_of<typeset::Rect>(box).size(), 1u);
    const typeset::Rect& rule = *items_of<typeset::Rect>(box)[0];
    // The digits reach 0.02 em below and 0.74 em above their baselines.
    EXPECT_NEAR(rule.min.y - (baseline_of(top) + 0.02f * top.text->size), c.gap * c.size, tolerance);
    EXPECT_NEAR((baseline_of(bottom) - 0.74f * bottom.text->size) - rule.max.y, c.gap * c.size, tolerance);
    // The rule is centred on the math axis and overhangs the wider part by 0.06 em.
    EXPECT_NEAR((rule.min.y + rule.max.y) / 2, -0.3f * c.size, tolerance);
    EXPECT_NEAR(bottom.top_left.x - rule.min.x, 0.06f * c.size, tolerance);
    EXPECT_NEAR(rule.max.x - right_of(bottom), 0.06f * c.size, tolerance);
    EXPECT_NEAR(top.top_left.x + top.text->width / 2, box.width / 2, tolerance);
    EXPECT_NEAR(box.width, bottom.text->width + 0.24f * c.size, tolerance);
  }
}

TEST(FormulaFractions, RuleIsAtLeastOnePixelThick) {
  struct Case {
    float size, thickness;
  };
  const Case cases[] = {{10, 1}, {15.5f, 1}, {21, 1.155f}, {30, 1.65f}};
  Typesetter typesetter;
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(R"~(["f",["i","a"],["i","b"]])~", display_style(c.size));
    ASSERT_EQ(items_of<typeset::Rect>(box).size(), 1u);
    const typeset::Rect& rule = *items_of<typeset::Rect>(box)[0];
    EXPECT_NEAR(rule.max.y - rule.min.y, c.thickness, tolerance) << c.size;
  }
}

// Only a bar flag written as the integer 0 hides the rule; the parts stay in place.
TEST(FormulaFractions, BarFlag) {
  struct Case {
    const char* flag;
    bool bar;
  };
  const Case cases[] = {{"0", false}, {"-0", false}, {"0.0", true}, {R"~("0")~", true}, {"1", true}};
  Typesetter typesetter;
  const typeset::MathBox plain = typesetter.lay(R"~(["f",["i","a"],["i","b"]])~", display_style(20));
  for (const Case& c : cases) {
    const std::string node = std::string(R"~(["f",["i","a"],["i","b"],)~") + c.flag + "]";
    const typeset::MathBox box = typesetter.lay(node, display_style(20));
    EXPECT_EQ(items_of<typeset::Rect>(box).size(), c.bar ? 1u : 0u) << c.flag;
    EXPECT_EQ(text_item(box, "a").top_left, text_item(plain, "a").top_left) << c.flag;
    EXPECT_EQ(text_item(box, "b").top_left, text_item(plain, "b").top_left) << c.flag;
    EXPECT_EQ(box.height, plain.height) << c.flag;
  }
}

TEST(FormulaScripts, SuperscriptClearsAnItalicBase) {
  struct Case {
    const char* node;
    const char* base;
    float shift;  // in ems after the base
  };
  const Case cases[] = {{R"~(["^",["i","f"],["n","2"]])~", "f", 0.06f}, {R"~(["^",["n","3"],["n","2"]])~", "3", 0.02f}};
  Typesetter typesetter;
  const float size = 20;
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(c.node, display_style(size));
    const typeset::Text& base = text_item(box, c.base);
    const typeset::Text& script = text_item(box, "2");
    EXPECT_NEAR(script.top_left.x - right_of(base), c.shift * size, tolerance) << c.node;
    EXPECT_EQ(script.text->size, typeset::script_size(display_style(size))) << c.node;
    // Raised to 0.3 em below the tall base's top, above the least raise of 0.42 em.
    EXPECT_NEAR(baseline_of(script), -0.44f * size, tolerance) << c.node;
    EXPECT_NEAR(box.width, right_of(script) + 0.04f * size, tolerance) << c.node;
    EXPECT_FALSE(box.italic) << c.node;
  }
}

TEST(FormulaScripts, PrimesFollowTheBaseAndScriptsFollowThePrime) {
  struct Case {
    const char* node;
    const char* base;
    const char* prime;
    float prime_shift;      // in ems after the base
    const char* after;      // the script set after the prime, "" for none
    float after_baseline;   // its baseline, in ems (negative upwards)
  };
  const float size = 20;
  const Case cases[] = {
      {R"~(["^",["i","R"],["r","′"]])~", "R", "′", 0.17f, "", 0},
      {R"~(["^",["n","2"],["r","‴"]])~", "2", "‴", 0.04f, "", 0},
      {R"~(["^_",["i","R"],["g",[["i","E"]]],["r","″"]])~", "R", "″", 0.17f, "E", 0.18f},
      {R"~(["^",["i","x"],["g",[["r","′"],["n","2"]]]])~", "x", "′", 0.17f, "2", -0.42f},
  };
  Typesetter typesetter;
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(c.node, display_style(size));
    const typeset::Text& base = text_item(box, c.base);
    const typeset::Text& prime = text_item(box, c.prime);
    EXPECT_NEAR(prime.top_left.x - right_of(base), c.prime_shift * size, tolerance) << c.node;
    EXPECT_NEAR(baseline_of(prime), -0.06f * size, tolerance) << c.node;
    EXPECT_NEAR(prime.text->size, 0.92f * size, tolerance) << c.node;
    EXPECT_FALSE(box.italic) << c.node;
    if (std::string(c.after).empty()) {
      EXPECT_EQ(box.items.size(), 2u) << c.node;
      EXPECT_NEAR(box.width, right_of(prime), tolerance) << c.node;
      continue;
    }
    // After the prime the base counts as upright.
    const typeset::Text& script = text_item(box, c.after);
    EXPECT_NEAR(script.top_left.x - right_of(prime), 0.02f * size, tolerance) << c.node;
    EXPECT_NEAR(baseline_of(script), c.after_baseline * size, tolerance) << c.node;
  }
}

TEST(FormulaScripts, BothScriptsStayApart) {
  Typesetter typesetter;
  const float size = 20;
  const typeset::MathBox box = typesetter.lay(R"~(["^_",["i","x"],["r","("],["r",")"]])~", display_style(size));
  const typeset::Text& sub = text_item(box, "(");
  const typeset::Text& sup = text_item(box, ")");
  const float sup_bottom = baseline_of(sup) + 0.22f * sup.text->size;
  const float sub_top = baseline_of(sub) - 0.74f * sub.text->size;
  EXPECT_NEAR(sub_top - sup_bottom, 0.12f * size, tolerance);
  EXPECT_NEAR(sub.top_left.x - right_of(text_item(box, "x")), 0.02f * size, tolerance);

  // Small scripts on a small base keep their least shifts.
  const typeset::MathBox small = typesetter.lay(R"~(["^_",["i","x"],["i","a"],["i","a"]])~", display_style(size));
  const std::vector<const typeset::Text*> texts = items_of<typeset::Text>(small);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NEAR(baseline_of(*texts[1]), -0.42f * size, tolerance);  // the superscript first
  EXPECT_NEAR(baseline_of(*texts[2]), 0.25f * size, tolerance);
}

TEST(FormulaRoots, SignMovesRightOfAWideIndex) {
  struct Case {
    const char* node;
    float offset;  // the sign's start, in ems
  };
  // At base 2 × size the index keeps the full size: a space of 0.3 em is 0.3 em wide.
  const float tick = 0.35f * 0.62f;  // 0.217 em
  const Case cases[] = {
      {R"~(["q",["n","2"]])~", 0},
      {R"~(["q",["n","2"],["s",0.2]])~", 0},
      {R"~(["q",["n","2"],["s",0.3]])~", 0.3f - tick},
  };
  Typesetter typesetter;
  const float size = 20;
  const typeset::MathStyle style{size, 2 * size, false};
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(c.node, style);
    ASSERT_EQ(items_of<typeset::Line>(box).size(), 1u) << c.node;
    const typeset::Line& sign = *items_of<typeset::Line>(box)[0];
    ASSERT_EQ(sign.points.size(), 5u) << c.node;
    const float offset = c.offset * size;
    EXPECT_NEAR(sign.points[0].x, offset, tolerance) << c.node;
    EXPECT_EQ(sign.stroke_width, 0.06f * size) << c.node;
    // The bar runs over the radicand at 0.16 em above it; the stroke dips 0.04 em below it.
    const typeset::Text& radicand = text_item(box, "2");
    const float bar = -(0.74f * size + 0.16f * size);
    EXPECT_NEAR(sign.points[3].y, bar, tolerance) << c.node;
    EXPECT_NEAR(sign.points[2].y, 0.02f * size + 0.04f * size, tolerance) << c.node;
    EXPECT_NEAR(sign.points[4].x, right_of(radicand) + 0.05f * size, tolerance) << c.node;
    EXPECT_NEAR(radicand.top_left.x, offset + 0.62f * size + 0.05f * size, tolerance) << c.node;
    EXPECT_NEAR(box.width, right_of(radicand) + 0.11f * size, tolerance) << c.node;
    EXPECT_NEAR(box.height, -bar + 0.06f * size, tolerance) << c.node;
  }
}

TEST(FormulaRoots, IndexIsTwoScriptStepsDown) {
  Typesetter typesetter;
  const float size = 20;
  const typeset::MathBox box = typesetter.lay(R"~(["q",["i","x"],["n","3"]])~", display_style(size));
  const float once = 0.71f * size;
  EXPECT_NEAR(text_item(box, "3").text->size, 0.71f * once, tolerance);
  ASSERT_EQ(box.items.size(), 3u);  // index, sign, radicand
  EXPECT_TRUE(std::holds_alternative<typeset::Text>(box.items[0]));
  EXPECT_TRUE(std::holds_alternative<typeset::Line>(box.items[1]));
}

// Big operators set their limits above and below or at the side.
TEST(FormulaBigOperators, SizeAndPlaceOfLimits) {
  struct Case {
    const char* node;
    bool display;
    const char* sign;
    float sign_size;  // in ems
    bool stacked;     // limits above and below, else at the side
    float upper_gap;  // side: from the sign to the upper limit, in ems
    float tuck;       // side: the lower limit's start left of the upper one's, in ems
    bool has_upper = true;
  };
  const Case cases[] = {
      {R"~(["L","∑",["i","i"],["i","n"]])~", true, "∑", 1.45f, true, 0, 0},
      // The script node's scripts are the limits; the operator's own ones are ignored.
      {R"~(["_",["L","∏",null,["i","n"]],["i","i"]])~", true, "∏", 1.45f, true, 0, 0, false},
      {R"~(["^_",["L","∑",["n","9"],null],["i","i"],["i","n"]])~", true, "∑", 1.45f, true, 0, 0},
      {R"~(["L","∮",["i","i"],["i","n"]])~", true, "∮", 1.75f, false, 0, 0.18f},
      {R"~(["L","∫",["i","i"],["i","n"]])~", false, "∫", 1.25f, false, 0, 0.18f},
      {R"~(["L","∑",["i","i"],["i","n"]])~", false, "∑", 1.1f, false, 0.04f, 0.04f},
      {R"~(["L","max",["i","i"],["i","n"]])~", false, "max", 1, true, 0, 0},
  };
  Typesetter typesetter;
  const float size = 20;
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(c.node, {size, size, c.display});
    const std::vector<const typeset::Text*> texts = items_of<typeset::Text>(box);
    ASSERT_EQ(texts.size(), c.has_upper ? 3u : 2u) << c.node;
    const typeset::Text& sign = *texts[0];
    EXPECT_EQ(sign.text->text, c.sign) << c.node;
    EXPECT_NEAR(sign.text->size, c.sign_size * size, tolerance) << c.node;
    const typeset::Text& lower = text_item(box, "i");
    EXPECT_EQ(lower.text->size, typeset::script_size(display_style(size))) << c.node;
    if (c.stacked) {
      const float centre = sign.top_left.x + sign.text->width / 2;
      EXPECT_NEAR(lower.top_left.x + lower.text->width / 2, centre, tolerance) << c.node;
      EXPECT_GT(baseline_of(lower) - 0.54f * lower.text->size, baseline_of(sign)) << c.node;
      if (!c.has_upper) continue;
      const typeset::Text& upper = text_item(box, "n");
      EXPECT_NEAR(upper.top_left.x + upper.text->width / 2, centre, tolerance) << c.node;
      EXPECT_LT(baseline_of(upper) + 0.02f * upper.text->size, baseline_of(sign)) << c.node;
    } else {
      const typeset::Text& upper = text_item(box, "n");
      EXPECT_NEAR(upper.top_left.x - right_of(sign), c.upper_gap * size, tolerance) << c.node;
      EXPECT_NEAR(upper.top_left.x - lower.top_left.x, c.tuck * size, tolerance) << c.node;
      EXPECT_LT(baseline_of(upper), baseline_of(lower)) << c.node;
    }
    EXPECT_FALSE(box.italic) << c.node;
  }
}

// A one-character operator's nominal extent is centred on the math axis.
TEST(FormulaBigOperators, SignIsCentredOnTheAxis) {
  Typesetter typesetter;
  const float size = 20;
  for (const char* node : {R"~(["L","∑",null,null])~", R"(["L","∫",null,null])"}) {
    const typeset::MathBox box = typesetter.lay(node, text_style(size));
    EXPECT_NEAR((box.depth - box.height) / 2, -0.3f * size, tolerance) << node;
    EXPECT_GT(box.width, items_of<typeset::Text>(box)[0]->text->width) << node;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
