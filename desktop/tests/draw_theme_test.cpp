// The two themes on a headless toolkit context.

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

#include "support/headless_toolkit.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/draw/theme.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// Fixture giving each test its own headless toolkit context; applied() puts a theme into force on
// it and hands back a copy of the style that results, so copies taken under different themes can
// be compared afterwards.
struct ThemeTest : testing::Test {
  headless::Toolkit toolkit;

  // Returns by value: a later apply_theme call changes the live style but not a copy already
  // taken.
  ImGuiStyle applied(draw::Theme theme) {
    draw::apply_theme(toolkit.context(), theme);
    return ImGui::GetStyle();
  }
};

// Every size and colour of the style, as numbers.
std::vector<float> numbers_of_style(const ImGuiStyle& style) {
  std::vector<float> numbers;
  // Colours come first, four floats per slot in slot order, so two vectors are equal only when
  // every colour and every listed size matches position by position.
  for (const ImVec4& c : style.Colors) numbers.insert(numbers.end(), {c.x, c.y, c.z, c.w});
  for (float value : {style.Alpha,
                      style.DisabledAlpha,
                      style.WindowRounding,
                      style.WindowBorderSize,
                      style.ChildRounding,
                      style.ChildBorderSize,
                      style.PopupRounding,
                      style.PopupBorderSize,
                      style.FrameRounding,
                      style.FrameBorderSize,
                      style.IndentSpacing,
                      style.ColumnsMinSpacing,
                      style.ScrollbarSize,
                      style.ScrollbarRounding,
                      style.GrabMinSize,
                      style.GrabRounding,
                      style.LogSliderDeadzone,
                      style.TabRounding,
                      style.TabBorderSize,
                      style.TabMinWidthForCloseButton,
                      style.MouseCursorScale,
                      style.CurveTessellationTol,
                      style.CircleTessellationMaxError})
    numbers.push_back(value);
  // Each two-component size adds its x and then its y.
  for (ImVec2 pair :
       {style.WindowPadding, style.WindowMinSize, style.WindowTitleAlign, style.FramePadding, style.ItemSpacing,
        style.ItemInnerSpacing, style.CellPadding, style.TouchExtraPadding, style.ButtonTextAlign,
        style.SelectableTextAlign, style.DisplayWindowPadding, style.DisplaySafeAreaPadding})
    numbers.insert(numbers.end(), {pair.x, pair.y});
  return numbers;
}

