// Keyboard focus across the window: Tab and Shift+Tab through the top bar, the side
// panel and the form, and Enter on the control that has the focus.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>

#include "support/headless_frames.hpp"
#include "velmor/data/family.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/form_view.hpp"

namespace {

constexpr std::string_view model_id = "electronics_engineering";
constexpr std::string_view zener = "elx_zener_regulator";

TEST(KeyboardFocus, StepsAroundTheRing) {
  struct Case {
    const char* name;
    std::optional<std::size_t> from;
    int steps;
    std::size_t expected;
  };
  const Case cases[] = {
      {"nothing focused: Tab starts at the first stop", std::nullopt, 1, 0},
      {"nothing focused, two presses", std::nullopt, 2, 1},
      {"nothing focused: Shift+Tab starts at the last stop", std::nullopt, -1, 4},
      {"to the next stop", 2, 1, 3},
      {"past the last stop to the first", 4, 1, 0},
      {"before the first stop to the last", 0, -1, 4},
      {"several presses in one frame, wrapping", 3, 7, 0},
      {"several Shift+Tab presses, wrapping", 1, -6, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(draw::focus::step_index(c.from, 5, c.steps), c.expected) << c.name;
}

// The window's key callback turns Tab presses into focus steps; Enter and characters
// reach the toolkit as they do from the window.
struct Keyboard {
  Keyboard() {
    frames.frame(app);  // windows take focus requests once they have appeared
    frames.frame(app);
  }
  void tab(int steps = 1) {
    frames.frame(app, {.focus_steps = steps});
    frames.frame(app);
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frames.frame(app);
  }
  // A control reached by Tab is pressed in the frame after the one in which Enter went down.
  void enter() { press(GLFW_KEY_ENTER); }
  void escape() { press(GLFW_KEY_ESCAPE); }
  void press(int key) {
    frames.set_key(key, true);
    frames.frame(app);
    frames.set_key(key, false);
    frames.frame(app);
    frames.frame(app);
  }
  void click(ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = true;
    frames.frame(app);
    io.MouseDown[0] = false;
    frames.frame(app);
  }
  void frame() { frames.frame(app); }

  headless::Frames frames;
  state::App app = headless::make_app();
};

// Reading order: the brand, the question box, Ask (skipped while disabled), the theme
// switch, About, the search box, then the side panel's list and the central column.
TEST(KeyboardFocus, TabLeavesTheSearchBoxAndComesBack) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  keyboard.tab(2);
  keyboard.type("q");
  EXPECT_EQ(app.question, "q") << "the second stop is the question box";

  keyboard.tab(4);  // Ask, now enabled, the theme switch, About, the search box
  keyboard.type("z");
  EXPECT_EQ(app.search, "z");
  EXPECT_EQ(app.question, "q");

  keyboard.tab();
  keyboard.type("x");
  EXPECT_EQ(app.search, "z") << "Tab left the search box";

  keyboard.tab(-1);
  keyboard.type("y");
  EXPECT_EQ(app.search, "y") << "Shift+Tab came back, its text selected";

  keyboard.tab(-1);  // About
  EXPECT_FALSE(app.about_open);
  keyboard.enter();
  EXPECT_TRUE(app.about_open);
  EXPECT_EQ(app.search, "y") << "Enter went to the button, not the search box";

  // The About window's close button comes last: back past the top bar's start to it.
  keyboard.tab(-5);
  keyboard.enter();
  EXPECT_FALSE(app.about_open);
}

TEST(KeyboardFocus, TabWalksTheFormFields) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  const std::vector<compute::InputRow>& rows = app.view()->form.rows;
  ASSERT_GE(rows.size(), 2u);
  ASSERT_FALSE(rows[0].unit.empty()) << "the first input has a unit field";
  app.focus = rows[0].symbol;
  keyboard.frame();
  keyboard.frame();

  keyboard.tab();
  keyboard.type("mV");
  EXPECT_EQ(rows[0].unit, "mV") << "from the value to its unit";
  keyboard.tab();
  keyboard.type("5");
  EXPECT_EQ(rows[1].value, "5") << "from the unit to the next input";
  keyboard.tab(-2);
  keyboard.type("7");
  EXPECT_EQ(rows[0].value, "7") << "back to the first value";
  EXPECT_TRUE(headless::started.empty());
}

// A link that opens a capability in the column's place is gone after Enter; Tab goes on
// at the start of the column's new content, the form.
TEST(KeyboardFocus, TabEntersTheContentThatReplacedTheFocusedLink) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  const data::IndexModel& model = *data::find_model(data::catalogue(), model_id);
  // The top bar's four stops, the search box, the overview entry and the closed topics.
  keyboard.tab(4 + 2 + static_cast<int>(model.topics.size()) + 1);
  keyboard.enter();
  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(app.view()->key, std::get<0>(model.topics[0].caps[0])) << "the first link of the overview";
  const compute::CapabilityForm& form = app.view()->form;
  ASSERT_FALSE(form.choose_target) << "the form starts with a value field";
  keyboard.tab();
  keyboard.type("9");
  EXPECT_EQ(form.rows[views::visible_rows(form)[0]].value, "9");
}

