#pragma once
// The toolkit without a window, for tests that draw: a context with the toolkit's own font
// (its atlas built, so texts have sizes), a fixed display size and a frame's time, saving
// nothing; and one frame with one window open, for widgets that need a window to belong to.

#include <imgui.h>

namespace headless {

class Toolkit {
 public:
  explicit Toolkit(ImVec2 display = ImVec2(800, 600)) : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  ~Toolkit() { ImGui::DestroyContext(context_); }
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  ImGuiContext& context() { return *context_; }

 private:
  ImGuiContext* context_;
};

// A frame with one window over the whole display, open while this lives.
class Window {
 public:
  Window() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("headless");
  }
  ~Window() {
    ImGui::End();
    ImGui::EndFrame();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

}  // namespace headless
