// The application object and its capability actions on a headless toolkit context:
// opening capabilities, applying question readings to forms, starting computations and
// creating the object from the command line. Computations are recorded, not run, except
// where a test waits for a real worker's answer.

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <thread>

#include "support/fake_engine.hpp"
#include "support/real_model_ids.hpp"
#include "velmor/state/actions.hpp"
#include "velmor/state/app.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using real_model::model_id;
using real_model::zener;

// Each job handed to record_start lands here; the fixture constructor and the table-driven loops
// clear it, so its size counts the computations started by one step only.
std::vector<state::ComputeJob> started;
// Stands in for the worker start service: it keeps the job instead of running it and returns true,
// so the App treats the computation as started and leaves the view computing.
bool record_start(state::ComputeJob job) {
  started.push_back(std::move(job));
  return true;
}
// Reports that no worker thread could start; ThreadThatCannotStartShowsTheFailedComputation
// expects the view to stop computing and to show the fixed InternalError answer.
bool refuse_start(state::ComputeJob) { return false; }
// Detached threads could outlive a test's process; these are joined by the test.
bool no_warm_up() { return false; }
// Threads started by start_joinable; a test that uses them must join and clear them before its
// assertions, since an ASSERT returns early and would leave them running.
std::vector<std::thread> workers;
// Runs the real compute_worker on a joinable thread, so a test can wait for the answer it sends on
// the App's channel.
bool start_joinable(state::ComputeJob job) {
  workers.emplace_back([job = std::move(job)]() mutable { state::compute_worker(std::move(job)); });
  return true;
}

// Each test gets its own ImGui context, created with the fixture and destroyed in its destructor,
// and its own AppContext, whose services a test may replace before calling create.
struct AppTest : testing::Test {
  ImGuiContext* toolkit = ImGui::CreateContext();
  state::AppContext context;

  // Resets the state the free functions share across tests, then installs the recording worker and
  // a warm-up that does nothing as defaults.
  AppTest() {
    started.clear();
    fake_engine::reset();
    context.toolkit = toolkit;
    context.services.start_worker = &record_start;
    context.services.start_warm_up = &no_warm_up;
  }
  ~AppTest() override { ImGui::DestroyContext(toolkit); }

  // Forwards to App::create; an empty open, theme or ask means that command-line option was not
  // given.
  state::App create(std::optional<std::string> open = {}, std::optional<draw::Theme> theme = {},
                    std::optional<std::string> ask = {}) {
    return state::App::create(context, open, theme, ask);
  }

  // Finds the open view's form row by symbol; the symbol must be in that form, and there must be
  // an open view.
  static const compute::InputRow& row(const state::App& app, std::string_view symbol) {
    const auto& rows = app.view()->form.rows;
    return *std::find_if(rows.begin(), rows.end(), [&](const compute::InputRow& r) { return r.symbol == symbol; });
  }
};

// Builds a reading whose hit is the zener capability of the real model with score 1.0; answered
// and needs are what each case controls.
search::QuestionReading zener_reading(std::vector<search::ReadInput> inputs, bool answered,
                                      std::vector<std::string> needs = {}) {
  search::QuestionReading reading;
  reading.hit = search::make_hit(model_id, zener, "", "", 1.0f);
  reading.inputs = std::move(inputs);
  reading.answered = answered;
  reading.needs = std::move(needs);
  return reading;
}

// Values for four of the zener form's inputs; rz is not among them, so applying this reading
// leaves rz blank.
const std::vector<search::ReadInput> four_read = {
    {"Vin", "15", "V"}, {"Rs", "1", "kohm"}, {"Vz", "5.1", "V"}, {"RL", "470", "ohm"}};

// An answered reading for the open model fills the matching rows, blanks the unread ones and
// starts one computation; the job carries the request number as it stands after the apply, two
// more than before.
TEST_F(AppTest, AnsweredReadingFillsTheFormAndComputes) {
  state::App app = create();
  app.reading = zener_reading(four_read, true);
  const std::uint64_t before = app.request;
  state::apply_reading(app, model_id, zener);

  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(app.view()->key, zener);
  EXPECT_EQ(row(app, "Vin").value, "15");
  EXPECT_EQ(row(app, "Rs").value, "1");
  EXPECT_EQ(row(app, "Rs").unit, "kohm");
  EXPECT_EQ(row(app, "rz").value, "");  // not read, so emptied
  EXPECT_EQ(app.request, before + 2);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].request, app.request);
  EXPECT_EQ(started[0].form.rows[0].value, "15");
  EXPECT_TRUE(app.view()->computing);
  EXPECT_EQ(app.read_as, (state::CapabilityRef{std::string(model_id), std::string(zener)}));
  EXPECT_FALSE(app.focus.has_value());
}

