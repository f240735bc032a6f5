// The top bar's row and the About window's content.

#include "velmor/views/top_bar.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "velmor/data/family.hpp"
#include "velmor/data/identity.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/views.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"

namespace app {
namespace {

constexpr const char* question_hint = "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";

float button_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// A button without frame or fill: the brand in bold accent letters.
bool brand_button(Rgba accent) {
  bool clicked = false;
  {
    ui::ColourScope colours({
        {ImGuiCol_Button, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_ButtonHovered, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_ButtonActive, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_Text, ui::colour_vec(accent)},
    });
    ui::StyleScope borderless(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ui::FontScope bold(ui::bold_font(19.0f));
    clicked = ImGui::Button("Velmor");
    focus::stop();
  }
  ui::hover_text("Home");
  return clicked;
}

// "About" at the right edge and the theme switch to its left; true when the switch was clicked.
bool theme_and_about(App& app) {
  const std::string_view theme = theme_switch_label(app.theme);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  const float start = right - button_width("About") - spacing - button_width(theme);
  ImGui::SameLine(std::max(start, ImGui::GetCursorPosX()));
  // One id for both labels, so the keyboard focus stays on the switch when it is pressed.
  const bool switched = ImGui::Button((std::string(theme) + "###theme").c_str());
  focus::stop();
  ui::hover_text("Switch theme");
  ImGui::SameLine();
  if (ImGui::Button("About")) app.about_open = true;
  focus::stop();
  return switched;
}

}  // namespace

void go_home(App& app) {
  app.screen = StartScreen{};
  app.reading.reset();
}

bool ask_enabled(std::string_view question) { return !uni::trim(question).empty(); }

std::string_view theme_switch_label(Theme theme) { return theme == Theme::Dark ? "☀ Light" : "☾ Dark"; }

void switch_theme(App& app) {
  app.theme = app.theme == Theme::Dark ? Theme::Light : Theme::Dark;
  if (ImGuiContext* toolkit = ImGui::GetCurrentContext()) apply_theme(*toolkit, app.theme, app.scale);
  const CapabilityView* view = app.view();
  if (view == nullptr || view->figures.empty() || view->figures_theme == app.theme) return;
  compute::Figures figures;
  for (const ShownFigure& shown : view->figures) figures.push_back(shown.figure);  // images shared
  // Not started: the figures keep the colours of the previous theme.
  const Services& services = app.services;
  (void)services.start_redraw(
      RedrawJob{app.tx, std::move(figures), services.repaint, app.request, app.theme, services.rasterise});
}

std::string group_digits(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string about_counts(const std::vector<data::IndexModel>& catalogue) {
  const std::string total = group_digits(data::capability_count(catalogue));
  if (catalogue.size() == 1)
    return msg::fill("{} capabilities in {} topics (model version {}).", total, catalogue[0].topics.size(),
                     catalogue[0].version);
  return msg::fill("{} models, {} capabilities.", catalogue.size(), total);
}

ThemeSwitch top_bar(Rgba accent, App& app) {
  const bool home = brand_button(accent);
  ImGui::SameLine(0.0f, ui::pt(10.0f));
  const float free_width = ImGui::GetContentRegionAvail().x;
  bool entered = false;
  {
    ui::StyleScope padding(ImGuiStyleVar_FramePadding, ImVec2(ui::pt(8.0f), ui::pt(5.0f)));
    ImGui::SetNextItemWidth(std::max(free_width - ui::pt(190.0f), ui::pt(160.0f)) - ui::pt(70.0f));
    ImGui::InputTextWithHint("##question", question_hint, &app.question);
    focus::stop();
    entered = ImGui::IsItemDeactivated() && ui::enter_pressed();
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(!ask_enabled(app.question));
  const bool ask = ImGui::Button("Ask");
  focus::stop();
  ImGui::EndDisabled();
  const bool switched = theme_and_about(app);

  if (home) go_home(app);
  // One submission per frame, whichever way it was asked for.
  if (ask || entered) submit_question(app);
  return switched ? ThemeSwitch::yes : ThemeSwitch::no;
}

void about_window(Rgba muted, Rgba accent) {
  const float width = ImGui::GetContentRegionAvail().x;
  ui::label(window_title(), ui::bold_font(24.0f), accent, width);
  ui::label(std::string("Version ") + program_version, ui::body_font, std::nullopt, width);
  ui::label(about_counts(data::catalogue()), ui::body_font, std::nullopt, width);
  ui::space(6);
  ui::label("Everything is computed on this computer. The app makes no network connection.", ui::body_font,
            std::nullopt, width);
  ui::space(6);
  ui::label("Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear the search",
            ui::small_font, std::nullopt, width);
  ui::space(6);
  ui::label("Fonts: DejaVu (Bitstream Vera licence).", ui::small_font, muted, width);
}

}  // namespace app
