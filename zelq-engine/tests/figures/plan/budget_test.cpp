/*
 * Exercises figures::Sampler, which runs solves for figure points under three bounds at once: a
 * sample cap, a wall-clock bound read from the fixture's clock, and a work allowance derived from
 * the cost of the first solve. That first cost comes either from the first solve_point or from
 * take_first_cost. After that, a solve whose work passes the next chunk is cut off and its answer
 * discarded. remaining, would_refuse and the counters report progress, and every path must leave
 * the thread's work limit unlimited again. bisection_order and the saturating helpers are checked
 * at the end.
 */
#include "zelq/figures/plan/budget.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "support/figure_test_pack.hpp"
#include "zelq/figures/plan/saturating.hpp"
#include "zelq/runtime/work.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using figure_test::divider_inputs;
using figure_test::Fixture;

// Both globals must be back at unlimited and unflagged after each solve_point, whether it
// answered, was cut off, was refused or threw. Otherwise later work on this thread would inherit
// the limit.
void expect_thread_unlimited() {
  EXPECT_EQ(py::work_limit, py::unlimited_work);
  EXPECT_FALSE(py::work_limit_hit);
}

TEST(Sampler, CapOfOneAllowsTheFirstSolveOnly) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler(1);
  // The measuring first solve uses up the cap of one. The second call is refused without reaching
  // the procedure, as the single recorded call shows.
  EXPECT_TRUE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_FALSE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_EQ(fixture.calls.size(), 1u);
  EXPECT_EQ(sampler.remaining(), 0u);
  EXPECT_TRUE(sampler.would_refuse());
}

TEST(Sampler, SampleCapOfBudget) {
  // No budget gives 400, zero is raised to one, and budgets above 400 are held to 400.
  EXPECT_EQ(figures::sample_cap_of(std::nullopt), 400u);
  EXPECT_EQ(figures::sample_cap_of(0), 1u);
  EXPECT_EQ(figures::sample_cap_of(7), 7u);
  EXPECT_EQ(figures::sample_cap_of(401), 400u);
}

