// Keys typed faster than the window draws: what reaches the toolkit before each frame,
// what each frame counts as shortcuts, and what the user sees when a burst of keys
// arrives between two frames.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "support/headless_frames.hpp"
#include "velmor/app/key_order.hpp"
#include "velmor/state/actions.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// A key by the name used in the scripts below.
struct NamedKey {
  std::string_view name;
  int key;
  int modifier;  // the modifier bit it sets while held, or 0
};
constexpr NamedKey named_keys[] = {
    {"Tab", GLFW_KEY_TAB, 0},
    {"Return", GLFW_KEY_ENTER, 0},
    {"Backspace", GLFW_KEY_BACKSPACE, 0},
    {"Down", GLFW_KEY_DOWN, 0},
    {"A", GLFW_KEY_A, 0},
    {"B", GLFW_KEY_B, 0},
    {"K", GLFW_KEY_K, 0},
    {"Q", GLFW_KEY_Q, 0},
    {"Z", GLFW_KEY_Z, 0},
    {"Escape", GLFW_KEY_ESCAPE, 0},
    {"Two", GLFW_KEY_2, 0},
    {"Five", GLFW_KEY_5, 0},
    {"Shift", GLFW_KEY_LEFT_SHIFT, GLFW_MOD_SHIFT},
    {"Ctrl", GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL},
};

const NamedKey& key_named(std::string_view name) {
  for (const NamedKey& key : named_keys)
    if (key.name == name) return key;
  ADD_FAILURE() << "no key named " << name;
  return named_keys[0];
}

std::string_view name_of(int code) {
  for (const NamedKey& key : named_keys)
    if (key.key == code) return key.name;
  return "?";
}

// Reads a script of events as they arrive from the window system: "+Name" a press,
// "-Name" a release, "*Name" a repeat, "'c" the character c, and "|" a frame drawn between
// them ("|edit": one that leaves a text field to take up its editing in the next), and
// "click" a mouse button pressed. The modifiers of each key event are those of the
// modifier keys held at the time.
class Script {
 public:
  explicit Script(std::string_view text) : words_(std::string(text)) {}

  // The next event or frame; false at the end.
  bool next(std::string& word) { return static_cast<bool>(words_ >> word); }

  app::InputEvent event(const std::string& word) {
    if (word[0] == '\'') return app::CharEvent{static_cast<unsigned char>(word[1])};
    const NamedKey& key = key_named(std::string_view(word).substr(1));
    const int action = word[0] == '+' ? GLFW_PRESS : word[0] == '-' ? GLFW_RELEASE : GLFW_REPEAT;
    const app::KeyEvent event{key.key, 0, action, mods_};
    if (action == GLFW_PRESS) mods_ |= key.modifier;
    if (action == GLFW_RELEASE) mods_ &= ~key.modifier;
    return event;
  }

 private:
  std::istringstream words_;
  int mods_ = 0;
};

std::string describe(const app::InputEvent& event) {
  if (const app::CharEvent* character = std::get_if<app::CharEvent>(&event))
    return std::string("'") + static_cast<char>(character->codepoint);
  const app::KeyEvent& key = std::get<app::KeyEvent>(event);
  const char action = key.action == GLFW_PRESS ? '+' : key.action == GLFW_RELEASE ? '-' : '*';
  return action + std::string(name_of(key.key));
}

// "|" and the frame's shortcuts: "tab2", "tab-1", "k1", "enter1".
std::string describe(const app::FrameInput& input) {
  std::string text = "|";
  if (input.focus_steps != 0) text += "tab" + std::to_string(input.focus_steps);
  if (input.ctrl_k != 0) text += "k" + std::to_string(input.ctrl_k);
  if (input.ctrl_enter != 0) text += "enter" + std::to_string(input.ctrl_enter);
  return text;
}

