/*
 * Runs the self-test: a pool of threads takes models one at a time from a shared atomic counter,
 * and each worker runs every capability the catalogue lists for its model through the form,
 * request and figure steps under a guard, filling one row per model. The rows are put back into
 * model order and summed. The question and formula checks then run on the calling thread, the
 * formula check inside a toolkit context with no window. Pure formatting functions build the
 * report, and the pass rule decides the exit code.
 */
#include "velmor/selftest/selftest.hpp"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <variant>

#include "velmor/compute/draw_figures.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/compute/request.hpp"
#include "velmor/data/family.hpp"
#include "velmor/data/identity.hpp"
#include "velmor/data/model.hpp"
#include "velmor/data/models.hpp"
#include "velmor/draw/fonts.hpp"
#include "velmor/typeset/paint.hpp"
#include "zelq/platform/threads.hpp"
#include "zelq/solve/engine.hpp"

namespace selftest {
namespace {

constexpr std::size_t most_not_answered_lines = 40;
constexpr std::size_t most_figure_lines = 40;
constexpr std::size_t most_formula_lines = 20;
constexpr float equation_size = 21.0f;
constexpr float condition_size = 15.5f;
constexpr float selftest_figure_scale = 1.0f;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Measures the text with vsnprintf on a copy of the argument list, because that first pass uses
// the list up. It then writes into a string sized to the length, with size + 1 leaving room for
// the terminator. A negative length from an encoding error gives an empty string.
std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  va_list counting;
  va_copy(counting, arguments);
  const int length = std::vsnprintf(nullptr, 0, pattern, counting);
  va_end(counting);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}

// A share in percent; a count of 0 divides by 1.
double percent(std::size_t part, std::size_t whole) {
  // For example, percent(7, 20) gives 35.0, and percent(0, 0) gives 0.0 instead of dividing by
  // zero.
  return static_cast<double>(part) * 100.0 / static_cast<double>(whole == 0 ? 1 : whole);
}

void append_lines(std::string& out, const char* prefix, const std::vector<std::string>& lines, std::size_t most) {
  // Writes only the first `most` lines and drops the rest without a count: 55 lines with most = 40
  // print 40.
  for (std::size_t i = 0; i < lines.size() && i < most; ++i) out += prefix + lines[i] + "\n";
}

double ms_since(std::chrono::steady_clock::time_point start) {
  // Fractional milliseconds on the steady clock, so changes to the wall clock do not bend the
  // timings.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------
// One model on one thread

void run_capability(SelftestRow& row, const data::ModelEntry& entry, const std::string& key,
                    DrawFigures draw_figures) {
  // Counted before anything runs, so a capability that crashes or has no form still counts. passes
  // then fails, because solved falls short of capabilities.
  ++row.capabilities;
  const std::string label = std::string(entry.id) + "/" + key;
  const auto start = std::chrono::steady_clock::now();
  std::optional<compute::ShownAnswer> answer;
  compute::Figures figures;
  bool has_form = true;
  // run_guarded returns false when the body did not finish. The body captures by reference, so
  // has_form, answer and figures hold only what it set before stopping.
  const bool finished = threads::run_guarded([&] {
    std::optional<compute::CapabilityForm> form = compute::build_inputs(key);
    if (!form) {
      has_form = false;
      return;
    }
    compute::RequestResult result = compute::run_request(entry, *form);
    // Figures follow on this thread: the solve has just cached its answer here.
    if (result.answer.solved())
      figures = draw_figures(entry.model, result.request_text, draw::Theme::Light, selftest_figure_scale);
    answer = std::move(result.answer);
  });
  // The time covers form, request and figures, crashed runs included. The strict comparison keeps
  // the first capability when two take equal time.
  const double elapsed = ms_since(start);
  if (elapsed > row.slowest_ms) {
    row.slowest_ms = elapsed;
    row.slowest = label;
  }
  // A crash is checked first because it leaves has_form and answer in whatever state they had
  // reached.
  if (!finished) {
    row.crashed.push_back(label);
  } else if (!has_form) {
    row.not_answered.push_back(label + ": not in the model's data");
  } else if (answer) {
    record_answer(row, label, *answer, figures);
  }
}

// ---------------------------------------------------------------------------------------
// The pool

struct SharedRun {
  // Each fetch_add hands out a distinct index, so no model is run twice. Any index at or past the
  // end of the table tells a worker to stop, which is why storing the size stops every worker.
  std::atomic<std::size_t> next_model{0};
  bool verbose = false;
  DrawFigures draw_figures = nullptr;
  // Guards rows only. run_model runs outside the lock, so workers wait on each other only while
  // pushing a finished row.
  std::mutex rows_mutex;
  std::vector<SelftestRow> rows;
};

void worker(SharedRun& run) {
  for (;;) {
    const std::size_t index = run.next_model.fetch_add(1);
    if (index >= data::MODELS.size()) return;
    // Written before the model runs, so a model that hangs or crashes can be named from standard
    // error.
    if (run.verbose) std::fprintf(stderr, "start %s\n", std::string(data::MODELS[index].id).c_str());
    SelftestRow row = run_model(index, run.draw_figures);
    std::lock_guard<std::mutex> lock(run.rows_mutex);
    run.rows.push_back(std::move(row));
  }
}

// Runs the pool and gives its rows in model order. Throws when a thread cannot start or
// a worker stopped outside its capability guard, after the started threads have ended.
std::vector<SelftestRow> run_pool(SharedRun& run, unsigned size) {
  // The spawn's failure callback can run on worker threads, so the list needs its own lock.
  std::mutex failures_mutex;
  std::vector<std::string> worker_failures;
  {
    std::vector<threads::Thread> pool;
    for (unsigned i = 0; i < size; ++i) {
      try {
        pool.push_back(threads::spawn([&run] { worker(run); }, threads::worker_stack_size,
                                      [&](const std::string& message) {
                                        std::lock_guard<std::mutex> lock(failures_mutex);
                                        worker_failures.push_back(message);
                                      }));
      } catch (const std::exception& error) {
        // The threads already started finish the model they hold and take no other; they
        // are joined as the pool goes out of scope.
        run.next_model.store(data::MODELS.size());
        throw std::runtime_error(std::string("a self-test thread starts: ") + error.what());
      }
    }
    // Every thread is joined before run.rows or worker_failures is read.
    for (threads::Thread& thread : pool) thread.join();
  }
  // Only the first failure's text goes into the exception.
  if (!worker_failures.empty()) throw std::runtime_error("a self-test worker stopped: " + worker_failures.front());
  std::vector<SelftestRow> rows = std::move(run.rows);
  // Rows arrive in the order workers finish; sorting by model_index restores table order for the
  // report.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SelftestRow& a, const SelftestRow& b) { return a.model_index < b.model_index; });
  return rows;
}

// The installed models as the family catalogue lists them, with their positions.
template <class Visit>
void for_each_installed_capability(Visit visit) {
  // Catalogue models with no installed position are skipped. The capabilities visited come from
  // the model's caps, not from the catalogue's topics.
  for (const data::IndexModel& listed : data::catalogue()) {
    const std::optional<std::size_t> position = data::model_position(listed.id);
    if (!position) continue;
    for (const auto& [key, capability] : data::model(*position).caps) visit(listed.id, key, capability);
  }
}

QuestionCounts check_questions() {
  QuestionCounts counts;
  for_each_installed_capability([&](std::string_view model_id, const std::string& key, const data::CapData& cap) {
    // Capabilities without an example question are left out of every question count.
    if (cap.question.empty()) return;
    count_reading(counts, search::read_question(cap.question), model_id, key);
  });
  return counts;
}

// The typesetting probe with the context's fonts: none when the tree typesets, else why
// not.
std::optional<std::string> probe(typeset::FontService& fonts, const json::Value& tree, float size) {
  const auto typeset = typeset::try_typeset(fonts, tree, size);
  if (!typeset) return typeset.error().text;
  return std::nullopt;
}

// A toolkit context with the embedded fonts and no window, current while it lives.
class HeadlessContext {
 public:
  // CreateContext also makes the context current, and the destructor relies on that. With no ini
  // or log file names, the toolkit writes nothing to disk.
  HeadlessContext() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    draw::install_fonts(*context_);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Building the font atlas here is what lets NewFrame run later; the pixels themselves are not
    // used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // NewFrame needs a display size and a positive time step, so both are set even though nothing
    // is shown.
    io.DisplaySize = ImVec2(1280.0f, 800.0f);
    io.DeltaTime = 1.0f / 60.0f;
  }
  ~HeadlessContext() { ImGui::DestroyContext(context_); }
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

 private:
  ImGuiContext* context_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Counting and the report

Totals sum_rows(const std::vector<SelftestRow>& rows) {
  // Lists are appended in row order. The strict comparison keeps the slowest capability of the
  // first row that reached the largest time.
  Totals totals;
  for (const SelftestRow& row : rows) {
    totals.capabilities += row.capabilities;
    totals.solved += row.solved;
    totals.figures += row.figures;
    totals.with_figures += row.with_figures;
    totals.explained += row.explained;
    totals.not_answered.insert(totals.not_answered.end(), row.not_answered.begin(), row.not_answered.end());
    totals.crashed.insert(totals.crashed.end(), row.crashed.begin(), row.crashed.end());
    totals.figures_not_drawn.insert(totals.figures_not_drawn.end(), row.figures_not_drawn.begin(),
                                    row.figures_not_drawn.end());
    if (row.slowest_ms > totals.slowest_ms) {
      totals.slowest_ms = row.slowest_ms;
      totals.slowest = row.slowest;
    }
  }
  return totals;
}

// Unanswered capabilities have no test of their own: they are not solved, so, for example, 119
// solved of 120 already fails.
bool passes(const Totals& totals, const FormulaCounts& formulas) {
  return totals.capabilities > 0 && totals.solved == totals.capabilities && totals.crashed.empty() &&
         totals.figures_not_drawn.empty() && formulas.failures.empty();
}

std::string heading_line(std::string_view title, std::size_t models) {
  return format("%s %s self-test: %zu models\n", std::string(title).c_str(), data::program_version, models);
}

std::string table_lines(const std::vector<SelftestRow>& rows, const Totals& totals) {
  // Column widths match the row format below. The per-model time is printed rounded to whole
  // milliseconds.
  std::string out = format("%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");
  for (const SelftestRow& row : rows) {
    const std::string id(data::MODELS.at(row.model_index).id);
    out += format("%-26s %5zu %7zu %8zu %8zu %9.0f\n", id.c_str(), row.capabilities, row.solved, row.figures,
                  row.explained, row.ms);
  }
  append_lines(out, "  not answered: ", totals.not_answered, most_not_answered_lines);
  // Every crash is listed, while the other two lists are capped.
  append_lines(out, "  crashed: ", totals.crashed, totals.crashed.size());
  append_lines(out, "  figure not drawn: ", totals.figures_not_drawn, most_figure_lines);
  return out;
}

std::string question_line(const QuestionCounts& counts) {
  // Both shares are of example_questions, and own_in_top6 includes the questions read as their own
  // capability.
  return format("ASK example_questions=%zu read_as_own_capability=%zu (%.1f%%) own_in_top6=%zu (%.1f%%)\n",
                counts.example_questions, counts.read_as_own, percent(counts.read_as_own, counts.example_questions),
                counts.own_in_top6, percent(counts.own_in_top6, counts.example_questions));
}

std::string formula_lines(const FormulaCounts& counts) {
  std::string out;
  append_lines(out, "  formula not typeset: ", counts.failures, most_formula_lines);
  // shown_as_text cannot underflow: typeset rises only for capabilities with math, and each of
  // those has already added to formulas. A capability with eq text but no math tree counts as
  // shown as text.
  out += format(
      "MATH formulas=%zu typeset=%zu (%.2f%%) shown_as_text=%zu conditions=%zu conditions_with_typeset_math=%zu "
      "failed=%zu\n",
      counts.formulas, counts.typeset, percent(counts.typeset, counts.formulas), counts.formulas - counts.typeset,
      counts.conditions, counts.conditions_typeset, counts.failures.size());
  return out;
}

std::string summary_line(std::size_t models, const Totals& totals, double seconds, unsigned threads, bool passed) {
  return format(
      "SUMMARY models=%zu capabilities=%zu solved=%zu not_answered=%zu crashed=%zu figures=%zu (capabilities with "
      "figures %zu) figures_not_drawn=%zu explained=%zu slowest=%.0fms (%s) total=%.1fs threads=%u => %s\n",
      models, totals.capabilities, totals.solved, totals.not_answered.size(), totals.crashed.size(), totals.figures,
      totals.with_figures, totals.figures_not_drawn.size(), totals.explained, totals.slowest_ms,
      totals.slowest.c_str(), seconds, threads, passed ? "PASS" : "FAIL");
}

// For example, 4 processors give 4 threads and 16 give 8.
unsigned pool_size(unsigned processors) { return processors == 0 ? 2 : std::min(processors, 8u); }

bool is_verbose(const char* value) { return value != nullptr; }

void count_reading(QuestionCounts& counts, const search::QuestionResult& result, std::string_view model_id,
                   std::string_view key) {
  // Every question counts here, including one no capability reads; only a QuestionReading goes
  // further.
  ++counts.example_questions;
  const auto* reading = std::get_if<search::QuestionReading>(&result);
  if (reading == nullptr) return;
  // A hit is the capability's own when both the model id and the key match. A first-place hit adds
  // to both counts, a match among the alternatives only to own_in_top6.
  const auto is_own = [&](const search::CapabilityHit& hit) { return hit.model_id == model_id && hit.key == key; };
  if (is_own(reading->hit)) {
    ++counts.read_as_own;
    ++counts.own_in_top6;
  } else if (std::any_of(reading->alternatives.begin(), reading->alternatives.end(), is_own)) {
    ++counts.own_in_top6;
  }
}

// ---------------------------------------------------------------------------------------
// Running

void record_answer(SelftestRow& row, const std::string& label, const compute::ShownAnswer& answer,
                   const compute::Figures& figures) {
  if (answer.solved()) {
    ++row.solved;
    if (answer.explanation) ++row.explained;
  } else {
    row.not_answered.push_back(label + ": " + std::string(engine::outcome_code(answer.outcome)) + " " + answer.message);
  }
  // run_capability draws figures only for solved answers, so with_figures stays unchanged for
  // unsolved ones.
  if (!figures.empty()) ++row.with_figures;
  for (const compute::RenderedFigure& figure : figures) {
    ++row.figures;
    // The label becomes "model/key#slug" for each figure that has no image.
    if (!figure.image) row.figures_not_drawn.push_back(label + "#" + figure.slug);
  }
}

SelftestRow run_model(std::size_t model_index, DrawFigures draw_figures) {
  // at throws for an index outside the model table. A model missing from the catalogue gives a row
  // with zero capabilities, which passes alone cannot catch.
  const data::ModelEntry& entry = data::MODELS.at(model_index);
  SelftestRow row;
  row.model_index = model_index;
  const auto start = std::chrono::steady_clock::now();
  if (const data::IndexModel* listed = data::find_model(data::catalogue(), entry.id)) {
    for (const data::IndexTopic& topic : listed->topics)
      for (const data::IndexEntry& capability : topic.caps)
        run_capability(row, entry, std::get<0>(capability), draw_figures);
  }
  row.ms = ms_since(start);
  return row;
}

FormulaCounts check_formulas() {
  FormulaCounts counts;
  HeadlessContext context;
  // Typesetting happens inside this one frame, which is ended before the context is destroyed.
  ImGui::NewFrame();
  typeset::ImGuiFonts fonts;
  for_each_installed_capability([&](std::string_view model_id, const std::string& key, const data::CapData& cap) {
    const std::string label = std::string(model_id) + "/" + key;
    // A capability counts as a formula when it has eq text or a math tree, but only the math tree
    // is probed.
    if (!cap.eq.empty() || cap.math) ++counts.formulas;
    if (cap.math) {
      if (std::optional<std::string> error = probe(fonts, *cap.math, equation_size))
        counts.failures.push_back(label + ": " + *error);
      else
        ++counts.typeset;
    }
    // Every condition is counted, but only those with a math tree are probed; empty entries are
    // skipped.
    counts.conditions += cap.conditions.size();
    for (const std::optional<json::Value>& condition : cap.cond_math) {
      if (!condition) continue;
      if (std::optional<std::string> error = probe(fonts, *condition, condition_size))
        counts.failures.push_back(label + " (condition): " + *error);
      else
        ++counts.conditions_typeset;
    }
  });
  ImGui::EndFrame();
  return counts;
}

int run() {
  // Taken before the heading, so the reported total covers the pool and both checks.
  const auto start = std::chrono::steady_clock::now();
  std::printf("%s", heading_line(data::window_title(), data::MODELS.size()).c_str());
  // Flushed so the heading shows before the long pool run, even when output goes to a pipe.
  std::fflush(stdout);

  SharedRun shared;
  shared.verbose = is_verbose(std::getenv("VELMOR_SELFTEST_VERBOSE"));
  shared.draw_figures = &compute::draw_figures;
  const unsigned threads = pool_size(threads::processor_count());
  // Panic output stays quiet while the pool runs unless verbose mode is on. It is restored on both
  // the normal path and the throwing path.
  if (!shared.verbose) threads::set_quiet_panics(true);
  std::vector<SelftestRow> rows;
  try {
    rows = run_pool(shared, threads);
  } catch (...) {
    if (!shared.verbose) threads::set_quiet_panics(false);
    throw;
  }
  if (!shared.verbose) threads::set_quiet_panics(false);

  const Totals totals = sum_rows(rows);
  std::printf("%s", table_lines(rows, totals).c_str());
  std::fflush(stdout);
  // The question and formula checks run only after every pool thread has been joined.
  std::printf("%s", question_line(check_questions()).c_str());
  std::fflush(stdout);
  const FormulaCounts formulas = check_formulas();
  std::printf("%s", formula_lines(formulas).c_str());
  const bool passed = passes(totals, formulas);
  const double seconds = ms_since(start) / 1000.0;
  std::printf("%s", summary_line(data::MODELS.size(), totals, seconds, threads, passed).c_str());
  std::fflush(stdout);
  // The exit code is 0 only when passes holds, and 1 otherwise.
  return passed ? 0 : 1;
}

}  // namespace selftest
