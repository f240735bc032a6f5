// The per-frame update and the capability view's rules: worker results taken or dropped,
// the keyboard shortcuts, the column layout, and what the cards show and carry out.

#include <gtest/gtest.h>

#include "support/headless_frames.hpp"
#include "support/real_model_ids.hpp"
#include "velmor/app/frame.hpp"
#include "velmor/data/family.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/views/capability_view.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using real_model::model_id;
using real_model::zener;
// A second capability of the model, used by the reading-card cases.
constexpr std::string_view diode = "elx_diode_voltage";

// Counts upload calls; each test that installs count_upload also sets it back to zero.
std::size_t uploads = 0;
// Counts the call, then turns the figures into shown figures without textures.
std::vector<state::ShownFigure> count_upload(compute::Figures figures) {
  ++uploads;
  return state::untextured_figures(std::move(figures));
}

// Builds one figure per slug; all other fields are the same fixed values.
compute::Figures figures_named(std::vector<std::string> slugs) {
  compute::Figures figures;
  for (std::string& slug : slugs) figures.push_back({std::move(slug), "t", "", "<svg/>", nullptr});
  return figures;
}

compute::ShownAnswer answer_of(engine::Outcome outcome) {
  compute::ShownAnswer answer;
  answer.outcome = outcome;
  return answer;
}

// A capability open with request number 5 and a computation running.
state::App app_at_request_5() {
  // The capability is opened with ComputeNow::Yes, so its view is left computing, with the request
  // number then set to 5.
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::Yes);
  app.request = 5;
  app.services.upload = &count_upload;
  uploads = 0;
  return app;
}

// On the start screen a message is still taken off the channel, but it uploads nothing and does
// not change the screen.
TEST(Drain, MessagesOnTheStartScreenAreDropped) {
  state::App app = headless::make_app();
  app.services.upload = &count_upload;
  uploads = 0;
  app.tx.send(state::AnswerMessage{answer_of(engine::Solved), figures_named({"a"}), app.request, draw::Theme::Dark});
  app::drain_channel(app);
  EXPECT_TRUE(std::holds_alternative<state::StartScreen>(app.screen));
  EXPECT_EQ(uploads, 0u);
  EXPECT_FALSE(app.rx.try_receive().has_value());
}

// A figures message for the current request replaces only the figures and their theme; the running
// computation and the earlier answer stay.
TEST(Drain, FiguresOnlyReplacesFiguresAndTheirTheme) {
  state::App app = app_at_request_5();
  app.view()->answer = answer_of(engine::Solved);
  app.view()->figures_theme = draw::Theme::Light;
  app.tx.send(state::FiguresMessage{figures_named({"redrawn"}), 5, draw::Theme::Dark});
  app::drain_channel(app);
  const state::CapabilityView& view = *app.view();
  ASSERT_EQ(view.figures.size(), 1u);
  EXPECT_EQ(view.figures[0].figure.slug, "redrawn");
  EXPECT_EQ(view.figures_theme, draw::Theme::Dark);
  EXPECT_TRUE(view.computing);
  ASSERT_TRUE(view.answer.has_value());
  EXPECT_EQ(view.answer->outcome, engine::Solved);
}

// Request 4 is older than the current 5, so its answer is dropped without any upload.
TEST(Drain, AnswerOfAnEarlierRequestIsDropped) {
  state::App app = app_at_request_5();
  app.tx.send(state::AnswerMessage{answer_of(engine::Solved), figures_named({"old"}), 4, draw::Theme::Light});
  app::drain_channel(app);
  EXPECT_TRUE(app.view()->computing);
  EXPECT_FALSE(app.view()->answer.has_value());
  EXPECT_EQ(uploads, 0u);
}

// An answer with an empty figure list clears the old figures and ends the computation.
TEST(Drain, AnswerWithoutFiguresEmptiesThem) {
  state::App app = app_at_request_5();
  app.view()->figures = state::untextured_figures(figures_named({"before"}));
  app.tx.send(state::AnswerMessage{answer_of(engine::InvalidInput), {}, 5, draw::Theme::Dark});
  app::drain_channel(app);
  EXPECT_TRUE(app.view()->figures.empty());
  EXPECT_FALSE(app.view()->computing);
  EXPECT_EQ(app.view()->answer->outcome, engine::InvalidInput);
}

