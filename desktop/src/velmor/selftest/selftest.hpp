#pragma once
// The console self-test: every capability of every installed model computed from its
// worked example with the window's own steps (form, request, figures) on a pool of
// threads, then every worked-example question read, then every formula and condition
// typeset in a toolkit context without a window. A report goes to standard output; the
// result is the exit code, 0 when everything passed and 1 otherwise.
//
// The report and the pass rule are pure functions of the collected counts, so they can
// be checked without running anything.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor/compute/answer.hpp"
#include "velmor/compute/figure.hpp"
#include "velmor/draw/palette.hpp"
#include "velmor/search/question.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace selftest {

// What one worker found for one model.
struct SelftestRow {
  std::size_t model_index = 0;  // position in data::MODELS
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;  // labels "{model}/{key}"
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0.0;
  std::string slowest;  // empty when no capability ran
  std::size_t capabilities = 0;
  std::size_t solved = 0;
  std::size_t figures = 0;
  std::size_t with_figures = 0;
  std::size_t explained = 0;
  double ms = 0.0;
};

// The rows summed, their lists joined in row order; the slowest of the first row that
// reached the greatest time.
struct Totals {
  std::size_t capabilities = 0;
  std::size_t solved = 0;
  std::size_t figures = 0;
  std::size_t with_figures = 0;
  std::size_t explained = 0;
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0.0;
  std::string slowest;
};

struct QuestionCounts {
  std::size_t example_questions = 0;
  std::size_t read_as_own = 0;
  std::size_t own_in_top6 = 0;
};

struct FormulaCounts {
  std::size_t formulas = 0;
  std::size_t typeset = 0;
  std::size_t conditions = 0;
  std::size_t conditions_typeset = 0;
  std::vector<std::string> failures;
};

Totals sum_rows(const std::vector<SelftestRow>& rows);

// Every capability solved, none crashed, every figure drawn, every formula typeset, and
// at least one capability checked: a run that computed nothing proves nothing.
bool passes(const Totals& totals, const FormulaCounts& formulas);

// Report lines 1 to 6: the heading, the table with one line per row (rows in model
// order) and the first of the not-answered, crashed and undrawn-figure lines.
std::string heading_line(std::string_view title, std::size_t models);
std::string table_lines(const std::vector<SelftestRow>& rows, const Totals& totals);
// The question check's line.
std::string question_line(const QuestionCounts& counts);
// The first formula failures and the formula check's line.
std::string formula_lines(const FormulaCounts& counts);
std::string summary_line(std::size_t models, const Totals& totals, double seconds, unsigned threads, bool passed);

// Pool threads for the processors the system reports: 0 (unknown) gives 2, at most 8.
unsigned pool_size(unsigned processors);

// The value of VELMOR_SELFTEST_VERBOSE, none when unset: any value, "" too, is verbose.
bool is_verbose(const char* value);

// Adds one capability's answer and figures to the row: the solved and explained counts,
// or a not-answered line "{label}: {outcome} {message}"; each figure, and a line for each
// one without an image.
void record_answer(SelftestRow& row, const std::string& label, const compute::ShownAnswer& answer,
                   const compute::Figures& figures);

// Counts one example question's reading for the capability that documents it.
void count_reading(QuestionCounts& counts, const search::QuestionResult& result, std::string_view model_id,
                   std::string_view key);

// The figure step of a solved capability (model accessor, request text, theme, scale).
using DrawFigures = compute::Figures (*)(const pack::Pack& (*model)(), std::string_view request_text, draw::Theme theme,
                                         float scale);

// Runs every capability of the installed model at `model_index` on the calling thread.
SelftestRow run_model(std::size_t model_index, DrawFigures draw_figures);

// The formula check in its own toolkit context, on the calling thread.
FormulaCounts check_formulas();

// The whole self-test; returns the exit code. An abnormal stop (a pool thread that
// cannot start, a worker that fails outside its capability guard) throws, so that it
// ends the process through main with the failure's text on standard error.
int run();

}  // namespace selftest