// Runs a script through the ordering as the window does, drawing frames after its end
// for as long as the ordering asks for them; returns what reached the toolkit and what
// each frame counted, in order.
std::string transcript(std::string_view text) {
  app::KeyOrder order;
  std::string out;
  const auto note = [&](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
  const auto take_ready = [&] {
    for (const app::InputEvent& event : order.take_ready()) note(describe(event));
  };
  const auto frame = [&](bool field_pending = false) {
    note(describe(order.start_frame()));
    const bool more = order.finish_frame(field_pending);
    take_ready();
    return more;
  };
  Script script(text);
  for (std::string word; script.next(word);) {
    if (word[0] == '|') {
      frame(word == "|edit");
      continue;
    }
    if (word == "click") {
      order.pointer_pressed();
      continue;
    }
    order.add(script.event(word));
    take_ready();
  }
  constexpr int frame_limit = 12;
  for (int frames = 0; frame();)
    if (++frames == frame_limit) return out + " (frames never stop)";
  return out;
}

TEST(KeyOrder, EventsTakeEffectInTheOrderTyped) {
  struct Case {
    const char* name;
    std::string_view script;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a character with nothing pending goes straight through", "'a", "'a |"},
      {"typing runs on in one frame", "+A 'a -A +B 'b -B", "+A 'a +B 'b | -A -B |"},
      {"a key pressed and released between frames looks pressed for one frame", "+Backspace -Backspace",
       "+Backspace | -Backspace |"},
      {"a key pressed twice between frames looks pressed in two frames",
       "+Backspace -Backspace +Backspace -Backspace", "+Backspace | -Backspace +Backspace | -Backspace |"},
      {"Return after two Tabs comes in the frame after both steps", "+Tab -Tab +Tab -Tab +Return -Return",
       "-Tab -Tab |tab2 +Return | -Return |"},
      {"a character after Tab waits for the frame after the step", "+Tab -Tab +A 'a -A", "-Tab |tab1 +A 'a | -A |"},
      {"Tab after a character waits for the frame after it", "+A 'a -A +Tab -Tab", "+A 'a -Tab | -A |tab1"},
      {"Ctrl+K, then typing in the frame after, once the search box has the focus", "+Ctrl +K -K -Ctrl +Z 'z -Z",
       "+Ctrl -K | -Ctrl |k1 +Z 'z | -Z |"},
      {"a held Ctrl+K counts once", "+Ctrl | +K *K *K -K -Ctrl", "+Ctrl | -K -Ctrl |k1"},
      {"Shift+Tab and Tab step in frames of their own", "+Shift +Tab -Tab -Shift +Tab -Tab",
       "+Shift -Tab -Tab | -Shift |tab-1 |tab1"},
      {"a held Tab walks on", "+Tab *Tab *Tab -Tab", "-Tab |tab3"},
      {"the release of a key shown pressed joins a frame of steps", "+Down | +Tab -Down -Tab",
       "+Down | -Down -Tab |tab1"},
      {"a character typed after Return comes in the frame after it", "+Two '2 -Two +Return -Return +Five '5 -Five",
       "+Two '2 +Return | -Two -Return +Five '5 | -Five |"},
      {"a character typed after Ctrl+A comes in the frame after it, Ctrl released",
       "+Ctrl +A -A -Ctrl +B 'b -B", "+Ctrl +A | -A -Ctrl +B 'b | -B |"},
      {"a field takes up its editing in a frame of its own", "+Return |edit -Return +Five '5 -Five +Tab -Tab",
       "+Return | -Return -Tab | +Five '5 | -Five |tab1"},
      {"a key typed right after a click comes in the frame after it", "click +Escape -Escape",
       "| +Escape | -Escape |"},
      {"a character typed right after a click comes in the frame after it", "+A 'a -A click +B 'b -B",
       "+A 'a | -A +B 'b | -B |"},
  };
  for (const Case& c : cases) EXPECT_EQ(transcript(c.script), c.expected) << c.name;
}

// A burst of keys arriving between two frames of the whole window, handed to the toolkit
// as the window's backend does, with frames drawn while the ordering asks for them and
// two more for layouts to settle.
class Burst {
 public:
  Burst() {
    frames_.frame(app);  // windows take focus requests once they have appeared
    frames_.frame(app);
  }

  // The events of a script ("|": a frame drawn between them), then frames.
  void type(std::string_view text) {
    Script script(text);
    for (std::string word; script.next(word);) {
      if (word == "|") {
        frame();
        continue;
      }
      order_.add(script.event(word));
      hand_over();
    }
    int frames_after = 2;
    for (bool more = true; more || frames_after-- > 0;) more = frame();
  }

  state::App app = headless::make_app();

 private:
  // True when the ordering asks for another frame.
  bool frame() {
    frames_.frame(app, order_.start_frame());
    const bool more = order_.finish_frame(draw::focus::field_pending());
    hand_over();
    return more;
  }

  void hand_over() {
    ImGuiIO& io = ImGui::GetIO();
    for (const app::InputEvent& event : order_.take_ready()) {
      if (const app::CharEvent* character = std::get_if<app::CharEvent>(&event)) {
        io.AddInputCharacter(character->codepoint);
        continue;
      }
      const app::KeyEvent& key = std::get<app::KeyEvent>(event);
      if (key.action != GLFW_REPEAT) frames_.set_key(key.key, key.action == GLFW_PRESS);
      io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL];
      io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT];
    }
  }

  headless::Frames frames_;
  app::KeyOrder order_;
};

