// Labels that read: the contrast of two colours, the label colour for a widget's fill in
// each theme, labels recoloured on the fills that widgets draw, and texts cut to a width.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/headless_toolkit.hpp"
#include "velmor/draw/colour.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/views/side_panel.hpp"
#include "zelq/platform/unicode.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using draw::Rgba;
constexpr Rgba opaque_black{0, 0, 0, 255}, opaque_white{255, 255, 255, 255};

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    Rgba first, second;
    double ratio;
  };
  const Case cases[] = {
      {opaque_black, opaque_white, 21.0},
      {opaque_white, opaque_black, 21.0},
      {{119, 119, 119, 255}, opaque_white, 4.48},  // #777777, just short of readable
      {{118, 118, 118, 255}, opaque_white, 4.54},  // #767676, just readable
      {{0, 0, 255, 255}, opaque_white, 8.59},
      {{255, 0, 0, 255}, opaque_black, 5.25},
      {{66, 150, 250, 255}, opaque_white, 3.01},  // the toolkit's hovered button
      {{29, 28, 37, 255}, {29, 28, 37, 255}, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(draw::contrast_ratio(c.first, c.second), c.ratio, 0.005)
        << int(c.first.r) << "," << int(c.first.g) << "," << int(c.first.b);
}

TEST(Contrast, FillOverABackground) {
  EXPECT_EQ(draw::over({66, 150, 250, 255}, opaque_black), (Rgba{66, 150, 250, 255}));
  EXPECT_EQ(draw::over({66, 150, 250, 0}, {29, 28, 37, 255}), (Rgba{29, 28, 37, 255}));
  EXPECT_EQ(draw::over({255, 255, 255, 102}, opaque_black), (Rgba{102, 102, 102, 255}));
  EXPECT_EQ(draw::over({66, 150, 250, 204}, {23, 22, 29, 255}), (Rgba{57, 124, 206, 255}));
}

Rgba rgba_of(const ImVec4& c) {
  auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255.0f)); };
  return {channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
}

// A clear fill shows the background beneath: the label reads worst on the theme's
// lightest background (dark theme: the cards and windows) or darkest one (light theme:
// the panels). An opaque fill hides them all.
TEST(Contrast, LeastContrastIsOverTheBackgroundWhereTheLabelReadsWorst) {
  const Rgba clear{0, 0, 0, 0};
  const draw::Palette dark = draw::palette(draw::Theme::Dark), light = draw::palette(draw::Theme::Light);
  EXPECT_DOUBLE_EQ(draw::least_contrast(dark.text, clear, draw::Theme::Dark), draw::contrast_ratio(dark.text, dark.surface));
  EXPECT_DOUBLE_EQ(draw::least_contrast(light.text, clear, draw::Theme::Light),
                   draw::contrast_ratio(light.text, light.panel));
  EXPECT_DOUBLE_EQ(draw::least_contrast(opaque_white, opaque_black, draw::Theme::Light), 21.0);
}

// The fills of the states that are not rest, from the toolkit's style as each theme puts
// it into force and from the window's own widgets, with the labels drawn on them.
TEST(Contrast, EveryStateLabelReadsOnItsFillInBothThemes) {
  headless::Toolkit toolkit;
  for (draw::Theme theme : {draw::Theme::Dark, draw::Theme::Light}) {
    draw::apply_theme(toolkit.context(), theme);
    EXPECT_EQ(draw::applied_theme(), theme);
    const ImGuiStyle& style = ImGui::GetStyle();
    const draw::Palette colours = draw::palette(theme);
    struct Pair {
      const char* what;
      Rgba label;
      Rgba fill;
    };
    std::vector<Pair> pairs;
    const std::pair<const char*, ImGuiCol> toolkit_fills[] = {
        {"selected row", ImGuiCol_Header},         {"hovered or focused row", ImGuiCol_HeaderHovered},
        {"pressed row", ImGuiCol_HeaderActive},    {"hovered or focused button", ImGuiCol_ButtonHovered},
        {"pressed button", ImGuiCol_ButtonActive},
    };
    for (const auto& [what, slot] : toolkit_fills)
      for (Rgba label : {colours.text, colours.muted}) pairs.push_back({what, label, rgba_of(style.Colors[slot])});
    const Rgba tint = draw::unpremultiplied(views::row_tint(colours.accent, theme));
    for (Rgba label : {colours.text, colours.muted}) pairs.push_back({"highlighted result", label, tint});
    const draw::ButtonColours& compute = draw::compute_button_colours;
    pairs.push_back({"hovered Compute", compute.text, compute.hovered});
    pairs.push_back({"pressed Compute", compute.text, compute.pressed});

    for (const Pair& pair : pairs) {
      const Rgba label = draw::readable_label(pair.label, pair.fill, theme);
      EXPECT_GE(draw::least_contrast(label, pair.fill, theme), draw::readable_contrast)
          << pair.what << (theme == draw::Theme::Dark ? " (dark)" : " (light)");
      // A label that reads already keeps its colour.
      if (draw::least_contrast(pair.label, pair.fill, theme) >= draw::readable_contrast) {
        EXPECT_EQ(label, pair.label) << pair.what;
      }
    }
  }

  // The grey label of a focused topic on the toolkit's blue: changed in the dark theme,
  // where neither grey nor the text colour reads on it.
  const Rgba hovered_blue{66, 150, 250, 204};
  EXPECT_LT(draw::least_contrast(draw::palette(draw::Theme::Dark).muted, hovered_blue, draw::Theme::Dark), 4.5);
  EXPECT_NE(draw::readable_label(draw::palette(draw::Theme::Dark).muted, hovered_blue, draw::Theme::Dark),
            draw::palette(draw::Theme::Dark).text);
  // In the light theme the text colour reads on it and is preferred to black.
  EXPECT_EQ(draw::readable_label(draw::palette(draw::Theme::Light).muted, hovered_blue, draw::Theme::Light),
            draw::palette(draw::Theme::Light).text);
}

