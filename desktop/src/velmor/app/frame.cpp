// The per-frame update: drain, palette, shortcuts and Tab, then the top bar, the side panel, the
// central column and the About window, in that order.

#include "velmor/app/frame.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "velmor/data/identity.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/top_bar.hpp"
#include "velmor/views/views.hpp"

namespace app {
namespace {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Written out: clang before 17 does not deduce an aggregate's template arguments itself.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

constexpr ImGuiWindowFlags panel_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// A panel's look: its fill, a 1-point outline, square corners and its inner margin.
class PanelStyle {
 public:
  PanelStyle(draw::Rgba fill, std::optional<draw::Rgba> outline, ImVec2 margin)
      : colours_({
            {ImGuiCol_WindowBg, draw::colour_vec(fill)},
            {ImGuiCol_Border, draw::colour_vec(outline.value_or(fill))},
            // The side panel resizes from its edge; its corner grip would only suggest a height.
            {ImGuiCol_ResizeGrip, ImVec4(0, 0, 0, 0)},
            {ImGuiCol_ResizeGripHovered, ImVec4(0, 0, 0, 0)},
            {ImGuiCol_ResizeGripActive, ImVec4(0, 0, 0, 0)},
        }),
        values_({
            {ImGuiStyleVar_WindowRounding, 0.0f},
            {ImGuiStyleVar_WindowBorderSize, outline ? draw::pt(1.0f) : 0.0f},
            {ImGuiStyleVar_WindowPadding, ImVec2(draw::pt(margin.x), draw::pt(margin.y))},
        }) {}

 private:
  // Declared in push order: the values are popped first, as they were pushed last.
  draw::ColourScope colours_;
  draw::StyleScope values_;
};

// Across the full width, as tall as its content; returns its height.
float top_panel(state::App& app, const draw::Palette& colours) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(display.x, 0.0f));  // 0: fitted to the content
  views::ThemeSwitch theme_switch = views::ThemeSwitch::No;
  float height = 0.0f;
  {
    PanelStyle style(colours.panel, colours.border, ImVec2(14, 9));
    ImGui::Begin("##top_bar", nullptr, panel_flags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
    theme_switch = views::top_bar(colours.accent, app);
    height = std::max(ImGui::GetWindowHeight(), draw::pt(20.0f));
    ImGui::End();
  }
  if (theme_switch == views::ThemeSwitch::Yes) views::switch_theme(app);
  return height;
}

// Below the top bar to the bottom edge; 330 points wide at first, then as the user drags
// its edge, between 250 and 560. Returns its width.
float side_window(state::App& app, const draw::Palette& colours, float top) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float height = std::max(display.y - top, 1.0f);
  ImGui::SetNextWindowPos(ImVec2(0, top));
  ImGui::SetNextWindowSize(ImVec2(draw::pt(330.0f), height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(draw::pt(250.0f), height), ImVec2(draw::pt(560.0f), height));
  PanelStyle style(colours.panel, colours.border, ImVec2(12, 12));
  ImGui::Begin("##side_panel", nullptr,
               panel_flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  views::side_panel(app, colours);
  const float width = ImGui::GetWindowWidth();
  ImGui::End();
  return width;
}

void central_panel(state::App& app, const draw::Palette& colours, float top, float left) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(ImVec2(std::max(display.x - left, 1.0f), std::max(display.y - top, 1.0f)));
  if (app.scroll_to_top) {
    ImGui::SetNextWindowScroll(ImVec2(-1.0f, 0.0f));
    app.scroll_to_top = false;
  }
  PanelStyle style(colours.background, std::nullopt, ImVec2(20, 14));
  ImGui::Begin("##central", nullptr, panel_flags | ImGuiWindowFlags_NoResize);
  const Column column = central_column(ImGui::GetContentRegionAvail().x);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.gap);
  ImGui::BeginGroup();
  views::capability_view(column.width, app, colours);
  ImGui::EndGroup();
  ImGui::End();
}

// Centred on the window, 420 points wide, fixed; its close button clears about_open.
void about_panel(state::App& app, const draw::Palette& colours) {
  const std::string title = "About " + data::window_title() + "###about";
  bool open = app.about_open;
  if (open) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(draw::pt(420.0f), 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(title.c_str(), &open, flags)) {
      // The close button, drawn by the window's frame, is the window's one control.
      draw::focus::stop(ImGui::GetID("#CLOSE"));
      views::about_window(colours.muted, colours.accent);
    }
    ImGui::End();
  }
  app.about_open = open;
}

}  // namespace

void drain_channel(state::App& app) {
  while (std::optional<state::WorkerMessage> message = app.rx.try_receive()) {
    state::CapabilityView* view = app.view();
    if (view == nullptr) continue;
    std::visit(Overloaded{
                   [&](state::FiguresMessage& figures) {
                     if (figures.request != app.request) return;
                     view->figures = app.services.upload(std::move(figures.figures));
                     view->figures_theme = figures.theme;
                   },
                   [&](state::AnswerMessage& answer) {
                     if (answer.request != app.request) return;
                     view->computing = false;
                     view->answer = std::move(answer.answer);
                     view->figures = app.services.upload(std::move(answer.figures));
                     view->figures_theme = answer.theme;
                   },
               },
               *message);
  }
}

KeyUse classify_key(int key, int action, int mods) {
  if (key == GLFW_KEY_TAB && (mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT)) == 0) {
    if (action == GLFW_RELEASE) return KeyUse::Toolkit;
    return (mods & GLFW_MOD_SHIFT) != 0 ? KeyUse::FocusPrevious : KeyUse::FocusNext;
  }
  if ((mods & GLFW_MOD_CONTROL) == 0) return KeyUse::Toolkit;
  const bool k = key == GLFW_KEY_K;
  const bool enter = key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER;
  if (!k && !enter) return KeyUse::Toolkit;
  if (action == GLFW_PRESS) return k ? KeyUse::Search : KeyUse::Compute;
  if (action == GLFW_REPEAT) return KeyUse::Swallow;
  return KeyUse::Toolkit;  // a release: the toolkit never saw the key go down
}

void handle_shortcuts(state::App& app, const ShortcutInput& input) {
  if (input.ctrl_k > 0) app.focus_search = true;
  if (input.ctrl_enter > 0)
    state::start_computation(app);
  else if (app.view() != nullptr && !input.field_focused && !input.control_focused && input.enter_pressed)
    state::start_computation(app);
}

Column central_column(float available) {
  const float width = std::min(available - draw::pt(14.0f), draw::pt(1180.0f));
  return {std::max(0.0f, (available - width) / 2.0f), width};
}

void update_frame(state::App& app, const FrameInput& input) {
  draw::set_scale(app.scale);
  drain_channel(app);
  // The palette stays the frame's even when the theme is switched in it.
  const draw::Palette colours = draw::palette(app.theme);
  draw::focus::begin_frame(input.focus_steps);
  const bool enter = draw::enter_pressed();
  // A text field that was active when the last frame ended, or takes up editing in this
  // one, owns Enter.
  const bool field = draw::focus::editing();
  const bool control = !field && draw::focus::shown();
  handle_shortcuts(app, {input.ctrl_k, input.ctrl_enter, enter, field, control});
  if (enter && control) draw::focus::press_shown();
  const float top = top_panel(app, colours);
  const float left = side_window(app, colours, top);
  central_panel(app, colours, top, left);
  about_panel(app, colours);
}

}  // namespace app