// Both messages are uploaded in the order they were sent, so the later figures message decides the
// figures and their theme.
TEST(Drain, PendingMessagesAreTakenInSendingOrder) {
  state::App app = app_at_request_5();
  app.tx.send(state::AnswerMessage{answer_of(engine::Solved), figures_named({"light"}), 5, draw::Theme::Light});
  app.tx.send(state::FiguresMessage{figures_named({"dark"}), 5, draw::Theme::Dark});
  app::drain_channel(app);
  EXPECT_EQ(uploads, 2u);
  EXPECT_EQ(app.view()->answer->outcome, engine::Solved);
  ASSERT_EQ(app.view()->figures.size(), 1u);
  EXPECT_EQ(app.view()->figures[0].figure.slug, "dark");
  EXPECT_EQ(app.view()->figures_theme, draw::Theme::Dark);
}

// Extra Shift or Alt still count for Ctrl+K and Ctrl+Enter; repeats of those two shortcuts are
// swallowed; Tab and its repeats move the focus, and Shift+Tab moves it back; a release, or Tab
// with Ctrl or Alt, goes to the toolkit.
TEST(Shortcuts, KeysTakenBeforeTheToolkit) {
  struct Case {
    int key, action, mods;
    app::KeyUse use;
  };
  const Case cases[] = {
      {GLFW_KEY_K, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, app::KeyUse::Search},
      {GLFW_KEY_K, GLFW_PRESS, GLFW_MOD_SHIFT, app::KeyUse::Toolkit},
      {GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_CONTROL, app::KeyUse::Compute},
      {GLFW_KEY_KP_ENTER, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_ALT, app::KeyUse::Compute},
      {GLFW_KEY_ENTER, GLFW_REPEAT, GLFW_MOD_CONTROL, app::KeyUse::Swallow},
      {GLFW_KEY_K, GLFW_REPEAT, GLFW_MOD_CONTROL, app::KeyUse::Swallow},
      {GLFW_KEY_ENTER, GLFW_RELEASE, GLFW_MOD_CONTROL, app::KeyUse::Toolkit},
      {GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_SHIFT, app::KeyUse::Toolkit},
      {GLFW_KEY_TAB, GLFW_PRESS, 0, app::KeyUse::FocusNext},
      {GLFW_KEY_TAB, GLFW_REPEAT, 0, app::KeyUse::FocusNext},
      {GLFW_KEY_TAB, GLFW_PRESS, GLFW_MOD_SHIFT, app::KeyUse::FocusPrevious},
      {GLFW_KEY_TAB, GLFW_RELEASE, 0, app::KeyUse::Toolkit},
      {GLFW_KEY_TAB, GLFW_PRESS, GLFW_MOD_CONTROL, app::KeyUse::Toolkit},
      {GLFW_KEY_TAB, GLFW_PRESS, GLFW_MOD_ALT | GLFW_MOD_SHIFT, app::KeyUse::Toolkit},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::classify_key(c.key, c.action, c.mods), c.use) << c.key << " " << c.action << " " << c.mods;
}

TEST(Shortcuts, Effects) {
  {  // Ctrl+K with the About window open
    state::App app = headless::make_app();
    app.about_open = true;
    // Ctrl+K asks for the search box's focus even while the About window is open.
    app::handle_shortcuts(app, {.ctrl_k = 1});
    EXPECT_TRUE(app.focus_search);
  }
  {  // Ctrl+Enter on the start screen
    state::App app = headless::make_app();
    app::handle_shortcuts(app, {.ctrl_enter = 1});
    // With no capability open, Ctrl+Enter starts nothing and leaves the request number at 0.
    EXPECT_EQ(app.request, 0u);
    EXPECT_TRUE(headless::started.empty());
  }
  {  // Enter (Shift held: any modifiers) with nothing focused, then with a field focused
    state::App app = headless::make_app();
    state::open_capability(app, model_id, zener, state::ComputeNow::No);
    app::handle_shortcuts(app, {.enter_pressed = true});
    EXPECT_EQ(headless::started.size(), 1u);
    app::handle_shortcuts(app, {.enter_pressed = true, .field_focused = true});
    EXPECT_EQ(headless::started.size(), 1u);
    app::handle_shortcuts(app, {.enter_pressed = true, .control_focused = true});
    EXPECT_EQ(headless::started.size(), 1u) << "Enter belongs to the button or link that has the focus";
    // Ctrl+Enter computes even from a focused field, which never saw the key.
    app::handle_shortcuts(app, {.ctrl_enter = 2, .field_focused = true});
    EXPECT_EQ(headless::started.size(), 2u);
  }
}

