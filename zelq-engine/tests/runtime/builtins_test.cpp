#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"
#include "zelq/runtime/re.hpp"
#include "support/test_values.hpp"

namespace {

using pytest::power;

using py::PyError;
using py::PyValue;
using pytest::expect_same;

PyValue integer(std::int64_t n) { return PyValue::integer(n); }
PyValue real(double x) { return PyValue::from_float(x); }
PyValue text(const std::string& s) { return py::new_str(s); }
PyValue list(std::vector<PyValue> items) { return py::new_list(std::move(items)); }
PyValue tuple(std::vector<PyValue> items) { return py::new_tuple(std::move(items)); }
PyValue boolean(bool b) { return PyValue::boolean(b); }

const PyError index_error = PyError::index();
const PyError not_subscriptable = PyError::type("object is not subscriptable");
const PyError integer_required = PyError::type("an integer is required");
const PyError beyond_64_bits = PyError::unsupported("an integer beyond 64 bits");
const PyError not_iterable = PyError::type("object is not iterable");

TEST(Getitem, ByContainerAndIndex) {
  struct Case {
    PyValue container, key;
    py::Result<PyValue> expected;
  };
  const PyValue word = text("h\u00e9llo");
  const PyValue numbers = list({integer(10), integer(20), integer(30)});
  const PyValue pattern = pyre::compile("(?P<volts>[0-9]+) ?(V)?").value();
  const PyValue match = pyre::match_op(pyre::pattern_of(pattern), "match", text("12 mA"), 0).value();
  const PyValue dict = py::new_dict({{integer(1), text("a")}, {tuple({integer(1), integer(2)}), text("p")}});
  const Case cases[] = {
      {word, integer(1), text("\u00e9")},
      {word, integer(-1), text("o")},
      {word, integer(-5), text("h")},
      {word, integer(5), index_error},
      {word, integer(-6), index_error},
      {word, boolean(true), text("\u00e9")},
      {word, real(1.0), integer_required},
      {numbers, boolean(true), integer(20)},
      {numbers, integer(-3), integer(10)},
      {numbers, integer(-4), index_error},
      {numbers, integer(std::numeric_limits<std::int64_t>::min()), index_error},
      {numbers, integer(std::numeric_limits<std::int64_t>::max()), index_error},
      {numbers, real(1.0), integer_required},
      {numbers, py::from_bigint(power(2, 64)), beyond_64_bits},
      {numbers, PyValue::none(), integer_required},
      {tuple({integer(1), integer(2)}), integer(1), integer(2)},
      {tuple({}), integer(0), index_error},
      {dict, real(1.0), text("a")},
      {dict, boolean(true), text("a")},
      {dict, tuple({real(1.0), integer(2)}), text("p")},
      {py::new_dict({{text("x"), integer(1)}}), text("y"), PyError::key("'y'")},
      {dict, integer(2), PyError::key("2")},
      {match, integer(0), text("12 ")},
      {match, text("volts"), text("12")},
      {match, integer(2), PyValue::none()},  // a group that took no part
      {match, integer(3), index_error},
      {integer(5), integer(0), not_subscriptable},
      {integer(5), real(1.5), not_subscriptable},  // the container is judged before the index
      {py::new_set({integer(1), integer(2)}), integer(0), not_subscriptable},
      {PyValue::none(), text("x"), not_subscriptable},
  };
  int row = 0;
  for (const Case& c : cases) expect_same(py::getitem(c.container, c.key), c.expected, "row " + std::to_string(row++));
}

TEST(Setitem, ListsAndDicts) {
  PyValue d = py::new_dict({{integer(1), text("a")}});
  ASSERT_TRUE(py::setitem(d, real(1.0), text("b")).ok());
  ASSERT_TRUE(py::setitem(d, integer(2), text("c")).ok());
  ASSERT_EQ(d.dict_entries().size(), 2u);
  expect_same(d.dict_entries()[0].first, integer(1), "the stored key stays");
  expect_same(d.dict_entries()[0].second, text("b"), "replaced value");
  expect_same(d.dict_entries()[1].first, integer(2), "appended key");
  expect_same(d.dict_entries()[1].second, text("c"), "appended value");

  PyValue x = list({integer(1), integer(2)});
  PyValue shared = x;
  ASSERT_TRUE(py::setitem(x, integer(-1), integer(9)).ok());
  expect_same(shared, list({integer(1), integer(9)}), "a change is seen through every copy");

  struct Failure {
    PyValue container, key;
    PyError expected;
  };
  const Failure failures[] = {
      {list({integer(1)}), integer(1), index_error},
      {list({integer(1)}), integer(-2), index_error},
      {list({integer(1)}), real(0.0), integer_required},
      {list({integer(1)}), py::from_bigint(-power(2, 64)), beyond_64_bits},
      {tuple({integer(1), integer(2)}), integer(0), PyError::type("object does not support item assignment")},
      {text("ab"), integer(0), PyError::type("object does not support item assignment")},
  };
  for (const Failure& f : failures) {
    PyValue before = f.container.is_list() ? list(f.container.list_items()) : f.container;
    auto status = py::setitem(f.container, f.key, integer(0));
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
  const Case cases[] = {
      {text("abc"), text(""), true},
      {text("abc"), text("bc"), true},
      {text("abc"), text("ca"), false},
      {text("h\u00e9llo"), text("\u00e9l"), true},
      {text("abc"), integer(1), PyError::type("a str is required")},
      {py::new_dict({{real(1.0), text("x")}}), integer(1), true},
      {py::new_dict({{real(1.0), text("x")}}), text("x"), false},  // keys, not values
      {list({integer(1), integer(2)}), real(2.0), true},
      {tuple({text("a")}), text("b"), false},
      {py::new_set({integer(3)}), boolean(false), false},
      {list({list({integer(1)})}), list({real(1.0)}), true},
      {integer(5), integer(1), not_iterable},
  };
  int row = 0;
  for (const Case& c : cases) {
    auto actual = py::contains(c.container, c.item);
    ASSERT_EQ(actual.ok(), c.expected.ok()) << "row " << row;
    if (c.expected.ok()) {
      EXPECT_EQ(actual.value(), c.expected.value()) << "row " << row;
    } else {
      EXPECT_EQ(actual.error(), c.expected.error()) << "row " << row;
    }
    ++row;
  }
}

TEST(Len, ByKind) {
  struct Case {
    PyValue value;
    py::Result<PyValue> expected;
  };
  const Case cases[] = {
      {text("h\u00e9llo"), integer(5)},
      {text(""), integer(0)},
      {list({integer(1)}), integer(1)},
      {tuple({integer(1), integer(2)}), integer(2)},
      {py::new_dict({{integer(1), integer(2)}}), integer(1)},
      {py::new_set({integer(1), integer(2), integer(3)}), integer(3)},
      {integer(5), PyError::type("object has no len()")},
      {PyValue::none(), PyError::type("object has no len()")},
  };
  int row = 0;
  for (const Case& c : cases) expect_same(py::builtin_len(c.value), c.expected, "row " + std::to_string(row++));
}

TEST(Zip, PairsUpToTheShorter) {
  struct Case {
    PyValue a, b;
    py::Result<PyValue> expected;
  };
  const Case cases[] = {
      {list({integer(1), integer(2), integer(3)}), text("ab"),
       list({tuple({integer(1), text("a")}), tuple({integer(2), text("b")})})},
      {list({}), list({integer(1)}), list({})},
      {py::new_dict({{text("k"), integer(1)}}), tuple({integer(5), integer(6)}), list({tuple({text("k"), integer(5)})})},
      {integer(1), list({integer(2)}), not_iterable},
      {list({integer(2)}), real(1.0), not_iterable},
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
  const Case cases[] = {
      {{integer(1), real(1.0)}, Extreme::Max, integer(1)},  // the first of equal items wins
      {{real(1.0), integer(1)}, Extreme::Min, real(1.0)},
      {{list({integer(3), integer(1), integer(2)})}, Extreme::Min, integer(1)},
      {{list({integer(3), integer(7), integer(7)})}, Extreme::Max, integer(7)},
      {{text("abc")}, Extreme::Max, text("c")},
      {{integer(3), integer(1), integer(4)}, Extreme::Max, integer(4)},
      {{list({})}, Extreme::Max, empty},
      {{list({})}, Extreme::Min, empty},
      {{list({integer(1), text("a")})}, Extreme::Max, PyError::type("'<' not supported")},
      {{integer(5)}, Extreme::Min, not_iterable},
      {{}, Extreme::Min, PyError::type("min expected at least 1 argument, got 0")},
  };
  int row = 0;
  for (const Case& c : cases) {
    expect_same(py::min_max(c.arguments, c.which), c.expected, "row " + std::to_string(row++));
  }
}

TEST(MinMax, CountsOneUnitPerComparison) {
  const std::vector<PyValue> one_item = {list({integer(2)})};
  const std::vector<PyValue> three_items = {list({integer(2), integer(1), integer(3)})};
  std::uint64_t start = py::work_counter;
  expect_same(py::min_max(one_item, py::Extreme::Max), integer(2), "a single item");
  EXPECT_EQ(py::work_counter, start);
  expect_same(py::min_max(three_items, py::Extreme::Max), integer(3), "three items");
  EXPECT_EQ(py::work_counter, start + 2);
}

TEST(Iadd, ExtendsListsInPlaceAndAddsOtherwise) {
  PyValue x = list({integer(1)});
  PyValue y = x;
  auto result = py::iadd(x, tuple({integer(2)}));
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value().same_block(x));
  expect_same(y, list({integer(1), integer(2)}), "seen through every copy");

  PyValue doubled = list({integer(1), integer(2)});
  ASSERT_TRUE(py::iadd(doubled, doubled).ok());
  expect_same(doubled, list({integer(1), integer(2), integer(1), integer(2)}), "x += x");

  PyValue t = tuple({integer(1)});
  auto sum = py::iadd(t, tuple({integer(2)}));
  ASSERT_TRUE(sum.ok());
  EXPECT_FALSE(sum.value().same_block(t));
  expect_same(sum.value(), tuple({integer(1), integer(2)}), "a tuple gives a new tuple");
  expect_same(t, tuple({integer(1)}), "the old tuple is unchanged");

  expect_same(py::iadd(integer(1), integer(2)), integer(3), "numbers add");

  PyValue unchanged = list({integer(1)});
  EXPECT_FALSE(py::iadd(unchanged, text("ab")).ok());
  expect_same(unchanged, list({integer(1)}), "a failed += changes nothing");
}

}  // namespace
