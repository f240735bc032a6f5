// The side panel and the top bar: the search box's keys, the highlight, the topic tree,
// the brand button, the theme switch and its redraw, and the About window's counts.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <limits>

#include "support/headless_frames.hpp"
#include "support/real_model_ids.hpp"
#include "velmor/data/family.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/side_panel.hpp"
#include "velmor/views/top_bar.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using real_model::model_id;
using real_model::zener;

// Each case starts from a highlight and a hit count and feeds one SearchKeys per frame through
// search_step. It then compares the final highlight and the hit opened, if any. Escape is the only
// key here that asks for the box to be cleared.
TEST(SearchBox, KeysOneFrameEach) {
  struct Case {
    const char* name;
    std::optional<std::size_t> selected;
    std::size_t hits;
    std::vector<views::SearchKeys> frames;
    std::optional<std::size_t> expected;
    std::optional<std::size_t> opened;
  };
  const views::SearchKeys down{.down = true}, up{.up = true}, enter{.enter = true}, edit{.edited = true};
  const std::optional<std::size_t> none;
  // In the shrunk-list cases, highlight 1 points past the single hit. Enter then opens nothing and
  // leaves the highlight at 1, while Up brings it back to 0, the last valid index.
  const Case cases[] = {
      {"down twice stops at the last hit", 0, 2, {down, down}, 1, none},
      {"up twice stops at the first hit", 1, 2, {up, up}, 0, none},
      {"enter beyond a shrunk list", 1, 1, {enter}, 1, none},
      {"up from beyond a shrunk list", 1, 1, {up}, 0, none},
      {"an edit highlights the first hit", 1, 2, {edit}, 0, none},
      {"an edit without a highlight", none, 2, {edit}, 0, none},
      {"enter opens the highlighted hit", 1, 2, {enter}, 1, 1},
      {"down from no highlight goes to the first hit", none, 3, {down}, 0, none},
      {"down from no highlight without hits", none, 0, {down}, none, none},
      {"up from no highlight", none, 3, {up}, none, none},
      {"enter without a highlight opens nothing", none, 3, {enter}, none, none},
  };
  for (const Case& c : cases) {
    std::optional<std::size_t> selected = c.selected;
    std::optional<std::size_t> opened;
    // The highlight each step returns is fed into the next step, as in a frame loop.
    for (const views::SearchKeys& keys : c.frames) {
      const views::SearchStep step = views::search_step(selected, c.hits, keys);
      selected = step.selected;
      // Only a step that opens something is recorded, so a later step without an open keeps the
      // earlier opened index.
      if (step.open) opened = step.open;
      EXPECT_FALSE(step.clear) << c.name;
    }
    EXPECT_EQ(selected, c.expected) << c.name;
    EXPECT_EQ(opened, c.opened) << c.name;
  }
  const views::SearchStep escape = views::search_step(1, 2, {.escape = true});
  EXPECT_TRUE(escape.clear);
  EXPECT_EQ(escape.selected, 1u) << "Escape leaves the highlight to the next edit";
}

TEST(SearchBox, RowTint) {
  // The tint depends on the theme as well as the accent colour. Each theme's own accent must give
  // exactly the colour listed.
  EXPECT_EQ(views::row_tint(draw::palette(draw::Theme::Dark).accent, draw::Theme::Dark), (draw::Rgba{56, 20, 32, 56}));
  EXPECT_EQ(views::row_tint(draw::palette(draw::Theme::Light).accent, draw::Theme::Light), (draw::Rgba{22, 5, 11, 26}));
}

// Two hits for any query; the box is typed into, walked with Down and left with Enter.
TEST(SearchBox, TypedDownAndEnterOpenTheSecondHit) {
  headless::Frames frames;
  state::App app = headless::make_app();
  // The fake engine gives this reply to any query, so the typed text only has to reach app.search.
  // Z is hit 0 and D is hit 1.
  fake_engine::state.search_reply = R"([{"key":"elx_zener_regulator","name":"Z","topic":"","score":2},)"
                                    R"({"key":"elx_diode_voltage","name":"D","topic":"","score":1}])";
  frames.frame(app);  // windows take focus requests once they have appeared
  app.focus_search = true;
  // The focus request is used up on the first frame that sees it. Two more frames let the box
  // actually take the keyboard focus before the characters are typed.
  frames.frame(app);
  EXPECT_FALSE(app.focus_search);
  frames.frame(app);
  frames.frame(app);
  ImGui::GetIO().AddInputCharactersUTF8("zen-panel-test");
  frames.frame(app);
  EXPECT_EQ(app.search, "zen-panel-test");
  // Each key is pressed for one frame and released for the next. Down moves the highlight from 0
  // to 1, and Enter then opens hit 1.
  for (int key : {GLFW_KEY_DOWN, GLFW_KEY_ENTER}) {
    frames.set_key(key, true);
    frames.frame(app);
    frames.set_key(key, false);
    frames.frame(app);
  }
  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(app.view()->key, "elx_diode_voltage");
  // Opening from the search box starts exactly one computation.
  EXPECT_EQ(headless::started.size(), 1u);
  EXPECT_EQ(app.selected, 1u) << "the opened row stays highlighted";

  // Escape in the focused box empties it.
  app.focus_search = true;
  // Two frames let the box take the focus again before Escape is pressed.
  frames.frame(app);
  frames.frame(app);
  frames.set_key(GLFW_KEY_ESCAPE, true);
  frames.frame(app);
  frames.set_key(GLFW_KEY_ESCAPE, false);
  EXPECT_EQ(app.search, "");
}

