// The self-test's report and pass rule, which are pure functions of the collected counts,
// and the small decisions around them: pool size, verbosity, how a reading counts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmor/selftest/selftest.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using selftest::FormulaCounts;
using selftest::SelftestRow;

// Counts each match just after a newline, plus one when the text itself starts with prefix. The
// search resumes one past each match, so "a\nb\nb" with prefix "b" counts 2.
std::size_t count_lines(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find("\n" + prefix, at)) != std::string::npos; ++at) ++count;
  return count + (text.rfind(prefix, 0) == 0 ? 1 : 0);
}

// A row with every capability solved, the baseline each case then changes.
SelftestRow solved_row(std::size_t capabilities) {
  SelftestRow row;
  row.capabilities = capabilities;
  row.solved = capabilities;
  return row;
}

// The model count 1, 2.25 seconds and 8 threads are fixed, so expected lines read total=2.2s and
// threads=8. The verdict comes from the same passes() the tests check.
std::string summary(const std::vector<SelftestRow>& rows, const FormulaCounts& formulas = {}) {
  const selftest::Totals totals = selftest::sum_rows(rows);
  return selftest::summary_line(1, totals, 2.25, 8, selftest::passes(totals, formulas));
}

// Columns are padded to fixed widths, and ms is printed as a whole number, so 1234.5 shows as
// 1234.
TEST(SelftestReport, TableHeadingAndRowKeepTheirColumns) {
  SelftestRow row = solved_row(22);
  row.ms = 1234.5;
  const std::string table = selftest::table_lines({row}, selftest::sum_rows({row}));
  EXPECT_EQ(table,
            "model                       caps  solved  figures  explain        ms\n"
            "electronics_engineering       22      22        0        0      1234\n");
  EXPECT_EQ(selftest::heading_line("Velmor Electronics", 1), "Velmor Electronics 1.2.0 self-test: 1 models\n");
}

// The table prints at most 40 lines per failure list and the formula report at most 20, yet the
// summary and MATH line count every entry: 41, 45 and 25. Typeset 5 of 30 shows as 16.67%.
TEST(SelftestReport, LongListsAreCutButCountedWhole) {
  SelftestRow row = solved_row(41);
  row.solved = 0;
  for (int i = 0; i < 41; ++i) row.not_answered.push_back("m/c" + std::to_string(i) + ": NO_SOLUTION x");
  for (int i = 0; i < 45; ++i) row.figures_not_drawn.push_back("m/c#f" + std::to_string(i));
  row.crashed = {"m/a", "m/b"};
  const std::string table = selftest::table_lines({row}, selftest::sum_rows({row}));
  EXPECT_EQ(count_lines(table, "  not answered: "), 40u);
  EXPECT_EQ(count_lines(table, "  figure not drawn: "), 40u);
  EXPECT_EQ(count_lines(table, "  crashed: "), 2u);
  EXPECT_NE(table.find("  not answered: m/c39: NO_SOLUTION x\n"), std::string::npos);
  EXPECT_EQ(table.find("m/c40:"), std::string::npos);
  const std::string line = summary({row});
  EXPECT_NE(line.find(" not_answered=41 crashed=2 "), std::string::npos) << line;
  EXPECT_NE(line.find(" figures_not_drawn=45 "), std::string::npos) << line;

  FormulaCounts formulas;
  formulas.formulas = 30;
  formulas.typeset = 5;
  for (int i = 0; i < 25; ++i) formulas.failures.push_back("m/c" + std::to_string(i) + ": g: row");
  const std::string math = selftest::formula_lines(formulas);
  EXPECT_EQ(count_lines(math, "  formula not typeset: "), 20u);
  EXPECT_NE(math.find("MATH formulas=30 typeset=5 (16.67%) shown_as_text=25 conditions=0 "
                      "conditions_with_typeset_math=0 failed=25\n"),
            std::string::npos)
      << math;
}

// Passing needs at least one capability, with no crash, no undrawn figure and no formula failure.
// Any one of these turns the verdict to FAIL.
TEST(SelftestReport, PassRule) {
  SelftestRow crashed = solved_row(3);
  crashed.solved = 2;
  crashed.crashed = {"electronics_engineering/elx_x"};
  SelftestRow undrawn = solved_row(3);
  undrawn.figures_not_drawn = {"electronics_engineering/elx_x#bode"};
  FormulaCounts failing;
  failing.failures = {"electronics_engineering/elx_x: g: row"};
  struct Case {
    std::vector<SelftestRow> rows;
    FormulaCounts formulas;
    bool passes;
  } cases[] = {
      {{solved_row(3), solved_row(4)}, {}, true},
      {{crashed}, {}, false},
      {{undrawn}, {}, false},
      {{solved_row(3)}, failing, false},
      {{}, {}, false},  // nothing checked proves nothing
  };
  for (const Case& c : cases) {
    const selftest::Totals totals = selftest::sum_rows(c.rows);
    EXPECT_EQ(selftest::passes(totals, c.formulas), c.passes) << totals.capabilities;
    const std::string line = summary(c.rows, c.formulas);
    EXPECT_NE(line.find(c.passes ? "=> PASS\n" : "=> FAIL\n"), std::string::npos) << line;
  }
}

