// The worker bodies with fake engines (no window): exactly one message per computation,
// the figure step only for a solved answer and on the computing thread, failures turned
// into the fixed answer; the threads' stacks, the channel and the warm-up.

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "velmor/state/workers.hpp"
#include "zelq/ask/search/index_cache.hpp"
#include "zelq/ask/search/search.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using Clock = std::chrono::steady_clock;

// What the fake steps saw; the steps are plain functions, so they report here.
struct Seen {
  // Atomic counters, because the fake steps run on worker threads while the test reads them.
  std::atomic<int> requests{0};
  std::atomic<int> figure_calls{0};
  std::thread::id request_thread;
  std::thread::id figure_thread;
  std::size_t stack_size = 0;
  std::string figure_request;
  draw::Theme figure_theme = draw::Theme::Light;
  float figure_scale = 0;
};
// One shared record, because the fake steps are plain function pointers and cannot capture a
// harness.
Seen seen;

// Reads the calling thread's stack size with glibc's pthread_getattr_np; it stays 0 if the
// attributes cannot be read.
std::size_t current_stack_size() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

// Records which thread ran the request and that thread's stack size. It returns a fixed time of
// 3.5 ms and request text, which the figure step must receive as is.
compute::RequestResult answer_with(engine::Outcome outcome) {
  ++seen.requests;
  seen.request_thread = std::this_thread::get_id();
  seen.stack_size = current_stack_size();
  compute::RequestResult result;
  result.answer.outcome = outcome;
  result.answer.ms = 3.5;
  result.request_text = R"({"key":"k"})";
  return result;
}

compute::RequestResult solves(const data::ModelEntry&, const compute::CapabilityForm&) {
  return answer_with(engine::Solved);
}
compute::RequestResult refuses(const data::ModelEntry&, const compute::CapabilityForm&) {
  return answer_with(engine::InvalidInput);
}
// Counts the call before throwing, so a test can tell that the request step was reached.
compute::RequestResult throws(const data::ModelEntry&, const compute::CapabilityForm&) {
  ++seen.requests;
  throw std::runtime_error("engine broke");
}

// Records every argument it is given. The second figure has no SVG text.
compute::Figures two_figures(const pack::Pack& (*)(), std::string_view request, draw::Theme theme, float scale) {
  ++seen.figure_calls;
  seen.figure_thread = std::this_thread::get_id();
  seen.figure_request = std::string(request);
  seen.figure_theme = theme;
  seen.figure_scale = scale;
  return {compute::RenderedFigure{"a", "A", "", "<svg/>", nullptr}, compute::RenderedFigure{"b", "B", "", "", nullptr}};
}
compute::Figures figures_throw(const pack::Pack& (*)(), std::string_view, draw::Theme, float) {
  ++seen.figure_calls;
  throw std::runtime_error("planner broke");
}

// Each pair is the request step and the figure step a job runs, in that order.
const state::ComputeSteps solving{&solves, &two_figures};
const state::ComputeSteps refusing{&refuses, &two_figures};
const state::ComputeSteps throwing{&throws, &two_figures};
const state::ComputeSteps figures_fail{&solves, &figures_throw};

struct Harness {
  // The sender goes into each job and the test keeps the receiver.
  std::pair<state::WorkerChannel::Sender, state::WorkerChannel::Receiver> channel = state::WorkerChannel::open();
  std::atomic<int> repaints{0};

  // Clears the call counters, then builds a job for the first model with request number 7 and the
  // Dark theme, which the tests expect to see again in the message.
  state::ComputeJob job(const state::ComputeSteps& steps) {
    seen.requests = 0;
    seen.figure_calls = 0;
    return state::ComputeJob{
        channel.first, compute::CapabilityForm{}, &data::MODELS[0], [this] { ++repaints; }, 7, draw::Theme::Dark,
        &steps};
  }

  // Takes every message already queued without blocking; used after compute_worker ran on the
  // test's own thread.
  std::vector<state::WorkerMessage> drain() {
    std::vector<state::WorkerMessage> messages;
    while (auto message = channel.second.try_receive()) messages.push_back(std::move(*message));
    return messages;
  }

  // Waits for the first message of a worker on another thread.
  std::optional<state::WorkerMessage> wait_for_message() {
    // Gives up after 20 s so that a worker that never answers fails the test rather than hanging
    // it.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      if (auto message = channel.second.try_receive()) return message;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
  }
};

// A throw in either the request step or the figure step gives one fixed InternalError answer. The
// exception text ("broke") goes to stderr, and repaint runs exactly once.
TEST(ComputeWorker, FailureGivesTheFixedAnswerAndWritesItsText) {
  for (const state::ComputeSteps* steps : {&throwing, &figures_fail}) {
    Harness harness;
    testing::internal::CaptureStderr();
    state::compute_worker(harness.job(*steps));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("broke"), std::string::npos) << written;

    const auto messages = harness.drain();
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = std::get<state::AnswerMessage>(messages[0]);
    EXPECT_EQ(message.answer.outcome, engine::InternalError);
    EXPECT_EQ(message.answer.message, "This computation stopped unexpectedly. Try other inputs.");
    // Zero even for figures_fail, whose request step did report 3.5 ms.
    EXPECT_EQ(message.answer.ms, 0.0);
    EXPECT_FALSE(message.answer.solved());
    EXPECT_TRUE(message.answer.values.empty());
    EXPECT_TRUE(message.figures.empty());
    EXPECT_EQ(message.request, 7u);
    EXPECT_EQ(harness.repaints, 1);
  }
}