TEST(Sampler, AllowanceEffectiveCapAndChunk) {
  struct Case {
    std::optional<double> ms;
    std::uint64_t cap;
    std::uint64_t first_cost;
    std::uint64_t allowance;
    std::uint64_t effective_cap;
    std::uint64_t chunk;  // the first budgeted chunk with nothing charged yet
  };
  // Without a time, the allowance is cap × first cost × 1.5, so 10 × 3000 × 1.5 = 45,000, and the
  // chunk is an eighth of it, 5625. With a time in ms, the allowance is 450 / ms, held to 400,
  // times the first cost: 450 / 4.0 = 112.5, and 112.5 × 20,000 = 2,250,000, whose eighth is
  // 281,250. The last row shows a first cost of UINT64_MAX leaving both allowance and chunk at
  // UINT64_MAX / 2.
  const Case cases[] = {
      {std::nullopt, 10, 3000, 45'000, 10, 5625},
      {std::nullopt, 400, 2000, 1'200'000, 400, 150'000},
      {std::nullopt, 1, 2000, 3000, 1, 3000},  // c + c/2 passes A/8, then the allowance holds it
      {0.5, 400, 10'000, 4'000'000, 400, 500'000},  // 450 / 0.5 = 900 is capped at 400
      {0.5, 7, 10'000, 4'000'000, 7, 500'000},
      {4.0, 7, 20'000, 2'250'000, 400, 281'250},
      {2.0, 7, 30'000, 6'750'000, 400, 843'750},
      {1e-300, 7, 30'000, 12'000'000, 400, 1'500'000},
      {1e300, 7, 30'000, 0, 400, 1},  // the allowance truncates to 0 and a chunk of 0 becomes 1
      {std::nullopt, 400, UINT64_MAX, UINT64_MAX / 2, 400, UINT64_MAX / 2},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    figures::Sampler sampler = fixture.sampler(c.cap, c.ms);
    // take_first_cost stands in for the measuring solve, so the allowance can be read without
    // running the procedure.
    sampler.take_first_cost(c.first_cost);
    EXPECT_EQ(sampler.allowance(), c.allowance) << c.first_cost;
    EXPECT_EQ(sampler.effective_cap(), c.effective_cap) << c.first_cost;
    EXPECT_EQ(sampler.next_chunk(), c.chunk) << c.first_cost;
  }
}

TEST(Sampler, FirstSolveMeasuresTheFirstCost) {
  Fixture fixture;
  // base is the divider's own cost under the fixture. extra_work adds to it, so each pass gets a
  // first solve costing exactly cost units.
  const std::uint64_t base = fixture.solve_cost("t_divider", divider_inputs());
  ASSERT_LT(base, 2000u);
  for (const std::uint64_t cost : {base, std::uint64_t{2001}, std::uint64_t{5000}}) {
    fixture.extra_work = cost - base;
    figures::Sampler sampler = fixture.sampler(10);
    ASSERT_TRUE(sampler.solve_point(divider_inputs()).has_value());
    // The first cost is floored at 2000: base gives 2000, while 2001 and 5000 are kept as
    // measured.
    EXPECT_EQ(sampler.first_cost(), cost < 2001 ? 2000 : cost);
    EXPECT_EQ(sampler.work_used(), sampler.first_cost());
    // The measuring solve counts as a sample and its work as used, but not toward work_total or
    // solves_done, which track budgeted solves only.
    EXPECT_EQ(sampler.work_total(), 0u);
    EXPECT_EQ(sampler.solves_done(), 0u);
    EXPECT_EQ(sampler.samples_done(), 1u);
    expect_thread_unlimited();
  }
  // After a first solve of 3000 units with cap 10, the first budgeted chunk is 5625.
  fixture.extra_work = 3000 - base;
  figures::Sampler sampler = fixture.sampler(10);
  ASSERT_TRUE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_EQ(sampler.allowance(), 45'000u);
  EXPECT_EQ(sampler.next_chunk(), 5625u);
}

TEST(Sampler, CachedCostCountsAsAtLeast2000) {
  Fixture fixture;
  // A cost given through take_first_cost is floored the same way, but unlike a measured first
  // solve it charges no work and no sample.
  for (const auto& [cost, expected] : {std::pair<std::uint64_t, std::uint64_t>{1500, 2000}, {2500, 2500}}) {
    figures::Sampler sampler = fixture.sampler();
    sampler.take_first_cost(cost);
    EXPECT_EQ(sampler.first_cost(), expected);
    EXPECT_EQ(sampler.work_used(), 0u);
    EXPECT_EQ(sampler.samples_done(), 0u);
  }
}

TEST(Sampler, WorkLimitCutsOffACostlySolve) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler();
  sampler.take_first_cost(2000);  // chunk 150,000
  const std::uint64_t chunk = sampler.next_chunk();
  ASSERT_EQ(chunk, 150'000u);

  // This cheap solve stays under the 150,000 chunk, so it answers and its work enters both
  // work_used and work_total.
  fixture.extra_work = 1000;
  EXPECT_TRUE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_FALSE(sampler.interrupted());
  const std::uint64_t cheap = sampler.work_used();
  EXPECT_GE(cheap, 1000u);
  EXPECT_EQ(sampler.work_total(), cheap);
  expect_thread_unlimited();

  // The costly region spends 100,000 more; with 60,000 extra the body passes the chunk.
  fixture.extra_work = 60'000;
  // The cut-off solve still counts in solves_done and its work is charged, so costly points keep
  // drawing on the allowance.
  EXPECT_FALSE(sampler.solve_point(divider_inputs("2000 V")).has_value());
  EXPECT_TRUE(sampler.interrupted());
  EXPECT_GT(sampler.work_used() - cheap, chunk);
  EXPECT_EQ(sampler.work_total(), sampler.work_used());
  EXPECT_EQ(sampler.solves_done(), 2u);
  expect_thread_unlimited();

  // A body that answers although it hit the limit is still discarded.
  fixture.keep_going_past_limit = true;
  // The body returns an answer despite hitting the limit, and the sampler still discards it,
  // because it goes by the hit flag rather than by whether an answer came back.
  EXPECT_FALSE(sampler.solve_point(divider_inputs("2000 V")).has_value());
  EXPECT_TRUE(sampler.interrupted());
  expect_thread_unlimited();

  // Interrupted is cleared by the next call, answered or not.
  fixture.extra_work = 0;
  EXPECT_TRUE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_FALSE(sampler.interrupted());
}

TEST(Sampler, RefusedAnswersAndThrowingBodiesLeaveTheThreadUnlimited) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler();
  sampler.take_first_cost(2000);
  const std::vector<lib::NamedInput> refused = figure_test::text_inputs({{"Vs", "5 V"}, {"R1", "0 ohm"}, {"R2", "1 ohm"}});
  // The procedure refuses an R1 of 0 ohm. That gives no answer but is not an interruption, and it
  // still counts as a solve.
  EXPECT_FALSE(sampler.solve_point(refused).has_value());
  EXPECT_FALSE(sampler.interrupted());
  EXPECT_EQ(sampler.solves_done(), 1u);
  expect_thread_unlimited();

  fixture.throw_in_body = true;
  // The exception must reach the caller, and the work limit must still be restored to unlimited.
  EXPECT_THROW((void)sampler.solve_point(divider_inputs()), std::runtime_error);
  expect_thread_unlimited();
}

TEST(Sampler, WallClockBoundIsTestedBeforeEachSolve) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler();
  // 249,999 µs passes and one more microsecond refuses, so the wall bound is 250 ms from the
  // sampler's creation. The refused call never reaches the procedure.
  fixture.clock.advance_us(249'999);
  EXPECT_TRUE(sampler.solve_point(divider_inputs()).has_value());
  fixture.clock.advance_us(1);
  EXPECT_FALSE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_EQ(sampler.remaining(), 0u);
  EXPECT_EQ(fixture.calls.size(), 1u);

  // One solve may overrun the bound: the test comes before it.
  Fixture slow;
  figures::Sampler overrun = slow.sampler();
  // With the clock stepping 400 ms during the solve, the first solve starts inside the bound and
  // ends far past it. It still answers, and only the next call is refused.
  slow.clock_step_us = 400'000;
  EXPECT_TRUE(overrun.solve_point(divider_inputs()).has_value());
  EXPECT_FALSE(overrun.solve_point(divider_inputs()).has_value());

  // A clock that goes back before the start counts as no time at all.
  Fixture backwards;
  figures::Sampler early = backwards.sampler();
  // elapsed_us clamps a negative difference to zero, so the unsigned elapsed time does not wrap
  // and the solve still runs.
  backwards.clock.advance_us(-5'000'000);
  EXPECT_EQ(early.elapsed_us(), 0u);
  EXPECT_TRUE(early.solve_point(divider_inputs()).has_value());
}

TEST(Sampler, RemainingIsTheLeastOfItsBounds) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler(10);
  EXPECT_EQ(sampler.remaining(), 10u);  // no first cost and no sample: the cap alone
  fixture.clock.advance_us(300'000);
  // 300 ms is past the 250 ms bound, so the time bound alone drops remaining to 0 before any
  // sample.
  EXPECT_EQ(sampler.remaining(), 0u);

  Fixture timed;
  figures::Sampler two = timed.sampler();
  ASSERT_TRUE(two.solve_point(divider_inputs()).has_value());
  ASSERT_TRUE(two.solve_point(divider_inputs()).has_value());
  timed.clock.advance_us(100'000);
  EXPECT_EQ(two.remaining(), 3u);  // 150 ms left at 50 ms a sample

  // The work bound: what is left of the allowance over the mean work of a solve.
  Fixture worked;
  figures::Sampler costly = worked.sampler(400);
  costly.take_first_cost(10'000);  // A = 6,000,000; the mean is the first cost
  EXPECT_EQ(costly.remaining(), 400u);
  worked.extra_work = 1'000'000;
  EXPECT_FALSE(costly.solve_point(divider_inputs()).has_value());  // cut off at its chunk
  // The work bound is the allowance left, 6,000,000 minus work_used, divided by the mean work of a
  // budgeted solve. Here that mean is work_total of the single cut-off solve, and the integer
  // division rounds down.
  EXPECT_EQ(costly.remaining(), (6'000'000 - costly.work_used()) / costly.work_total());
}

TEST(Sampler, AllowanceSpentRefusesEverySolveAfter) {
  Fixture fixture;
  figures::Sampler sampler = fixture.sampler(1);
  // A cap of 1 and a first cost of 2000 give A = 1 × 2000 × 1.5 = 3000, and the chunk is held to
  // that same 3000.
  sampler.take_first_cost(2000);  // A = 3000, chunk 3000
  fixture.extra_work = 10'000;
  EXPECT_FALSE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_GE(sampler.work_used(), 3000u);
  fixture.extra_work = 0;
  EXPECT_TRUE(sampler.would_refuse());
  // would_refuse already reports the spent allowance. The refusal comes before the body runs, so
  // the call count stays at one.
  EXPECT_FALSE(sampler.solve_point(divider_inputs()).has_value());
  EXPECT_EQ(fixture.calls.size(), 1u);
}

TEST(BisectionOrder, EndsFirstThenMidpointsLevelByLevel) {
  // The two ends come first, then each level's midpoints left to right at (lo + hi) / 2. For 9
  // that gives 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7.
  const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
      {0, {}},
      {1, {0}},
      {2, {0, 1}},
      {3, {0, 2, 1}},
      {5, {0, 4, 2, 1, 3}},
      {6, {0, 5, 2, 1, 3, 4}},
      {7, {0, 6, 3, 1, 4, 2, 5}},
      {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
  };
  for (const auto& [n, order] : cases) EXPECT_EQ(figures::bisection_order(n), order) << n;
  // Sorting the order for 1000 and comparing it with 0 to 999 checks that it is a permutation:
  // every index appears once, with none skipped or repeated.
  std::vector<std::size_t> large = figures::bisection_order(1000);
  std::sort(large.begin(), large.end());
  for (std::size_t i = 0; i < large.size(); ++i) ASSERT_EQ(large[i], i);
}

TEST(Saturating, CountersAndConversionsStayInRange) {
  // Sums and products clamp at UINT64_MAX and differences at 0. float_to_u64 truncates and maps
  // NaN and negatives to 0 and 2^64 to the maximum. round_to_i64 rounds halves away from zero, so
  // -6.5 becomes -7.
  EXPECT_EQ(figures::saturating_add(UINT64_MAX - 1, 5), UINT64_MAX);
  EXPECT_EQ(figures::saturating_sub(3, 5), 0u);
  EXPECT_EQ(figures::saturating_mul(UINT64_MAX / 2, 3), UINT64_MAX);
  EXPECT_EQ(figures::float_to_u64(18446744073709551616.0), UINT64_MAX);
  EXPECT_EQ(figures::float_to_u64(-1.0), 0u);
  EXPECT_EQ(figures::float_to_u64(std::nan("")), 0u);
  EXPECT_EQ(figures::float_to_u64(5.9), 5u);
  EXPECT_EQ(figures::float_to_i64(1e300), INT64_MAX);
  EXPECT_EQ(figures::float_to_i64(-1e300), INT64_MIN);
  EXPECT_EQ(figures::float_to_i64(std::nan("")), 0);
  EXPECT_EQ(figures::round_to_i64(-6.5), -7);
  EXPECT_EQ(figures::round_to_i64(5.4999), 5);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
