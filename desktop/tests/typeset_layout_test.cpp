// Formula boxes, text atoms and rows, and the layout of every formula of the embedded
// catalogue.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "electronics_engineering/model_catalogue.hpp"
#include "support/fake_fonts.hpp"
#include "velmor/typeset/layout.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using typeset_test::display_style;
using typeset_test::items_of;
using typeset_test::text_style;
using typeset_test::Typesetter;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// place moves each of the child's items by (10, -1) and appends them after the parent's own items.
// It grows only height and depth, not width: the parent stays 7 wide beside a child 100 wide. The
// new height is the larger of the old one and the child's height less the y offset, here max(2, 5
// - (-1)) = 6.
TEST(FormulaBox, PlaceMovesItemsAndGrowsHeightAndDepth) {
  typeset::MathBox parent;
  parent.width = 7;
  parent.height = 2;
  parent.depth = 1;
  parent.items.push_back(typeset::Dot{{0, 0}, 1});

  typeset::MathBox child;
  child.width = 100;
  child.height = 5;
  child.depth = 0.5f;
  // A text item with no laid-out text is enough here, because only its position is compared after
  // the move.
  child.items.push_back(typeset::Text{nullptr, {1, 2}});
  child.items.push_back(typeset::Rect{{0, 0}, {1, 1}});
  child.items.push_back(typeset::Line{{{0, 0}, {2, 2}}, 1});
  child.items.push_back(typeset::Dot{{1, 1}, 1});
  child.items.push_back(typeset::Ring{{2, 2}, 1, 1});
  typeset::place(parent, std::move(child), 10, -1);

  EXPECT_EQ(parent.width, 7);
  EXPECT_EQ(parent.height, 6);  // 5 + 1 above the child's origin
  EXPECT_EQ(parent.depth, 1);   // 0.5 - 1 is below the old depth
  ASSERT_EQ(parent.items.size(), 6u);
  // The parent's own item keeps its place and position; the child's five items follow in their
  // order, each shifted: text top-left (1, 2) becomes (11, 1), and every point of the line moves.
  EXPECT_EQ(std::get<typeset::Dot>(parent.items[0]).centre, (typeset::Point{0, 0}));
  EXPECT_EQ(std::get<typeset::Text>(parent.items[1]).top_left, (typeset::Point{11, 1}));
  const auto& rect = std::get<typeset::Rect>(parent.items[2]);
  EXPECT_EQ(rect.min, (typeset::Point{10, -1}));
  EXPECT_EQ(rect.max, (typeset::Point{11, 0}));
  EXPECT_EQ(std::get<typeset::Line>(parent.items[3]).points, (std::vector<typeset::Point>{{10, -1}, {12, 1}}));
  EXPECT_EQ(std::get<typeset::Dot>(parent.items[4]).centre, (typeset::Point{11, 0}));
  EXPECT_EQ(std::get<typeset::Ring>(parent.items[5]).centre, (typeset::Point{12, 1}));

  // A candidate that is not a number leaves the old value.
  typeset::MathBox broken;
  broken.height = nan;
  broken.depth = nan;
  typeset::place(parent, std::move(broken), 0, 0);
  EXPECT_EQ(parent.height, 6);
  EXPECT_EQ(parent.depth, 1);
}

TEST(FormulaBox, ScriptSizeIsTheLargerOfTwoShrinks) {
  struct Case {
    float size, base, expected;
  };
  const Case cases[] = {
      {20, 20, 0.71f * 20},  // 14.2 above 10
      {12, 30, 15},          // half the base holds deep scripts up
      {20, nan, 0.71f * 20}, // a base that is not a number is ignored
  };
  // Exact equality holds because each expected value is the same float product the function is
  // expected to compute.
  for (const Case& c : cases)
    EXPECT_EQ(typeset::script_size({c.size, c.base, true}), c.expected) << c.size << " " << c.base;
}

