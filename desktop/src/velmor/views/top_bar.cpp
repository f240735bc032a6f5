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

namespace views {
namespace {

// The placeholder text shown in the empty question box.
constexpr const char* question_hint = "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";

// Gives a button's natural width in the current font: the text width plus the frame padding on
// both sides.
float button_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// A button without frame or fill: the brand in bold accent letters.
bool brand_button(draw::Rgba accent) {
  // Transparent colours for all three button states mean the brand never shows a fill, not even
  // when hovered or pressed.
  bool clicked = false;
  {
    draw::ColourScope colours({
        {ImGuiCol_Button, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_ButtonHovered, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_ButtonActive, ImVec4(0, 0, 0, 0)},
        {ImGuiCol_Text, draw::colour_vec(accent)},
    });
    draw::StyleScope borderless(ImGuiStyleVar_FrameBorderSize, 0.0f);
    draw::FontScope bold(draw::bold_font(19.0f));
    clicked = ImGui::Button("Velmor");
    draw::focus::stop();
  }
  draw::hover_text("Home");
  return clicked;
}

// "About" at the right edge and the theme switch to its left; true when the switch was clicked.
bool theme_and_about(state::App& app) {
  const std::string_view theme = theme_switch_label(app.theme);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  // The switch starts where both buttons, with one spacing between them, just reach the right edge
  // of the content region. When the cursor is already past that point, the max keeps them after it
  // rather than drawing over the question box.
  const float start = right - button_width("About") - spacing - button_width(theme);
  ImGui::SameLine(std::max(start, ImGui::GetCursorPosX()));
  // One id for both labels, so the keyboard focus stays on the switch when it is pressed.
  const bool switched = draw::button((std::string(theme) + "###theme").c_str());
  draw::focus::stop();
  draw::hover_text("Switch theme");
  ImGui::SameLine();
  // This only sets the flag; the About window itself is drawn elsewhere.
  if (draw::button("About")) app.about_open = true;
  draw::focus::stop();
  return switched;
}

}  // namespace

void go_home(state::App& app) {
  app.screen = state::StartScreen{};
  app.selected.reset();
  app.reading.reset();
}

// For example, "  " disables "Ask", while " a " enables it.
bool ask_enabled(std::string_view question) { return !uni::trim(question).empty(); }

std::string_view theme_switch_label(draw::Theme theme) { return theme == draw::Theme::Dark ? "☀ Light" : "☾ Dark"; }

void switch_theme(state::App& app) {
  // The toolkit's style is reapplied only when a toolkit context exists.
  app.theme = app.theme == draw::Theme::Dark ? draw::Theme::Light : draw::Theme::Dark;
  if (ImGuiContext* toolkit = ImGui::GetCurrentContext()) draw::apply_theme(*toolkit, app.theme, app.scale);
  const state::CapabilityView* view = app.view();
  // A redraw is started only when a view is open, it has figures, and those figures were drawn in
  // a theme other than the new one.
  if (view == nullptr || view->figures.empty() || view->figures_theme == app.theme) return;
  compute::Figures figures;
  for (const state::ShownFigure& shown : view->figures) figures.push_back(shown.figure);  // images shared
  // Not started: the figures keep the colours of the previous theme.
  const state::Services& services = app.services;
  (void)services.start_redraw(
      state::RedrawJob{app.tx, std::move(figures), services.repaint, app.request, app.theme, services.rasterise});
}

// Puts a comma before each digit that has a multiple of three digits from it to the end. For
// 1234567 (7 digits), commas go before index 1 (6 left) and index 4 (3 left); 999 and 0 come out
// unchanged.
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
  // A single-model catalogue names its topic count and version; otherwise the line gives the model
  // count and the grouped total.
  if (catalogue.size() == 1)
    return msg::fill("{} capabilities in {} topics (model version {}).", total, catalogue[0].topics.size(),
                     catalogue[0].version);
  return msg::fill("{} models, {} capabilities.", catalogue.size(), total);
}

// All clicks are gathered while the widgets are drawn and acted on at the end: home first, then
// the question.
ThemeSwitch top_bar(draw::Rgba accent, state::App& app) {
  const bool home = brand_button(accent);
  ImGui::SameLine(0.0f, draw::pt(10.0f));
  const float free_width = ImGui::GetContentRegionAvail().x;
  bool entered = false;
  {
    draw::StyleScope padding(ImGuiStyleVar_FramePadding, ImVec2(draw::pt(8.0f), draw::pt(5.0f)));
    // The box gets the free width minus 190 points, at least 160 points, and then 70 points less.
    // At unit scale, 800 free gives 540; 300 free gives max(110, 160) − 70 = 90.
    ImGui::SetNextItemWidth(std::max(free_width - draw::pt(190.0f), draw::pt(160.0f)) - draw::pt(70.0f));
    ImGui::InputTextWithHint("##question", question_hint, &app.question);
    draw::focus::stop();
    entered = ImGui::IsItemDeactivated() && draw::enter_pressed();
  }
  ImGui::SameLine();
  // "Ask" is drawn disabled while the question is blank; Enter in the box still reaches
  // submit_question.
  ImGui::BeginDisabled(!ask_enabled(app.question));
  const bool ask = draw::button("Ask");
  draw::focus::stop();
  ImGui::EndDisabled();
  const bool switched = theme_and_about(app);

  if (home) go_home(app);
  // One submission per frame, whichever way it was asked for.
  if (ask || entered) state::submit_question(app);
  return switched ? ThemeSwitch::Yes : ThemeSwitch::No;
}

void about_window(draw::Rgba muted, draw::Rgba accent) {
  const float width = ImGui::GetContentRegionAvail().x;
  draw::label(data::window_title(), draw::bold_font(24.0f), accent, width);
  draw::label(std::string("Version ") + data::program_version, draw::body_font, std::nullopt, width);
  draw::label(about_counts(data::catalogue()), draw::body_font, std::nullopt, width);
  draw::space(6);
  draw::label("Everything is computed on this computer. The app makes no network connection.", draw::body_font,
              std::nullopt, width);
  draw::space(6);
  draw::label("Keyboard: Ctrl+K search · Enter compute · ↑ ↓ choose a search result · Esc clear the search",
              draw::small_font, std::nullopt, width);
  draw::space(6);
  draw::label("Fonts: DejaVu (Bitstream Vera licence).", draw::small_font, muted, width);
}

}  // namespace views