TEST(Shortcuts, HeldEnterComputesOnce) {
  headless::Frames frames;
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  frames.frame(app);
  frames.set_key(GLFW_KEY_ENTER, true);
  // Enter is held for 90 frames, yet exactly one computation starts.
  for (int i = 0; i < 90; ++i) frames.frame(app);  // past the toolkit's repeat delay
  EXPECT_EQ(headless::started.size(), 1u);
}

TEST(Layout, CentralColumnAndOverviewGrid) {
  // The column's width is capped at 1180, with equal gaps on both sides of at least 7: 1600 gives
  // (1600 − 1180) / 2 = 210, and 700 gives 700 − 2 × 7 = 686.
  const std::pair<float, app::Column> columns[] = {{1194, {7, 1180}}, {700, {7, 686}}, {1600, {210, 1180}}};
  for (const auto& [available, expected] : columns) {
    const app::Column column = app::central_column(available);
    EXPECT_FLOAT_EQ(column.gap, expected.gap) << available;
    EXPECT_FLOAT_EQ(column.width, expected.width) << available;
  }
  // 1079 / 360 floors to 2, so a width one short of three columns still gives 2.
  const std::pair<float, int> grids[] = {{359, 1}, {720, 2}, {1079, 2}, {5000, 3}};
  for (const auto& [width, n] : grids) EXPECT_EQ(views::overview_columns(width), n) << width;
}

// Builds a reading whose hit is key with score 1, plus alternatives with score 0, all in the test
// model.
search::QuestionReading reading_of(std::string_view key, std::vector<std::string_view> alternatives) {
  search::QuestionReading reading;
  reading.hit = search::make_hit(model_id, key, "", "", 1.0f);
  for (std::string_view other : alternatives)
    reading.alternatives.push_back(search::make_hit(model_id, other, "", "", 0));
  return reading;
}