TEST(SelftestReport, RunWithoutCapabilities) {
  // With no counts, the percentages print as 0.0% and 0.00%, the slowest name is empty, and the
  // run fails.
  EXPECT_EQ(selftest::question_line({}),
            "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n");
  EXPECT_NE(selftest::formula_lines({}).find("typeset=0 (0.00%)"), std::string::npos);
  EXPECT_EQ(summary({}),
            "SUMMARY models=1 capabilities=0 solved=0 not_answered=0 crashed=0 figures=0 (capabilities with figures 0) "
            "figures_not_drawn=0 explained=0 slowest=0ms () total=2.2s threads=8 => FAIL\n");
}

// Of two rows tied at 40 ms, the earlier one, m/second, is kept as slowest.
TEST(SelftestReport, TheFirstRowWinsATieForSlowest) {
  SelftestRow first = solved_row(1), second = solved_row(1), third = solved_row(1);
  first.slowest_ms = 10.0;
  first.slowest = "m/first";
  second.slowest_ms = 40.0;
  second.slowest = "m/second";
  third.slowest_ms = 40.0;
  third.slowest = "m/third";
  const selftest::Totals totals = selftest::sum_rows({first, second, third});
  EXPECT_EQ(totals.slowest, "m/second");
  EXPECT_NE(summary({first, second, third}).find("slowest=40ms (m/second)"), std::string::npos);
}

TEST(SelftestRun, AnswersAndFiguresCountIntoTheRow) {
  compute::ShownAnswer unsolved;
  unsolved.outcome = engine::OutOfScope;
  unsolved.message = "the values contradict";
  compute::ShownAnswer solved;
  solved.outcome = engine::Solved;
  solved.outcome = engine::Solved;
  solved.explanation = "because";
  compute::RenderedFigure drawn;
  drawn.slug = "curve";
  drawn.image = std::make_shared<compute::FigureImage>();
  compute::RenderedFigure undrawn;
  undrawn.slug = "bode";

  SelftestRow row = solved_row(2);
  row.solved = 0;
  // An unsolved answer is listed as "path: OUTCOME message". A solved one raises solved, and its
  // explanation raises explained. Both figures count, the one without an image is listed as
  // path#slug, and with_figures counts the one answer that had figures. The undrawn figure alone
  // makes the row fail.
  selftest::record_answer(row, "m/a", unsolved, {});
  selftest::record_answer(row, "m/b", solved, {drawn, undrawn});
  EXPECT_EQ(row.not_answered, std::vector<std::string>{"m/a: OUT_OF_SCOPE the values contradict"});
  EXPECT_EQ(row.figures_not_drawn, std::vector<std::string>{"m/b#bode"});
  EXPECT_EQ(row.solved, 1u);
  EXPECT_EQ(row.explained, 1u);
  EXPECT_EQ(row.figures, 2u);
  EXPECT_EQ(row.with_figures, 1u);
  EXPECT_FALSE(selftest::passes(selftest::sum_rows({row}), {}));
}

TEST(SelftestRun, PoolSizeAndVerbosity) {
  // pool_size keeps 3, raises 0 to 2 and caps 64 at 8. is_verbose treats a null pointer as off and
  // an empty string as on.
  EXPECT_EQ(selftest::pool_size(0), 2u);
  EXPECT_EQ(selftest::pool_size(3), 3u);
  EXPECT_EQ(selftest::pool_size(64), 8u);
  EXPECT_FALSE(selftest::is_verbose(nullptr));
  EXPECT_TRUE(selftest::is_verbose(""));
}

TEST(SelftestRun, QuestionReadingsCountForTheirOwnCapability) {
  const auto hit = [](const char* key) {
    search::CapabilityHit made;
    made.key = key;
    made.model_id = "electronics_engineering";
    return made;
  };
  search::QuestionReading own;
  own.hit = hit("elx_own");
  search::QuestionReading other;
  other.hit = hit("elx_other");
  other.alternatives = {hit("elx_third"), hit("elx_own")};
  search::QuestionReading unrelated;
  unrelated.hit = hit("elx_other");
  search::NotUnderstood unread;
  unread.closest = {hit("elx_own")};

  selftest::QuestionCounts counts;
  // Only own is read as the capability, 1 of 4 or 25.0%, and own_in_top6 comes to 2 of the 4,
  // shown as 50.0%.
  for (const search::QuestionResult& result :
       std::vector<search::QuestionResult>{own, other, unrelated, unread})
    selftest::count_reading(counts, result, "electronics_engineering", "elx_own");
  EXPECT_EQ(counts.example_questions, 4u);
  EXPECT_EQ(counts.read_as_own, 1u);
  EXPECT_EQ(counts.own_in_top6, 2u);
  EXPECT_EQ(selftest::question_line(counts),
            "ASK example_questions=4 read_as_own_capability=1 (25.0%) own_in_top6=2 (50.0%)\n");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
