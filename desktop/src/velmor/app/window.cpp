#include "velmor/app/window.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "velmor/app/frame.hpp"
#include "velmor/app/key_order.hpp"
#include "velmor/app/system_theme.hpp"
#include "velmor/app/textures.hpp"
#include "velmor/compute/render.hpp"
#include "velmor/data/identity.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/draw/theme.hpp"
#include "velmor/draw/ui.hpp"
#include "velmor/state/app.hpp"
#include "zelq/platform/embed.hpp"

VELMOR_EMBEDDED_TEXT(velmor_icon)

// Sections: the window's sizes, failure and icon · content scale · input: pointer, keys and
// characters in their order · the steps of run_window (open the window, start the toolkit,
// the application's context, the event loop with its pacing, close).

namespace app {
namespace {

constexpr int initial_width = 1320;
constexpr int initial_height = 860;
constexpr int minimum_width = 760;
constexpr int minimum_height = 520;

int window_failure(const std::string& reason) {
  std::fprintf(stderr, "Velmor could not open its window: %s\n", reason.c_str());
  return 1;
}

std::string glfw_error_text() {
  const char* description = nullptr;
  glfwGetError(&description);
  return description ? description : "unknown error";
}

// Gives the window the embedded icon; a picture that does not decode leaves the
// system's default icon, without a message.
void set_icon(GLFWwindow* window) {
  const std::string_view png = velmor_icon_text();
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &width, &height,
                            &channels, 4),
      stbi_image_free);
  if (!pixels) return;
  const GLFWimage image{width, height, pixels.get()};
  glfwSetWindowIcon(window, 1, &image);
}

// Set by the window's content-scale callback; the loop rebuilds fonts and sizes between
// frames, when the font atlas is not in use.
bool content_scale_changed = false;

void note_content_scale(GLFWwindow*, float, float) { content_scale_changed = true; }

float content_scale(GLFWwindow* window) {
  float x = 1.0f, y = 1.0f;
  glfwGetWindowContentScale(window, &x, &y);
  return x > 0.0f ? x : 1.0f;
}

// Fonts baked at the new density and sizes scaled to it; the font texture is made anew.
void rescale(state::App& app, GLFWwindow* window) {
  ImGuiContext& toolkit = *ImGui::GetCurrentContext();
  app.scale = content_scale(window);
  draw::install_fonts(toolkit, app.scale);
  draw::build_fonts(toolkit);
  draw::apply_theme(toolkit, app.theme, app.scale);
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

// Set by every input event. The loop draws its frames after an event counting from the
// last one, also when it came while the loop was polling between those frames: under load
// a key could otherwise land in the last of them, and what it did (a button pressed by
// Enter acts in the frame after) would not be drawn until some later event.
bool input_arrived = false;

void note_input() { input_arrived = true; }

// Keys and characters between two frames, put in the order they were typed (see
// key_order.hpp); installed in place of the toolkit's own key and character callbacks,
// which they feed.
KeyOrder key_order;

// Installed before the toolkit's own callbacks, which call them in turn.
void watch_pointer(GLFWwindow* window) {
  glfwSetMouseButtonCallback(window, [](GLFWwindow*, int, int action, int) {
    note_input();
    if (action == GLFW_PRESS) key_order.pointer_pressed();
  });
  glfwSetScrollCallback(window, [](GLFWwindow*, double, double) { note_input(); });
  glfwSetCursorPosCallback(window, [](GLFWwindow*, double, double) { note_input(); });
  glfwSetCursorEnterCallback(window, [](GLFWwindow*, int) { note_input(); });
  glfwSetWindowFocusCallback(window, [](GLFWwindow*, int) { note_input(); });
}

void hand_over(GLFWwindow* window) {
  for (const InputEvent& event : key_order.take_ready()) {
    if (const CharEvent* character = std::get_if<CharEvent>(&event)) {
      ImGui_ImplGlfw_CharCallback(window, character->codepoint);
      continue;
    }
    const KeyEvent& key = std::get<KeyEvent>(event);
    ImGui_ImplGlfw_KeyCallback(window, key.key, key.scancode, key.action, key.mods);
  }
}

void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  note_input();
  key_order.add(KeyEvent{key, scancode, action, mods});
  hand_over(window);
}

void on_char(GLFWwindow* window, unsigned int codepoint) {
  note_input();
  key_order.add(CharEvent{codepoint});
  hand_over(window);
}

// ---- The steps of run_window

