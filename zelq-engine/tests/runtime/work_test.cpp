/*
 * Checks the per-thread work budget. work_counter counts units taken by counted operations,
 * work_limit caps that count, and work_limit_hit records that an operation was refused. Each test
 * runs its body through on_fresh_thread and sets the limit relative to the current counter. The
 * tests then check which operators count, how many units each takes, and what happens at the limit
 * and past it.
 */
#include "zelq/runtime/work.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/powmod.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// The three values are per thread: each test runs on a thread of its own so that it
// starts from a fresh counter and leaves the test runner's thread untouched.
void on_fresh_thread(const std::function<void()>& body) {
  // The body runs on the new thread, and join makes the test wait until it finishes.
  std::thread worker(body);
  worker.join();
}

// A fresh thread starts with the counter at 0, the limit at UINT64_MAX and the flag clear. So 1000
// int additions count exactly 1000 units and never reach the limit.
TEST(WorkBudget, FreshThreadIsUnlimited) {
  on_fresh_thread([] {
    EXPECT_EQ(py::work_counter, 0u);
    EXPECT_EQ(py::work_limit, UINT64_MAX);
    EXPECT_FALSE(py::work_limit_hit);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(py::add(Int(i), Int(1)).ok());
    EXPECT_EQ(py::work_counter, 1000u);
    EXPECT_FALSE(py::work_limit_hit);
  });
}

// Each counted arithmetic or comparison call adds one unit, whether it succeeds or fails, as the
// str + int, division-by-zero and str < int rows show. A Fraction paired with a float adds two
// units. pow, floordiv, modulo, neg and sort add none.
TEST(WorkBudget, UnitsCountedPerOperation) {
  struct Case {
    const char* name;
    std::function<Result<PyValue>()> operation;
    std::uint64_t units;
  };
  // Comparison results are not Result<PyValue>, so those rows turn ok() into None or a default
  // PyError to fit the single std::function type.
  const Case cases[] = {
      {"int + int", [] { return py::add(Int(1), Int(2)); }, 1},
      {"float + int", [] { return py::add(Flt(0.5), Int(1)); }, 1},
      {"str + int fails but counts", [] { return py::add(Str("a"), Int(1)); }, 1},
      {"fraction + float starts over", [] { return py::add(Frac(1, 2), Flt(0.5)); }, 2},
      {"float * fraction starts over", [] { return py::mul(Flt(0.5), Frac(1, 2)); }, 2},
      {"fraction + int", [] { return py::add(Frac(1, 2), Int(1)); }, 1},
      {"sub", [] { return py::sub(Flt(1), Flt(2)); }, 1},
      {"truediv by zero", [] { return py::truediv(Int(1), Int(0)); }, 1},
      {"lt", [] { return py::lt(Flt(1), Int(2)).ok() ? Result<PyValue>(None()) : PyError(); }, 1},
      {"le of sets", [] { return py::le(Set({}), Set({})).ok() ? Result<PyValue>(None()) : PyError(); }, 1},
      {"lt of str and int fails but counts", [] { return py::lt(Str("a"), Int(1)).ok() ? Result<PyValue>(None()) : PyError(); }, 1},
      {"sort", [] { return py::sort(List({Int(3), Int(2), Int(1)})); }, 0},
      {"pow", [] { return py::pow(Int(2), Int(3)); }, 0},
      {"floordiv", [] { return py::floordiv(Int(7), Int(2)); }, 0},
      {"modulo", [] { return py::modulo(Flt(7), Frac(1, 2)); }, 0},
      {"neg", [] { return py::neg(Int(7)); }, 0},
  };
  on_fresh_thread([&] {
    for (const Case& c : cases) {
      std::uint64_t before = py::work_counter;
      (void)c.operation();
      // The difference across one call is the units that call took. The counter is never reset
      // between rows.
      EXPECT_EQ(py::work_counter - before, c.units) << c.name;
    }
  });
}

