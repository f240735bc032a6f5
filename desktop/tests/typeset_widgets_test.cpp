// Fitting formulas to a width with the fake fonts (0.5 em per character): where an
// equation breaks into lines and how far a line or a condition shrinks; then the
// widgets drawn in a headless frame, clipped to their space.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "support/fake_fonts.hpp"
#include "support/headless_toolkit.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/typeset/widgets.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using typeset_test::items_of;
using typeset_test::tree;
using typeset_test::Typesetter;

// Six letters: 63 pixels wide at 21.
constexpr std::string_view A = R"(["i","AAAAAA"])";
constexpr std::string_view B = R"(["i","BBBBBB"])";
constexpr std::string_view C = R"(["i","CCCCCC"])";

std::string row_node(std::initializer_list<std::string_view> nodes) {
  std::string text;
  for (std::string_view node : nodes) text += (text.empty() ? "" : ",") + std::string(node);
  return R"(["g",[)" + text + "]]";
}

std::vector<std::string> texts_of(const typeset::MathBox& box) {
  std::vector<std::string> texts;
  for (const typeset::Text* item : items_of<typeset::Text>(box)) texts.push_back(item->text->text);
  return texts;
}

struct Fitting : testing::Test {
  Typesetter typesetter;
  typeset::LayOut lay_out = [this](const json::Value& node, const typeset::MathStyle& style) {
    return typeset::layout(typesetter.context, node, style);
  };
};

TEST_F(Fitting, EquationBreaksOnlyAtWideTopLevelSpaces) {
  using Lines = std::vector<std::vector<std::string>>;
  const struct {
    std::string tree;
    float available;
    Lines lines;
    std::vector<float> sizes;
  } cases[] = {
      // 0.98 em is no break; the segment [B s0.98 C] is 146.58 wide.
      {row_node({A, R"(["s",1.0])", B, R"(["s",0.98])", C}), 150, {{"AAAAAA"}, {"BBBBBB", "CCCCCC"}}, {21, 21}},
      // A space nested in a group is not at the top level: one segment, shrunk to fit.
      {row_node({A, R"(["g",[["s",1.0]]])", B}), 120, {{"AAAAAA", "BBBBBB"}}, {120.0f / 147.0f * 21.0f}},
      // A narrow space is no break either, and shrinking stops at 0.7 of the size.
      {row_node({A, R"(["s",0.25])", B}), 80, {{"AAAAAA", "BBBBBB"}}, {0.7f * 21.0f}},
      // 21 + 63 + 63 = 147: a segment that exactly fits stays on the line.
      {row_node({A, R"(["s",1.0])", B, R"(["s",1.0])", C}), 147, {{"AAAAAA", "BBBBBB"}, {"CCCCCC"}}, {21, 21}},
      {row_node({A, R"(["s",1.0])", B, R"(["s",1.0])", C}), 146, {{"AAAAAA"}, {"BBBBBB"}, {"CCCCCC"}}, {21, 21, 21}},
      // Below 80 the formula is fitted to 80: each 63-wide segment fits unshrunk.
      {row_node({A, R"(["s",1.0])", B}), 50, {{"AAAAAA"}, {"BBBBBB"}}, {21, 21}},
      // A formula that fits is the one line, whatever its spaces.
      {row_node({A, R"(["s",1.0])", B}), 147, {{"AAAAAA", "BBBBBB"}}, {21}},
  };
  for (const auto& c : cases) {
    const typeset::EquationLines fitted = typeset::equation_lines(tree(c.tree), c.available, lay_out);
    Lines lines;
    std::vector<float> sizes;
    for (const typeset::EquationLine& line : fitted.lines) {
      lines.push_back(texts_of(line.box));
      sizes.push_back(line.size);
      EXPECT_EQ(line.box.items.empty() ? 0.0f : items_of<typeset::Text>(line.box)[0]->text->size, line.size);
    }
    EXPECT_EQ(lines, c.lines) << c.tree << " in " << c.available;
    ASSERT_EQ(sizes.size(), c.sizes.size()) << c.tree;
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_FLOAT_EQ(sizes[i], c.sizes[i]) << c.tree << " line " << i;
    EXPECT_EQ(fitted.avail, std::max(c.available, 80.0f));
  }
}