// The highlighted result is the open capability's row, or none: whichever way a
// capability is opened, and after Home or the overview.
TEST(SearchBox, HighlightFollowsTheOpenCapability) {
  // No frames are drawn in this test. app.selected is set by the opening calls themselves, from
  // the fake reply to app.search.
  state::App app = headless::make_app();
  fake_engine::state.search_reply = R"([{"key":"elx_zener_regulator","name":"Z","topic":"","score":2},)"
                                    R"({"key":"elx_diode_voltage","name":"D","topic":"","score":1}])";
  app.search = "diode or zener";
  const data::IndexModel& model = *data::find_model(data::catalogue(), model_id);
  // The last capability of the last topic stands for one that the two results do not hold. It must
  // not be the zener capability, which is hit 0.
  const std::string elsewhere = std::get<0>(model.topics.back().caps.back());
  ASSERT_NE(elsewhere, zener);

  state::open_capability(app, model_id, "elx_diode_voltage", state::ComputeNow::No);
  EXPECT_EQ(app.selected, 1u) << "a result's capability highlights its row";
  views::open_from_tree(app, model_id, zener);
  EXPECT_EQ(app.selected, 0u) << "so does one opened from the tree";
  state::open_capability(app, model_id, elsewhere, state::ComputeNow::No);
  EXPECT_EQ(app.selected, std::nullopt) << "a capability that the results do not hold highlights none";

  state::open_capability(app, model_id, "elx_diode_voltage", state::ComputeNow::No);
  views::go_home(app);
  EXPECT_EQ(app.selected, std::nullopt) << "Home";
  state::open_capability(app, model_id, "elx_diode_voltage", state::ComputeNow::No);
  views::show_model_overview(app, model_id);
  EXPECT_EQ(app.selected, std::nullopt) << "the overview entry";

  state::open_capability(app, model_id, "elx_diode_voltage", state::ComputeNow::No);
  // An unknown key opens nothing, so the highlight set by the diode opening stays at 1.
  state::open_capability(app, model_id, "no_such_capability", state::ComputeNow::No);
  EXPECT_EQ(app.selected, 1u) << "an opening that does nothing changes nothing";
  // A blank search has no results, so even the zener capability, hit 0 before, gets no highlight.
  app.search = " ";
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  EXPECT_EQ(app.selected, std::nullopt) << "no results";
}

TEST(TopicTree, OverviewEntryAndReveal) {
  const data::IndexModel& model = *data::find_model(data::catalogue(), model_id);
  std::size_t entries = 0;
  // The overview entry counts every capability across all topics of the model.
  for (const data::IndexTopic& topic : model.topics) entries += topic.caps.size();
  EXPECT_EQ(views::overview_entry_text(model), "Overview · " + std::to_string(entries) + " capabilities");

  const std::optional<state::CapabilityRef> reveal = state::CapabilityRef{std::string(model_id), std::string(zener)};
  std::size_t revealed = 0;
  // Exactly one topic, the one holding the zener capability, is revealed. A reveal asked for
  // another model, or no reveal at all, reveals nothing.
  for (const data::IndexTopic& topic : model.topics)
    if (views::reveals_topic(reveal, model_id, topic)) {
      ++revealed;
      EXPECT_EQ(topic.name, data::find_capability(data::catalogue(), model_id, zener)->topic->name);
    }
  EXPECT_EQ(revealed, 1u);
  EXPECT_FALSE(views::reveals_topic(reveal, "other_model", model.topics[0]));
  EXPECT_FALSE(views::reveals_topic(std::nullopt, model_id, model.topics[0]));
}