// After one addition, the limit is set two units above the counter.
TEST(WorkBudget, LimitBoundary) {
  on_fresh_thread([] {
    (void)py::add(Int(1), Int(1));
    // sub and mul use up the two units and reach the limit exactly without setting the flag.
    py::work_limit = py::work_counter + 2;
    EXPECT_TRUE(py::sub(Int(1), Int(1)).ok());
    EXPECT_TRUE(py::mul(Int(1), Int(1)).ok());
    EXPECT_FALSE(py::work_limit_hit);
    // truediv is the first call beyond the limit. It fails with the unsupported "work limit" error
    // and sets the flag, but still counts.
    EXPECT_TRUE(matches(py::truediv(Int(1), Int(1)), PyError::unsupported("work limit")));
    EXPECT_TRUE(py::work_limit_hit);
    EXPECT_EQ(py::work_counter, py::work_limit + 1);
    // Past the limit every counted operation fails, before it looks at its operands.
    EXPECT_TRUE(matches(py::add(Str("a"), Int(1)), PyError::unsupported("work limit")));
    EXPECT_EQ(py::lt(Int(1), Int(2)).error(), PyError::unsupported("work limit"));
    EXPECT_EQ(py::le(Set({}), Int(2)).error(), PyError::unsupported("work limit"));
    // The three refused calls after truediv take the counter from limit + 1 to limit + 4.
    EXPECT_EQ(py::work_counter, py::work_limit + 4);
  });
}

// With room for one unit, the first unit of Fraction + float fits and the second is refused. So
// the two-unit path fails partway and sets the flag.
TEST(WorkBudget, SecondStartOfFractionAndFloatMeetsTheLimit) {
  on_fresh_thread([] {
    py::work_limit = py::work_counter + 1;
    EXPECT_TRUE(matches(py::add(Frac(1, 2), Flt(0.5)), PyError::unsupported("work limit")));
    EXPECT_TRUE(py::work_limit_hit);
  });
}

// Units counted at once only when each of them counted alone would succeed.
TEST(WorkBudget, CountsSeveralUnitsOnlyWhenAllFit) {
  struct Case {
    const char* name;
    // A room of 0 means the counter already equals the limit.
    std::uint64_t room;  // counted operations left before the limit
    std::uint64_t units;
    bool counted;
  };
  const Case cases[] = {
      {"all fit", 3, 3, true},
      {"one too many", 3, 4, false},
      {"none asked", 0, 0, true},
      {"no room", 0, 1, false},
  };
  on_fresh_thread([&] {
    for (const Case& c : cases) {
      // Each row sets the limit relative to the current counter, so rows do not depend on earlier
      // ones.
      py::work_limit = py::work_counter + c.room;
      const std::uint64_t before = py::work_counter;
      // count_work_if_room adds all the units only if they fit. Otherwise it adds none and leaves
      // the flag clear. Room 3 takes 3 units but not 4, and zero units succeed even with no room.
      EXPECT_EQ(py::count_work_if_room(c.units), c.counted) << c.name;
      EXPECT_EQ(py::work_counter - before, c.counted ? c.units : 0) << c.name;
      EXPECT_FALSE(py::work_limit_hit) << c.name;
    }
    // Past the limit nothing more fits, but an empty count still succeeds.
    py::work_limit = py::work_counter;
    (void)py::count_work();
    // After count_work has pushed the counter to limit + 1, one unit is refused and zero units are
    // accepted, and neither call changes the counter.
    EXPECT_FALSE(py::count_work_if_room(1));
    EXPECT_TRUE(py::count_work_if_room(0));
    EXPECT_EQ(py::work_counter, py::work_limit + 1);
  });
}

// With the limit equal to the counter there is no room left. pow, floordiv, modulo, neg and sort
// still succeed because they do not count, and the flag stays clear. The add that follows fails,
// which shows the limit was in force.
TEST(WorkBudget, UncountedOperatorsIgnoreTheLimit) {
  on_fresh_thread([] {
    py::work_limit = py::work_counter;
    EXPECT_TRUE(matches(py::pow(Int(2), Int(10)), Int(1024)));
    EXPECT_TRUE(matches(py::floordiv(Int(7), Int(2)), Int(3)));
    EXPECT_TRUE(matches(py::modulo(Int(7), Int(2)), Int(1)));
    EXPECT_TRUE(matches(py::neg(Int(7)), Int(-7)));
    EXPECT_TRUE(py::sort(List({Int(2), Int(1)})).ok());
    EXPECT_FALSE(py::work_limit_hit);
    EXPECT_FALSE(py::add(Int(1), Int(1)).ok());
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