TEST_F(Fitting, LeadingWideSpaceStaysWithTheFirstSegment) {
  const typeset::EquationLines fitted =
      typeset::equation_lines(tree(row_node({R"(["s",1.0])", A, R"(["s",1.0])", B})), 100, lay_out);
  ASSERT_EQ(fitted.lines.size(), 2u);
  EXPECT_EQ(fitted.lines[0].box.width, 21.0f + 63.0f);
  EXPECT_EQ(texts_of(fitted.lines[1].box), std::vector<std::string>{"BBBBBB"});
}

TEST_F(Fitting, SegmentsOnALineAreOneEmApart) {
  const typeset::EquationLines fitted =
      typeset::equation_lines(tree(row_node({A, R"(["s",2.0])", B, R"(["s",1.5])", C})), 150, lay_out);
  ASSERT_EQ(fitted.lines.size(), 2u);
  EXPECT_EQ(fitted.lines[0].box.width, 63.0f + 21.0f + 63.0f);
  const std::vector<const typeset::Text*> texts = items_of<typeset::Text>(fitted.lines[0].box);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1]->top_left.x, 63.0f + 21.0f);
}

TEST_F(Fitting, ConditionShrinksInProportionDownTo11_625) {
  const struct {
    int letters;  // 7.75 pixels each at 15.5
    float size;
  } cases[] = {
      {12, 15.5f},    // 93 wide: fits
      {15, 12.4f},    // 116.25 wide: 15.5 × 93 ÷ 116.25
      {24, 11.625f},  // twice as wide: 7.75 is held at 11.625
  };
  for (const auto& c : cases) {
    const std::string condition = R"(["i",")" + std::string(c.letters, 'x') + R"("])";
    const typeset::ConditionLine fitted = typeset::condition_line(tree(condition), 93, lay_out);
    EXPECT_FLOAT_EQ(fitted.size, c.size) << c.letters;
    EXPECT_FLOAT_EQ(fitted.box.width, 0.5f * fitted.size * static_cast<float>(c.letters)) << "laid out at its size";
  }
  EXPECT_EQ(typeset::condition_line(tree(R"(["i","x"])"), 20, lay_out).avail, 80.0f);
}

// A headless frame in a window of the toolkit's own font.
struct HeadlessWindow {
  headless::Toolkit toolkit;
  headless::Window window;
};

TEST(FormulaWidgets, EquationLinesAreClippedTwoPixelsBeyondTheirSpace) {
  HeadlessWindow window;
  data::CapData capability;
  // Three wide segments and a row too long for 100 pixels even alone.
  capability.math = tree(row_node({A, R"(["s",1.0])", R"(["i","DDDDDDDDDDDDDDDDDDDDDDDDDDD"])", R"(["s",1.0])", C}));
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const int clip_depth = list._ClipRectStack.Size;
  const int commands = list.CmdBuffer.Size;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  typeset::formula_widget(capability, draw::palette(draw::Theme::Dark), 100);
  EXPECT_EQ(list._ClipRectStack.Size, clip_depth) << "every clip rectangle pushed is popped";
  EXPECT_GT(ImGui::GetCursorScreenPos().y, start.y);
  int clipped = 0;
  for (int i = commands; i < list.CmdBuffer.Size; ++i) {
    const ImDrawCmd& command = list.CmdBuffer[i];
    if (command.ElemCount == 0) continue;
    EXPECT_GE(command.ClipRect.x, start.x - 2.0f);
    EXPECT_LE(command.ClipRect.z, start.x + 100.0f + 2.0f);
    clipped += command.ClipRect.z <= start.x + 102.0f;
  }
  EXPECT_GT(clipped, 0) << "the formula drew something";
}

TEST(FormulaWidgets, EquationWithoutAValidTreeShowsItsTextPieces) {
  for (const std::optional<json::Value>& math :
       {std::optional<json::Value>(), std::optional<json::Value>(json::parse(R"(["zz"])").value())}) {
    HeadlessWindow window;
    data::CapData capability;
    capability.math = math;
    capability.eq = {{"V", 0}, {"out", 2}, {" = 5", 0}};
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const int vertices = list.VtxBuffer.Size;
    typeset::formula_widget(capability, draw::palette(draw::Theme::Light), 300);
    // Six glyphs of four vertices each; blanks draw nothing.
    EXPECT_EQ(list.VtxBuffer.Size - vertices, 4 * 6);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