// The card shows only when the reading was applied (read_as) to the open capability, and that
// capability is the reading's hit or one of its alternatives.
TEST(ViewRules, ReadingCardShowsForTheCapabilityTheReadingWasAppliedTo) {
  struct Case {
    const char* name;
    std::string_view open;
    std::vector<std::string_view> alternatives;  // the reading's hit is zener
    std::optional<std::string_view> read_as;
    bool shows;
  };
  const Case cases[] = {
      {"own reading", zener, {}, zener, true},
      {"an alternative", diode, {diode}, diode, true},
      {"applied to another capability", zener, {diode}, diode, false},
      {"neither the hit nor an alternative", diode, {}, diode, false},
      {"never applied", zener, {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    state::App app = headless::make_app();
    state::open_capability(app, model_id, c.open, state::ComputeNow::No);
    app.reading = reading_of(zener, c.alternatives);
    if (c.read_as) app.read_as = state::CapabilityRef{std::string(model_id), std::string(*c.read_as)};
    EXPECT_EQ(views::shows_reading_card(app), c.shows) << c.name;
  }
}

TEST(ViewRules, ChoosingAClosestCapabilityOpensAndComputesIt) {
  state::App app = headless::make_app();
  app.not_understood =
      search::NotUnderstood{"No model reads this question.", {search::make_hit(model_id, zener, "", "", 0)}};
  const search::CapabilityHit chosen = app.not_understood->closest[0];
  // Choosing a closest capability clears the unread question, opens that capability and starts one
  // computation.
  views::choose_closest(app, chosen.model_id, chosen.key);
  EXPECT_FALSE(app.not_understood.has_value());
  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(app.view()->key, zener);
  EXPECT_EQ(headless::started.size(), 1u);
}

TEST(ViewRules, FocusRequestActsInOneFrame) {
  headless::Frames frames;
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  app.focus = "Vin";
  frames.frame(app);
  // The request is used up in the first frame; the field has the keyboard focus within the next
  // two frames.
  EXPECT_FALSE(app.focus.has_value());
  frames.frame(app);
  frames.frame(app);
  EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "a field of the form took the keyboard focus";
}

TEST(ViewRules, ConditionTrees) {
  data::CapData capability;
  // Five conditions but only four math entries. Missing, JSON null and ["zz", 1] entries give no
  // tree; ["i", "x"] gives a pointer to the stored entry, and the fifth condition has no entry at
  // all.
  capability.conditions = {json::Value("a"), json::Value("b"), json::Value("c"), json::Value("d"), json::Value("e")};
  capability.cond_math = {std::nullopt, json::Value(nullptr), fake_engine::parse(R"(["zz", 1])"),
                          fake_engine::parse(R"(["i", "x"])")};
  EXPECT_EQ(views::condition_tree(capability, 0), nullptr);
  EXPECT_EQ(views::condition_tree(capability, 1), nullptr);
  EXPECT_EQ(views::condition_tree(capability, 2), nullptr);
  ASSERT_NE(views::condition_tree(capability, 3), nullptr);
  EXPECT_EQ(*views::condition_tree(capability, 3), capability.cond_math[3]);
  EXPECT_EQ(views::condition_tree(capability, 4), nullptr) << "no entry for the fifth condition";
  EXPECT_EQ(views::condition_text(json::Value("R > 0")), "R > 0");
  // A string condition is shown as it is; any other value is shown as compact JSON.
  EXPECT_EQ(views::condition_text(fake_engine::parse(R"({"x":1})")), R"({"x":1})");
}

TEST(ViewRules, HeaderNamesTheModel) {
  // An id missing from the catalogue is shown as the id itself.
  EXPECT_EQ(views::model_display_name("no_such_model"), "no_such_model");
  EXPECT_EQ(views::model_display_name(model_id), data::find_model(data::catalogue(), model_id)->display);
}

TEST(ViewRules, OverviewCountLine) {
  data::IndexModel model;
  model.version = "2.0";
  model.topics = {{"A", {{"a1", "A 1", "procedure"}, {"a2", "A 2", "procedure"}, {"a3", "A 3", "formula"}}},
                  {"B", {{"b1", "B 1", "procedure"}}}};
  EXPECT_EQ(views::overview_count_line(model), "4 capabilities in 2 topics · version 2.0");

  const data::IndexModel& embedded = *data::find_model(data::catalogue(), model_id);
  std::size_t entries = 0;
  for (const data::IndexTopic& topic : embedded.topics) entries += topic.caps.size();
  EXPECT_EQ(views::overview_count_line(embedded), std::to_string(entries) + " capabilities in " +
                                                      std::to_string(embedded.topics.size()) + " topics · version " +
                                                      embedded.version);
}

// The reset is applied before the computation starts, so the one started computation carries the
// example's value and unit, not the edited ones.
TEST(ViewRules, ResetAndComputeInOneFrameStartOneComputationWithTheWorkedExample) {
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  compute::InputRow& row = app.view()->form.rows[0];
  const std::string example = row.example_value;
  row.value = "999";
  row.unit = "mV";
  views::carry_out_form_requests(app, {.compute = true, .reset = true});
  ASSERT_EQ(headless::started.size(), 1u);
  EXPECT_EQ(headless::started[0].form.rows[0].value, example);
  EXPECT_EQ(headless::started[0].form.rows[0].unit, row.example_unit);
}

TEST(ViewRules, NoFigureNote) {
  state::App app = headless::make_app();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  state::CapabilityView& view = *app.view();
  // The note appears only for a solved answer while no computation is running.
  EXPECT_FALSE(views::shows_no_figure_note(view)) << "no answer";
  view.answer = answer_of(engine::Solved);
  EXPECT_TRUE(views::shows_no_figure_note(view));
  view.computing = true;
  EXPECT_FALSE(views::shows_no_figure_note(view)) << "a computation runs";
  view.computing = false;
  view.answer = answer_of(engine::NeedsInput);
  EXPECT_FALSE(views::shows_no_figure_note(view)) << "not solved";
}

// Every screen draws without upsetting the toolkit's stacks, with an unread question on top.
TEST(Frames, EveryScreenDraws) {
  headless::Frames frames;
  state::App app = headless::make_app();
  app.not_understood =
      search::NotUnderstood{"No model reads this question.", {search::make_hit(model_id, zener, "", "", 0)}};
  frames.frame(app);
  // The overview screen is set directly with the first model's id, and then a capability with an
  // answer, a value row, three figures and the About window drawn over it.
  app.screen = state::OverviewScreen{data::MODELS[0].id};
  frames.frame(app);
  state::open_capability(app, model_id, zener, state::ComputeNow::Yes);
  app.view()->answer = answer_of(engine::Solved);
  app.view()->answer->values.push_back({"Vout", "load voltage", "10", "10", "V"});
  app.view()->figures = state::untextured_figures(figures_named({"a", "b", "c"}));
  app.about_open = true;
  for (int i = 0; i < 3; ++i) frames.frame(app);
  EXPECT_EQ(app.view()->key, zener);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
