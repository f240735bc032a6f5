/*
 * Tests cover the conversions between engine values and outside forms. from_proc_arg turns each
 * ProcArg variant into a value, and the test checks its repr. to_json maps each value kind to a
 * JSON tree, and the test checks the text json::write produces from it. ValueIter walks iterable
 * values. Each table case pairs an input with the exact expected text, and failures print the
 * input's repr. The ValueIter tests also fix how iteration reacts to changes made during the loop:
 * lists are read live, other kinds as they were when the iterator was created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;


// ---------------------------------------------------------------------------------
// from_proc_arg

TEST(FromProcArg, OfEveryVariant) {
  using py::ProcArg;
  // One conversion check: the ProcArg to convert and the exact repr the converted value must have.
  struct Case {
    ProcArg arg;
    std::string repr;
  };
  // Negative zero keeps its sign through conversion. Matrix entries given as integers come back as
  // floats, so 1 shows as "1.0". An edge without a weight becomes a pair, and one with a weight
  // becomes a triple.
  const Case cases[] = {
      {ProcArg::from_float(-0.0), "-0.0"},
      {ProcArg::from_int(-7), "-7"},
      {ProcArg::from_str("bridge"), "'bridge'"},
      {ProcArg::from_bool(true), "True"},
      {ProcArg::from_vector({}), "[]"},
      {ProcArg::from_vector({1.0, 2.5}), "[1.0, 2.5]"},
      {ProcArg::from_matrix({{1, 2, 3}, {4, 5, 6}}), "[[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]"},
      {ProcArg::from_edges({{"A", "B", std::nullopt}, {"B", "C", 4.0}}), "[('A', 'B'), ('B', 'C', 4.0)]"},
  };
  // repr is used as the comparison form, so the type of each converted value is checked as well as
  // its contents: 'bridge' is quoted, true shows as True.
  for (const Case& c : cases) EXPECT_EQ(py::repr(py::from_proc_arg(c.arg)), c.repr);
}

// ---------------------------------------------------------------------------------
// to_json

TEST(ToJson, OfEveryKind) {
  // One JSON check: the value to convert and the exact text json::write must produce for it.
  struct Case {
    PyValue value;
    std::string json;
  };
  // Thirty digits is well past the 64-bit range, so these cases check that big integers are
  // written in full rather than rounded.
  const std::string thirty_digits = "123456789012345678901234567890";
  // The table fixes several rules. Negative zero loses its sign. NaN and infinities become null,
  // including inside a complex number. A fraction is written as its nearest double. Tuples and
  // sets become arrays. A function becomes null. A symbolic expression with a numeric value is
  // written as that number, and a bare symbol as its name.
  const Case cases[] = {
      {None(), "null"},
      {Bool(false), "false"},
      {Int(-42), "-42"},
      {Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Big(mpz_class(thirty_digits)), thirty_digits},
      {Big(-mpz_class(thirty_digits)), "-" + thirty_digits},
      {Big(ten_to(4300)), "null"},  // 4301 digits: beyond what str() writes
      {Flt(-0.0), "0.0"},
      {Flt(2.5), "2.5"},
      {Flt(1e16), "1e+16"},
      {Flt(1e-7), "1e-7"},
      {Flt(nan_value), "null"},
      {Flt(-inf_value), "null"},
      {Cx(1.0, nan_value), R"({"re":1.0,"im":null})"},
      {Cx(-0.0, -2.0), R"({"re":0.0,"im":-2.0})"},
      {Frac(1, 3), "0.3333333333333333"},
      {Frac(-1, 2), "-0.5"},
      {Str("a\"b"), R"("a\"b")"},
      {Tuple({Int(1), Flt(2.5)}), "[1,2.5]"},
      {Set({Int(3)}), "[3]"},
      {List({Dict({{Str("k"), None()}}), List({})}), R"([{"k":null},[]])"},
      {py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); }), "null"},
      {Expr(sym::SymExpr::pi()), "3.141592653589793"},
      {Expr(sym::SymExpr::number(py::Rational::from_parts(3, 4))), "0.75"},
      {Expr(sym::SymExpr::symbol("x")), R"("x")"},
      {Mpf("0.1", 200), "0.1"},
  };
  // On failure the repr of the input is streamed, so the failing case can be found in the table.
  for (const Case& c : cases) EXPECT_EQ(json::write(py::to_json(c.value)), c.json) << py::repr(c.value);
}

// Keys are turned into text, and keys that give the same text merge. The member stays where the
// first such key stood but takes the last value: in the second case 1→10 fixes the place, x→20
// follows, and "1"→30 overwrites the first member, giving {"1":30,"x":20}.
TEST(ToJson, DictKeysWithOneTextMakeOneMemberAtTheFirstPlace) {
  struct Case {
    PyValue dict;
    std::string json;
  };
  const Case cases[] = {
      {Dict({{Int(1), Str("first")}, {Str("1"), Str("second")}}), R"({"1":"second"})"},
      {Dict({{Int(1), Int(10)}, {Str("x"), Int(20)}, {Str("1"), Int(30)}}),
       R"({"1":30,"x":20})"},
      {Dict({{None(), Int(1)}, {Flt(2.5), Int(2)}, {Bool(true), Int(3)}}),
       R"({"None":1,"2.5":2,"True":3})"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::write(py::to_json(c.dict)), c.json) << py::repr(c.dict);
}

TEST(ToJson, AListInsideItselfIsWrittenOnceThenNull) {
  PyValue list = List({Int(1)});
  // The list now holds itself. The inner reference is met while the same list is still being
  // written, so it is written as null, which gives [1,null].
  list.list_items().push_back(list);
  PyValue outer = Tuple({list, list});  // met twice side by side: both written
  EXPECT_EQ(json::write(py::to_json(outer)), "[[1,null],[1,null]]");
  list.list_items().clear();  // break the cycle so the list is released
}

TEST(ToJson, ItemsInOrder) {
  const std::vector<PyValue> values = {Int(1), Flt(-0.0), Str("s")};
  // to_json_items converts element by element, so the output keeps the input's order and size, and
  // -0.0 again becomes 0.0.
  const std::vector<json::Value> out = py::to_json_items(values);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(json::write(json::Value(json::Array(out))), R"([1,0.0,"s"])");
}

// ---------------------------------------------------------------------------------
// ValueIter

std::vector<std::string> walk(py::ValueIter it) {
  // Calls next() until it returns an empty optional and collects the repr of each item. The
  // iterator is taken by value, so the caller gives up its own.
  std::vector<std::string> seen;
  while (std::optional<PyValue> item = it.next()) seen.push_back(py::repr(*item));
  return seen;
}

TEST(ValueIter, WalksEveryIterableKind) {
  struct Case {
    PyValue value;
    std::vector<std::string> items;
  };
  // A string yields one item per character, not per byte, so "aΩ" gives two items. A dict yields
  // only its keys, in insertion order.
  const Case cases[] = {
      {List({Int(1), Str("a")}), {"1", "'a'"}},
      {List({}), {}},
      {Tuple({Flt(2.5)}), {"2.5"}},
      {Str("aΩ"), {"'a'", "'Ω'"}},
      {Dict({{Str("k"), Int(1)}, {Int(2), Int(3)}}), {"'k'", "2"}},
      {Set({Int(7), Int(8)}), {"7", "8"}},
  };
  for (const Case& c : cases) {
    // create returns a Result because not every value can be iterated. ok() must be checked before
    // value() is taken.
    py::Result<py::ValueIter> it = py::ValueIter::create(c.value);
    ASSERT_TRUE(it.ok()) << py::repr(c.value);
    EXPECT_EQ(walk(std::move(it).value()), c.items) << py::repr(c.value);
  }
}

TEST(ValueIter, RefusesWhatCannotBeIterated) {
  // Each of these kinds is refused at creation with a type error, not on the first call to next().
  for (const PyValue& value : {Int(3), Flt(1.0), None()}) {
    py::Result<py::ValueIter> it = py::ValueIter::create(value);
    ASSERT_FALSE(it.ok()) << py::repr(value);
    EXPECT_EQ(it.error(), py::PyError::type("object is not iterable"));
  }
}

TEST(ValueIter, SeesAListChangedDuringTheLoop) {
  // Appending during the loop visits the new items; removing an item at or before the
  // position skips the one that moves into its place, as Python does.
  PyValue list = List({Int(1), Int(2), Int(3)});
  // Trace: 1 is seen and 4 is appended, giving [1,2,3,4]. 2 is seen at index 1 and index 0 is
  // erased, giving [2,3,4]. The next position is index 2, which now holds 4, so 3 is never
  // visited.
  py::ValueIter it = py::ValueIter::create(list).value();
  std::vector<std::int64_t> seen;
  while (std::optional<PyValue> item = it.next()) {
    seen.push_back(item->as_int());
    std::vector<PyValue>& items = list.list_items();
    if (item->as_int() == 1) items.push_back(Int(4));
    if (item->as_int() == 2) items.erase(items.begin());  // 3 moves into index 1
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 4}));
}

TEST(ValueIter, WalksASnapshotOfOtherKinds) {
  PyValue dict = Dict({{Str("a"), Int(1)}});
  py::ValueIter it = py::ValueIter::create(dict).value();
  // The entry is added after create, so the walk below shows only the key that existed then.
  dict.dict_entries().push_back({Str("b"), Int(2)});
  EXPECT_EQ(walk(std::move(it)), std::vector<std::string>{"'a'"});
}

TEST(ValueIter, KeepsItsListAlive) {
  // The list exists only as a temporary in this statement, so the item can be read afterwards only
  // if the iterator holds its own reference to the list.
  py::ValueIter it = py::ValueIter::create(List({Str("kept")})).value();
  std::optional<PyValue> item = it.next();
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->as_str(), "kept");
  EXPECT_FALSE(it.next().has_value());
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