// One window in a headless frame, with the dark theme and the mouse where a test puts it.
struct WidgetTest : testing::Test {
  headless::Toolkit toolkit;

  WidgetTest() { draw::apply_theme(toolkit.context(), draw::Theme::Dark); }

  // Draws the widget in a frame and returns the colours of its vertices.
  template <class Widget>
  std::vector<ImU32> frame(ImVec2 mouse, Widget widget) {
    ImGui::GetIO().MousePos = mouse;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("widgets");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int first = draw->VtxBuffer.Size;
    widget();
    std::vector<ImU32> colours;
    for (int i = first; i < draw->VtxBuffer.Size; ++i) colours.push_back(draw->VtxBuffer[i].col);
    ImGui::End();
    ImGui::Render();
    return colours;
  }

  static bool has(const std::vector<ImU32>& colours, ImU32 colour) {
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
  }
};

TEST_F(WidgetTest, HoveredRowsAndButtonsTakeTheReadableLabel) {
  const Rgba muted = draw::palette(draw::Theme::Dark).muted;
  struct Case {
    const char* what;
    std::function<void()> widget;
    ImGuiCol hovered_fill;
    Rgba label;
  };
  const Case cases[] = {
      {"row", [] { draw::selectable("row", false); }, ImGuiCol_HeaderHovered, draw::palette(draw::Theme::Dark).text},
      {"button", [] { draw::button("button"); }, ImGuiCol_ButtonHovered, draw::palette(draw::Theme::Dark).text},
      {"section",
       [&] {
         draw::ColourScope grey(ImGuiCol_Text, draw::colour_vec(muted));
         if (draw::tree_node("section", ImGuiTreeNodeFlags_SpanAvailWidth, "Filters")) ImGui::TreePop();
       },
       ImGuiCol_HeaderHovered, muted},
  };
  for (const Case& c : cases) {
    const ImU32 label = draw::colour(c.label);
    const ImU32 fill = ImGui::GetColorU32(c.hovered_fill);
    const std::vector<ImU32> away = frame(ImVec2(700, 500), c.widget);
    EXPECT_TRUE(has(away, label)) << c.what << ": at rest the label keeps its colour";
    frame(ImVec2(20, 35), c.widget);  // the toolkit finds the window under the mouse a frame late
    const std::vector<ImU32> hovered = frame(ImVec2(20, 35), c.widget);
    ASSERT_TRUE(has(hovered, fill)) << c.what << ": the mouse is not over the widget";
    EXPECT_FALSE(has(hovered, label)) << c.what;
    const Rgba fill_colour = rgba_of(ImGui::ColorConvertU32ToFloat4(fill));
    const Rgba readable = draw::readable_label(c.label, fill_colour, draw::Theme::Dark);
    EXPECT_TRUE(has(hovered, draw::colour(readable))) << c.what;
    frame(ImVec2(700, 500), c.widget);
  }
}

TEST_F(WidgetTest, FittedTexts) {
  frame(ImVec2(0, 0), [] {
    auto width = [](const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; };
    const std::string name = "Butterworth filter: Q of each second-order section";
    EXPECT_EQ(draw::fit_text(name, width(name)), name) << "a text that fits stays whole";

    const float room = width("Butterworth filter: Q");
    const std::string cut = draw::fit_text(name, room);
    EXPECT_LE(width(cut), room);
    EXPECT_TRUE(cut.ends_with("…")) << cut;
    EXPECT_TRUE(name.starts_with(cut.substr(0, cut.size() - std::string("…").size()))) << cut;
    EXPECT_GT(cut.size(), std::string("Butterworth filter").size()) << "as much as fits is kept: " << cut;

    // No blank before the ellipsis; a character of several bytes is never split.
    const std::string blanks = draw::fit_text("ab    cdefgh", width("ab    c"));
    EXPECT_EQ(blanks, "ab…");
    const std::string greek = "µµµµµµµµµµµµµµµµµµµµ";
    const std::string cut_greek = draw::fit_text(greek, width(greek) / 2.0f);
    EXPECT_TRUE(uni::is_valid_utf8(cut_greek)) << cut_greek;
    EXPECT_EQ(draw::fit_text(name, 1.0f), "…") << "nothing but the ellipsis in no room";
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