TEST(KeyOrder, ABurstActsWhereItsTabsLead) {
  {
    Burst burst;
    // The brand, the question box, then the theme switch (Ask is off while the box is empty).
    burst.type("+Tab -Tab +Tab -Tab +Tab -Tab +Return -Return");
    EXPECT_EQ(burst.app.theme, draw::Theme::Light) << "Return pressed the theme switch";
  }
  {
    Burst burst;
    burst.type("+Tab -Tab +Tab -Tab +Q 'q -Q");
    EXPECT_EQ(burst.app.question, "q") << "the character went into the question box";
  }
  {
    Burst burst;
    burst.type("+Ctrl +K -K -Ctrl +Z 'z -Z");
    EXPECT_EQ(burst.app.search, "z") << "the character went into the search box";
  }
}

// Enter in a form field computes what the field holds, and what is typed right after it
// goes on in the field, after what was there, however the frames fall between the keys.
TEST(KeyOrder, TypingGoesOnInAFormFieldAfterEnter) {
  const std::string_view bursts[] = {
      "+Return -Return +Five '5 -Five",
      "+Return | -Return +Five '5 -Five",
      "+Return -Return | +Five '5 -Five",
      "+Return | -Return | +Five '5 -Five",
      "+Return +Five '5 -Return -Five",
  };
  for (const std::string_view keys : bursts) {
    Burst burst;
    state::App& app = burst.app;
    state::open_capability(app, "electronics_engineering", "elx_zener_regulator", state::ComputeNow::No);
    compute::InputRow& row = app.view()->form.rows[0];
    row.value.clear();
    app.focus = row.symbol;
    burst.type("");
    burst.type("+Two '2 -Two");
    ASSERT_EQ(row.value, "2");
    burst.type(keys);
    ASSERT_EQ(headless::started.size(), 1u) << keys;
    EXPECT_EQ(headless::started[0].form.rows[0].value, "2") << keys << ": Enter computes before the 5 is typed";
    EXPECT_EQ(row.value, "25") << keys;
  }
}

// Escape empties the search box, which takes the focus back in the next frame by the
// toolkit's focus request: what is typed right after it goes into the empty box.
TEST(KeyOrder, TypingGoesOnInTheSearchBoxAfterEscape) {
  for (const std::string_view keys : {"+Escape -Escape +Z 'z -Z", "+Escape | -Escape +Z 'z -Z"}) {
    Burst burst;
    burst.type("+Ctrl +K -K -Ctrl +B 'b -B");
    ASSERT_EQ(burst.app.search, "b");
    burst.type(keys);
    EXPECT_EQ(burst.app.search, "z") << keys;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