// Where the last frame drew the keyboard focus frame: the box around every vertex in its
// colour; none when nothing was drawn in it.
std::optional<ImRect> focus_frame() {
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_NavHighlight);
  std::optional<ImRect> covered;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int list = 0; list < data->CmdListsCount; ++list)
    for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) {
      if (vertex.col != colour) continue;
      if (!covered) covered = ImRect(vertex.pos, vertex.pos);
      covered->Add(vertex.pos);
    }
  return covered;
}

bool inside(const ImRect& rect, const char* window) {
  return ImGui::FindWindowByName(window)->Rect().Contains(rect);
}

// A text field reached by Tab shows the focus frame the buttons show, for as long as it is
// edited; one taken by a click shows none.
TEST(KeyboardFocus, AFieldReachedByTabShowsTheFocusFrame) {
  Keyboard keyboard;
  EXPECT_FALSE(focus_frame()) << "nothing has the focus at start";
  keyboard.tab(2);
  const std::optional<ImRect> question = focus_frame();
  ASSERT_TRUE(question) << "the question box shows the frame";
  EXPECT_TRUE(inside(*question, "##top_bar"));
  keyboard.type("q");
  EXPECT_TRUE(focus_frame()) << "typing keeps it";

  keyboard.tab(4);  // Ask, the theme switch, About, the search box
  const std::optional<ImRect> search = focus_frame();
  ASSERT_TRUE(search);
  EXPECT_TRUE(inside(*search, "##side_panel")) << "the frame went along to the search box";

  keyboard.enter();
  EXPECT_FALSE(focus_frame()) << "the box let go of the focus on Enter";
  keyboard.click(question->GetCenter());
  keyboard.type("r");
  EXPECT_EQ(keyboard.app.question, "qr") << "the click gave the question box the focus";
  EXPECT_FALSE(focus_frame()) << "a click shows the cursor alone";
}

// The window draws no frame while idle, so the frame after a pause reports the whole
// pause; a field that takes the focus then still shows its cursor at once.
TEST(KeyboardFocus, AFieldTakenAfterAPauseShowsItsCursor) {
  for (const float pause : {2.5f, 3.0f, 3.5f}) {
    Keyboard keyboard;
    ImGui::GetIO().DeltaTime = pause;
    keyboard.frames.frame(keyboard.app, {.focus_steps = 2});
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    keyboard.frame();
    const ImGuiInputTextState& field = ImGui::GetCurrentContext()->InputTextState;
    ASSERT_EQ(ImGui::GetCurrentContext()->ActiveId, field.ID) << "the question box is edited";
    // The toolkit's blink: on for 0.8 s of every 1.2 s, counted from its last restart.
    EXPECT_TRUE(field.CursorAnim <= 0.0f || std::fmod(field.CursorAnim, 1.2f) <= 0.8f)
        << "after " << pause << " s: " << field.CursorAnim;
  }
}

// Escape empties the search box and leaves it the focus, with its frame: typing goes on
// into it.
TEST(KeyboardFocus, EscapeEmptiesTheSearchBoxWhichKeepsTheFocus) {
  for (const bool by_tab : {true, false}) {
    Keyboard keyboard;
    state::App& app = keyboard.app;
    if (by_tab) {
      keyboard.tab(5);
    } else {
      keyboard.frames.frame(app, {.ctrl_k = 1});
      keyboard.frame();  // the box takes a focus asked for in the frame after
    }
    keyboard.type("zener");
    ASSERT_EQ(app.search, "zener") << by_tab;
    keyboard.escape();
    EXPECT_EQ(app.search, "") << by_tab;
    const std::optional<ImRect> frame = focus_frame();
    EXPECT_TRUE(frame && inside(*frame, "##side_panel")) << by_tab;
    keyboard.type("diode");
    EXPECT_EQ(app.search, "diode") << by_tab;
  }
}

// With a capability open, Enter while no widget has the focus computes; on a button
// reached by Tab it presses the button instead.
TEST(KeyboardFocus, EnterPressesTheFocusedButtonOnly) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  keyboard.frame();
  keyboard.tab();  // the brand, which leads home
  keyboard.enter();
  EXPECT_TRUE(std::holds_alternative<state::StartScreen>(app.screen));
  EXPECT_TRUE(headless::started.empty());
}

}  // namespace
