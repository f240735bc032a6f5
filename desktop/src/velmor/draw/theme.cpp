#include "velmor/draw/theme.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "velmor/draw/fonts.hpp"
#include "velmor/draw/ui.hpp"

namespace draw {
namespace {

// The selection fill is derived from the accent (theme_colours).
constexpr ThemeColours dark_colours{
    .accent = {255, 92, 147},
    .selection_factor = 0.45f,
    .selection_fill = {},
    .border = {48, 46, 59},
    .text = {232, 230, 239},
    .faint_background = {23, 22, 29},
    .extreme_background = {20, 19, 26},
    .window_fill = {29, 28, 37},
    .panel_fill = {18, 17, 23},
};
constexpr ThemeColours light_colours{
    .accent = {224, 48, 111},
    .selection_factor = 0.25f,
    .selection_fill = {},
    .border = {224, 222, 232},
    .text = {29, 27, 38},
    .faint_background = {238, 236, 243},
    .extreme_background = {250, 249, 252},
    .window_fill = {255, 255, 255},
    .panel_fill = {245, 244, 248},
};

constexpr TextStyleFont text_styles[] = {
    {Family::Proportional, 12.0f},  // Small
    {Family::Proportional, 14.5f},  // Body
    {Family::Proportional, 14.0f},  // Button
    {Family::Monospace, 14.0f},     // Monospace
    {Family::Bold, 22.0f},          // Heading
};

Theme theme_in_force = Theme::Dark;

// The opaque colours that a widget's fill can lie over: the central area, the panels, the
// cards, their inset boxes and the toolkit's popups.
std::array<Rgba, 5> backgrounds(Theme theme) {
  const Palette colours = palette(theme);
  return {colours.background, colours.panel, colours.surface, colours.inset, theme_colours(theme).window_fill};
}

// The toolkit blends with straight alpha and takes a colour unrounded: it rounds each
// channel to 8 bits where it draws.
ImVec4 toolkit_colour(StraightRgba c) {
  return ImVec4(static_cast<float>(c.r / 255.0), static_cast<float>(c.g / 255.0), static_cast<float>(c.b / 255.0),
                static_cast<float>(c.a / 255.0));
}

}  // namespace

Rgba shaded(Rgba colour, float factor) {
  auto channel = [&](std::uint8_t value) {
    return static_cast<std::uint8_t>(std::clamp(value * factor + 0.5f, 0.0f, 255.0f));
  };
  return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

ThemeColours theme_colours(Theme theme) {
  ThemeColours colours = theme == Theme::Dark ? dark_colours : light_colours;
  colours.selection_fill = shaded(colours.accent, colours.selection_factor);
  return colours;
}

TextStyleFont text_style(TextStyle style) { return text_styles[static_cast<int>(style)]; }

void apply_theme(ImGuiContext& context, Theme theme, float scale) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(&context);

  // The standard look each time, so nothing of the other theme stays behind.
  ImGuiStyle style;
  if (theme == Theme::Dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);

  const ThemeColours c = theme_colours(theme);
  const ImVec4 selection_fill = toolkit_colour(straight_alpha(c.selection_fill));
  ImVec4* colours = style.Colors;
  colours[ImGuiCol_Header] = selection_fill;  // selected rows
  colours[ImGuiCol_TextSelectedBg] = selection_fill;
  colours[ImGuiCol_NavHighlight] = colour_vec(c.accent);  // the selection outline
  colours[ImGuiCol_Border] = colour_vec(c.border);
  colours[ImGuiCol_Separator] = colour_vec(c.border);
  colours[ImGuiCol_Text] = colour_vec(c.text);
  colours[ImGuiCol_TableRowBgAlt] = colour_vec(c.faint_background);
  colours[ImGuiCol_FrameBg] = colour_vec(c.extreme_background);
  colours[ImGuiCol_ScrollbarBg] = colour_vec(c.extreme_background);
  colours[ImGuiCol_WindowBg] = colour_vec(c.window_fill);
  colours[ImGuiCol_PopupBg] = colour_vec(c.window_fill);
  // Panels are drawn with their own fills; panel_fill has no toolkit colour.

  // The toolkit scales its own sizes rounding down; the program's are scaled exactly.
  style.ScaleAllSizes(scale);
  // Widgets at rest get a border the standard look lacks.
  style.FrameBorderSize = 1.0f * scale;
  style.WindowBorderSize = 1.0f * scale;
  style.FrameRounding = 6.0f * scale;
  style.GrabRounding = 6.0f * scale;
  style.WindowRounding = 10.0f * scale;

  // The same in both themes. A button's text sits 10 × 5 points inside its frame; the
  // toolkit sizes frames from their padding alone, so the vertical padding grows until a
  // body-sized widget is as tall as the minimum.
  const float body = text_style(TextStyle::Body).size;
  style.ItemSpacing = ImVec2(8.0f * scale, 7.0f * scale);
  style.FramePadding = ImVec2(10.0f * scale, std::max(5.0f, (minimum_widget_height - body) / 2.0f) * scale);
  ImGui::GetStyle() = style;

  const TextStyleFont body_style = text_style(TextStyle::Body);
  if (std::optional<draw::FamilyFont> font = draw::family_font(body_style.family, body_style.size))
    ImGui::GetIO().FontDefault = font->font;

  theme_in_force = theme;
  ImGui::SetCurrentContext(previous);
}

Theme applied_theme() { return theme_in_force; }

double least_contrast(Rgba label, Rgba fill, Theme theme) {
  double least = 21.0;
  for (Rgba beneath : backgrounds(theme)) least = std::min(least, contrast_ratio(label, over(fill, beneath)));
  return least;
}

Rgba readable_label(Rgba label, Rgba fill, Theme theme) {
  const Theme other = theme == Theme::Dark ? Theme::Light : Theme::Dark;
  for (Rgba candidate : {label, palette(theme).text, palette(other).text})
    if (least_contrast(candidate, fill, theme) >= readable_contrast) return candidate;
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
  return least_contrast(black, fill, theme) >= least_contrast(white, fill, theme) ? black : white;
}

}  // namespace draw
