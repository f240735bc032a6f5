// The scopes over the toolkit's stacks, inside a headless window: what each puts in force
// while it lasts, and that it leaves the stacks as it found them.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "support/headless_toolkit.hpp"
#include "velmor/draw/ui.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A frame with one window open, so ids and wrap widths have a window to belong to.
struct ScopesTest : testing::Test {
  headless::Toolkit toolkit;
  headless::Window window;

  static bool same(ImVec4 a, ImVec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

TEST_F(ScopesTest, ColoursAndValuesHoldUntilTheScopeEnds) {
  const ImGuiStyle before = ImGui::GetStyle();
  const ImGuiContext& context = toolkit.context();
  const int colours_before = context.ColorStack.Size, values_before = context.StyleVarStack.Size;
  const ImVec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
  {
    // A slot given twice ends with the later colour: the pushes keep the order given.
    draw::ColourScope colours({{ImGuiCol_Button, red}, {ImGuiCol_Text, red}, {ImGuiCol_Text, green}});
    draw::StyleScope values({{ImGuiStyleVar_FrameBorderSize, 3.0f}, {ImGuiStyleVar_FramePadding, ImVec2(5, 6)}});
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_TRUE(same(style.Colors[ImGuiCol_Button], red));
    EXPECT_TRUE(same(style.Colors[ImGuiCol_Text], green));
    EXPECT_EQ(style.FrameBorderSize, 3.0f);
    EXPECT_EQ(style.FramePadding.x, 5.0f);
    EXPECT_EQ(style.FramePadding.y, 6.0f);
    EXPECT_EQ(context.ColorStack.Size, colours_before + 3);
    EXPECT_EQ(context.StyleVarStack.Size, values_before + 2);
  }
  const ImGuiStyle& after = ImGui::GetStyle();
  EXPECT_TRUE(same(after.Colors[ImGuiCol_Button], before.Colors[ImGuiCol_Button]));
  EXPECT_TRUE(same(after.Colors[ImGuiCol_Text], before.Colors[ImGuiCol_Text]));
  EXPECT_EQ(after.FrameBorderSize, before.FrameBorderSize);
  EXPECT_EQ(after.FramePadding.y, before.FramePadding.y);
  EXPECT_EQ(context.ColorStack.Size, colours_before);
  EXPECT_EQ(context.StyleVarStack.Size, values_before);
}

TEST_F(ScopesTest, IdsAndWrapWidthsHoldUntilTheScopeEnds) {
  const ImGuiID outside = ImGui::GetID("item");
  const float wrap_before = ImGui::GetCurrentWindow()->DC.TextWrapPos;
  ImGui::PushID("row");
  const ImGuiID under_row = ImGui::GetID("item");
  ImGui::PopID();
  {
    // The id is the view's characters only, not the text that follows them.
    draw::IdScope row(std::string_view("rows", 3));
    EXPECT_EQ(ImGui::GetID("item"), under_row);
    draw::WrapScope wrap(120.0f);
    EXPECT_EQ(ImGui::GetCurrentWindow()->DC.TextWrapPos, 120.0f);
  }
  EXPECT_EQ(ImGui::GetID("item"), outside);
  EXPECT_EQ(ImGui::GetCurrentWindow()->DC.TextWrapPos, wrap_before);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