// For each case: which capability ends up open, whether a computation starts and which row gets
// focus. For example, "first blank" reads only Rs, so focus goes to Vin. "Alternative, only Vz"
// fills Vz of the design capability, and focus goes to Vin_min.
TEST_F(AppTest, ReadingApplied) {
  const struct {
    std::string name;
    search::QuestionReading reading;
    std::string key;  // the capability applied
    bool computes;
    std::optional<std::string> focus;
  } cases[] = {
      {"needs RL", zener_reading({{"Vin", "15", "V"}}, false, {"RL"}), std::string(zener), false, "RL"},
      {"first blank", zener_reading({{"Rs", "1", "kohm"}}, false), std::string(zener), false, "Vin"},
      {"complete, not answered", zener_reading(four_read, false), std::string(zener), false, std::nullopt},
      {"alternative sharing no input", zener_reading(four_read, false), "elx_led_series_resistor", true, std::nullopt},
      {"alternative, only Vz", zener_reading({{"Vz", "9.1", "V"}}, true), "elx_zener_series_resistor_design", false,
       "Vin_min"},
      {"alternative, nothing read", zener_reading({}, false), "elx_zener_series_resistor_design", true, std::nullopt},
  };
  // Each case starts from a fresh App and an empty started list, so the count of jobs belongs to
  // that case alone.
  for (const auto& c : cases) {
    started.clear();
    state::App app = create();
    app.reading = c.reading;
    state::apply_reading(app, model_id, c.key);
    ASSERT_NE(app.view(), nullptr) << c.name;
    EXPECT_EQ(app.view()->key, c.key) << c.name;
    EXPECT_EQ(started.size(), c.computes ? 1u : 0u) << c.name;
    EXPECT_EQ(app.focus, c.focus) << c.name;
  }
}

// When none of the read symbols are inputs of the chosen capability, every row keeps its example
// value.
TEST_F(AppTest, AlternativeWithoutSharedInputsKeepsItsWorkedExample) {
  state::App app = create();
  app.reading = zener_reading(four_read, true);
  state::apply_reading(app, model_id, "elx_led_series_resistor");
  ASSERT_EQ(started.size(), 1u);
  for (const compute::InputRow& r : started[0].form.rows) EXPECT_EQ(r.value, r.example_value) << r.symbol;
}

// A read unit passes through a dimensioned row as given (empty stays empty), but a row of the
// circuit kind takes "1" whatever unit was read, here "kg".
TEST_F(AppTest, ReadUnitsFollowTheRowsKind) {
  state::App app = create();
  app.reading = zener_reading({{"Vin", "12", ""}}, false);
  state::apply_reading(app, model_id, zener);
  EXPECT_EQ(row(app, "Vin").value, "12");
  EXPECT_EQ(row(app, "Vin").unit, "");

  search::QuestionReading rectifier = zener_reading({{"circuit", "bridge", "kg"}}, false);
  rectifier.hit = search::make_hit(model_id, "elx_rectifier_averages", "", "", 1.0f);
  app.reading = rectifier;
  state::apply_reading(app, model_id, "elx_rectifier_averages");
  EXPECT_EQ(row(app, "circuit").value, "bridge");
  EXPECT_EQ(row(app, "circuit").unit, "1");
}

// Applying a reading to a key the model lacks still sets read_as to that key. The zener view stays
// as it was: Vin keeps its worked example 20, the request number does not move and no job starts.
TEST_F(AppTest, FailedOpeningStillRecordsTheReadingsCapability) {
  state::App app = create();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  const std::uint64_t request = app.request;
  app.reading = zener_reading(four_read, true);
  state::apply_reading(app, model_id, "elx_nope");
  EXPECT_EQ(app.read_as, (state::CapabilityRef{std::string(model_id), "elx_nope"}));
  // The view that stays open is not filled from the reading.
  EXPECT_EQ(app.view()->key, zener);
  EXPECT_EQ(row(app, "Vin").value, "20");
  EXPECT_EQ(app.request, request);
  EXPECT_TRUE(started.empty());
}

