/*
 * Tests three-way compare, lt, le, sort and dedup_values over mixed kinds of values. Numbers of
 * different kinds compare by value across Bool, Int, Big, Frac, Float and Mpf. NaN yields false
 * for some pairs and a nan error for others, and unorderable kinds give distinct type errors. Sort
 * rows check that the list is sorted in place, as seen through a second handle, or left unchanged
 * on failure, and that equal keys keep their order. Compare must stop on deeply nested or
 * self-holding lists with an error.
 */
#include "zelq/runtime/compare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "zelq/runtime/mpf.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;
using py::Ordering;

// These are three distinct failures: a NaN against an exact number, a kind with no ordering, and
// an operand that has no rational form for "<".
const PyError nan_error = PyError::unsupported("nan");
const PyError not_supported = PyError::type("'<' not supported");
const PyError no_rational = PyError::type("unsupported operand for <");

TEST(Compare, ThreeWayOrder) {
  struct Case {
    PyValue a, b;
    Result<Ordering> expected;
  };
  // The Big compared with a float keeps its exact value and compares Greater, unlike the Int row
  // whose value is rounded to a double first and so compares Equal. Frac(1, 3) lies above the
  // double nearest one third. Sequences compare item by item and then by length, and uppercase "B"
  // sorts before "a".
  const Case cases[] = {
      {Bool(true), Int(1), Ordering::Equal},
      {Int(-3), Int(2), Ordering::Less},
      {Big(two_to(70)), Flt(inf_value), Ordering::Less},
      {Big(two_to(70)), Flt(-inf_value), Ordering::Greater},
      {Big(two_to(64) + 1), Flt(18446744073709551616.0), Ordering::Greater},
      {Frac(1, 3), Flt(1.0 / 3.0), Ordering::Greater},
      {Frac(1, 2), Flt(nan_value), nan_error},
      {Flt(1.0), Flt(nan_value), nan_error},
      {Int(9007199254740993), Flt(9007199254740992.0), Ordering::Equal},  // the Int is rounded first
      {Frac(1, 2), Str("a"), no_rational},
      {Str("a"), Int(1), not_supported},
      {Str("abc"), Str("abd"), Ordering::Less},
      {Str("ab"), Str("abc"), Ordering::Less},
      {Str("B"), Str("a"), Ordering::Less},
      {Str("\xC3\xA9"), Str("z"), Ordering::Greater},
      {Str("x"), Str("x"), Ordering::Equal},
      {List({Int(1), Int(2)}), List({Int(1), Int(3)}), Ordering::Less},
      {List({Int(1)}), List({Int(1), Int(2)}), Ordering::Less},
      {Tuple({Int(2)}), Tuple({Flt(1.5), Int(9)}), Ordering::Greater},
      {List({Int(1), Flt(2)}), List({Flt(1), Int(2)}), Ordering::Equal},
      {List({Int(1), Str("a")}), List({Int(1), Int(2)}), not_supported},
      {List({Int(1)}), Tuple({Int(1)}), not_supported},
      {Mpf("1.5"), Int(1), Ordering::Greater},
      {Mpf("1.5"), Str("a"), PyError::unsupported("nan or not a number")},
      {None(), None(), not_supported},
      {Cx(1, 0), Int(1), not_supported},
      {Cx(1, 0), Frac(1, 2), no_rational},
      {Set({}), Set({}), not_supported},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same_result(py::compare(c.a, c.b), c.expected)) << describe(c.a) << " vs " << describe(c.b);
}

TEST(Compare, LessAndLessOrEqual) {
  struct Case {
    PyValue a, b;
    Result<bool> less, less_or_equal;
  };
  // lt and le are false for a Bool, Int or Float against NaN, but raise nan_error for a Frac or
  // Big against NaN. Sets order by subset: {1} is below {1, 2}, equal sets are <= but not <, and
  // disjoint sets are neither. Mixing a set and a list names the operator in its error. An Mpf
  // against a Str gives false for < but fails for <=.
  const Case cases[] = {
      {Int(1), Flt(2.5), true, true},
      {Flt(2.5), Bool(true), false, false},
      {Bool(true), Int(2), true, true},
      {Int(2), Int(2), false, true},
      {Int(1), Flt(nan_value), false, false},
      {Flt(nan_value), Flt(nan_value), false, false},
      {Frac(1, 2), Flt(nan_value), nan_error, nan_error},
      {Big(two_to(64)), Flt(nan_value), nan_error, nan_error},
      {Int(9007199254740993), Flt(9007199254740992.0), false, true},
      {Big(two_to(64) + 1), Flt(18446744073709551616.0), false, false},
      {Frac(1, 2), Str("a"), no_rational, no_rational},
      {Str("a"), Int(1), not_supported, not_supported},
      {Str("abc"), Str("abd"), true, true},
      {List({Int(1), Str("a")}), List({Int(1), Int(2)}), not_supported, not_supported},
      {Set({Int(1)}), Set({Int(1), Int(2)}), true, true},
      {Set({Int(1), Int(2)}), Set({Int(1), Int(2)}), false, true},
      {Set({Int(1), Int(2)}), Set({Int(2), Int(1)}), false, true},
      {Set({Int(3)}), Set({Int(1), Int(2)}), false, false},
      {Set({}), Set({Int(1)}), true, true},
      {Set({Int(1)}), List({Int(1)}), no_rational, PyError::type("unsupported operand for <=")},
      {List({Int(1)}), Set({Int(1)}), no_rational, PyError::type("unsupported operand for <=")},
      {Mpf("1.5"), Int(2), true, true},
      {Mpf("1.5"), Str("a"), false, PyError::unsupported("nan or not a number")},
      // "<" orders the Mpf exactly, below the double 0.1; "<=" rounds it to that double.
      {Flt(0.1), Mpf("0.1", 100), false, true},
      {Bool(false), Mpf("0.1", 100), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_result(py::lt(c.a, c.b), c.less)) << describe(c.a) << " < " << describe(c.b);
    EXPECT_TRUE(same_result(py::le(c.a, c.b), c.less_or_equal)) << describe(c.a) << " <= " << describe(c.b);
  }
}

