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
#include "support/test_values.hpp"

namespace {

using py::PyValue;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

PyValue integer(std::int64_t n) { return PyValue::integer(n); }
PyValue real(double x) { return PyValue::from_float(x); }
PyValue str(const char* text) { return py::new_str(text); }

PyValue big_power_of_ten(unsigned long exponent) { return py::from_bigint(pytest::ten_to(exponent)); }

// ---------------------------------------------------------------------------------
// from_proc_arg

TEST(FromProcArg, OfEveryVariant) {
  using py::ProcArg;
  struct Case {
    ProcArg arg;
    std::string repr;
  };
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
  for (const Case& c : cases) EXPECT_EQ(py::repr(py::from_proc_arg(c.arg)), c.repr);
}

// ---------------------------------------------------------------------------------
// to_json

TEST(ToJson, OfEveryKind) {
  struct Case {
    PyValue value;
    std::string json;
  };
  const std::string thirty_digits = "123456789012345678901234567890";
  const Case cases[] = {
      {PyValue::none(), "null"},
      {PyValue::boolean(false), "false"},
      {integer(-42), "-42"},
      {integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {py::from_bigint(mpz_class(thirty_digits)), thirty_digits},
      {py::from_bigint(-mpz_class(thirty_digits)), "-" + thirty_digits},
      {big_power_of_ten(4300), "null"},  // 4301 digits: beyond what str() writes
      {real(-0.0), "0.0"},
      {real(2.5), "2.5"},
      {real(1e16), "1e+16"},
      {real(1e-7), "1e-7"},
      {real(nan), "null"},
      {real(-inf), "null"},
      {PyValue::complex(1.0, nan), R"({"re":1.0,"im":null})"},
      {PyValue::complex(-0.0, -2.0), R"({"re":0.0,"im":-2.0})"},
      {py::new_fraction(py::Rational::from_parts(1, 3)), "0.3333333333333333"},
      {py::new_fraction(py::Rational::from_parts(-1, 2)), "-0.5"},
      {str("a\"b"), R"("a\"b")"},
      {py::new_tuple({integer(1), real(2.5)}), "[1,2.5]"},
      {py::new_set({integer(3)}), "[3]"},
      {py::new_list({py::new_dict({{str("k"), PyValue::none()}}), py::new_list({})}), R"([{"k":null},[]])"},
      {py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); }), "null"},
      {pysym::new_sym(sym::SymExpr::pi()), "3.141592653589793"},
      {pysym::new_sym(sym::SymExpr::number(py::Rational::from_parts(3, 4))), "0.75"},
      {pysym::new_sym(sym::SymExpr::symbol("x")), R"("x")"},
      {pympf::new_mpf(*pympf::float_from_text("0.1", 200)), "0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::write(py::to_json(c.value)), c.json) << py::repr(c.value);
}

TEST(ToJson, DictKeysWithOneTextMakeOneMemberAtTheFirstPlace) {
  struct Case {
    PyValue dict;
    std::string json;
  };
  const Case cases[] = {
      {py::new_dict({{integer(1), str("first")}, {str("1"), str("second")}}), R"({"1":"second"})"},
      {py::new_dict({{integer(1), integer(10)}, {str("x"), integer(20)}, {str("1"), integer(30)}}),
       R"({"1":30,"x":20})"},
      {py::new_dict({{PyValue::none(), integer(1)}, {real(2.5), integer(2)}, {PyValue::boolean(true), integer(3)}}),
       R"({"None":1,"2.5":2,"True":3})"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::write(py::to_json(c.dict)), c.json) << py::repr(c.dict);
}

TEST(ToJson, AListInsideItselfIsWrittenOnceThenNull) {
  PyValue list = py::new_list({integer(1)});
  list.list_items().push_back(list);
  PyValue outer = py::new_tuple({list, list});  // met twice side by side: both written
  EXPECT_EQ(json::write(py::to_json(outer)), "[[1,null],[1,null]]");
  list.list_items().clear();  // break the cycle so the list is released
}

TEST(ToJson, ItemsInOrder) {
  const std::vector<PyValue> values = {integer(1), real(-0.0), str("s")};
  const std::vector<json::Value> out = py::to_json_items(values);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(json::write(json::Value(json::Array(out))), R"([1,0.0,"s"])");
}

// ---------------------------------------------------------------------------------
// ValueIter

std::vector<std::string> walk(py::ValueIter it) {
  std::vector<std::string> seen;
  while (std::optional<PyValue> item = it.next()) seen.push_back(py::repr(*item));
  return seen;
}

TEST(ValueIter, WalksEveryIterableKind) {
  struct Case {
    PyValue value;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {py::new_list({integer(1), str("a")}), {"1", "'a'"}},
      {py::new_list({}), {}},
      {py::new_tuple({real(2.5)}), {"2.5"}},
      {str("aΩ"), {"'a'", "'Ω'"}},
      {py::new_dict({{str("k"), integer(1)}, {integer(2), integer(3)}}), {"'k'", "2"}},
      {py::new_set({integer(7), integer(8)}), {"7", "8"}},
  };
  for (const Case& c : cases) {
    py::Result<py::ValueIter> it = py::ValueIter::create(c.value);
    ASSERT_TRUE(it.ok()) << py::repr(c.value);
    EXPECT_EQ(walk(std::move(it).value()), c.items) << py::repr(c.value);
  }
}

TEST(ValueIter, RefusesWhatCannotBeIterated) {
  for (const PyValue& value : {integer(3), real(1.0), PyValue::none()}) {
    py::Result<py::ValueIter> it = py::ValueIter::create(value);
    ASSERT_FALSE(it.ok()) << py::repr(value);
    EXPECT_EQ(it.error(), py::PyError::type("object is not iterable"));
  }
}

TEST(ValueIter, SeesAListChangedDuringTheLoop) {
  // Appending during the loop visits the new items; removing an item at or before the
  // position skips the one that moves into its place, as Python does.
  PyValue list = py::new_list({integer(1), integer(2), integer(3)});
  py::ValueIter it = py::ValueIter::create(list).value();
  std::vector<std::int64_t> seen;
  while (std::optional<PyValue> item = it.next()) {
    seen.push_back(item->as_int());
    std::vector<PyValue>& items = list.list_items();
    if (item->as_int() == 1) items.push_back(integer(4));
    if (item->as_int() == 2) items.erase(items.begin());  // 3 moves into index 1
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 4}));
}

TEST(ValueIter, WalksASnapshotOfOtherKinds) {
  PyValue dict = py::new_dict({{str("a"), integer(1)}});
  py::ValueIter it = py::ValueIter::create(dict).value();
  dict.dict_entries().push_back({str("b"), integer(2)});
  EXPECT_EQ(walk(std::move(it)), std::vector<std::string>{"'a'"});
}

TEST(ValueIter, KeepsItsListAlive) {
  py::ValueIter it = py::ValueIter::create(py::new_list({str("kept")})).value();
  std::optional<PyValue> item = it.next();
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->as_str(), "kept");
  EXPECT_FALSE(it.next().has_value());
}

}  // namespace
