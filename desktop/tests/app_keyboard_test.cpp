// Keyboard focus across the window: Tab and Shift+Tab through the top bar, the side
// panel and the form, and Enter on the control that has the focus.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>

#include "support/headless_frames.hpp"
#include "support/real_model_ids.hpp"
#include "velmor/data/family.hpp"
#include "velmor/draw/keyboard_focus.hpp"
#include "velmor/search/search.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/form_view.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using real_model::model_id;
using real_model::zener;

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
  void ctrl_k() {
    frames.frame(app, {.ctrl_k = 1});
    frame();
  }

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

// Where the side panel's list area begins, at its first row.
ImVec2 list_start() {
  const ImGuiWindow* panel = ImGui::FindWindowByName("##side_panel");
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    if (window->ParentWindow == panel) return window->ContentRegionRect.Min;
  ADD_FAILURE() << "no list area";
  return {};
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

// Ctrl+K gives the search box the focus with its whole text selected, so that what is
// typed replaces the last query, whatever had the focus and however the last capability
// was opened. The toolkit keeps a field's cursor when the field it focuses is the one it
// edited last, which the search box is after a result was opened from it.
TEST(KeyboardFocus, CtrlKSelectsTheWholeSearchText) {
  struct Path {
    const char* name;
    void (*before)(Keyboard&);
  };
  const Path paths[] = {
      {"from a fresh start", [](Keyboard&) {}},
      {"after Enter opened a result",
       [](Keyboard& k) {
         k.ctrl_k();
         k.type("diode");
         k.enter();
       }},
      {"after a click on a result row",
       [](Keyboard& k) {
         k.ctrl_k();
         k.type("diode");
         k.click(ImVec2(list_start().x + 40, list_start().y + 12));
       }},
      {"after Enter on a row of the topic tree",
       [](Keyboard& k) {
         k.tab(4 + 2 + 1);  // the top bar, the search box, the overview entry, the first topic
         k.enter();         // opens the topic
         k.tab();
         k.enter();
       }},
      {"while the box is edited",
       [](Keyboard& k) {
         k.ctrl_k();
         k.type("diode");
       }},
      {"from the question box",
       [](Keyboard& k) {
         k.tab(2);
         k.type("q");
       }},
      {"from a form field",
       [](Keyboard& k) {
         k.ctrl_k();
         k.type("diode");
         k.enter();
         k.app.focus = k.app.view()->form.rows[0].symbol;
         k.frame();
         k.type("7");
       }},
  };
  for (const Path& path : paths) {
    Keyboard keyboard;
    state::App& app = keyboard.app;
    fake_engine::state.real_search = true;
    path.before(keyboard);
    const std::string opened = app.view() != nullptr ? app.view()->key : "";
    keyboard.ctrl_k();
    keyboard.type("zener");
    EXPECT_EQ(app.search, "zener") << path.name;
    const std::vector<search::CapabilityHit> hits = search::search("zener", 60);
    ASSERT_FALSE(hits.empty());
    keyboard.enter();
    ASSERT_NE(app.view(), nullptr) << path.name;
    EXPECT_EQ(app.view()->key, hits[0].key) << path.name << ": the first hit for the new text opened";
    EXPECT_NE(opened, hits[0].key) << path.name;
  }
}

// Enter in a form field computes, and the field goes on being edited: it keeps its focus
// frame, its cursor stays where it was, and Tab goes on from it.
TEST(KeyboardFocus, EnterComputesAndTheFieldKeepsTheFocus) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  const std::vector<compute::InputRow>& rows = app.view()->form.rows;
  app.focus = rows[0].symbol;
  keyboard.frame();
  keyboard.frame();
  keyboard.type("5");
  keyboard.enter();
  EXPECT_EQ(headless::started.size(), 1u);
  const std::optional<ImRect> frame = focus_frame();
  ASSERT_TRUE(frame && inside(*frame, "##central")) << "the field keeps its focus frame";
  keyboard.type("0");
  EXPECT_EQ(rows[0].value, "50") << "typing goes on after the cursor";
  keyboard.enter();
  EXPECT_EQ(headless::started.size(), 2u) << "Enter computes again";
  keyboard.tab();
  keyboard.type("V");
  EXPECT_EQ(rows[0].unit, "V") << "Tab goes on to the unit";
  EXPECT_EQ(headless::started.size(), 2u);

  // A field taken by a click keeps the focus too, with its cursor alone.
  keyboard.click(frame->GetCenter());
  keyboard.enter();
  EXPECT_EQ(headless::started.size(), 3u);
  EXPECT_FALSE(focus_frame());
  keyboard.type("1");
  EXPECT_EQ(rows[0].value, "501");
}

