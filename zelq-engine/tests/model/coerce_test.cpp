#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "zelq/model/coerce.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"

namespace {

using coerce::CoerceError;
using lib::InputValue;
using py::ProcArg;

// ---------------------------------------------------------------------------------
// Fixtures

struct Options {
  std::vector<std::string> choices = {};
  std::optional<pack::Bound> min = std::nullopt;
  std::optional<pack::Bound> max = std::nullopt;
  std::optional<std::uint64_t> min_length = std::nullopt;
  std::optional<std::uint64_t> max_length = std::nullopt;
};

pack::ProcInput input(const char* symbol, const char* type, Options options = {}) {
  pack::ProcInput in;
  in.symbol = symbol;
  in.type_text = type;
  in.type = pack::input_type_of(type);
  in.choices = options.choices;
  in.min = options.min;
  in.max = options.max;
  in.min_length = options.min_length;
  in.max_length = options.max_length;
  return in;
}

InputValue text(const char* t) { return InputValue::text(t); }
InputValue json(const char* source) { return InputValue::json_value(json::parse(source).value()); }

// What a case expects: an argument, a message, or a refusal without a message.
struct Expected {
  std::optional<ProcArg> arg;
  std::optional<std::string> message;
};
Expected gives(ProcArg arg) { return {std::move(arg), std::nullopt}; }
Expected refused(std::string message) { return {std::nullopt, std::move(message)}; }
const Expected unworded = {std::nullopt, std::nullopt};

std::string describe(const coerce::Result<ProcArg>& result) {
  if (result.ok()) return py::repr(py::from_proc_arg(result.value()));
  const auto& message = result.error().message;
  return message ? "refused: " + *message : "refused without a message";
}

struct Case {
  pack::ProcInput input;
  InputValue value;
  Expected expected;
};

void check(const Case& c) {
  const coerce::Result<ProcArg> result = coerce::coerce_input(c.input, c.value);
  const std::string label = c.input.type_text + " " + coerce::value_repr(c.value) + " -> " + describe(result);
  if (c.expected.arg) {
    ASSERT_TRUE(result.ok()) << label;
    EXPECT_EQ(result.value(), *c.expected.arg) << label;
  } else {
    ASSERT_FALSE(result.ok()) << label;
    EXPECT_EQ(result.error(), CoerceError{c.expected.message}) << label;
  }
}

// ---------------------------------------------------------------------------------
// Scalar types

TEST(CoerceInput, RefusesTypesItDoesNotCoerce) {
  const Case cases[] = {
      {input("x", "number"), text("1"), refused("x: unknown input type 'number'")},
      {input("x", ""), text("1"), refused("x: unknown input type ''")},
      {input("x", "Integer"), text("1"), refused("x: unknown input type 'Integer'")},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Integer) {
  const pack::ProcInput n = input("n", "integer");
  const double two_53 = 9007199254740992.0;
  const Case cases[] = {
      {n, text("1,024"), gives(ProcArg::from_int(1024))},
      {n, text("1_024"), gives(ProcArg::from_int(1024))},
      {n, text(" 1024 "), gives(ProcArg::from_int(1024))},
      {n, text("1,5"), gives(ProcArg::from_int(15))},
      {n, text("\u22127"), gives(ProcArg::from_int(-7))},
      {n, text("+5"), gives(ProcArg::from_int(5))},
      {n, text("-9223372036854775808"), gives(ProcArg::from_int(INT64_MIN))},
      {n, text("3.0"), gives(ProcArg::from_int(3))},
      {n, text("3e0"), gives(ProcArg::from_int(3))},
      {n, InputValue::integer(-42), gives(ProcArg::from_int(-42))},
      {n, InputValue::floating(two_53), gives(ProcArg::from_int(9007199254740992))},
      {n, InputValue::floating(-two_53), gives(ProcArg::from_int(-9007199254740992))},
      {n, InputValue::floating(std::nextafter(two_53, INFINITY)),
       refused("n: expected a whole number written exactly, got 9007199254740994.0")},
      {n, text("2.5"), refused("n: expected a whole number written exactly, got '2.5'")},
      {n, text("99999999999999999999"), refused("n: expected a whole number written exactly, got '99999999999999999999'")},
      {n, text("1e300"), refused("n: expected a whole number written exactly, got '1e300'")},
      {n, json("true"), refused("n: expected a whole number, got True")},
      {n, json("null"), refused("n: None is not a number")},
      {n, json("[1]"), refused("n: [1] is not a number")},
      {n, text("abc"), refused("n: 'abc' is not a number")},
      {n, text("inf"), refused("n: 'inf' is not a finite number")},
      {n, InputValue::floating(NAN), refused("n: nan is not a finite number")},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, IntegerBoundsAreInclusive) {
  const pack::ProcInput n = input("n", "integer", {.min = pack::Bound{1, "1"}, .max = pack::Bound{16, "16"}});
  const pack::ProcInput wide = input("n", "integer", {.max = pack::Bound{100, "1e2"}});
  const Case cases[] = {
      {n, InputValue::integer(0), refused("n: must be at least 1, got 0")},
      {n, InputValue::integer(1), gives(ProcArg::from_int(1))},
      {n, text("16"), gives(ProcArg::from_int(16))},
      {n, InputValue::integer(17), refused("n: must be at most 16, got 17")},
      // The bound is quoted as stored and the value with six significant digits.
      {wide, InputValue::integer(12345678), refused("n: must be at most 1e2, got 1.23457e+07")},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Boolean) {
  const pack::ProcInput b = input("b", "boolean");
  const Case cases[] = {
      {b, text(" YES "), gives(ProcArg::from_bool(true))},
      {b, text("True"), gives(ProcArg::from_bool(true))},
      {b, text("no"), gives(ProcArg::from_bool(false))},
      {b, InputValue::integer(0), gives(ProcArg::from_bool(false))},
      {b, InputValue::integer(1), gives(ProcArg::from_bool(true))},
      {b, json("false"), gives(ProcArg::from_bool(false))},
      {b, text("On"), refused("b: expected true or false, got 'On'")},
      {b, text("y"), refused("b: expected true or false, got 'y'")},
      {b, InputValue::floating(0.0), refused("b: expected true or false, got 0.0")},
      {b, json("null"), refused("b: expected true or false, got None")},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Choice) {
  const pack::ProcInput circuit = input("circuit", "choice", {.choices = {"half-wave", "bridge", "center-tapped"}});
  const pack::ProcInput filter = input("f", "choice", {.choices = {"Butterworth", "Chebyshev"}});
  const Case cases[] = {
      {circuit, text(" Bridge "), gives(ProcArg::from_str("bridge"))},
      {circuit, text("center-tapped"), gives(ProcArg::from_str("center-tapped"))},
      {filter, text("butterworth"), gives(ProcArg::from_str("Butterworth"))},
      {circuit, text("full"), refused("circuit: one of half-wave, bridge, center-tapped; got 'full'")},
      {circuit, text("2"), refused("circuit: one of half-wave, bridge, center-tapped; got '2'")},
      {circuit, InputValue::integer(2), refused("circuit: one of half-wave, bridge, center-tapped; got 2")},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Text) {
  const pack::ProcInput t = input("t", "text", {.max_length = 3});
  const pack::ProcInput two = input("t", "text", {.min_length = 2});
  const Case cases[] = {
      {t, text("\u03a9\u03a9\u03a9"), gives(ProcArg::from_str("\u03a9\u03a9\u03a9"))},  // six bytes, three characters
      {t, text(" a "), gives(ProcArg::from_str(" a "))},
      {t, text(""), gives(ProcArg::from_str(""))},
      {t, text("abcd"), refused("t: allows at most 3 entries, got 4")},
      {two, text("a"), refused("t: needs at least 2 entries, got 1")},
      {t, InputValue::integer(5), refused("t: expected text, got 5")},
      {t, InputValue::floating(1.5), refused("t: expected text, got 1.5")},
      {t, json("[\"a\"]"), refused("t: expected text, got ['a']")},
  };
  for (const Case& c : cases) check(c);
}

// ---------------------------------------------------------------------------------
// List types

std::string seventeen_entries() {
  std::string out;
  for (int i = 0; i < 17; ++i) out += std::to_string(i) + " ";
  return out;
}

TEST(CoerceInput, Vector) {
  const pack::ProcInput v = input("V", "vector");
  const ProcArg one_two_three = ProcArg::from_vector({1, 2, 3});
  const std::string seventeen = seventeen_entries();
  const Case cases[] = {
      {v, text("1, 2, 3"), gives(one_two_three)},
      {v, text("[1 2 3]"), gives(one_two_three)},
      {v, text("1;2;3"), gives(one_two_three)},
      {v, text(" 1,,2 ,3 "), gives(one_two_three)},
      {v, text("1\u00a02\t3"), gives(one_two_three)},
      {v, text("1,5"), gives(ProcArg::from_vector({1, 5}))},
      {v, text("\u22122.5e1"), gives(ProcArg::from_vector({-25}))},
      {v, text(""), gives(ProcArg::from_vector({}))},
      {input("V", "vector", {.min_length = 1}), text(""), refused("V: needs at least 1 entries, got 0")},
      {input("V", "vector", {.max_length = 16}), text(seventeen.c_str()), refused("V: allows at most 16 entries, got 17")},
      {v, text("[[1, 2]]"), refused("V: '[1' is not a number")},
      {v, text("1, inf"), refused("V: 'inf' is not a finite number")},
      {v, json(R"([1, "2", 3.5])"), gives(ProcArg::from_vector({1, 2, 3.5}))},
      {v, json(R"({"1": null, "2": null})"), gives(ProcArg::from_vector({1, 2}))},
      {v, json("[true]"), refused("V: expected a number, got True")},
      {v, json("[[1]]"), refused("V: [1] is not a number")},
      {v, json("[1e400]"), refused("V: nan is not a finite number")},
      {v, InputValue::integer(5), unworded},
      {v, json("null"), unworded},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Matrix) {
  const pack::ProcInput m = input("M", "matrix");
  const ProcArg two_by_two = ProcArg::from_matrix({{1, 2}, {3, 4}});
  const std::string rectangular = "M: expected a rectangular matrix (rows of equal length)";
  const Case cases[] = {
      {m, text("1 2; 3 4"), gives(two_by_two)},
      {m, text("[[1, 2], [3, 4]]"), gives(two_by_two)},
      {m, text("[[1,2],[3,4]]"), gives(two_by_two)},
      {m, text("[[1, 2] [3, 4]]"), gives(two_by_two)},
      {m, text(" [[1, 2],\n [3, 4]]] "), gives(two_by_two)},
      {m, text("[1, 2]; [3, 4]"), gives(two_by_two)},
      {m, text("1 2 3"), gives(ProcArg::from_matrix({{1, 2, 3}}))},
      {m, text("[[1, 2], [3]]"), refused(rectangular)},
      {m, text(""), refused(rectangular)},
      {m, text("[[]]"), refused(rectangular)},
      {m, text(";"), refused(rectangular)},
      {m, text("[1, 2], [3, 4]"), refused("M: '2]' is not a number")},
      {m, json("[[1, 2], [3, 4]]"), gives(two_by_two)},
      {m, json(R"(["12", "34"])"), gives(two_by_two)},
      {m, json(R"([[1, "x"], [3]])"), refused("M: 'x' is not a number")},
      {m, json("[[1, 2], []]"), refused(rectangular)},
      {m, json("[]"), refused(rectangular)},
      {m, json("[1, 2]"), unworded},
      {m, text("5"), gives(ProcArg::from_matrix({{5}}))},
      {m, InputValue::floating(5), unworded},
  };
  for (const Case& c : cases) check(c);
}

TEST(CoerceInput, Edges) {
  const pack::ProcInput e = input("E", "edges");
  const ProcArg none = ProcArg::from_edges({});
  const Case cases[] = {
      {e, text("A-B 4, B-C 2"), gives(ProcArg::from_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}))},
      {e, text("A B; B C"), gives(ProcArg::from_edges({{"A", "B", {}}, {"B", "C", {}}}))},
      {e, text("A\u2013B"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, text(" A - B ;"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, text("A-B \u22122"), gives(ProcArg::from_edges({{"A", "B", -2.0}}))},
      {e, text("A-B 1e3"), gives(ProcArg::from_edges({{"A", "B", 1000.0}}))},
      {e, text("A-A 0, A-A 0"), gives(ProcArg::from_edges({{"A", "A", 0.0}, {"A", "A", 0.0}}))},
      {e, text("A-B x"), gives(ProcArg::from_edges({{"A-B", "x", {}}}))},
      {e, text("A-B 4, B-C"), refused("E: give a weight for every edge or for none")},
      {e, text("A"), refused("E: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'")},
      {e, text("A-B, A-B-C "), refused("E: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'")},
      {e, text("A-B 1.2.3"), refused("E: '1.2.3' is not a number")},
      {e, text(""), gives(none)},
      {e, text(";"), gives(none)},
      {input("E", "edges", {.min_length = 1}), text(";"), refused("E: needs at least 1 entries, got 0")},
      {input("E", "edges", {.max_length = 1}), text("A B, B C"), refused("E: allows at most 1 entries, got 2")},
      {e, json(R"([["A", "B", 4], ["B", "C", 2]])"), gives(ProcArg::from_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}))},
      {e, json(R"([["A"]])"), refused("E: each edge is (u, v) or (u, v, weight); got ['A']")},
      {e, json(R"([["A", "B", 1, 2]])"), refused("E: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]")},
      {e, json(R"([["A", " "]])"), refused("E: an edge needs two node names; got ['A', ' ']")},
      {e, json(R"(["AB"])"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, json("[[1, 2]]"), gives(ProcArg::from_edges({{"1", "2", {}}}))},
      {e, json(R"([[null, " B "]])"), gives(ProcArg::from_edges({{"None", "B", {}}}))},
      {e, json(R"([["A", "B", true]])"), refused("E: expected a number, got True")},
      {e, json("[5]"), unworded},
      {e, InputValue::integer(3), unworded},
  };
  for (const Case& c : cases) check(c);
}

// ---------------------------------------------------------------------------------
// Shared readers

TEST(JsonLiteral, WritesPythonLiterals) {
  struct LiteralCase {
    const char* json;
    const char* literal;
  };
  const LiteralCase cases[] = {
      {R"({"a": 1, "b": [true, null]})", "{'a': 1, 'b': [True, None]}"},
      {"2.50", "2.5"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"1E2", "100.0"},
      {"123456789012345678901234", "1.2345678901234569e+23"},
      {"1e400", "nan"},
      {R"("it's")", "\"it's\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[false, [1, {\"k\": \"v\"}]]", "[False, [1, {'k': 'v'}]]"},
  };
  for (const LiteralCase& c : cases) EXPECT_EQ(coerce::json_literal(json::parse(c.json).value()), c.literal) << c.json;
}

TEST(WholeNumberText, AcceptsDigitsWithGroupSeparators) {
  struct TextCase {
    const char* text;
    bool whole;
  };
  const TextCase cases[] = {
      {"1,000", true}, {"1_000", true}, {"+5", true},  {" \u22127 ", true}, {"0", true},
      {"", false},     {"-", false},    {"1.0", false}, {"1e3", false},     {" 4 2", false},
      {",5", false},   {"--5", false},  {"\u0665", false},  // an Arabic-Indic digit is not ASCII
  };
  for (const TextCase& c : cases) EXPECT_EQ(coerce::is_whole_number_text(c.text), c.whole) << c.text;
}

TEST(SplitListText, CutsAtSeparatorsAndDropsOneBracketPair) {
  struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
  };
  const SplitCase cases[] = {
      {" [1, 2;3\u20034] ", {"1", "2", "3", "4"}},  // an em space is white space too
      {"[[1, 2]]", {"[1", "2]"}},
      {"[", {"["}},
      {"[]", {}},
      {" ,; ", {}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(coerce::split_list_text(c.text), c.pieces) << c.text;
}

TEST(SplitMatrixRows, ClosesARowOnlyWhenABracketOpensTheNext) {
  struct RowsCase {
    const char* text;
    std::vector<std::string> rows;
  };
  const RowsCase cases[] = {
      {"[[1, 2], [3, 4]]", {"1, 2", "3, 4"}},
      {"[[1 2] ,\t[3 4]]", {"1 2", "3 4"}},
      {"[[1, 2]], [[3]]", {"1, 2]", "[3"}},  // only the "]" right before ", [" closes a row
      {"[[1], , [2]]", {"1], , [2"}},      // two commas: no row break
      {"[[ ], [1]]", {"1"}},
  };
  for (const RowsCase& c : cases) EXPECT_EQ(coerce::split_matrix_rows(c.text), c.rows) << c.text;
}

TEST(RowRepr, QuotesTextsOnly) {
  const std::vector<InputValue> row = {text("A"), InputValue::integer(2), InputValue::floating(0.5), json("null")};
  EXPECT_EQ(coerce::row_repr(row), "['A', 2, 0.5, None]");
}

}  // namespace
