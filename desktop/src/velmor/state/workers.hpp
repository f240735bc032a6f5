#pragma once
// The threads that compute for the window, and the channel on which they report.
//
// The window's thread never computes an answer or draws a figure. A compute worker runs
// one computation (the engine's answer, then the figures of a solved answer), a redraw
// worker rasterises shown figures again after a theme switch, and the warm-up thread
// builds the domain and the search index once, early. Workers never touch the window's
// state: a job carries copies, and results come back only as messages, stamped with the
// request number current when the job started, so the window can drop stale ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>

#include "velmor/compute/answer.hpp"
#include "velmor/compute/figure.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/compute/request.hpp"
#include "velmor/data/models.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/state/channel.hpp"

namespace state {

struct AnswerMessage {
  compute::ShownAnswer answer;
  compute::Figures figures;  // empty unless the answer is solved
  std::uint64_t request = 0;
  draw::Theme theme = draw::Theme::Light;  // the theme the figures were rasterised in
};

// The figures of a theme switch, drawn again in the new palette.
struct FiguresMessage {
  compute::Figures figures;
  std::uint64_t request = 0;
  draw::Theme theme = draw::Theme::Light;
};

using WorkerMessage = std::variant<AnswerMessage, FiguresMessage>;
using WorkerChannel = Channel<WorkerMessage>;

// Asks the window for a frame, from any thread, so that it takes a message sent.
using Repaint = std::function<void()>;

// The steps of a computation: the engine's answer, then the figures of a solved answer
// (model accessor, figure request text, theme, pixels per SVG unit).
struct ComputeSteps {
  compute::RequestResult (*run_request)(const data::ModelEntry&, const compute::CapabilityForm&);
  compute::Figures (*draw_figures)(const pack::Pack& (*model)(), std::string_view request_text, draw::Theme theme,
                                   float scale);
};

// The steps the window's computations take.
extern const ComputeSteps window_steps;

struct ComputeJob {
  WorkerChannel::Sender tx;
  compute::CapabilityForm form;  // the job's own copy
  const data::ModelEntry* model = nullptr;
  Repaint repaint;
  std::uint64_t request = 0;
  draw::Theme theme = draw::Theme::Light;
  const ComputeSteps* steps = &window_steps;
};

// SVG text, theme and scale to an image; none when the document cannot be rasterised.
using Rasterise = std::shared_ptr<const compute::FigureImage> (*)(std::string_view svg, draw::Theme theme, float scale);

struct RedrawJob {
  WorkerChannel::Sender tx;
  compute::Figures figures;  // texts copied, images shared
  Repaint repaint;
  std::uint64_t request = 0;               // the current one, not advanced
  draw::Theme theme = draw::Theme::Light;  // the new theme
  Rasterise render = nullptr;
};

// Figures are rasterised at twice their size so the window only uploads pixels.
inline constexpr float worker_figure_scale = 2.0f;

// What a computation that failed unexpectedly shows: "INTERNAL_ERROR" with its fixed
// message and nothing else.
compute::ShownAnswer stopped_answer();

// The bodies. A compute job sends exactly one answer message whatever happens inside
// the engine; a failure there is written to standard error and gives stopped_answer().
// A failing redraw sends nothing. The warm-up sends nothing.
void compute_worker(ComputeJob job);
void redraw_worker(RedrawJob job);
void warm_up();

// Start the bodies on detached threads with 64 MiB stacks; false when the thread could
// not be created (the job is dropped).
bool start_compute_worker(ComputeJob job);
bool start_redraw_worker(RedrawJob job);
bool start_warm_up();

// Runs the body on a new detached thread with this stack; false when it cannot start.
bool start_detached(std::function<void()> body, std::size_t stack_size);

}  // namespace state