// A held Enter computes once, and the field goes on being edited while the toolkit
// repeats the key, which ends a field's editing as Enter's press does.
TEST(KeyboardFocus, AHeldEnterComputesOnceAndTheFieldKeepsTheFocus) {
  Keyboard keyboard;
  state::App& app = keyboard.app;
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  const std::vector<compute::InputRow>& rows = app.view()->form.rows;
  app.focus = rows[0].symbol;
  keyboard.frame();
  keyboard.frame();
  keyboard.type("5");
  ImGuiIO& io = ImGui::GetIO();
  keyboard.frames.set_key(GLFW_KEY_ENTER, true);
  io.DeltaTime = 0.1f;  // held past the toolkit's repeat delay of 0.275 s
  for (int frame = 0; frame < 10; ++frame) keyboard.frame();
  keyboard.frames.set_key(GLFW_KEY_ENTER, false);
  io.DeltaTime = 1.0f / 60.0f;
  keyboard.frame();
  keyboard.type("0");
  EXPECT_EQ(rows[0].value, "50");
  EXPECT_EQ(headless::started.size(), 1u);
}

// A form field that the keyboard brings into view from above shows its name above it:
// the whole input, not the field alone, comes below the window's top edge. The view is
// scrolled to its end first, where the first inputs are out of sight above.
TEST(KeyboardFocus, AFieldBroughtIntoViewShowsItsName) {
  struct Way {
    const char* name;
    std::optional<std::size_t> start;  // the input whose value field has the focus first
    int steps;                         // Tab presses then, or 0: a focus request for the first input
  };
  const Way ways[] = {
      {"a focus request", std::nullopt, 0},
      {"Tab from the value to its unit", 0, 1},
      {"Shift+Tab from the next input to the unit before", 1, -1},
  };
  for (const Way& way : ways) {
    Keyboard keyboard;
    state::App& app = keyboard.app;
    ImGui::GetIO().DisplaySize = ImVec2(1320, 250);
    state::open_capability(app, model_id, zener, state::ComputeNow::No);
    const std::vector<compute::InputRow>& rows = app.view()->form.rows;
    if (way.start) {
      app.focus = rows[*way.start].symbol;
      keyboard.frame();
    }
    keyboard.frame();
    ImGuiWindow* central = ImGui::FindWindowByName("##central");
    ImGui::SetScrollY(central, 100000.0f);  // the mouse wheel, to the end
    keyboard.frame();
    keyboard.frame();
    if (way.steps != 0) {
      keyboard.tab(way.steps);
    } else {
      app.focus = rows[0].symbol;
      keyboard.frame();
    }
    keyboard.frame();
    keyboard.frame();
    const std::optional<ImRect> field = focus_frame();
    ASSERT_TRUE(field) << way.name;
    const ImRect visible = central->InnerRect;
    EXPECT_GE(field->Min.y, visible.Min.y + ImGui::GetTextLineHeightWithSpacing()) << way.name << ": room for the name";
    EXPECT_LE(field->Max.y, visible.Max.y) << way.name;
    EXPECT_GT(central->Scroll.y, 0.0f) << way.name << ": brought into view, not scrolled to the top";
    ImGui::SetScrollY(central, 0.0f);
    keyboard.frame();
    keyboard.frame();
    EXPECT_EQ(central->Scroll.y, 0.0f) << way.name << ": the wheel still scrolls away from it";
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
