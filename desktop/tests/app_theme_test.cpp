// The two themes on a headless toolkit context, and the system's preference.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>

#include "velmor/app/system_theme.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/draw/theme.hpp"

namespace {

// Each test gets its own context, created in the member initialiser, made current in the
// constructor and destroyed afterwards, so no style carries over from one test to the next.
struct ThemeTest : testing::Test {
  ImGuiContext* context = ImGui::CreateContext();
  ThemeTest() { ImGui::SetCurrentContext(context); }
  ~ThemeTest() override { ImGui::DestroyContext(context); }

  // Applies the theme to this fixture's context, then returns a copy of the current style. This
  // relies on the constructor having made that context current.
  ImGuiStyle applied(app::Theme theme) {
    app::apply_theme(*context, theme);
    return ImGui::GetStyle();
  }
};

// Every size and colour of the style, as numbers.
std::vector<float> numbers_of(const ImGuiStyle& style) {
  std::vector<float> numbers;
  // Colours come first, four floats each, then the scalars, then both halves of each pair. The
  // order is fixed so that two vectors compare element by element.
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
  for (ImVec2 pair :
       {style.WindowPadding, style.WindowMinSize, style.WindowTitleAlign, style.FramePadding, style.ItemSpacing,
        style.ItemInnerSpacing, style.CellPadding, style.TouchExtraPadding, style.ButtonTextAlign,
        style.SelectableTextAlign, style.DisplayWindowPadding, style.DisplaySafeAreaPadding})
    numbers.insert(numbers.end(), {pair.x, pair.y});
  return numbers;
}

// Turns 0–255 channels into the toolkit's 0–1 floats: 255 gives 1.0 and 92 gives about 0.361.
// Alpha defaults to opaque.
ImVec4 rgba(int r, int g, int b, int a = 255) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// EXPECT_FLOAT_EQ allows only a few units in the last place, so the expected colours are built
// from the same integer fractions the themes use.
void expect_colour(const ImVec4& actual, const ImVec4& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
  EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
  EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

// Going back to Dark after Light must reproduce the first Dark style exactly. That only holds if
// the theme sets every compared value itself. The inequality check keeps the test from passing
// when the two themes are identical.
TEST_F(ThemeTest, SwitchingBackLeavesExactlyTheThemesValues) {
  const std::vector<float> dark_once = numbers_of(applied(app::Theme::Dark));
  applied(app::Theme::Light);
  EXPECT_EQ(numbers_of(applied(app::Theme::Dark)), dark_once);
  EXPECT_NE(numbers_of(applied(app::Theme::Light)), dark_once);
}

TEST_F(ThemeTest, SelectionFillIsTheShadedAccent) {
  // The fills are premultiplied: in the dark one, red equals alpha (115).
  EXPECT_EQ(app::theme_colours(app::Theme::Dark).selection_fill, (app::Rgba{115, 41, 66, 115}));
  EXPECT_EQ(app::theme_colours(app::Theme::Light).selection_fill, (app::Rgba{56, 12, 28, 64}));
  // The toolkit blends with straight alpha, so the premultiplied fill is divided out.
  expect_colour(applied(app::Theme::Dark).Colors[ImGuiCol_Header],
                ImVec4(1.0f, 41.0f / 115, 66.0f / 115, 115.0f / 255), "dark selection");
  // Dividing by alpha 64 gives 56/64 = 0.875 red, 12/64 = 0.1875 green and 28/64 = 0.4375 blue,
  // with alpha 64/255.
  expect_colour(applied(app::Theme::Light).Colors[ImGuiCol_Header],
                ImVec4(56.0f / 64, 12.0f / 64, 28.0f / 64, 64.0f / 255), "light selection");
}

TEST_F(ThemeTest, ProgramColoursOverTheStandardLook) {
  const ImGuiStyle dark = applied(app::Theme::Dark);
  expect_colour(dark.Colors[ImGuiCol_Text], rgba(232, 230, 239), "dark text");
  expect_colour(dark.Colors[ImGuiCol_Border], rgba(48, 46, 59), "dark border");
  expect_colour(dark.Colors[ImGuiCol_FrameBg], rgba(20, 19, 26), "dark text field");
  expect_colour(dark.Colors[ImGuiCol_WindowBg], rgba(29, 28, 37), "dark window");
  expect_colour(dark.Colors[ImGuiCol_NavHighlight], rgba(255, 92, 147), "dark outline");
  const ImGuiStyle light = applied(app::Theme::Light);
  expect_colour(light.Colors[ImGuiCol_Text], rgba(29, 27, 38), "light text");
  expect_colour(light.Colors[ImGuiCol_TableRowBgAlt], rgba(238, 236, 243), "light faint");
  expect_colour(light.Colors[ImGuiCol_WindowBg], rgba(255, 255, 255), "light window");
  // What the themes leave alone stays the toolkit's.
  ImGuiStyle standard_light;
  // A default style given the toolkit's own light colours, used to check that hovered buttons keep
  // the stock value.
  ImGui::StyleColorsLight(&standard_light);
  expect_colour(light.Colors[ImGuiCol_ButtonHovered], standard_light.Colors[ImGuiCol_ButtonHovered], "hovered");
  EXPECT_EQ(light.WindowRounding, 10.0f);
  EXPECT_EQ(light.FrameRounding, 6.0f);
  EXPECT_EQ(light.FrameBorderSize, 1.0f);
}

TEST_F(ThemeTest, TextAndSpacingAreTheSameInBothThemes) {
  // Fonts must be installed before the themes are applied; otherwise FontDefault would be null and
  // the assertion below would fail.
  math::install_fonts(*context);
  const ImGuiStyle dark = applied(app::Theme::Dark);
  ImFont* dark_default = ImGui::GetIO().FontDefault;
  const ImGuiStyle light = applied(app::Theme::Light);
  ASSERT_NE(dark_default, nullptr);
  // Switching to Light must not change the default font that Dark left.
  EXPECT_EQ(ImGui::GetIO().FontDefault, dark_default);
  EXPECT_EQ(dark_default, math::family_font("proportional", 14.5f)->font);
  for (const ImGuiStyle* style : {&dark, &light}) {
    EXPECT_EQ(style->ItemSpacing.x, 8.0f);
    EXPECT_EQ(style->ItemSpacing.y, 7.0f);
    EXPECT_EQ(style->FramePadding.x, 10.0f);
    // A body-sized widget is as tall as the minimum.
    EXPECT_EQ(14.5f + 2 * style->FramePadding.y, app::minimum_widget_height);
  }
  // Text styles do not depend on the theme: headings use the bold family at 22, and small text is
  // 12.
  EXPECT_EQ(app::text_style(app::TextStyle::Heading).family, "bold");
  EXPECT_EQ(app::text_style(app::TextStyle::Heading).size, 22.0f);
  EXPECT_EQ(app::text_style(app::TextStyle::Small).size, 12.0f);
}

TEST_F(ThemeTest, ContentScaleScalesTheSizes) {
  // A content scale of 2 doubles the unscaled sizes: ItemSpacing.x goes from 8 to 16 and
  // WindowRounding from 10 to 20.
  app::apply_theme(*context, app::Theme::Dark, 2.0f);
  EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 16.0f);
  EXPECT_EQ(ImGui::GetStyle().WindowRounding, 20.0f);
}

// Only scheme 2 maps to Light. No value, 0, 1 and the out-of-range 3 all map to Dark.
TEST(SystemTheme, DarkUnlessTheSystemAsksForLight) {
  using app::Theme;
  const std::pair<std::optional<std::uint32_t>, Theme> cases[] = {
      {std::nullopt, Theme::Dark}, {0u, Theme::Dark}, {1u, Theme::Dark}, {2u, Theme::Light}, {3u, Theme::Dark}};
  for (const auto& [scheme, theme] : cases) EXPECT_EQ(app::scheme_theme(scheme), theme);
}

// Without a session bus nothing is asked and nothing is launched.
TEST(SystemTheme, NoSessionBusGivesNoScheme) {
  // An empty runtime directory gives has_session_bus nowhere to find a bus socket.
  const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "velmor-no-bus";
  std::filesystem::create_directories(runtime);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // With no bus address and nothing in the runtime directory, no bus is found.
  EXPECT_FALSE(app::has_session_bus());
  // The portal query is timed so that it must give up at once rather than wait on a bus that is
  // not there; the limit is 100 ms.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(app::portal_colour_scheme().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ::unsetenv("XDG_RUNTIME_DIR");
  // With the runtime directory variable removed as well, there is still no bus.
  EXPECT_FALSE(app::has_session_bus());
  std::filesystem::remove_all(runtime);
}

}  // namespace