// Each bad pair (unknown key, unknown model, both empty) must leave the form, the request counter
// and reveal untouched.
TEST_F(AppTest, OpeningSomethingUnknownChangesNothing) {
  state::App app = create();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  // An edited value, so a reset of the form would show.
  app.view()->form.rows[0].value = "99";
  // Cleared first, so that setting reveal again would show.
  app.reveal.reset();
  const std::uint64_t request = app.request;
  for (auto [model, key] : {std::pair{model_id, std::string_view("elx_nope")}, {"other_model", zener}, {"", ""}}) {
    state::open_capability(app, model, key, state::ComputeNow::Yes);
    EXPECT_EQ(app.request, request) << key;
    EXPECT_EQ(app.view()->form.rows[0].value, "99");
    EXPECT_FALSE(app.reveal.has_value());
  }
  EXPECT_TRUE(started.empty());
}

// Opening the capability that is already open throws away the edit (99 back to 20), clears
// read_as, asks to reveal it and to scroll to the top, and starts one computation; the request
// counter moves by two.
TEST_F(AppTest, ReopeningRestoresTheWorkedExampleAndComputes) {
  state::App app = create();
  state::open_capability(app, model_id, zener, state::ComputeNow::No);
  app.view()->form.rows[0].value = "99";
  app.read_as = state::CapabilityRef{std::string(model_id), std::string(zener)};
  const std::uint64_t request = app.request;
  state::open_capability(app, model_id, zener, state::ComputeNow::Yes);
  EXPECT_EQ(row(app, "Vin").value, "20");
  EXPECT_EQ(app.view()->title, "Zener shunt regulator: load voltage and currents");
  EXPECT_EQ(app.view()->topic, "Diodes");
  EXPECT_EQ(app.request, request + 2);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_FALSE(app.read_as.has_value());
  EXPECT_EQ(app.reveal, (state::CapabilityRef{std::string(model_id), std::string(zener)}));
  EXPECT_TRUE(app.scroll_to_top);
}

// With a worker that cannot start, the view opened from the command line shows the failed answer
// at once rather than waiting.
TEST_F(AppTest, ThreadThatCannotStartShowsTheFailedComputation) {
  context.services.start_worker = &refuse_start;
  state::App app = create("electronics_engineering/elx_zener_regulator");
  ASSERT_NE(app.view(), nullptr);
  EXPECT_FALSE(app.view()->computing);
  ASSERT_TRUE(app.view()->answer.has_value());
  EXPECT_EQ(app.view()->answer->outcome, engine::InternalError);
  EXPECT_EQ(app.view()->answer->message, "This computation stopped unexpectedly. Try other inputs.");
}

// Screen indices are 0 start, 1 overview, 2 capability. Only a full model/key path opens a
// capability and starts a job; a model alone, with or without a trailing slash, opens its
// overview. A wrong key, another model or different case falls back to the start screen with
// request 0.
TEST_F(AppTest, CommandLineOpen) {
  const struct {
    std::string open;
    int screen;  // index in Screen: start, overview, capability
    std::uint64_t request;
  } cases[] = {
      {"electronics_engineering/elx_zener_regulator", 2, 2},
      {"electronics_engineering", 1, 0},
      {"electronics_engineering/", 1, 0},
      {"electronics_engineering/nope", 0, 0},
      {"other/x", 0, 0},
      {"Electronics_engineering/elx_zener_regulator", 0, 0},
  };
  for (const auto& c : cases) {
    started.clear();
    state::App app = create(c.open);
    EXPECT_EQ(static_cast<int>(app.screen.index()), c.screen) << c.open;
    EXPECT_EQ(app.request, c.request) << c.open;
    EXPECT_EQ(started.size(), c.screen == 2 ? 1u : 0u) << c.open;
    if (auto* overview = std::get_if<state::OverviewScreen>(&app.screen)) {
      EXPECT_EQ(overview->model_id, model_id);
    }
  }
}

// When both ask and open are given, only the question is sent. Here the engine does not recognise
// it, so no capability view opens and nothing computes.
TEST_F(AppTest, AskWinsOverOpen) {
  context.services.engine = &fake_engine::engine;
  fake_engine::state.ask_reply = fake_engine::parse(R"({"capability":null,"outcome":"UNRECOGNIZED_FORMAT"})");
  state::App app = create("electronics_engineering/elx_zener_regulator", {}, "What is it?");
  EXPECT_EQ(app.question, "What is it?");
  EXPECT_EQ(fake_engine::state.questions, std::vector<std::string>{"What is it?"});
  EXPECT_TRUE(app.not_understood.has_value());
  EXPECT_EQ(app.view(), nullptr);
  EXPECT_TRUE(started.empty());
}