TEST(TopicTree, RevealIsTakenWhenTheTreeIsDrawn) {
  headless::Frames frames;
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  // While the search box holds text the panel shows results instead of the tree. So the reveal set
  // by the opening stays pending until the box is emptied and the tree is drawn once.
  app.search = "waiting";
  frames.frame(app);
  EXPECT_TRUE(app.reveal.has_value()) << "the tree is not drawn while the box holds text";
  app.search.clear();
  frames.frame(app);
  EXPECT_FALSE(app.reveal.has_value());
}

TEST(TopicTree, RowsAndOverviewEntry) {
  state::App app = headless::make_app();
  // Opening from the tree starts a computation at once and sets no reveal.
  views::open_from_tree(app, model_id, zener);
  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(headless::started.size(), 1u);
  EXPECT_FALSE(app.reveal.has_value()) << "the clicked row is already in view";

  // The flag is cleared first so that a true value after the call must come from
  // show_model_overview.
  app.scroll_to_top = false;
  views::show_model_overview(app, model_id);
  const auto* overview = std::get_if<state::OverviewScreen>(&app.screen);
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->model_id, model_id);
  EXPECT_TRUE(app.scroll_to_top);
}

// Returns the first window of the current ImGui context whose name contains part, or nullptr if
// none does. Matching a substring lets a child window be found by its own part of a longer name.
ImGuiWindow* window_named(std::string_view part) {
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(window->Name).find(part) != std::string_view::npos) return window;
  return nullptr;
}

bool tooltip_shown() {
  // "##Tooltip_00" is the name ImGui gives its first tooltip window. The tooltip counts as shown
  // only while that window is active.
  const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
  return tooltip != nullptr && tooltip->Active;
}

// The tree with the topic of the longest title open, walked by Tab through every control
// of the window and then by the arrow keys: the list never scrolls sideways, and a row
// whose title was cut shows the whole title while it has the focus.
TEST(TopicTree, LongTitlesNeverScrollTheListSideways) {
  headless::Frames frames;
  state::App app = headless::make_app();
  const data::IndexModel& model = *data::find_model(data::catalogue(), model_id);
  // Picks the capability with the longest title, measured in bytes. Opening it opens its topic in
  // the tree.
  std::string longest;
  std::size_t longest_title = 0;
  for (const data::IndexTopic& topic : model.topics)
    for (const auto& [key, title, kind] : topic.caps)
      if (title.size() > longest_title) {
        longest_title = title.size();
        longest = key;
      }
  state::open_capability(app, model_id, longest, state::ComputeNow::No);
  // Two frames let both windows exist before they are looked up by name.
  frames.frame(app);
  frames.frame(app);
  ImGuiWindow* list = window_named("##list");
  ImGuiWindow* panel = window_named("##side_panel");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(panel, nullptr);

  int tooltips_in_list = 0;
  // After each step neither the list nor the panel may be scrolled sideways, and the list's
  // content must fit its inner width. A tooltip seen while the list holds navigation counts as a
  // cut title shown whole.
  auto check = [&](const char* how, int step) {
    EXPECT_EQ(list->Scroll.x, 0.0f) << how << " " << step;
    EXPECT_EQ(panel->Scroll.x, 0.0f) << how << " " << step;
    EXPECT_LE(list->ContentSize.x, list->InnerRect.GetWidth()) << how << " " << step;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.NavWindow == list && tooltip_shown()) ++tooltips_in_list;
  };
  // 150 frames with one focus step each carry the Tab focus through the window's controls several
  // times.
  for (int step = 0; step < 150; ++step) {
    frames.frame(app, {.focus_steps = 1});
    check("Tab", step);
  }
  EXPECT_GT(tooltips_in_list, 0) << "no cut title showed whole while it had the focus";

  // Into the list again, then along it with the arrow keys.
  app.focus_search = true;
  frames.frame(app);
  frames.frame(app, {.focus_steps = 1});
  // Down is pressed for one frame and released for the next, 40 times, with the checks after each
  // release.
  for (int step = 0; step < 40; ++step) {
    frames.set_key(GLFW_KEY_DOWN, true);
    frames.frame(app);
    frames.set_key(GLFW_KEY_DOWN, false);
    frames.frame(app);
    check("Down", step);
  }
}

TEST(TopBar, HomeKeepsTheQuestionSearchAndUnreadRecord) {
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  app.question = "what?";
  app.search = "zener";
  // A reading and a not-understood record are set so the test can see which of them Home drops.
  app.reading = search::QuestionReading{};
  app.not_understood = search::NotUnderstood{"No model reads this question.", {}};
  // Home returns to the start screen and drops only the reading. The question, the search text and
  // the not-understood record remain.
  views::go_home(app);
  EXPECT_TRUE(std::holds_alternative<state::StartScreen>(app.screen));
  EXPECT_FALSE(app.reading.has_value());
  EXPECT_EQ(app.question, "what?");
  EXPECT_EQ(app.search, "zener");
  EXPECT_TRUE(app.not_understood.has_value());

  // ask_enabled needs some character other than blanks and tabs.
  EXPECT_FALSE(views::ask_enabled(" \t "));
  EXPECT_TRUE(views::ask_enabled(" a "));
  app.question = "  ";
  // Submitting a blank question sends nothing to the engine.
  state::submit_question(app);
  EXPECT_TRUE(fake_engine::state.questions.empty()) << "a blank question is ignored";
}