TEST(ComputeWorker, UnsolvedAnswerSkipsTheFigureStep) {
  Harness harness;
  state::compute_worker(harness.job(refusing));
  const auto messages = harness.drain();
  ASSERT_EQ(messages.size(), 1u);
  const auto& message = std::get<state::AnswerMessage>(messages[0]);
  EXPECT_EQ(message.answer.outcome, engine::InvalidInput);
  EXPECT_EQ(message.answer.ms, 3.5);
  EXPECT_TRUE(message.figures.empty());
  EXPECT_EQ(seen.figure_calls, 0);
  EXPECT_EQ(harness.repaints, 1);
}

// start_compute_worker runs both steps on one thread that is not the test's thread. It passes
// scale 2.0, and its stack is at least 64 MiB (67108864 bytes) but less than 65 MiB.
TEST(ComputeWorker, SolvedAnswerDrawsFiguresOnTheSameThreadOnce) {
  Harness harness;
  ASSERT_TRUE(state::start_compute_worker(harness.job(solving)));
  const std::optional<state::WorkerMessage> message = harness.wait_for_message();
  ASSERT_TRUE(message.has_value());
  const auto& answer = std::get<state::AnswerMessage>(*message);
  EXPECT_TRUE(answer.answer.solved());
  ASSERT_EQ(answer.figures.size(), 2u);
  EXPECT_EQ(answer.figures[1].slug, "b");
  EXPECT_EQ(answer.request, 7u);
  EXPECT_EQ(answer.theme, draw::Theme::Dark);

  EXPECT_EQ(seen.requests, 1);
  EXPECT_EQ(seen.figure_calls, 1);
  EXPECT_EQ(seen.figure_thread, seen.request_thread);
  EXPECT_NE(seen.request_thread, std::this_thread::get_id());
  EXPECT_EQ(seen.figure_request, R"({"key":"k"})");
  EXPECT_EQ(seen.figure_theme, draw::Theme::Dark);
  EXPECT_EQ(seen.figure_scale, 2.0f);
  EXPECT_GE(seen.stack_size, std::size_t{64} << 20);
  EXPECT_LT(seen.stack_size, std::size_t{65} << 20);
  // One message only.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(harness.drain().empty());
}

// The receiver is moved into a scope that ends at once. The worker must still finish, write
// nothing to stderr and repaint once.
TEST(ComputeWorker, ReceiverGoneEndsQuietly) {
  Harness harness;
  state::ComputeJob job = harness.job(solving);
  { auto closed = std::move(harness.channel.second); }
  testing::internal::CaptureStderr();
  state::compute_worker(std::move(job));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(harness.repaints, 1);
}

// Returns no image for empty SVG. Otherwise width encodes the theme (1 for Dark, 2 for any other)
// and height the scale, so a test can check which arguments reached the renderer.
std::shared_ptr<const compute::FigureImage> fake_render(std::string_view svg, draw::Theme theme, float scale) {
  if (svg.empty()) return nullptr;
  return std::make_shared<const compute::FigureImage>(
      compute::FigureImage{{}, theme == draw::Theme::Dark ? 1u : 2u, static_cast<std::uint32_t>(scale)});
}

// Redrawing replaces figure a's old image with a width 1, height 2 one (Dark at scale 2) and sets
// figure b's image to null because its SVG is empty. Titles, the request number 9 and the theme
// pass through.
TEST(RedrawWorker, ReplacesOrRemovesEachImage) {
  Harness harness;
  auto old_image = std::make_shared<const compute::FigureImage>();
  compute::Figures figures{{"a", "A", "", "<svg/>", old_image}, {"b", "B", "", "", old_image}};
  state::redraw_worker(state::RedrawJob{harness.channel.first, figures, [&] { ++harness.repaints; }, 9,
                                        draw::Theme::Dark, &fake_render});
  const auto messages = harness.drain();
  ASSERT_EQ(messages.size(), 1u);
  const auto& message = std::get<state::FiguresMessage>(messages[0]);
  EXPECT_EQ(message.request, 9u);
  EXPECT_EQ(message.theme, draw::Theme::Dark);
  ASSERT_EQ(message.figures.size(), 2u);
  ASSERT_NE(message.figures[0].image, nullptr);
  EXPECT_EQ(message.figures[0].image->width, 1u);
  EXPECT_EQ(message.figures[0].image->height, 2u);
  EXPECT_EQ(message.figures[1].image, nullptr);
  EXPECT_EQ(message.figures[1].title, "B");
  EXPECT_EQ(harness.repaints, 1);
}

// Asks for 2^46 bytes of stack; start_detached must return false and the body must never run.
TEST(WorkerThreads, UnstartableThreadIsReportedNotThrown) {
  std::atomic<bool> ran{false};
  // No system can reserve a stack of 64 TiB.
  EXPECT_FALSE(state::start_detached([&] { ran = true; }, std::size_t{1} << 46));
  EXPECT_FALSE(ran);
}

// warm_up fills the process index cache with one index, and a later search of the same model does
// not raise the build count.
TEST(WorkerThreads, WarmUpBuildsTheDomainAndTheSearchIndex) {
  ask::IndexCache& cache = ask::process_index_cache();
  std::thread(state::warm_up).join();
  EXPECT_EQ(cache.size(), 1u);
  // Later searches take the cached index.
  const std::size_t builds = cache.builds();
  (void)ask::search(data::MODELS[0].model(), "zener", 5);
  EXPECT_EQ(cache.builds(), builds);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
