#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/re.hpp"

namespace {

using py::PyError;
using py::PyValue;

PyValue i(std::int64_t n) { return PyValue::integer(n); }
PyValue s(const char* text) { return py::new_str(text); }
PyValue list(std::vector<PyValue> items) { return py::new_list(std::move(items)); }
PyValue tuple(std::vector<PyValue> items) { return py::new_tuple(std::move(items)); }
PyValue set(std::vector<PyValue> items) { return py::new_set(std::move(items)); }
PyValue dict(py::DictEntries entries) { return py::new_dict(std::move(entries)); }

// One call on a fresh receiver: the repr of the result and of the receiver afterwards.
struct Case {
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  std::string result;
  std::string after;
};

void expect_calls(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string before = py::repr(c.receiver);
    py::Result<PyValue> result = py::call_method(c.receiver, c.name, c.args);
    ASSERT_TRUE(result.ok()) << before << "." << c.name << ": " << result.error().debug();
    EXPECT_EQ(py::repr(result.value()), c.result) << before << "." << c.name;
    EXPECT_EQ(py::repr(c.receiver), c.after) << before << "." << c.name;
  }
}

// A failing call: its error, and the receiver left as it was.
struct ErrorCase {
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  PyError expected;
};

void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    const std::string before = py::repr(c.receiver);
    py::Result<PyValue> result = py::call_method(c.receiver, c.name, c.args);
    ASSERT_FALSE(result.ok()) << before << "." << c.name << " gave " << py::repr(result.value());
    EXPECT_EQ(result.error(), c.expected) << before << "." << c.name << ": " << result.error().debug();
    EXPECT_EQ(py::repr(c.receiver), before) << before << "." << c.name;
  }
}

TEST(ListMethods, Calls) {
  expect_calls({
      {list({i(1), i(2), i(3)}), "pop", {}, "3", "[1, 2]"},
      {list({i(1), i(2), i(3)}), "pop", {i(-1)}, "3", "[1, 2]"},
      {list({i(1), i(2), i(3)}), "pop", {PyValue::boolean(false)}, "1", "[2, 3]"},
      {list({i(1), i(2), i(3)}), "pop", {i(-3)}, "1", "[2, 3]"},
      {list({i(1)}), "append", {s("x")}, "None", "[1, 'x']"},
      {list({i(1)}), "extend", {s("ab")}, "None", "[1, 'a', 'b']"},
      {list({i(1), i(2)}), "insert", {i(100), i(9)}, "None", "[1, 2, 9]"},
      {list({i(1), i(2)}), "insert", {i(-100), i(9)}, "None", "[9, 1, 2]"},
      {list({i(1), i(2)}), "insert", {i(-1), i(9)}, "None", "[1, 9, 2]"},
      {list({i(1), i(2), i(2)}), "remove", {i(2)}, "None", "[1, 2]"},
      {list({i(1), i(2)}), "add", {PyValue::from_float(2.0)}, "None", "[1, 2]"},
      {list({i(1), i(2)}), "add", {i(3)}, "None", "[1, 2, 3]"},
      {list({i(1), i(2)}), "update", {list({i(3), i(3), i(1)})}, "None", "[1, 2, 3]"},
      {list({i(1), i(2)}), "clear", {i(7)}, "None", "[]"},
      {list({i(1), list({i(2)})}), "copy", {}, "[1, [2]]", "[1, [2]]"},
      {list({i(1), i(2)}), "index", {PyValue::from_float(2.0)}, "1", "[1, 2]"},
      {list({i(1), i(2), i(1)}), "index", {i(1), i(2)}, "0", "[1, 2, 1]"},  // no start argument
      {list({i(1), PyValue::boolean(true), PyValue::from_float(1.0), s("1")}), "count", {i(1)}, "3",
       "[1, True, 1.0, '1']"},
      {tuple({i(1), i(2)}), "index", {i(2)}, "1", "(1, 2)"},
      {tuple({i(1), i(1)}), "count", {i(1)}, "2", "(1, 1)"},
  });
}

TEST(ListMethods, Errors) {
  mpz_class big(1);
  big <<= 64;
  expect_errors({
      {list({i(1), i(2), i(3)}), "pop", {i(3)}, PyError::index()},
      {list({i(1), i(2), i(3)}), "pop", {i(-4)}, PyError::index()},
      {list({}), "pop", {s("x")}, PyError::index()},  // emptiness is judged first
      {list({i(1)}), "pop", {s("x")}, PyError::type("an integer is required")},
      {list({i(1)}), "pop", {py::from_bigint(big)}, PyError::unsupported("an integer beyond 64 bits")},
      {list({i(1)}), "insert", {i(1)}, PyError::type("insert() missing an argument")},
      {list({i(1)}), "insert", {s("a")}, PyError::type("an integer is required")},
      {list({i(1)}), "append", {}, PyError::type("append() missing an argument")},
      {list({i(1)}), "extend", {i(5)}, PyError::type("object is not iterable")},
      {list({i(1), i(2)}), "remove", {i(5)}, PyError::value("list.remove(x): x not in list")},
      {list({i(1), i(2)}), "index", {s("a")}, PyError::value("'a' is not in list")},
      {tuple({i(1), i(2)}), "index", {i(5)}, PyError::value("5 is not in list")},
      {tuple({i(1), i(2)}), "pop", {}, PyError::unsupported("method .pop")},
      {list({}), "sort", {}, PyError::unsupported("method .sort")},
      {list({}), "count", {}, PyError::type("count() missing an argument")},
  });
}

