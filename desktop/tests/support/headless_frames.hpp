#pragma once
// Frames of the application object drawn into a toolkit context without a window: the
// toolkit's own font, a fixed display size, keys by their GLFW codes as the window's
// backend maps them, and computations recorded instead of run.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <vector>

#include "fake_engine.hpp"
#include "headless_toolkit.hpp"
#include "velmor/app/frame.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/state/app.hpp"

namespace headless {

inline std::vector<state::ComputeJob> started;
inline bool record_start(state::ComputeJob job) {
  started.push_back(std::move(job));
  return true;
}
inline bool no_warm_up() { return false; }

inline std::vector<state::RedrawJob> redraws;
inline bool record_redraw(state::RedrawJob job) {
  redraws.push_back(std::move(job));
  return true;
}

// An App whose computations and redraws are recorded, with the fake engine; no fonts or
// theme are installed into a toolkit.
inline state::App make_app(std::optional<std::string> open = {}) {
  started.clear();
  redraws.clear();
  fake_engine::reset();
  state::AppContext context;
  context.services.start_worker = &record_start;
  context.services.start_warm_up = &no_warm_up;
  context.services.start_redraw = &record_redraw;
  context.services.engine = &fake_engine::engine;
  return state::App::create(context, open, draw::Theme::Dark, std::nullopt);
}

class Frames {
 public:
  Frames() : toolkit_(ImVec2(1320, 860)) {
    ImGuiIO& io = ImGui::GetIO();
    draw::focus::enable_keyboard_navigation(io);
    const std::pair<ImGuiKey, int> keys[] = {
        {ImGuiKey_Tab, GLFW_KEY_TAB},
        {ImGuiKey_Space, GLFW_KEY_SPACE},
        {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
        {ImGuiKey_RightArrow, GLFW_KEY_RIGHT},
        {ImGuiKey_UpArrow, GLFW_KEY_UP},
        {ImGuiKey_DownArrow, GLFW_KEY_DOWN},
        {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE},
        {ImGuiKey_Enter, GLFW_KEY_ENTER},
        {ImGuiKey_Escape, GLFW_KEY_ESCAPE},
        {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
        {ImGuiKey_Delete, GLFW_KEY_DELETE},
    };
    for (const auto& [key, code] : keys) io.KeyMap[key] = code;
  }

  void frame(state::App& app, app::FrameInput input = {}) {
    ImGui::NewFrame();
    app::update_frame(app, input);
    ImGui::Render();
  }
  void set_key(int code, bool down) { ImGui::GetIO().KeysDown[code] = down; }

 private:
  Toolkit toolkit_;
};

}  // namespace headless
