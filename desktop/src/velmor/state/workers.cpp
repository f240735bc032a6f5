/*
 * The bodies and starters of the window's worker threads. A compute job runs its steps' request,
 * then draws figures only for a solved answer on the same thread, and sends an AnswerMessage
 * stamped with the job's request number and theme; if the guarded run fails, stopped_answer goes
 * out with no figures. A redraw job rasterises each figure's SVG again in the new theme and sends
 * the figures back. Each starter moves its job into a detached thread and returns false when
 * spawning throws a ProgrammingError.
 */
#include "velmor/state/workers.hpp"

#include <utility>

#include "velmor/compute/draw_figures.hpp"
#include "zelq/ask/search/search.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/threads.hpp"
#include "zelq/solve/engine.hpp"

namespace state {
namespace {

compute::RequestResult compute_request(const data::ModelEntry& entry, const compute::CapabilityForm& form) {
  return compute::run_request(entry, form);
}

void ask_for_repaint(const Repaint& repaint) {
  if (repaint) repaint();
}

}  // namespace

const ComputeSteps window_steps{&compute_request, &compute::draw_figures};

compute::ShownAnswer stopped_answer() {
  compute::ShownAnswer answer;
  answer.outcome = engine::InternalError;
  answer.message = "This computation stopped unexpectedly. Try other inputs.";
  return answer;
}

void compute_worker(ComputeJob job) {
  compute::ShownAnswer answer;
  compute::Figures figures;
  // The figure step must follow on this thread: the engine's answer cache, which spares
  // the planner the base solve, belongs to the thread.
  const bool finished = threads::run_guarded([&] {
    compute::RequestResult result = job.steps->run_request(*job.model, job.form);
    if (result.answer.solved())
      figures = job.steps->draw_figures(job.model->model, result.request_text, job.theme, worker_figure_scale);
    answer = std::move(result.answer);
  });
  // Figures may already be drawn if the failure came after drawing, so they are cleared to keep
  // the rule that only a solved answer carries figures.
  if (!finished) {
    answer = stopped_answer();
    figures.clear();
  }
  // Sent on success and failure alike, so the window gets an answer for every compute job that
  // started.
  job.tx.send(AnswerMessage{std::move(answer), std::move(figures), job.request, job.theme});
  // The repaint follows the send so the frame it wakes finds the message already queued; an empty
  // Repaint is skipped.
  ask_for_repaint(job.repaint);
}

void redraw_worker(RedrawJob job) {
  for (compute::RenderedFigure& figure : job.figures)
    figure.image = job.render(figure.svg, job.theme, worker_figure_scale);
  job.tx.send(FiguresMessage{std::move(job.figures), job.request, job.theme});
  ask_for_repaint(job.repaint);
}

void warm_up() {
  // The search result is discarded: only the work of building the first model's domain and search
  // index matters.
  const pack::Pack& domain = data::MODELS[0].model();
  (void)ask::search(domain, "energy", 1);
}

bool start_detached(std::function<void()> body, std::size_t stack_size) {
  try {
    // Detached, so nothing joins the thread; the thread alone owns the moved body and its job.
    threads::spawn(std::move(body), stack_size).detach();
    return true;
  } catch (const zelq::ProgrammingError&) {
    return false;
  }
}

bool start_compute_worker(ComputeJob job) {
  // The lambda is mutable so the body can move its captured job into compute_worker.
  return start_detached([job = std::move(job)]() mutable { compute_worker(std::move(job)); },
                        threads::worker_stack_size);
}

bool start_redraw_worker(RedrawJob job) {
  return start_detached([job = std::move(job)]() mutable { redraw_worker(std::move(job)); },
                        threads::worker_stack_size);
}

bool start_warm_up() { return start_detached(&warm_up, threads::worker_stack_size); }

}  // namespace state