TEST(ListMethods, ExtendingWithItselfDoubles) {
  const PyValue items = list({i(1), i(2)});
  ASSERT_TRUE(py::call_method(items, "extend", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "[1, 2, 1, 2]");
  ASSERT_TRUE(py::call_method(items, "update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "[1, 2, 1, 2]");
}

TEST(ListMethods, StoredArgumentsShareTheirPayload) {
  const PyValue items = list({});
  const PyValue inner = list({});
  ASSERT_TRUE(py::call_method(items, "append", {{inner}}).ok());
  ASSERT_TRUE(py::call_method(inner, "append", {{i(5)}}).ok());
  EXPECT_EQ(py::repr(items), "[[5]]");
}

TEST(DictMethods, Calls) {
  const auto ab = [] { return dict({{s("a"), i(1)}, {s("b"), i(2)}}); };
  expect_calls({
      {ab(), "pop", {s("a")}, "1", "{'b': 2}"},
      {ab(), "pop", {s("z"), i(0)}, "0", "{'a': 1, 'b': 2}"},
      {ab(), "pop", {s("a"), i(0)}, "1", "{'b': 2}"},
      {ab(), "get", {s("z")}, "None", "{'a': 1, 'b': 2}"},
      {ab(), "get", {s("a"), i(0)}, "1", "{'a': 1, 'b': 2}"},
      {ab(), "get", {s("z"), i(0)}, "0", "{'a': 1, 'b': 2}"},
      {dict({{i(1), s("x")}}), "get", {PyValue::from_float(1.0)}, "'x'", "{1: 'x'}"},
      {ab(), "copy", {}, "{'a': 1, 'b': 2}", "{'a': 1, 'b': 2}"},
      {ab(), "keys", {}, "['a', 'b']", "{'a': 1, 'b': 2}"},
      {ab(), "values", {}, "[1, 2]", "{'a': 1, 'b': 2}"},
      {ab(), "items", {}, "[('a', 1), ('b', 2)]", "{'a': 1, 'b': 2}"},
      {dict({}), "keys", {}, "[]", "{}"},
      {ab(), "clear", {}, "None", "{}"},
      {ab(), "update", {dict({{s("c"), i(3)}, {s("a"), i(9)}})}, "None", "{'a': 9, 'b': 2, 'c': 3}"},
  });
}

TEST(DictMethods, Errors) {
  const auto ab = [] { return dict({{s("a"), i(1)}, {s("b"), i(2)}}); };
  expect_errors({
      {ab(), "pop", {s("z")}, PyError::key("'z'")},
      {ab(), "pop", {}, PyError::type("pop() missing an argument")},
      {ab(), "get", {}, PyError::type("get() missing an argument")},
      {ab(), "update", {list({tuple({s("c"), i(3)})})}, PyError::unsupported("dict.update with a non-dict")},
      {ab(), "update", {}, PyError::type("update() missing an argument")},
      {ab(), "index", {s("a")}, PyError::unsupported("method .index")},
      {ab(), "count", {s("a")}, PyError::unsupported("method .count")},
  });
}

TEST(DictMethods, ResultsAreIndependentOfTheReceiver) {
  const PyValue d = dict({{s("a"), i(1)}});
  py::Result<PyValue> keys = py::call_method(d, "keys", {});
  ASSERT_TRUE(keys.ok());
  ASSERT_TRUE(py::call_method(keys.value(), "append", {{s("b")}}).ok());
  py::Result<PyValue> copy = py::call_method(d, "copy", {});
  ASSERT_TRUE(copy.ok());
  ASSERT_TRUE(py::call_method(copy.value(), "clear", {}).ok());
  EXPECT_EQ(py::repr(d), "{'a': 1}");
  // Updating a Dict with itself stores every entry with its own value.
  ASSERT_TRUE(py::call_method(d, "update", {{d}}).ok());
  EXPECT_EQ(py::repr(d), "{'a': 1}");
}

TEST(SetMethods, Calls) {
  const auto s12 = [] { return set({i(1), i(2)}); };
  expect_calls({
      {s12(), "add", {PyValue::from_float(2.0)}, "None", "{1, 2}"},
      {s12(), "add", {i(3)}, "None", "{1, 2, 3}"},
      {set({i(3), i(1), i(2)}), "pop", {}, "3", "{1, 2}"},
      {set({i(1)}), "pop", {list({i(7)})}, "1", "set()"},
      {s12(), "remove", {PyValue::boolean(true)}, "None", "{2}"},
      {set({i(1)}), "discard", {i(5)}, "None", "{1}"},
      {s12(), "copy", {}, "{1, 2}", "{1, 2}"},
      {s12(), "clear", {}, "None", "set()"},
      {s12(), "union", {list({i(2), i(3)}), tuple({i(4), i(1)})}, "{1, 2, 3, 4}", "{1, 2}"},
      {s12(), "update", {}, "None", "{1, 2}"},
      {s12(), "update", {s("ab")}, "None", "{1, 2, 'a', 'b'}"},
      {set({i(1), i(2), i(3)}), "intersection", {list({i(2), i(3), i(4)}), list({i(3)})}, "{3}", "{1, 2, 3}"},
      {set({i(1), i(2), i(3)}), "intersection", {}, "{1, 2, 3}", "{1, 2, 3}"},
      {set({i(1), i(2), i(3)}), "intersection_update", {list({i(3), i(1)})}, "None", "{1, 3}"},
      {set({i(1), i(2), i(3)}), "difference", {list({i(2)}), list({i(3)})}, "{1}", "{1, 2, 3}"},
      {set({i(1), i(2), i(3)}), "difference_update", {list({i(2)})}, "None", "{1, 3}"},
      {s12(), "symmetric_difference", {list({i(2), i(3), i(3)})}, "{1, 3}", "{1, 2}"},
      {s12(), "issubset", {list({i(1), i(2), i(3)})}, "True", "{1, 2}"},
      {s12(), "issubset", {list({i(1)}), list({i(2)})}, "False", "{1, 2}"},  // only the first counts
      {set({}), "issubset", {list({})}, "True", "set()"},
      {set({i(1)}), "issuperset", {list({})}, "True", "{1}"},
      {s12(), "issuperset", {list({i(2), PyValue::from_float(1.0)})}, "True", "{1, 2}"},
      {s12(), "issuperset", {list({i(3)})}, "False", "{1, 2}"},
      {set({i(1)}), "isdisjoint", {list({i(2)})}, "True", "{1}"},
      {set({i(1)}), "isdisjoint", {list({i(2)}), list({i(1)})}, "True", "{1}"},
      {set({i(1)}), "isdisjoint", {list({i(1)})}, "False", "{1}"},
  });
}

TEST(SetMethods, Errors) {
  expect_errors({
      {set({}), "pop", {}, PyError::key("'pop from an empty set'")},
      {set({i(1)}), "remove", {i(5)}, PyError::key("5")},
      {set({i(1)}), "remove", {s("x")}, PyError::key("'x'")},
      {set({i(1)}), "remove", {}, PyError::type("remove() missing an argument")},
      {set({i(1)}), "issubset", {}, PyError::type("issubset() missing an argument")},
      {set({i(1)}), "symmetric_difference", {}, PyError::type("symmetric_difference() missing an argument")},
      {set({i(1)}), "union", {i(5)}, PyError::type("object is not iterable")},
      {set({i(1)}), "update", {list({}), i(5)}, PyError::type("object is not iterable")},
      // Arguments are iterated before the name is judged.
      {set({i(1)}), "frozen", {i(5)}, PyError::type("object is not iterable")},
      {set({i(1)}), "frozen", {}, PyError::unsupported("method set.frozen")},
      {set({i(1)}), "pop", {i(7)}, PyError::type("object is not iterable")},
  });
}

TEST(SetMethods, CombiningWithItself) {
  const PyValue items = set({i(1), i(2)});
  ASSERT_TRUE(py::call_method(items, "update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "{1, 2}");
  py::Result<PyValue> subset = py::call_method(items, "issubset", {{items}});
  ASSERT_TRUE(subset.ok());
  EXPECT_TRUE(subset.value().as_bool());
  ASSERT_TRUE(py::call_method(items, "difference_update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "set()");
}

TEST(MethodDispatch, KindsWithoutMethods) {
  expect_errors({
      {PyValue::from_float(1.5), "index", {}, PyError::unsupported("method .index")},
      {PyValue::none(), "get", {s("a")}, PyError::unsupported("method .get")},
      {i(3), "bit_length", {}, PyError::unsupported("method .bit_length")},
      {PyValue::complex(1, 2), "conjugate", {}, PyError::unsupported("method .conjugate")},
  });
}

TEST(MethodDispatch, PatternAndMatchValuesGoToTheReModule) {
  py::Result<PyValue> pattern = pyre::compile("(b)");
  ASSERT_TRUE(pattern.ok());
  expect_errors({
      {pattern.value(), "sub", {s("x")}, PyError::type("sub()")},
      {pattern.value(), "match", {i(5)}, PyError::type("a str is required")},
      {pattern.value(), "fullmatch", {s("b")}, PyError::unsupported("re.fullmatch")},
  });
  py::Result<PyValue> match = py::call_method(pattern.value(), "search", {{s("abc")}});
  ASSERT_TRUE(match.ok());
  ASSERT_TRUE(match.value().is_match());
  py::Result<PyValue> span = py::call_method(match.value(), "span", {{i(1)}});
  ASSERT_TRUE(span.ok());
  EXPECT_EQ(py::repr(span.value()), "(1, 2)");
  EXPECT_EQ(py::call_method(match.value(), "expand", {}).error(), PyError::unsupported("Match.expand"));
}

}  // namespace