TEST(TopBar, ThemeSwitchRedrawsOnlyFiguresOfTheOtherTheme) {
  state::App app = headless::make_app();  // dark
  // With no capability open, the switch changes the theme and queues no redraw. The label then
  // offers the other theme, here Dark.
  views::switch_theme(app);
  EXPECT_EQ(app.theme, draw::Theme::Light);
  EXPECT_EQ(views::theme_switch_label(app.theme), "☾ Dark");
  EXPECT_TRUE(headless::redraws.empty()) << "no capability open";

  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  views::switch_theme(app);
  EXPECT_TRUE(headless::redraws.empty()) << "no figures";

  auto image = std::make_shared<const compute::FigureImage>();
  // One figure is marked as drawn in dark. Since the theme is now light, switching back to... the
  // next switch goes to light and must queue exactly one redraw.
  app.view()->figures = state::untextured_figures({{"f", "t", "c", "<svg/>", image}});
  app.view()->figures_theme = draw::Theme::Dark;  // drawn in the theme now in force
  views::switch_theme(app);
  EXPECT_EQ(app.theme, draw::Theme::Light);
  // The job must carry the request number the app holds after the switch, and switching does not
  // advance that number.
  const std::uint64_t request = app.request;
  ASSERT_EQ(headless::redraws.size(), 1u);
  const state::RedrawJob& job = headless::redraws[0];
  EXPECT_EQ(job.request, request);
  EXPECT_EQ(app.request, request) << "a redraw does not advance the request number";
  EXPECT_EQ(job.theme, draw::Theme::Light);
  ASSERT_EQ(job.figures.size(), 1u);
  // The job holds the same shared image pointer as the view.
  EXPECT_EQ(job.figures[0].image, image) << "the image is shared, not copied";
  EXPECT_EQ(app.view()->figures_theme, draw::Theme::Dark) << "unchanged until the redraw is taken";
}

TEST(AboutWindow, GroupDigits) {
  // Digits are grouped in threes from the right. The largest uint64_t has 20 digits, so it makes
  // seven groups.
  const std::pair<std::uint64_t, std::string_view> cases[] = {
      {0, "0"},
      {92, "92"},
      {999, "999"},
      {1000, "1,000"},
      {3588, "3,588"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(views::group_digits(number), text) << number;
}

// Builds a model with one topic per entry of topic_sizes, each holding that many capabilities
// keyed k0, k1 and so on. Every topic and title is named alike, since only the counts matter here.
data::IndexModel model_with(std::string id, std::vector<std::size_t> topic_sizes, std::string version = "1") {
  data::IndexModel model;
  model.id = std::move(id);
  model.version = std::move(version);
  for (std::size_t size : topic_sizes) {
    data::IndexTopic topic{"topic", {}};
    for (std::size_t i = 0; i < size; ++i) topic.caps.emplace_back("k" + std::to_string(i), "title", "procedure");
    model.topics.push_back(std::move(topic));
  }
  return model;
}

TEST(AboutWindow, Counts) {
  // With two models, as with none, the text counts models and capabilities: 1000 + 200 + 34 =
  // 1,234. With exactly one model it counts capabilities and topics and names the version: 1000 +
  // 400 + 100 = 1,500 in 3 topics.
  EXPECT_EQ(views::about_counts({model_with("a", {1000}), model_with("b", {200, 34})}),
            "2 models, 1,234 capabilities.");
  EXPECT_EQ(views::about_counts({}), "0 models, 0 capabilities.");
  EXPECT_EQ(views::about_counts({model_with("a", {1000, 400, 100}, "2.0")}),
            "1,500 capabilities in 3 topics (model version 2.0).");

  // The embedded catalogue holds exactly one model, so its text takes the single-model form.
  const std::vector<data::IndexModel>& embedded = data::catalogue();
  ASSERT_EQ(embedded.size(), 1u);
  std::size_t entries = 0;
  for (const data::IndexTopic& topic : embedded[0].topics) entries += topic.caps.size();
  EXPECT_EQ(views::about_counts(embedded), views::group_digits(entries) + " capabilities in " +
                                               std::to_string(embedded[0].topics.size()) + " topics (model version " +
                                               embedded[0].version + ").");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