// Alpha defaults to 255, so rgba(29, 28, 37) is an opaque colour with channels 29/255, 28/255 and
// 37/255.
ImVec4 rgba(int r, int g, int b, int a = 255) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// Compares each channel with EXPECT_FLOAT_EQ, which allows a few units in the last place, so
// expected values built from the same divisions match.
void expect_colour(const ImVec4& actual, const ImVec4& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
  EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
  EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

// Going dark, light, then dark again must give back the first dark numbers exactly, so no value
// set by the light theme may survive the switch back.
TEST_F(ThemeTest, SwitchingBackLeavesExactlyTheThemesValues) {
  const std::vector<float> dark_once = numbers_of_style(applied(draw::Theme::Dark));
  applied(draw::Theme::Light);
  EXPECT_EQ(numbers_of_style(applied(draw::Theme::Dark)), dark_once);
  // Without this check, the comparison above would also pass if both themes set identical values.
  EXPECT_NE(numbers_of_style(applied(draw::Theme::Light)), dark_once);
}

TEST_F(ThemeTest, SelectionFillIsTheShadedAccent) {
  // Both fills are premultiplied: no channel exceeds the alpha (115 in dark, 64 in light).
  EXPECT_EQ(draw::theme_colours(draw::Theme::Dark).selection_fill, (draw::Rgba{115, 41, 66, 115}));
  EXPECT_EQ(draw::theme_colours(draw::Theme::Light).selection_fill, (draw::Rgba{56, 12, 28, 64}));
  // The toolkit blends with straight alpha, so the premultiplied fill is divided out.
  expect_colour(applied(draw::Theme::Dark).Colors[ImGuiCol_Header],
                ImVec4(1.0f, 41.0f / 115, 66.0f / 115, 115.0f / 255), "dark selection");
  // For example, 56 / 64 gives 0.875 for red, and the alpha 64 / 255 is about 0.251.
  expect_colour(applied(draw::Theme::Light).Colors[ImGuiCol_Header],
                ImVec4(56.0f / 64, 12.0f / 64, 28.0f / 64, 64.0f / 255), "light selection");
}

TEST_F(ThemeTest, ProgramColoursOverTheStandardLook) {
  const ImGuiStyle dark = applied(draw::Theme::Dark);
  expect_colour(dark.Colors[ImGuiCol_Text], rgba(232, 230, 239), "dark text");
  expect_colour(dark.Colors[ImGuiCol_Border], rgba(48, 46, 59), "dark border");
  expect_colour(dark.Colors[ImGuiCol_FrameBg], rgba(20, 19, 26), "dark text field");
  expect_colour(dark.Colors[ImGuiCol_WindowBg], rgba(29, 28, 37), "dark window");
  expect_colour(dark.Colors[ImGuiCol_NavHighlight], rgba(255, 92, 147), "dark outline");
  const ImGuiStyle light = applied(draw::Theme::Light);
  expect_colour(light.Colors[ImGuiCol_Text], rgba(29, 27, 38), "light text");
  expect_colour(light.Colors[ImGuiCol_TableRowBgAlt], rgba(238, 236, 243), "light faint");
  expect_colour(light.Colors[ImGuiCol_WindowBg], rgba(255, 255, 255), "light window");
  // What the themes leave alone stays the toolkit's.
  ImGuiStyle standard_light;
  // A fresh style filled by the library's light preset is the reference for slots the theme leaves
  // alone.
  ImGui::StyleColorsLight(&standard_light);
  expect_colour(light.Colors[ImGuiCol_ButtonHovered], standard_light.Colors[ImGuiCol_ButtonHovered], "hovered");
  // The rounding and border values are checked at a content scale of 1.
  EXPECT_EQ(light.WindowRounding, 10.0f);
  EXPECT_EQ(light.FrameRounding, 6.0f);
  EXPECT_EQ(light.FrameBorderSize, 1.0f);
}

TEST_F(ThemeTest, TextAndSpacingAreTheSameInBothThemes) {
  // Fonts are installed before either theme is applied, so each application can find the default
  // font.
  draw::install_fonts(toolkit.context());
  const ImGuiStyle dark = applied(draw::Theme::Dark);
  ImFont* dark_default = ImGui::GetIO().FontDefault;
  const ImGuiStyle light = applied(draw::Theme::Light);
  // The pointer is taken under the dark theme and checked after the light one, so switching themes
  // must not change the default font.
  ASSERT_NE(dark_default, nullptr);
  EXPECT_EQ(ImGui::GetIO().FontDefault, dark_default);
  // The default font is the proportional family at 14.5, the body size used in the height check
  // below.
  EXPECT_EQ(dark_default, draw::family_font(draw::Family::Proportional, 14.5f)->font);
  for (const ImGuiStyle* style : {&dark, &light}) {
    EXPECT_EQ(style->ItemSpacing.x, 8.0f);
    EXPECT_EQ(style->ItemSpacing.y, 7.0f);
    EXPECT_EQ(style->FramePadding.x, 10.0f);
    // A body-sized widget is as tall as the minimum.
    EXPECT_EQ(14.5f + 2 * style->FramePadding.y, draw::minimum_widget_height);
  }
  EXPECT_EQ(draw::text_style(draw::TextStyle::Heading).family, draw::Family::Bold);
  EXPECT_EQ(draw::text_style(draw::TextStyle::Heading).size, 22.0f);
  EXPECT_EQ(draw::text_style(draw::TextStyle::Small).size, 12.0f);
}

TEST_F(ThemeTest, ContentScaleScalesTheSizes) {
  // A content scale of 2 doubles the sizes: item spacing goes from 8 to 16 and window rounding to
  // 20.
  draw::apply_theme(toolkit.context(), draw::Theme::Dark, 2.0f);
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 16.0f);
  EXPECT_EQ(ImGui::GetStyle().WindowRounding, 20.0f);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
