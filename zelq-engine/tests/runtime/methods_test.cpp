/*
 * Tests how py::call_method runs named methods on list, tuple, dict and set values, and how it
 * rejects unknown methods and kinds that have none. Tables of MethodCase rows go through
 * expect_calls, which checks both the returned value and the receiver's repr after the call, since
 * most methods change the receiver in place. MethodErrorCase rows go through expect_errors, which
 * also checks that a failing call leaves the receiver as it was. Separate tests cover a receiver
 * passed as its own argument, payloads shared between stored values, and dispatch of pattern and
 * match values to the re module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/re.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// One call on a fresh receiver: the repr of the result and of the receiver afterwards.
struct MethodCase {
  // Shares its payload with the value the method acts on, so the repr read after the call shows
  // any change the method made in place.
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  // Expected repr of the returned value; methods that only change the receiver return None, so
  // this reads "None" for them.
  std::string result;
  // Expected repr of the receiver after the call; read-only methods such as copy, index or union
  // keep it equal to the starting repr.
  std::string after;
};

void expect_calls(const std::vector<MethodCase>& cases) {
  for (const MethodCase& c : cases) {
    // Taken before the call, since call_method may change the receiver in place and the failure
    // messages should name the starting value.
    const std::string before = py::repr(c.receiver);
    py::Result<PyValue> result = py::call_method(c.receiver, c.name, c.args);
    // ASSERT_TRUE returns from this helper, so one failing call skips the remaining rows of the
    // table rather than reading value() from an error result.
    ASSERT_TRUE(result.ok()) << before << "." << c.name << ": " << result.error().debug();
    EXPECT_EQ(py::repr(result.value()), c.result) << before << "." << c.name;
    EXPECT_EQ(py::repr(c.receiver), c.after) << before << "." << c.name;
  }
}

// A failing call: its error, and the receiver left as it was.
struct MethodErrorCase {
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  // Compared with operator== against the returned error, so both the kind and the message text
  // must match.
  PyError expected;
};

void expect_errors(const std::vector<MethodErrorCase>& cases) {
  for (const MethodErrorCase& c : cases) {
    const std::string before = py::repr(c.receiver);
    py::Result<PyValue> result = py::call_method(c.receiver, c.name, c.args);
    ASSERT_FALSE(result.ok()) << before << "." << c.name << " gave " << py::repr(result.value());
    EXPECT_EQ(result.error(), c.expected) << before << "." << c.name << ": " << result.error().debug();
    // The repr taken before the call must be unchanged: a failed remove of an absent item, or an
    // update whose second argument is not iterable, leaves no partial change behind.
    EXPECT_EQ(py::repr(c.receiver), before) << before << "." << c.name;
  }
}

TEST(ListMethods, Calls) {
  // Each row builds its own receiver, so no call sees another row's change. Pop counts negative
  // indexes from the end, so -3 on three items is index 0, and Bool(false) also counts as 0.
  // Insert clamps its index: 100 appends and -100 prepends, while -1 goes before the last item.
  // List add and update skip values equal to an item already there: 2.0 equals 2, and update with
  // [3, 3, 1] appends 3 once. count uses numeric equality, so 1, True and 1.0 match 1 while '1'
  // does not.
  expect_calls({
      {List({Int(1), Int(2), Int(3)}), "pop", {}, "3", "[1, 2]"},
      {List({Int(1), Int(2), Int(3)}), "pop", {Int(-1)}, "3", "[1, 2]"},
      {List({Int(1), Int(2), Int(3)}), "pop", {Bool(false)}, "1", "[2, 3]"},
      {List({Int(1), Int(2), Int(3)}), "pop", {Int(-3)}, "1", "[2, 3]"},
      {List({Int(1)}), "append", {Str("x")}, "None", "[1, 'x']"},
      {List({Int(1)}), "extend", {Str("ab")}, "None", "[1, 'a', 'b']"},
      {List({Int(1), Int(2)}), "insert", {Int(100), Int(9)}, "None", "[1, 2, 9]"},
      {List({Int(1), Int(2)}), "insert", {Int(-100), Int(9)}, "None", "[9, 1, 2]"},
      {List({Int(1), Int(2)}), "insert", {Int(-1), Int(9)}, "None", "[1, 9, 2]"},
      {List({Int(1), Int(2), Int(2)}), "remove", {Int(2)}, "None", "[1, 2]"},
      {List({Int(1), Int(2)}), "add", {Flt(2.0)}, "None", "[1, 2]"},
      {List({Int(1), Int(2)}), "add", {Int(3)}, "None", "[1, 2, 3]"},
      {List({Int(1), Int(2)}), "update", {List({Int(3), Int(3), Int(1)})}, "None", "[1, 2, 3]"},
      {List({Int(1), Int(2)}), "clear", {Int(7)}, "None", "[]"},
      {List({Int(1), List({Int(2)})}), "copy", {}, "[1, [2]]", "[1, [2]]"},
      {List({Int(1), Int(2)}), "index", {Flt(2.0)}, "1", "[1, 2]"},
      {List({Int(1), Int(2), Int(1)}), "index", {Int(1), Int(2)}, "0", "[1, 2, 1]"},  // no start argument
      {List({Int(1), Bool(true), Flt(1.0), Str("1")}), "count", {Int(1)}, "3",
       "[1, True, 1.0, '1']"},
      {Tuple({Int(1), Int(2)}), "index", {Int(2)}, "1", "(1, 2)"},
      {Tuple({Int(1), Int(1)}), "count", {Int(1)}, "2", "(1, 1)"},
  });
}

TEST(ListMethods, Errors) {
  // big is 2^64, one past the range of a 64-bit index.
  mpz_class big(1);
  big <<= 64;
  // Pop on an empty list reports an index error before looking at its argument, so a string there
  // gives an index error, not the type error the one-item list gets. Indexes wider than 64 bits
  // are reported as unsupported rather than out of range. Tuple.index reports 'not in list' as
  // list.index does, and sort is not among the list methods.
  expect_errors({
      {List({Int(1), Int(2), Int(3)}), "pop", {Int(3)}, PyError::index()},
      {List({Int(1), Int(2), Int(3)}), "pop", {Int(-4)}, PyError::index()},
      {List({}), "pop", {Str("x")}, PyError::index()},  // emptiness is judged first
      {List({Int(1)}), "pop", {Str("x")}, PyError::type("an integer is required")},
      {List({Int(1)}), "pop", {Big(big)}, PyError::unsupported("an integer beyond 64 bits")},
      {List({Int(1)}), "insert", {Int(1)}, PyError::type("insert() missing an argument")},
      {List({Int(1)}), "insert", {Str("a")}, PyError::type("an integer is required")},
      {List({Int(1)}), "append", {}, PyError::type("append() missing an argument")},
      {List({Int(1)}), "extend", {Int(5)}, PyError::type("object is not iterable")},
      {List({Int(1), Int(2)}), "remove", {Int(5)}, PyError::value("list.remove(x): x not in list")},
      {List({Int(1), Int(2)}), "index", {Str("a")}, PyError::value("'a' is not in list")},
      {Tuple({Int(1), Int(2)}), "index", {Int(5)}, PyError::value("5 is not in list")},
      {Tuple({Int(1), Int(2)}), "pop", {}, PyError::unsupported("method .pop")},
      {List({}), "sort", {}, PyError::unsupported("method .sort")},
      {List({}), "count", {}, PyError::type("count() missing an argument")},
  });
}

// Extend reads an argument that is the receiver itself, so [1, 2] becomes [1, 2, 1, 2]. Update
// with the same list then adds nothing, since every item is already present.
TEST(ListMethods, ExtendingWithItselfDoubles) {
  const PyValue items = List({Int(1), Int(2)});
  ASSERT_TRUE(py::call_method(items, "extend", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "[1, 2, 1, 2]");
  ASSERT_TRUE(py::call_method(items, "update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "[1, 2, 1, 2]");
}

// Append keeps the argument's payload rather than a copy: appending 5 to inner after storing it
// shows up inside items.
TEST(ListMethods, StoredArgumentsShareTheirPayload) {
  const PyValue items = List({});
  const PyValue inner = List({});
  ASSERT_TRUE(py::call_method(items, "append", {{inner}}).ok());
  ASSERT_TRUE(py::call_method(inner, "append", {{Int(5)}}).ok());
  EXPECT_EQ(py::repr(items), "[[5]]");
}

TEST(DictMethods, Calls) {
  // A factory, so each row gets a new {'a': 1, 'b': 2} instead of one dict shared across rows.
  const auto ab = [] { return Dict({{Str("a"), Int(1)}, {Str("b"), Int(2)}}); };
  // Pop with a missing key returns its default and leaves the dict whole; get never removes and
  // returns None when no default is given. The key 1.0 finds the entry keyed by 1 through numeric
  // equality. keys, values and items return lists in insertion order, and update overwrites 'a'
  // where it stands while appending the new key 'c' at the end.
  expect_calls({
      {ab(), "pop", {Str("a")}, "1", "{'b': 2}"},
      {ab(), "pop", {Str("z"), Int(0)}, "0", "{'a': 1, 'b': 2}"},
      {ab(), "pop", {Str("a"), Int(0)}, "1", "{'b': 2}"},
      {ab(), "get", {Str("z")}, "None", "{'a': 1, 'b': 2}"},
      {ab(), "get", {Str("a"), Int(0)}, "1", "{'a': 1, 'b': 2}"},
      {ab(), "get", {Str("z"), Int(0)}, "0", "{'a': 1, 'b': 2}"},
      {Dict({{Int(1), Str("x")}}), "get", {Flt(1.0)}, "'x'", "{1: 'x'}"},
      {ab(), "copy", {}, "{'a': 1, 'b': 2}", "{'a': 1, 'b': 2}"},
      {ab(), "keys", {}, "['a', 'b']", "{'a': 1, 'b': 2}"},
      {ab(), "values", {}, "[1, 2]", "{'a': 1, 'b': 2}"},
      {ab(), "items", {}, "[('a', 1), ('b', 2)]", "{'a': 1, 'b': 2}"},
      {Dict({}), "keys", {}, "[]", "{}"},
      {ab(), "clear", {}, "None", "{}"},
      {ab(), "update", {Dict({{Str("c"), Int(3)}, {Str("a"), Int(9)}})}, "None", "{'a': 9, 'b': 2, 'c': 3}"},
  });
}

TEST(DictMethods, Errors) {
  const auto ab = [] { return Dict({{Str("a"), Int(1)}, {Str("b"), Int(2)}}); };
  // A key error carries the repr of the missing key. update accepts only a dict, so a list of
  // pairs is reported unsupported, and index and count, which lists and tuples have, are not dict
  // methods.
  expect_errors({
      {ab(), "pop", {Str("z")}, PyError::key("'z'")},
      {ab(), "pop", {}, PyError::type("pop() missing an argument")},
      {ab(), "get", {}, PyError::type("get() missing an argument")},
      {ab(), "update", {List({Tuple({Str("c"), Int(3)})})}, PyError::unsupported("dict.update with a non-dict")},
      {ab(), "update", {}, PyError::type("update() missing an argument")},
      {ab(), "index", {Str("a")}, PyError::unsupported("method .index")},
      {ab(), "count", {Str("a")}, PyError::unsupported("method .count")},
  });
}

// keys and copy return new values: appending to the key list and clearing the copy both leave d as
// {'a': 1}.
TEST(DictMethods, ResultsAreIndependentOfTheReceiver) {
  const PyValue d = Dict({{Str("a"), Int(1)}});
  py::Result<PyValue> keys = py::call_method(d, "keys", {});
  ASSERT_TRUE(keys.ok());
  ASSERT_TRUE(py::call_method(keys.value(), "append", {{Str("b")}}).ok());
  py::Result<PyValue> copy = py::call_method(d, "copy", {});
  ASSERT_TRUE(copy.ok());
  ASSERT_TRUE(py::call_method(copy.value(), "clear", {}).ok());
  EXPECT_EQ(py::repr(d), "{'a': 1}");
  // Updating a Dict with itself stores every entry with its own value.
  ASSERT_TRUE(py::call_method(d, "update", {{d}}).ok());
  EXPECT_EQ(py::repr(d), "{'a': 1}");
}

TEST(SetMethods, Calls) {
  const auto s12 = [] { return Set({Int(1), Int(2)}); };
  // Pop takes the first item in insertion order, so {3, 1, 2} yields 3, and extra arguments are
  // only iterated, so pop with [7] still works. Removing True removes 1, which compares equal.
  // union, intersection and difference take any number of iterables and return a new set; with no
  // arguments intersection returns a copy and update changes nothing. issubset and isdisjoint use
  // only their first argument: {1, 2} against [1] is not a subset even though [2] follows.
  expect_calls({
      {s12(), "add", {Flt(2.0)}, "None", "{1, 2}"},
      {s12(), "add", {Int(3)}, "None", "{1, 2, 3}"},
      {Set({Int(3), Int(1), Int(2)}), "pop", {}, "3", "{1, 2}"},
      {Set({Int(1)}), "pop", {List({Int(7)})}, "1", "set()"},
      {s12(), "remove", {Bool(true)}, "None", "{2}"},
      {Set({Int(1)}), "discard", {Int(5)}, "None", "{1}"},
      {s12(), "copy", {}, "{1, 2}", "{1, 2}"},
      {s12(), "clear", {}, "None", "set()"},
      {s12(), "union", {List({Int(2), Int(3)}), Tuple({Int(4), Int(1)})}, "{1, 2, 3, 4}", "{1, 2}"},
      {s12(), "update", {}, "None", "{1, 2}"},
      {s12(), "update", {Str("ab")}, "None", "{1, 2, 'a', 'b'}"},
      {Set({Int(1), Int(2), Int(3)}), "intersection", {List({Int(2), Int(3), Int(4)}), List({Int(3)})}, "{3}",
       "{1, 2, 3}"},
      {Set({Int(1), Int(2), Int(3)}), "intersection", {}, "{1, 2, 3}", "{1, 2, 3}"},
      {Set({Int(1), Int(2), Int(3)}), "intersection_update", {List({Int(3), Int(1)})}, "None", "{1, 3}"},
      {Set({Int(1), Int(2), Int(3)}), "difference", {List({Int(2)}), List({Int(3)})}, "{1}", "{1, 2, 3}"},
      {Set({Int(1), Int(2), Int(3)}), "difference_update", {List({Int(2)})}, "None", "{1, 3}"},
      {s12(), "symmetric_difference", {List({Int(2), Int(3), Int(3)})}, "{1, 3}", "{1, 2}"},
      {s12(), "issubset", {List({Int(1), Int(2), Int(3)})}, "True", "{1, 2}"},
      {s12(), "issubset", {List({Int(1)}), List({Int(2)})}, "False", "{1, 2}"},  // only the first counts
      {Set({}), "issubset", {List({})}, "True", "set()"},
      {Set({Int(1)}), "issuperset", {List({})}, "True", "{1}"},
      {s12(), "issuperset", {List({Int(2), Flt(1.0)})}, "True", "{1, 2}"},
      {s12(), "issuperset", {List({Int(3)})}, "False", "{1, 2}"},
      {Set({Int(1)}), "isdisjoint", {List({Int(2)})}, "True", "{1}"},
      {Set({Int(1)}), "isdisjoint", {List({Int(2)}), List({Int(1)})}, "True", "{1}"},
      {Set({Int(1)}), "isdisjoint", {List({Int(1)})}, "False", "{1}"},
  });
}

TEST(SetMethods, Errors) {
  // Every argument is iterated before the method name is checked, so a non-iterable argument gives
  // a type error even for pop or for an unknown name; the unsupported error appears only once the
  // arguments pass. Unknown set methods are named with a set. prefix, unlike those of the other
  // kinds.
  expect_errors({
      {Set({}), "pop", {}, PyError::key("'pop from an empty set'")},
      {Set({Int(1)}), "remove", {Int(5)}, PyError::key("5")},
      {Set({Int(1)}), "remove", {Str("x")}, PyError::key("'x'")},
      {Set({Int(1)}), "remove", {}, PyError::type("remove() missing an argument")},
      {Set({Int(1)}), "issubset", {}, PyError::type("issubset() missing an argument")},
      {Set({Int(1)}), "symmetric_difference", {}, PyError::type("symmetric_difference() missing an argument")},
      {Set({Int(1)}), "union", {Int(5)}, PyError::type("object is not iterable")},
      {Set({Int(1)}), "update", {List({}), Int(5)}, PyError::type("object is not iterable")},
      // Arguments are iterated before the name is judged.
      {Set({Int(1)}), "frozen", {Int(5)}, PyError::type("object is not iterable")},
      {Set({Int(1)}), "frozen", {}, PyError::unsupported("method set.frozen")},
      {Set({Int(1)}), "pop", {Int(7)}, PyError::type("object is not iterable")},
  });
}

// The receiver is passed as its own argument: update leaves {1, 2}, a set is a subset of itself,
// and difference_update removes every item, leaving set().
TEST(SetMethods, CombiningWithItself) {
  const PyValue items = Set({Int(1), Int(2)});
  ASSERT_TRUE(py::call_method(items, "update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "{1, 2}");
  py::Result<PyValue> subset = py::call_method(items, "issubset", {{items}});
  ASSERT_TRUE(subset.ok());
  EXPECT_TRUE(subset.value().as_bool());
  ASSERT_TRUE(py::call_method(items, "difference_update", {{items}}).ok());
  EXPECT_EQ(py::repr(items), "set()");
}

// Float, None, Int and complex values have no methods here; the error names only the method, not
// the kind.
TEST(MethodDispatch, KindsWithoutMethods) {
  expect_errors({
      {Flt(1.5), "index", {}, PyError::unsupported("method .index")},
      {None(), "get", {Str("a")}, PyError::unsupported("method .get")},
      {Int(3), "bit_length", {}, PyError::unsupported("method .bit_length")},
      {Cx(1, 2), "conjugate", {}, PyError::unsupported("method .conjugate")},
  });
}

// Calls on a compiled pattern or a match object are handed to the re module, whose errors differ
// from the container ones: sub with only the replacement is a type error and fullmatch is
// unsupported.
TEST(MethodDispatch, PatternAndMatchValuesGoToTheReModule) {
  py::Result<PyValue> pattern = pyre::compile("(b)");
  ASSERT_TRUE(pattern.ok());
  expect_errors({
      {pattern.value(), "sub", {Str("x")}, PyError::type("sub()")},
      {pattern.value(), "match", {Int(5)}, PyError::type("a str is required")},
      {pattern.value(), "fullmatch", {Str("b")}, PyError::unsupported("re.fullmatch")},
  });
  // Searching "abc" for (b) finds b at offset 1, so group 1 spans (1, 2).
  py::Result<PyValue> match = py::call_method(pattern.value(), "search", {{Str("abc")}});
  ASSERT_TRUE(match.ok());
  ASSERT_TRUE(match.value().is_match());
  py::Result<PyValue> span = py::call_method(match.value(), "span", {{Int(1)}});
  ASSERT_TRUE(span.ok());
  EXPECT_EQ(py::repr(span.value()), "(1, 2)");
  EXPECT_EQ(py::call_method(match.value(), "expand", {}).error(), PyError::unsupported("Match.expand"));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