// A theme given on the command line wins over the system theme; without one, the system theme is
// used.
TEST_F(AppTest, ThemeFromTheCommandLineOrTheSystem) {
  using draw::Theme;
  const struct {
    std::optional<Theme> theme;
    Theme system_theme, chosen;
  } cases[] = {
      {Theme::Dark, Theme::Light, Theme::Dark},
      {Theme::Light, Theme::Dark, Theme::Light},
      {std::nullopt, Theme::Light, Theme::Light},
      {std::nullopt, Theme::Dark, Theme::Dark},
  };
  for (const auto& c : cases) {
    context.system_theme = c.system_theme;
    EXPECT_EQ(create({}, c.theme).theme, c.chosen)
        << (c.theme ? "given" : "none") << " over " << (c.system_theme == Theme::Dark ? "dark" : "light");
  }
}

// A question of blanks only is never sent. A trimmed question that the engine solves clears
// not_understood, fills the form from the request's inputs and computes. An ambiguous reply drops
// the reading but keeps the open view.
TEST_F(AppTest, SubmittedQuestion) {
  context.services.engine = &fake_engine::engine;
  state::App app = create();
  app.question = " \t";
  state::submit_question(app);
  EXPECT_TRUE(fake_engine::state.questions.empty());
  EXPECT_FALSE(app.reading.has_value());
  EXPECT_FALSE(app.not_understood.has_value());

  fake_engine::state.ask_reply = fake_engine::parse(
      R"({"capability":"elx_zener_regulator","outcome":"SOLVED","answer":{"outcome":"SOLVED"},
          "request":{"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"}}})");
  // Set beforehand, so the solved reply's clearing it is seen.
  app.not_understood = search::NotUnderstood{};
  app.question = "  Zener regulator: Vin = 20 V ";
  state::submit_question(app);
  EXPECT_EQ(fake_engine::state.questions, std::vector<std::string>{"Zener regulator: Vin = 20 V"});
  EXPECT_FALSE(app.not_understood.has_value());
  ASSERT_TRUE(app.reading.has_value());
  ASSERT_NE(app.view(), nullptr);
  EXPECT_EQ(row(app, "Rs").value, "220");
  EXPECT_EQ(row(app, "Rs").unit, "ohm");
  EXPECT_EQ(started.size(), 1u);

  fake_engine::state.ask_reply = fake_engine::parse(R"({"capability":null,"outcome":"AMBIGUOUS","message":"m",
      "alternatives":[{"capability":"elx_diode_voltage","name":""}]})");
  state::submit_question(app);
  EXPECT_FALSE(app.reading.has_value());
  ASSERT_TRUE(app.not_understood.has_value());
  EXPECT_EQ(app.not_understood->message, "m");
  // The open capability stays open under the unread question.
  EXPECT_EQ(app.view()->key, zener);
}

// A real worker computes the capability opened at start and reports on the channel.
TEST_F(AppTest, OpenedCapabilityIsComputedByAWorker) {
  // The only test whose computation really runs, so its threads go into workers.
  context.services.start_worker = &start_joinable;
  // Atomic because the repaint callback runs on the worker thread.
  std::atomic<int> repaints{0};
  context.services.repaint = [&repaints] { ++repaints; };
  state::App app = create("electronics_engineering/elx_zener_regulator");
  std::optional<state::WorkerMessage> message;
  // Polls every 2 ms for up to 20 s, then stops waiting.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!message && std::chrono::steady_clock::now() < deadline) {
    message = app.rx.try_receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Joined before the assertions so that a failed ASSERT cannot leave the worker running.
  for (std::thread& worker : workers) worker.join();
  workers.clear();
  ASSERT_TRUE(message.has_value());
  const auto& answer = std::get<state::AnswerMessage>(*message);
  // Opening from the command line moves the request counter to 2, as in CommandLineOpen, and the
  // answer carries that number.
  EXPECT_EQ(answer.request, 2u);
  EXPECT_TRUE(answer.answer.solved()) << answer.answer.message;
  EXPECT_EQ(answer.answer.values.size(), 5u);
  EXPECT_EQ(repaints, 1);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
