// Keyboard focus across the window: Tab and Shift+Tab through the top bar, the side
// panel and the form, and Enter on the control that has the focus.

#include <gtest/gtest.h>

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
  for (const Case& c : cases) EXPECT_EQ(app::focus::step_index(c.from, 5, c.steps), c.expected) << c.name;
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
  void enter() {
    frames.set_key(GLFW_KEY_ENTER, true);
    frames.frame(app);
    frames.set_key(GLFW_KEY_ENTER, false);
    frames.frame(app);
    frames.frame(app);
  }
  void frame() { frames.frame(app); }

  headless::Frames frames;
  app::App app = headless::make_app();
};

// Reading order: the brand, the question box, Ask (skipped while disabled), the theme
// switch, About, the search box, then the side panel's list and the central column.
TEST(KeyboardFocus, TabLeavesTheSearchBoxAndComesBack) {
  Keyboard keyboard;
  app::App& app = keyboard.app;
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
  app::App& app = keyboard.app;
  app::open_capability(app, model_id, zener, app::ComputeNow::no);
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
  app::App& app = keyboard.app;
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
  EXPECT_EQ(form.rows[app::visible_rows(form)[0]].value, "9");
}

// With a capability open, Enter while no widget has the focus computes; on a button
// reached by Tab it presses the button instead.
TEST(KeyboardFocus, EnterPressesTheFocusedButtonOnly) {
  Keyboard keyboard;
  app::App& app = keyboard.app;
  app::open_capability(app, model_id, zener, app::ComputeNow::no);
  keyboard.frame();
  keyboard.tab();  // the brand, which leads home
  keyboard.enter();
  EXPECT_TRUE(std::holds_alternative<app::StartScreen>(app.screen));
  EXPECT_TRUE(headless::started.empty());
}

}  // namespace
