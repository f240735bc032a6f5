/*
 * Checks the runtime's Python-like builtins against tables of expected results: item lookup and
 * assignment, membership, len, zip, min and max, and in-place addition. Each table row pairs
 * inputs with either a value or an exact PyError, and helpers from the test support header compare
 * the outcome, labelling a failing row by its index. The mutation tests keep a second handle on
 * the same payload to show that changes land in shared storage. The min and max tests also read
 * the global work counter, so those assertions hold only if nothing else bumps it between the
 * reads.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/runtime/re.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// Rows compare whole errors, so each shared error's kind and message text must match exactly what
// the builtins produce.
const PyError index_error = PyError::index();
const PyError not_subscriptable = PyError::type("object is not subscriptable");
const PyError integer_required = PyError::type("an integer is required");
const PyError not_iterable = PyError::type("object is not iterable");

TEST(Getitem, ByContainerAndIndex) {
  struct Case {
    PyValue container, key;
    py::Result<PyValue> expected;
  };
  // The word's index errors start at 5 and -6 even though one letter is not ASCII, so indexes
  // count characters, not bytes.
  const PyValue word = Str("h\u00e9llo");
  const PyValue numbers = List({Int(10), Int(20), Int(30)});
  const PyValue pattern = pyre::compile("(?P<volts>[0-9]+) ?(V)?").value();
  // The match runs on "12 mA", so group 0 is "12 " (the digits and the optional space), the named
  // group is "12", and group 2, the optional V, takes no part.
  const PyValue match = pyre::match_op(pyre::pattern_of(pattern), pyre::MatchMode::Match, Str("12 mA"), 0).value();
  const PyValue dict = Dict({{Int(1), Str("a")}, {Tuple({Int(1), Int(2)}), Str("p")}});
  // The rows cover negative indexes counted from the end (-5 on the five-character word reaches
  // "h", -6 fails), a Bool taken as an integer index, and Float or None rejected. Dict rows show
  // that equal numbers, such as 1.0 and True for key 1, find the same entry, and a missing key's
  // error quotes its repr.
  const Case cases[] = {
      {word, Int(1), Str("\u00e9")},
      {word, Int(-1), Str("o")},
      {word, Int(-5), Str("h")},
      {word, Int(5), index_error},
      {word, Int(-6), index_error},
      {word, Bool(true), Str("\u00e9")},
      {word, Flt(1.0), integer_required},
      {numbers, Bool(true), Int(20)},
      {numbers, Int(-3), Int(10)},
      {numbers, Int(-4), index_error},
      {numbers, Int(std::numeric_limits<std::int64_t>::min()), index_error},
      {numbers, Int(std::numeric_limits<std::int64_t>::max()), index_error},
      {numbers, Flt(1.0), integer_required},
      {numbers, Big(power(2, 64)), beyond_64_bits},
      {numbers, None(), integer_required},
      {Tuple({Int(1), Int(2)}), Int(1), Int(2)},
      {Tuple({}), Int(0), index_error},
      {dict, Flt(1.0), Str("a")},
      {dict, Bool(true), Str("a")},
      {dict, Tuple({Flt(1.0), Int(2)}), Str("p")},
      {Dict({{Str("x"), Int(1)}}), Str("y"), PyError::key("'y'")},
      {dict, Int(2), PyError::key("2")},
      {match, Int(0), Str("12 ")},
      {match, Str("volts"), Str("12")},
      {match, Int(2), None()},  // a group that took no part
      {match, Int(3), index_error},
      {Int(5), Int(0), not_subscriptable},
      {Int(5), Flt(1.5), not_subscriptable},  // the container is judged before the index
      {Set({Int(1), Int(2)}), Int(0), not_subscriptable},
      {None(), Str("x"), not_subscriptable},
  };
  // The running row number goes into each failure message so a broken case can be found in the
  // table.
  int row = 0;
  for (const Case& c : cases) expect_same(py::getitem(c.container, c.key), c.expected, "row " + std::to_string(row++));
}

TEST(Setitem, ListsAndDicts) {
  // Assigning under 1.0 replaces the value of the equal key 1 but keeps the stored key Int(1). A
  // new key is appended after the existing entries, so entries keep insertion order.
  PyValue d = Dict({{Int(1), Str("a")}});
  ASSERT_TRUE(py::setitem(d, Flt(1.0), Str("b")).ok());
  ASSERT_TRUE(py::setitem(d, Int(2), Str("c")).ok());
  ASSERT_EQ(d.dict_entries().size(), 2u);
  expect_same(d.dict_entries()[0].first, Int(1), "the stored key stays");
  expect_same(d.dict_entries()[0].second, Str("b"), "replaced value");
  expect_same(d.dict_entries()[1].first, Int(2), "appended key");
  expect_same(d.dict_entries()[1].second, Str("c"), "appended value");

  PyValue x = List({Int(1), Int(2)});
  // shared is a second handle on the same list payload, so setting index -1 through x must show up
  // in it.
  PyValue shared = x;
  ASSERT_TRUE(py::setitem(x, Int(-1), Int(9)).ok());
  expect_same(shared, List({Int(1), Int(9)}), "a change is seen through every copy");

  struct Failure {
    PyValue container, key;
    PyError expected;
  };
  const Failure failures[] = {
      {List({Int(1)}), Int(1), index_error},
      {List({Int(1)}), Int(-2), index_error},
      {List({Int(1)}), Flt(0.0), integer_required},
      {List({Int(1)}), Big(-power(2, 64)), beyond_64_bits},
      {Tuple({Int(1), Int(2)}), Int(0), PyError::type("object does not support item assignment")},
      {Str("ab"), Int(0), PyError::type("object does not support item assignment")},
  };
  for (const Failure& f : failures) {
    // A list is rebuilt into a fresh payload because a plain copy would share storage and change
    // along with the container. Other kinds are compared as they are.
    PyValue before = f.container.is_list() ? List(f.container.list_items()) : f.container;
    auto status = py::setitem(f.container, f.key, Int(0));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), f.expected);
    expect_same(f.container, before, "unchanged after a failure");
  }
}

TEST(Contains, ByContainerKind) {
  struct Case {
    PyValue container, item;
    py::Result<bool> expected;
  };
  // Str containment is a substring search, so the empty string is found in "abc". Dicts test keys
  // only. Sequences and sets compare by equality, so 2.0 is found among Ints and [1.0] matches a
  // nested [1].
  const Case cases[] = {
      {Str("abc"), Str(""), true},
      {Str("abc"), Str("bc"), true},
      {Str("abc"), Str("ca"), false},
      {Str("h\u00e9llo"), Str("\u00e9l"), true},
      {Str("abc"), Int(1), PyError::type("a str is required")},
      {Dict({{Flt(1.0), Str("x")}}), Int(1), true},
      {Dict({{Flt(1.0), Str("x")}}), Str("x"), false},  // keys, not values
      {List({Int(1), Int(2)}), Flt(2.0), true},
      {Tuple({Str("a")}), Str("b"), false},
      {Set({Int(3)}), Bool(false), false},
      {List({List({Int(1)})}), List({Flt(1.0)}), true},
      {Int(5), Int(1), not_iterable},
  };
  int row = 0;
  for (const Case& c : cases)
    EXPECT_TRUE(same_result(py::contains(c.container, c.item), c.expected)) << "row " << row++;
}

TEST(Len, ByKind) {
  // len counts characters, so the five-letter word with an accented letter gives 5. Numbers and
  // None have no length.
  check_unary(py::builtin_len, "len", {
      {Str("h\u00e9llo"), Int(5)},
      {Str(""), Int(0)},
      {List({Int(1)}), Int(1)},
      {Tuple({Int(1), Int(2)}), Int(2)},
      {Dict({{Int(1), Int(2)}}), Int(1)},
      {Set({Int(1), Int(2), Int(3)}), Int(3)},
      {Int(5), PyError::type("object has no len()")},
      {None(), PyError::type("object has no len()")},
  });
}

TEST(Zip, PairsUpToTheShorter) {
  struct Case {
    PyValue a, b;
    py::Result<PyValue> expected;
  };
  // zip stops at the shorter input, and a dict contributes its keys. Either side not being
  // iterable fails.
  const Case cases[] = {
      {List({Int(1), Int(2), Int(3)}), Str("ab"),
       List({Tuple({Int(1), Str("a")}), Tuple({Int(2), Str("b")})})},
      {List({}), List({Int(1)}), List({})},
      {Dict({{Str("k"), Int(1)}}), Tuple({Int(5), Int(6)}), List({Tuple({Str("k"), Int(5)})})},
      {Int(1), List({Int(2)}), not_iterable},
      {List({Int(2)}), Flt(1.0), not_iterable},
  };
  int row = 0;
  for (const Case& c : cases) expect_same(py::builtin_zip(c.a, c.b), c.expected, "row " + std::to_string(row++));
}

TEST(MinMax, ItemsArgumentsAndTies) {
  using py::Extreme;
  struct Case {
    std::vector<PyValue> arguments;
    Extreme which;
    py::Result<PyValue> expected;
  };
  const PyError empty = PyError::value("min() arg is an empty sequence");
  // Ties keep the earliest item, so max(1, 1.0) is Int 1 and min(1.0, 1) is Float 1.0. A single
  // argument is iterated, while several are compared directly. An empty iterable gives the same
  // empty-sequence error for both Min and Max, and no arguments at all gives a separate type
  // error.
  const Case cases[] = {
      {{Int(1), Flt(1.0)}, Extreme::Max, Int(1)},  // the first of equal items wins
      {{Flt(1.0), Int(1)}, Extreme::Min, Flt(1.0)},
      {{List({Int(3), Int(1), Int(2)})}, Extreme::Min, Int(1)},
      {{List({Int(3), Int(7), Int(7)})}, Extreme::Max, Int(7)},
      {{Str("abc")}, Extreme::Max, Str("c")},
      {{Int(3), Int(1), Int(4)}, Extreme::Max, Int(4)},
      {{List({})}, Extreme::Max, empty},
      {{List({})}, Extreme::Min, empty},
      {{List({Int(1), Str("a")})}, Extreme::Max, PyError::type("'<' not supported")},
      {{Int(5)}, Extreme::Min, not_iterable},
      {{}, Extreme::Min, PyError::type("min expected at least 1 argument, got 0")},
  };
  int row = 0;
  for (const Case& c : cases) {
    expect_same(py::min_max(c.arguments, c.which), c.expected, "row " + std::to_string(row++));
  }
}

// min() and max() of two Floats as values and as the float step on their doubles: the same
// Float, to the bit, the earlier one kept for equal items and for a NaN pair, one unit of
// work each.
TEST(MinMax, TwoFloatsAsTheFloatStepGivesThem) {
  // Which item each keeps: min(a, b) takes b only when b < a, max(a, b) only when a < b,
  // so a NaN or a tie (0.0 and -0.0 too) keeps the first.
  struct Case {
    // min_kept and max_kept name the double expected back: 0 for a, 1 for b.
    double a, b;
    int min_kept, max_kept;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // {0.0, -0.0} keeps 0.0 under both Min and Max because neither is less than the other, and a NaN
  // on either side keeps a.
  const Case cases[] = {{1.0, 2.0, 0, 1}, {2.0, 1.0, 1, 0}, {0.0, -0.0, 0, 0}, {-0.0, 0.0, 0, 0},
                        {nan, 1.0, 0, 0}, {1.0, nan, 0, 0}, {3.0, 3.0, 0, 0}};
  for (const Case& c : cases) {
    for (const py::Extreme which : {py::Extreme::Min, py::Extreme::Max}) {
      const std::string row = std::to_string(c.a) + ", " + std::to_string(c.b);
      const int kept = which == py::Extreme::Min ? c.min_kept : c.max_kept;
      // Bit patterns are compared rather than values, so 0.0 and -0.0 are told apart.
      const std::uint64_t expected = std::bit_cast<std::uint64_t>(kept == 0 ? c.a : c.b);
      const std::vector<PyValue> arguments = {Flt(c.a), Flt(c.b)};
      // The counter is read once before both calls. min_max and extreme_of_two each make one
      // comparison, hence start + 2.
      const std::uint64_t start = py::work_counter;
      const py::Result<PyValue> gathered = py::min_max(arguments, which);
      const py::Result<PyValue> two = py::extreme_of_two(arguments[0], arguments[1], which);
      EXPECT_EQ(py::work_counter, start + 2) << row;
      ASSERT_TRUE(gathered.ok() && two.ok()) << row;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(gathered.value().as_float()), expected) << row;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(two.value().as_float()), expected) << row;
      // float_extreme on the raw doubles must pick the same bits, so all three paths agree.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(py::float_extreme(which, c.a, c.b)), expected) << row;
    }
  }
}

TEST(MinMax, CountsOneUnitPerComparison) {
  // A lone item needs no comparison and three items need two, so work grows by one per comparison,
  // not per item.
  const std::vector<PyValue> one_item = {List({Int(2)})};
  const std::vector<PyValue> three_items = {List({Int(2), Int(1), Int(3)})};
  std::uint64_t start = py::work_counter;
  expect_same(py::min_max(one_item, py::Extreme::Max), Int(2), "a single item");
  EXPECT_EQ(py::work_counter, start);
  expect_same(py::min_max(three_items, py::Extreme::Max), Int(3), "three items");
  EXPECT_EQ(py::work_counter, start + 2);
}

TEST(Iadd, ExtendsListsInPlaceAndAddsOtherwise) {
  PyValue x = List({Int(1)});
  PyValue y = x;
  // += on a list extends it in place and returns the same block, so y, a copy, sees the new item.
  auto result = py::iadd(x, Tuple({Int(2)}));
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value().same_block(x));
  expect_same(y, List({Int(1), Int(2)}), "seen through every copy");

  PyValue doubled = List({Int(1), Int(2)});
  // x += x must append the items as they were before extending, so two items become four.
  ASSERT_TRUE(py::iadd(doubled, doubled).ok());
  expect_same(doubled, List({Int(1), Int(2), Int(1), Int(2)}), "x += x");

  PyValue t = Tuple({Int(1)});
  // A tuple is immutable, so += builds a new tuple and leaves the old one intact.
  auto sum = py::iadd(t, Tuple({Int(2)}));
  ASSERT_TRUE(sum.ok());
  EXPECT_FALSE(sum.value().same_block(t));
  expect_same(sum.value(), Tuple({Int(1), Int(2)}), "a tuple gives a new tuple");
  expect_same(t, Tuple({Int(1)}), "the old tuple is unchanged");

  expect_same(py::iadd(Int(1), Int(2)), Int(3), "numbers add");

  PyValue unchanged = List({Int(1)});
  // Adding a Str to a list fails, and the list must keep its contents.
  EXPECT_FALSE(py::iadd(unchanged, Str("ab")).ok());
  expect_same(unchanged, List({Int(1)}), "a failed += changes nothing");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