// Uppercase letters, ASCII digits, some roman symbols and the parenthesis are 0.74 em tall; the
// rest are 0.54. Letters with descenders, the comma and the parenthesis are 0.22 em deep; the rest
// are 0.02. Italic correction is reported only for a one-character italic atom, since "xz" is not
// italic. An empty roman atom is measured like a short letter.
TEST(FormulaAtoms, HeightAndDepthComeFromCharacterClasses) {
  struct Case {
    const char* tree;
    float height;  // in ems
    float depth;
    bool italic;
  };
  const Case cases[] = {
      {R"~(["n","Ω"])~", 0.74f, 0.02f, false},  // Unicode uppercase
      {R"~(["n","7"])~", 0.74f, 0.02f, false},
      {R"~(["n","٣"])~", 0.54f, 0.02f, false},  // only ASCII digits are tall
      {R"~(["r","ℓ"])~", 0.74f, 0.02f, false},
      {R"~(["r","dB"])~", 0.74f, 0.02f, false},
      {R"~(["i","β"])~", 0.54f, 0.22f, true},
      {R"~(["p",","])~", 0.54f, 0.22f, false},
      {R"~(["i","g"])~", 0.54f, 0.22f, true},
      {R"~(["r","("])~", 0.74f, 0.22f, false},
      {R"~(["i","x"])~", 0.54f, 0.02f, true},
      {R"~(["i","xz"])~", 0.54f, 0.02f, false},
      {R"~(["r",""])~", 0.54f, 0.02f, false},
  };
  Typesetter typesetter;
  const float size = 20;
  for (const Case& c : cases) {
    // At display size 20 every expected em value is multiplied by 20, for example 0.74 × 20 =
    // 14.8.
    const typeset::MathBox box = typesetter.lay(c.tree, display_style(size));
    EXPECT_EQ(box.height, c.height * size) << c.tree;
    EXPECT_EQ(box.depth, c.depth * size) << c.tree;
    EXPECT_EQ(box.italic, c.italic) << c.tree;
  }
}

// Each node kind has its own family: "n" and "o" use Math, "i" MathItalic, "k" MathBold, and "t"
// Proportional at 0.94 em in the context's second colour; the rest take the first colour. The fake
// fonts give every non-empty text a baseline 0.8 em below its top. An empty operator has none, so
// the layout falls back to 0.93 em.
TEST(FormulaAtoms, TextSitsOnTheBaselineInItsFamily) {
  struct Case {
    const char* tree;
    draw::Family family;
    float size;      // in ems
    float baseline;  // below the text's top, in ems of the text's size
    typeset::Colour colour;
  };
  const Case cases[] = {
      {R"~(["n","12"])~", draw::Family::Math, 1, 0.8f, 0xff000001u},
      {R"~(["i","x"])~", draw::Family::MathItalic, 1, 0.8f, 0xff000001u},
      {R"~(["k","v"])~", draw::Family::MathBold, 1, 0.8f, 0xff000001u},
      {R"~(["t","if"])~", draw::Family::Proportional, 0.94f, 0.8f, 0xff000002u},
      {R"~(["o",""])~", draw::Family::Math, 1, 0.93f, 0xff000001u},  // no glyph: the fallback baseline
  };
  Typesetter typesetter;
  const float size = 21;
  for (const Case& c : cases) {
    const typeset::MathBox box = typesetter.lay(c.tree, display_style(size));
    ASSERT_EQ(box.items.size(), 1u) << c.tree;
    const typeset::Text& text = std::get<typeset::Text>(box.items[0]);
    EXPECT_EQ(draw::family_name(text.text->family), draw::family_name(c.family)) << c.tree;
    EXPECT_EQ(text.text->size, c.size * size) << c.tree;
    EXPECT_EQ(text.text->colour, c.colour) << c.tree;
    // The top-left y is the negative baseline, which puts the baseline on the box's y = 0. For "t"
    // at 21 the size is 19.74 and the top sits at -15.792.
    EXPECT_EQ(text.top_left, (typeset::Point{0, -(c.baseline * text.text->size)})) << c.tree;
    EXPECT_EQ(box.width, text.text->width) << c.tree;
  }
}

// A space of 1.0 em at size 21 is 21 wide and holds no items; an empty group is a zero box.
TEST(FormulaAtoms, SpacesAndEmptyGroupsAreEmptyBoxes) {
  Typesetter typesetter;
  const typeset::MathBox space = typesetter.lay(R"~(["s",1.0])~", display_style(21));
  EXPECT_EQ(space.width, 21);
  EXPECT_EQ(space.height, 0);
  EXPECT_EQ(space.depth, 0);
  EXPECT_TRUE(space.items.empty());
  const typeset::MathBox group = typesetter.lay(R"~(["g",[]])~", display_style(21));
  EXPECT_EQ(group.width, 0);
  EXPECT_EQ(group.height, 0);
  EXPECT_EQ(group.depth, 0);
  EXPECT_TRUE(group.items.empty());
}

// The spaces a row puts around its texts: before the first text, between consecutive
// texts, and after the last, in ems of the row's size.
TEST(FormulaRows, OperatorPunctuationAndFunctionSpacing) {
  struct Case {
    const char* row;
    bool script;  // laid out at the script size, below the formula's size
    std::vector<float> spaces;
  };
  // A relation such as ≤ gets 0.28 em on each side, cut to 0.6 of that at script size. A binary
  // operator gets 0.22 em, cut the same way. Punctuation gets 0.17 em after it, uncut in script. A
  // function name gets 0.2 em on each side except before an opening parenthesis.
  const float reduced = 0.28f * 0.6f;
  const std::vector<Case> cases = {
      {R"~([["n","2"],["o","−"],["n","1"]])~", false, {0, 0.22f, 0.22f, 0}},
      {R"~([["o","−"],["n","1"]])~", false, {0, 0, 0}},  // unary at the start
      {R"~([["r","("],["o","−"],["n","1"]])~", false, {0, 0, 0, 0}},
      {R"~([["s",1.0],["o","+"],["n","1"]])~", false, {1, 0, 0}},
      {R"~([["o","+−"],["n","1"]])~", false, {0.28f, 0.28f, 0}},  // several characters
      {R"~([["o","="],["n","1"]])~", false, {0.28f, 0.28f, 0}},
      {R"~([["i","x"],["o","≤"],["n","1"]])~", true, {0, reduced, reduced, 0}},
      {R"~([["n","2"],["o","−"],["n","1"]])~", true, {0, 0.22f * 0.6f, 0.22f * 0.6f, 0}},
      {R"~([["p",","],["i","y"]])~", true, {0, 0.17f, 0}},
      {R"~([["i","y"],["p",";"]])~", false, {0, 0, 0.17f}},
      {R"~([["n","3"],["r","ln"],["i","x"]])~", false, {0, 0.2f, 0.2f, 0}},
      {R"~([["r","ln"],["r","("]])~", false, {0, 0, 0}},
      {R"~([["r",")"],["r","sin"],["i","x"]])~", false, {0, 0.2f, 0.2f, 0}},
      {R"~([["n","3"],["r","H2"],["i","x"]])~", false, {0, 0, 0, 0}},  // a digit: no name
      {R"~([["o","⊕"],["r","dB"]])~", false, {0, 0, 0}},  // after an operator, nothing before
  };
  Typesetter typesetter;
  const float base = 20;
  for (const Case& c : cases) {
    const typeset::MathStyle style = c.script ? typeset::script_style(display_style(base)) : display_style(base);
    // Each row is wrapped in a group node, so the whole row is laid out as one box.
    const std::string node = std::string(R"~(["g",)~") + c.row + "]";
    const typeset::MathBox box = typesetter.lay(node, style);
    const std::vector<const typeset::Text*> texts = items_of<typeset::Text>(box);
    // There is one space more than there are texts: the one before the first text, one between
    // each pair, and the one after the last. Space nodes add no text item, so the 1 em space in
    // the fourth case counts as the leading gap.
    ASSERT_EQ(texts.size() + 1, c.spaces.size()) << c.row;
    float pen = 0;
    // pen is the right edge of the previous text. Each gap is the next text's left edge minus pen,
    // and the last gap is measured against the box's width.
    for (std::size_t i = 0; i <= texts.size(); ++i) {
      const float next = i < texts.size() ? texts[i]->top_left.x : box.width;
      EXPECT_NEAR(next - pen, c.spaces[i] * style.size, 1e-4f) << c.row << " space " << i;
      if (i < texts.size()) pen = next + texts[i]->text->width;
    }
  }
}

// Every equation and every condition formula of the embedded catalogue typesets, at the
// sizes the window shows them.
TEST(FormulaLayout, EveryCatalogueFormulaLaysOutToAFiniteBox) {
  // The catalogue's "caps" object maps each capability name to an entry with an optional "math"
  // equation and an optional "cond_math" array, whose null entries are skipped.
  const json::Value catalogue = json::parse(electronics_engineering::model_catalogue_text()).value();
  Typesetter typesetter;
  int formulas = 0;
  auto expect_laid_out = [&](const json::Value& node, float size, const std::string& where) {
    const typeset::Check checked = typeset::check_node(node);
    // An ASSERT inside the lambda returns only from the lambda: a formula that fails the check
    // skips its layout while the loop goes on to the others.
    ASSERT_TRUE(checked.ok()) << where << ": " << checked.error().text;
    const typeset::MathBox box = typeset::layout(typesetter.context, node, display_style(size));
    EXPECT_TRUE(std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth)) << where;
    EXPECT_GT(box.width, 0) << where;
    ++formulas;
  };
  for (const json::Member& cap : catalogue.find("caps")->as_object()) {
    if (const json::Value* equation = cap.value.find("math")) expect_laid_out(*equation, 21, cap.name);
    const json::Value* conditions = cap.value.find("cond_math");
    if (conditions == nullptr) continue;
    for (const json::Value& condition : conditions->as_array())
      if (!condition.is_null()) expect_laid_out(condition, 15.5f, cap.name + " condition");
  }
  // The count keeps a catalogue with no formulas at all from passing without checking anything.
  EXPECT_GT(formulas, 0);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