// The native window with its OpenGL context current, or null when the system gives none.
// It shows only once its size limits and icon are set, so it never appears without them.
GLFWwindow* open_window() {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GL_TRUE);
  // X11 names the window's class after the application id (WM_CLASS), so desktops can
  // match it to its launcher.
  const std::string id = data::app_id();
  glfwWindowHintString(GLFW_X11_CLASS_NAME, id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, id.c_str());
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  const std::string title = data::window_title();
  GLFWwindow* window = glfwCreateWindow(initial_width, initial_height, title.c_str(), nullptr, nullptr);
  if (!window) return nullptr;
  glfwSetWindowSizeLimits(window, minimum_width, minimum_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  set_icon(window);
  glfwShowWindow(window);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  return window;
}

// The toolkit on the window: nothing saved between runs, the keyboard moving between
// widgets, the pointer watched and the keys put in the order they were typed.
void start_toolkit(GLFWwindow* window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  draw::focus::enable_keyboard_navigation(ImGui::GetIO());
  watch_pointer(window);
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  glfwSetKeyCallback(window, on_key);
  glfwSetCharCallback(window, on_char);
  ImGui_ImplOpenGL3_Init("#version 150");
}

// What the application object gets of the window: its toolkit, density and system theme,
// repaints that wake the loop, and figures made into the window's textures.
state::AppContext app_context(GLFWwindow* window) {
  state::AppContext context;
  context.toolkit = ImGui::GetCurrentContext();
  context.scale = content_scale(window);
  context.system_theme = scheme_theme(portal_colour_scheme());
  context.services.repaint = [] { glfwPostEmptyEvent(); };
  context.services.upload = &upload_gl_figures;
  context.services.rasterise = &compute::render_svg;
  return context;
}

// When the loop draws. It sleeps until an event or a worker's repaint; after each it draws
// two more frames (layouts settle a frame late), and it draws continuously while something
// turns.
class FramePacing {
 public:
  // Waits for what the next frame needs: an event, or the next animation step, or nothing.
  void wait() {
    if (animating_)
      glfwWaitEventsTimeout(1.0 / 60.0);
    else if (frames_left_ > 0)
      glfwPollEvents();
    else {
      glfwWaitEvents();
      frames_left_ = frames_after_event + 1;
    }
    if (std::exchange(input_arrived, false)) frames_left_ = frames_after_event + 1;
  }

  // After a frame: keys held back for a later frame count as just arrived once they are
  // handed over, and a layout that has not settled asks for one more frame.
  void drawn(bool keys_follow) {
    --frames_left_;
    animating_ = draw::take_animation_request();
    if (keys_follow) frames_left_ = std::max(frames_left_, frames_after_event + 1);
    if (draw::take_frame_request()) frames_left_ = std::max(frames_left_, 1);
  }

 private:
  static constexpr int frames_after_event = 2;
  int frames_left_ = 0;
  bool animating_ = false;
};

// One frame of the application, on the theme's background.
void draw_frame(state::App& app, GLFWwindow* window) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  update_frame(app, key_order.start_frame());
  ImGui::Render();
  int width = 0, height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  glViewport(0, 0, width, height);
  const draw::Rgba clear = draw::palette(app.theme).background;
  glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glfwSwapBuffers(window);
}

void run_event_loop(state::App& app, GLFWwindow* window) {
  FramePacing pacing;
  while (!glfwWindowShouldClose(window)) {
    pacing.wait();
    if (content_scale_changed) {
      content_scale_changed = false;
      rescale(app, window);
    }
    draw_frame(app, window);
    const bool keys_follow = key_order.finish_frame(draw::focus::field_pending());
    hand_over(window);
    pacing.drawn(keys_follow);
  }
}

// The figures' textures go while their context still exists; then the toolkit and the
// window.
void close_window(state::App& app, GLFWwindow* window) {
  app.screen = state::StartScreen{};
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
}

}  // namespace

int run_window(const CommandLine& command) {
  if (!glfwInit()) return window_failure(glfw_error_text());
  GLFWwindow* window = open_window();
  if (!window) {
    std::string reason = glfw_error_text();
    glfwTerminate();
    return window_failure(reason);
  }
  start_toolkit(window);
  state::App app = state::App::create(app_context(window), command.open, command.theme, command.ask);
  draw::build_fonts(*ImGui::GetCurrentContext());
  glfwSetWindowContentScaleCallback(window, note_content_scale);
  run_event_loop(app, window);
  close_window(app, window);
  return 0;
}

}  // namespace app