// Lists nested past the depth limit fail instead of exhausting the stack.
TEST(Compare, DeepNestingFails) {
  // Both sides are wrapped max_compare_depth + 10 times, so the comparison passes the limit before
  // it reaches the differing Ints.
  PyValue left = Int(1), right = Int(2);
  for (std::size_t depth = 0; depth < py::max_compare_depth + 10; ++depth) {
    left = List({left});
    right = List({right});
  }
  const PyError too_deep = PyError::other("maximum recursion depth exceeded in comparison");
  EXPECT_TRUE(same_result(py::compare(left, right), Result<Ordering>(too_deep)));

  // Two levels stay under the limit and still compare by their innermost Ints.
  PyValue shallow_left = List({List({Int(1)})}), shallow_right = List({List({Int(2)})});
  EXPECT_TRUE(same_result(py::compare(shallow_left, shallow_right), Result<Ordering>(Ordering::Less)));
}

TEST(Compare, ListHoldingItselfFails) {
  PyValue list = List({});
  // The list now holds its own payload, so comparing it with itself recurses into the same list.
  // Only an error of kind Other is required.
  list.list_items().push_back(list);
  Result<Ordering> order = py::compare(list, list);
  ASSERT_FALSE(order.ok());
  EXPECT_EQ(order.error().kind(), py::ErrorKind::Other);
  list.list_items().clear();  // break the cycle so the payload is released
}

TEST(Sort, SortsInPlaceOrLeavesTheListOnError) {
  struct Case {
    PyValue list;
    Result<PyValue> result;
    PyValue after;
  };
  // Mixed Int and Float sort by value, and equal items keep their order (Flt 1.0 stays before Int
  // 1). The non-ASCII text sorts after "b". A type error or a NaN leaves the list as given, and a
  // tuple is rejected.
  const Case cases[] = {
      {List({Int(3), Int(1), Int(2)}), None(), List({Int(1), Int(2), Int(3)})},
      {List({Int(2), Flt(1.0), Int(1)}), None(), List({Flt(1.0), Int(1), Int(2)})},
      {List({}), None(), List({})},
      {List({Str("x")}), None(), List({Str("x")})},
      {List({Str("b"), Str("\xC3\xA9"), Str("a")}), None(), List({Str("a"), Str("b"), Str("\xC3\xA9")})},
      {List({Int(1), Str("a")}), not_supported, List({Int(1), Str("a")})},
      {List({Flt(3.0), Flt(nan_value), Flt(1.0)}), nan_error, List({Flt(3.0), Flt(nan_value), Flt(1.0)})},
      {Tuple({Int(2), Int(1)}), PyError::type("sort of a non-list"), Tuple({Int(2), Int(1)})},
  };
  for (const Case& c : cases) {
    const PyValue shared = c.list;  // a second holder of the same payload sees the change
    // describe(c.after) labels the failing row by its expected contents.
    EXPECT_TRUE(matches(py::sort(c.list), c.result)) << describe(c.after);
    EXPECT_TRUE(matches(shared, c.after));
  }
}

// Equal Int and Float keys keep their order at every length, on both sides of the
// switch from insertion to merging.
TEST(Sort, StableAtEveryLength) {
  // The lengths range from two to three hundred, so both short and long lists take part.
  for (std::size_t length : {2, 20, 21, 64, 300}) {
    std::vector<PyValue> items;
    std::vector<std::size_t> order(length);
    // key(i) is (i * 7) % 10, so indexes 0 to 9 get keys 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, repeating
    // every ten indexes.
    auto key = [](std::size_t i) { return static_cast<std::int64_t>((i * 7) % 10); };
    for (std::size_t i = 0; i < length; ++i)
      items.push_back((i / 10) % 2 ? Flt(static_cast<double>(key(i))) : Int(key(i)));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort of the indexes gives the reference order: by key, with ties in original
    // position.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return key(x) < key(y); });
    std::vector<PyValue> expected;
    for (std::size_t i : order) expected.push_back(items[i]);

    PyValue list = List(items);
    ASSERT_TRUE(py::sort(list).ok());
    EXPECT_TRUE(matches(list, List(expected))) << length << " items";
  }
}

TEST(Sort, LongListWithOneBadItemIsUnchanged) {
  std::vector<PyValue> items;
  // Forty Ints in descending order with one Str at index 17 mean the failure comes only after some
  // comparisons, yet the list must still equal the input.
  for (int i = 40; i > 0; --i) items.push_back(Int(i));
  items[17] = Str("x");
  PyValue list = List(items);
  EXPECT_TRUE(matches(py::sort(list), not_supported));
  EXPECT_TRUE(matches(list, List(items)));
}

TEST(Sets, RepeatsRemovedFirstKept) {
  struct Case {
    std::vector<PyValue> items, expected;
  };
  // The first of equal items is kept (Int 1 over Flt 1.0), in order of first appearance. Two NaNs
  // are not treated as equal, so both stay.
  const Case cases[] = {
      {{Int(1), Flt(1.0), Int(2), Int(1)}, {Int(1), Int(2)}},
      {{Str("b"), Str("a"), Str("b")}, {Str("b"), Str("a")}},
      {{Flt(nan_value), Flt(nan_value)}, {Flt(nan_value), Flt(nan_value)}},
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(matches(List(py::dedup_values(c.items)), List(c.expected)));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
