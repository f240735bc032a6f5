/*
 * Table-driven tests of coerce::coerce_input, which turns an InputValue (text, JSON, integer or
 * floating) into a ProcArg for a typed procedure input. The file also tests the helpers coerce
 * exposes for JSON literals, whole-number text, list and matrix splitting, and row repr. Each case
 * builds a pack::ProcInput with typed_input and pairs it with a value and an Expected. check then
 * runs the coercion and asserts either the exact ProcArg or the exact CoerceError. Failure output
 * carries a label with the type text, the value's repr and the actual outcome, so a broken case
 * shows both sides. Cases are grouped by input type: scalars, list types, then the shared readers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/input_values.hpp"
#include "zelq/model/coerce.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using coerce::CoerceError;
using input_values::json_value;
using input_values::text_value;
using lib::InputValue;
using py::ProcArg;

// ---------------------------------------------------------------------------------
// Fixtures

struct Options {
  // Constraints copied as they are into the ProcInput. Call sites use designated initializers to
  // name only the constraints a case needs, and every default leaves its constraint unset.
  std::vector<std::string> choices = {};
  // A Bound pairs a number with the text used to quote it in messages; IntegerBoundsAreInclusive
  // uses {100, "1e2"} and expects "1e2" in the refusal.
  std::optional<pack::Bound> min = std::nullopt;
  std::optional<pack::Bound> max = std::nullopt;
  // Length limits count entries: characters for text, elements for vector, and edges for edges, as
  // the Text, Vector and Edges cases show.
  std::optional<std::uint64_t> min_length = std::nullopt;
  std::optional<std::uint64_t> max_length = std::nullopt;
};

// Sets both the raw type text and the type parsed from it by pack::input_type_of, so the two
// always agree within a case. The raw text also feeds the check label and the unknown-type
// message.
pack::ProcInput typed_input(const char* symbol, const char* type, Options options = {}) {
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

// What a case expects: an argument, a message, or a refusal without a message.
struct Expected {
  // When arg is set, the case expects success with exactly this value. When arg is empty, the case
  // expects failure, and message is compared as it is, so nullopt demands a refusal with no text.
  std::optional<ProcArg> arg;
  std::optional<std::string> message;
};
Expected gives(ProcArg arg) { return {std::move(arg), std::nullopt}; }
Expected refused_with(std::string message) { return {std::nullopt, std::move(message)}; }
// Used where the value's shape does not fit the type at all, such as an integer for a vector or a
// flat list for a matrix; the coercion then refuses with no message.
const Expected unworded = {std::nullopt, std::nullopt};

// Renders the actual outcome, as the Python repr of the argument or as the refusal text, so a
// failed assertion shows it next to the case.
std::string describe_coerced(const coerce::Result<ProcArg>& result) {
  if (result.ok()) return py::repr(py::from_proc_arg(result.value()));
  const auto& message = result.error().message;
  return message ? "refused: " + *message : "refused without a message";
}

struct CoerceCase {
  pack::ProcInput input;
  InputValue value;
  Expected expected;
};

// ASSERT_* stops the case when ok() is wrong, so value() or error() is never read on the wrong
// alternative. The error is compared as a whole CoerceError, so both the wording and the absence
// of a message are checked.
void check(const CoerceCase& c) {
  const coerce::Result<ProcArg> result = coerce::coerce_input(c.input, c.value);
  const std::string label = c.input.type_text + " " + coerce::value_repr(c.value) + " -> " + describe_coerced(result);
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
  // Type names match exactly. An unrelated name, the empty string and a capitalised valid name all
  // reach the unknown-type refusal, which quotes the text as given.
  const CoerceCase cases[] = {
      {typed_input("x", "number"), text_value("1"), refused_with("x: unknown input type 'number'")},
      {typed_input("x", ""), text_value("1"), refused_with("x: unknown input type ''")},
      {typed_input("x", "Integer"), text_value("1"), refused_with("x: unknown input type 'Integer'")},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Integer) {
  const pack::ProcInput n = typed_input("n", "integer");
  // 2^53. The cases accept ±2^53 as floats and refuse the next double up, 9007199254740994, as not
  // written exactly.
  const double two_53 = 9007199254740992.0;
  // Text may carry comma or underscore group separators, outer spaces, a plus or the Unicode minus
  // sign. "1,5" reads as 15 because the comma is a separator here. A fraction or exponent is
  // accepted when the value is whole ("3.0", "3e0"). Text that is not whole, or that lies outside
  // int64 ("99999999999999999999", "1e300"), gets the "written exactly" refusal. Booleans are
  // refused rather than read as 0 or 1. Non-numbers, infinities and NaN each get their own
  // message.
  const CoerceCase cases[] = {
      {n, text_value("1,024"), gives(ProcArg::from_int(1024))},
      {n, text_value("1_024"), gives(ProcArg::from_int(1024))},
      {n, text_value(" 1024 "), gives(ProcArg::from_int(1024))},
      {n, text_value("1,5"), gives(ProcArg::from_int(15))},
      {n, text_value("\u22127"), gives(ProcArg::from_int(-7))},
      {n, text_value("+5"), gives(ProcArg::from_int(5))},
      {n, text_value("-9223372036854775808"), gives(ProcArg::from_int(INT64_MIN))},
      {n, text_value("3.0"), gives(ProcArg::from_int(3))},
      {n, text_value("3e0"), gives(ProcArg::from_int(3))},
      {n, InputValue::integer(-42), gives(ProcArg::from_int(-42))},
      {n, InputValue::floating(two_53), gives(ProcArg::from_int(9007199254740992))},
      {n, InputValue::floating(-two_53), gives(ProcArg::from_int(-9007199254740992))},
      {n, InputValue::floating(std::nextafter(two_53, INFINITY)),
       refused_with("n: expected a whole number written exactly, got 9007199254740994.0")},
      {n, text_value("2.5"), refused_with("n: expected a whole number written exactly, got '2.5'")},
      {n, text_value("99999999999999999999"),
       refused_with("n: expected a whole number written exactly, got '99999999999999999999'")},
      {n, text_value("1e300"), refused_with("n: expected a whole number written exactly, got '1e300'")},
      {n, json_value("true"), refused_with("n: expected a whole number, got True")},
      {n, json_value("null"), refused_with("n: None is not a number")},
      {n, json_value("[1]"), refused_with("n: [1] is not a number")},
      {n, text_value("abc"), refused_with("n: 'abc' is not a number")},
      {n, text_value("inf"), refused_with("n: 'inf' is not a finite number")},
      {n, InputValue::floating(NAN), refused_with("n: nan is not a finite number")},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, IntegerBoundsAreInclusive) {
  // Both bounds are inclusive: 1 and 16 pass, while 0 and 17 are refused.
  const pack::ProcInput n = typed_input("n", "integer", {.min = pack::Bound{1, "1"}, .max = pack::Bound{16, "16"}});
  // The bound's text "1e2" is stored apart from its value 100, and the refusal quotes the text.
  const pack::ProcInput wide = typed_input("n", "integer", {.max = pack::Bound{100, "1e2"}});
  const CoerceCase cases[] = {
      {n, InputValue::integer(0), refused_with("n: must be at least 1, got 0")},
      {n, InputValue::integer(1), gives(ProcArg::from_int(1))},
      {n, text_value("16"), gives(ProcArg::from_int(16))},
      {n, InputValue::integer(17), refused_with("n: must be at most 16, got 17")},
      // The bound is quoted as stored and the value with six significant digits.
      {wide, InputValue::integer(12345678), refused_with("n: must be at most 1e2, got 1.23457e+07")},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Boolean) {
  const pack::ProcInput b = typed_input("b", "boolean");
  // Text is compared against a fixed set of words, ignoring case and outer spaces, and 'On' and
  // 'y' fall outside that set. Integers 0 and 1 map to false and true, but a floating 0.0 is
  // refused. JSON null is quoted in Python's spelling, None.
  const CoerceCase cases[] = {
      {b, text_value(" YES "), gives(ProcArg::from_bool(true))},
      {b, text_value("True"), gives(ProcArg::from_bool(true))},
      {b, text_value("no"), gives(ProcArg::from_bool(false))},
      {b, InputValue::integer(0), gives(ProcArg::from_bool(false))},
      {b, InputValue::integer(1), gives(ProcArg::from_bool(true))},
      {b, json_value("false"), gives(ProcArg::from_bool(false))},
      {b, text_value("On"), refused_with("b: expected true or false, got 'On'")},
      {b, text_value("y"), refused_with("b: expected true or false, got 'y'")},
      {b, InputValue::floating(0.0), refused_with("b: expected true or false, got 0.0")},
      {b, json_value("null"), refused_with("b: expected true or false, got None")},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Choice) {
  // Matching ignores case and outer spaces but returns the choice as declared, so "butterworth"
  // gives "Butterworth". An integer is not taken as an index into the choices, and the refusal
  // lists the choices in declared order.
  const pack::ProcInput circuit =
      typed_input("circuit", "choice", {.choices = {"half-wave", "bridge", "center-tapped"}});
  const pack::ProcInput filter = typed_input("f", "choice", {.choices = {"Butterworth", "Chebyshev"}});
  const CoerceCase cases[] = {
      {circuit, text_value(" Bridge "), gives(ProcArg::from_str("bridge"))},
      {circuit, text_value("center-tapped"), gives(ProcArg::from_str("center-tapped"))},
      {filter, text_value("butterworth"), gives(ProcArg::from_str("Butterworth"))},
      {circuit, text_value("full"), refused_with("circuit: one of half-wave, bridge, center-tapped; got 'full'")},
      {circuit, text_value("2"), refused_with("circuit: one of half-wave, bridge, center-tapped; got '2'")},
      {circuit, InputValue::integer(2), refused_with("circuit: one of half-wave, bridge, center-tapped; got 2")},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Text) {
  // max_length counts characters, not bytes, so three two-byte omegas fit a limit of 3. The text
  // is returned unchanged, spaces included, and an empty string passes when no minimum is set.
  const pack::ProcInput t = typed_input("t", "text", {.max_length = 3});
  const pack::ProcInput two = typed_input("t", "text", {.min_length = 2});
  const CoerceCase cases[] = {
      {t, text_value("\u03a9\u03a9\u03a9"),
       gives(ProcArg::from_str("\u03a9\u03a9\u03a9"))},  // six bytes, three characters
      {t, text_value(" a "), gives(ProcArg::from_str(" a "))},
      {t, text_value(""), gives(ProcArg::from_str(""))},
      {t, text_value("abcd"), refused_with("t: allows at most 3 entries, got 4")},
      {two, text_value("a"), refused_with("t: needs at least 2 entries, got 1")},
      {t, InputValue::integer(5), refused_with("t: expected text, got 5")},
      {t, InputValue::floating(1.5), refused_with("t: expected text, got 1.5")},
      {t, json_value("[\"a\"]"), refused_with("t: expected text, got ['a']")},
  };
  for (const CoerceCase& c : cases) check(c);
}

// ---------------------------------------------------------------------------------
// List types

std::string seventeen_entries() {
  // Builds "0 1 2 … 16 " with a trailing space: 17 entries, one more than the max_length of 16 in
  // the Vector case.
  std::string out;
  for (int i = 0; i < 17; ++i) out += std::to_string(i) + " ";
  return out;
}

TEST(CoerceInput, Vector) {
  const pack::ProcInput v = typed_input("V", "vector");
  const ProcArg one_two_three = ProcArg::from_vector({1, 2, 3});
  const std::string seventeen = seventeen_entries();
  // Commas, semicolons and any white space (a no-break space and a tab included) separate entries,
  // and empty pieces are dropped. So "1,5" gives two entries here, whereas the integer type read
  // it as 15. Only one outer bracket pair is removed: "[[1, 2]]" splits into "[1" and "2]", and
  // the first piece is refused. From JSON, string elements are read as numbers and an object
  // contributes its keys.
  const CoerceCase cases[] = {
      {v, text_value("1, 2, 3"), gives(one_two_three)},
      {v, text_value("[1 2 3]"), gives(one_two_three)},
      {v, text_value("1;2;3"), gives(one_two_three)},
      {v, text_value(" 1,,2 ,3 "), gives(one_two_three)},
      {v, text_value("1\u00a02\t3"), gives(one_two_three)},
      {v, text_value("1,5"), gives(ProcArg::from_vector({1, 5}))},
      {v, text_value("\u22122.5e1"), gives(ProcArg::from_vector({-25}))},
      {v, text_value(""), gives(ProcArg::from_vector({}))},
      {typed_input("V", "vector", {.min_length = 1}), text_value(""),
       refused_with("V: needs at least 1 entries, got 0")},
      {typed_input("V", "vector", {.max_length = 16}), text_value(seventeen.c_str()),
       refused_with("V: allows at most 16 entries, got 17")},
      {v, text_value("[[1, 2]]"), refused_with("V: '[1' is not a number")},
      {v, text_value("1, inf"), refused_with("V: 'inf' is not a finite number")},
      {v, json_value(R"([1, "2", 3.5])"), gives(ProcArg::from_vector({1, 2, 3.5}))},
      {v, json_value(R"({"1": null, "2": null})"), gives(ProcArg::from_vector({1, 2}))},
      {v, json_value("[true]"), refused_with("V: expected a number, got True")},
      {v, json_value("[[1]]"), refused_with("V: [1] is not a number")},
      {v, json_value("[1e400]"), refused_with("V: nan is not a finite number")},
      {v, InputValue::integer(5), unworded},
      {v, json_value("null"), unworded},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Matrix) {
  const pack::ProcInput m = typed_input("M", "matrix");
  const ProcArg two_by_two = ProcArg::from_matrix({{1, 2}, {3, 4}});
  const std::string rectangular = "M: expected a rectangular matrix (rows of equal length)";
  // Rows are split at semicolons or at a bracket that opens the next row, and each row is then
  // read like a vector; stray outer brackets and newlines are tolerated. Rows must be non-empty
  // and of equal length, so "", "[[]]" and ";" count as non-rectangular. "[1, 2], [3, 4]" has no
  // outer pair to drop, so "2]" keeps its bracket and fails as a number. A JSON string row is
  // taken character by character: "12" gives 1, 2. Text "5" becomes a 1×1 matrix, but a floating 5
  // is refused wordlessly.
  const CoerceCase cases[] = {
      {m, text_value("1 2; 3 4"), gives(two_by_two)},
      {m, text_value("[[1, 2], [3, 4]]"), gives(two_by_two)},
      {m, text_value("[[1,2],[3,4]]"), gives(two_by_two)},
      {m, text_value("[[1, 2] [3, 4]]"), gives(two_by_two)},
      {m, text_value(" [[1, 2],\n [3, 4]]] "), gives(two_by_two)},
      {m, text_value("[1, 2]; [3, 4]"), gives(two_by_two)},
      {m, text_value("1 2 3"), gives(ProcArg::from_matrix({{1, 2, 3}}))},
      {m, text_value("[[1, 2], [3]]"), refused_with(rectangular)},
      {m, text_value(""), refused_with(rectangular)},
      {m, text_value("[[]]"), refused_with(rectangular)},
      {m, text_value(";"), refused_with(rectangular)},
      {m, text_value("[1, 2], [3, 4]"), refused_with("M: '2]' is not a number")},
      {m, json_value("[[1, 2], [3, 4]]"), gives(two_by_two)},
      {m, json_value(R"(["12", "34"])"), gives(two_by_two)},
      {m, json_value(R"([[1, "x"], [3]])"), refused_with("M: 'x' is not a number")},
      {m, json_value("[[1, 2], []]"), refused_with(rectangular)},
      {m, json_value("[]"), refused_with(rectangular)},
      {m, json_value("[1, 2]"), unworded},
      {m, text_value("5"), gives(ProcArg::from_matrix({{5}}))},
      {m, InputValue::floating(5), unworded},
  };
  for (const CoerceCase& c : cases) check(c);
}

TEST(CoerceInput, Edges) {
  const pack::ProcInput e = typed_input("E", "edges");
  const ProcArg none = ProcArg::from_edges({});
  // A text edge is two names joined by a hyphen, an en dash or a space, optionally followed by a
  // weight, and either every edge has a weight or none does. "A-B x" shows that a non-numeric last
  // token becomes the second name, giving nodes "A-B" and "x". "" and ";" give no edges,
  // duplicates and self-loops are kept, and the length limits count edges. JSON edges are
  // sequences of 2 or 3 items. Names are turned into text and trimmed (null becomes "None"), a
  // blank name is refused, and a boolean weight is refused.
  const CoerceCase cases[] = {
      {e, text_value("A-B 4, B-C 2"), gives(ProcArg::from_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}))},
      {e, text_value("A B; B C"), gives(ProcArg::from_edges({{"A", "B", {}}, {"B", "C", {}}}))},
      {e, text_value("A\u2013B"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, text_value(" A - B ;"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, text_value("A-B \u22122"), gives(ProcArg::from_edges({{"A", "B", -2.0}}))},
      {e, text_value("A-B 1e3"), gives(ProcArg::from_edges({{"A", "B", 1000.0}}))},
      {e, text_value("A-A 0, A-A 0"), gives(ProcArg::from_edges({{"A", "A", 0.0}, {"A", "A", 0.0}}))},
      {e, text_value("A-B x"), gives(ProcArg::from_edges({{"A-B", "x", {}}}))},
      {e, text_value("A-B 4, B-C"), refused_with("E: give a weight for every edge or for none")},
      {e, text_value("A"), refused_with("E: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'")},
      {e, text_value("A-B, A-B-C "), refused_with("E: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'")},
      {e, text_value("A-B 1.2.3"), refused_with("E: '1.2.3' is not a number")},
      {e, text_value(""), gives(none)},
      {e, text_value(";"), gives(none)},
      {typed_input("E", "edges", {.min_length = 1}), text_value(";"),
       refused_with("E: needs at least 1 entries, got 0")},
      {typed_input("E", "edges", {.max_length = 1}), text_value("A B, B C"),
       refused_with("E: allows at most 1 entries, got 2")},
      {e, json_value(R"([["A", "B", 4], ["B", "C", 2]])"),
       gives(ProcArg::from_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}))},
      {e, json_value(R"([["A"]])"), refused_with("E: each edge is (u, v) or (u, v, weight); got ['A']")},
      {e, json_value(R"([["A", "B", 1, 2]])"),
       refused_with("E: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]")},
      {e, json_value(R"([["A", " "]])"), refused_with("E: an edge needs two node names; got ['A', ' ']")},
      {e, json_value(R"(["AB"])"), gives(ProcArg::from_edges({{"A", "B", {}}}))},
      {e, json_value("[[1, 2]]"), gives(ProcArg::from_edges({{"1", "2", {}}}))},
      {e, json_value(R"([[null, " B "]])"), gives(ProcArg::from_edges({{"None", "B", {}}}))},
      {e, json_value(R"([["A", "B", true]])"), refused_with("E: expected a number, got True")},
      {e, json_value("[5]"), unworded},
      {e, InputValue::integer(3), unworded},
  };
  for (const CoerceCase& c : cases) check(c);
}

// ---------------------------------------------------------------------------------
// Shared readers

TEST(JsonLiteral, WritesPythonLiterals) {
  struct LiteralCase {
    const char* json;
    const char* literal;
  };
  // Writes Python literal syntax: True, False, None, and single quotes unless the string holds
  // one, in which case double quotes are used. Integers stay integers, and -0 prints as 0. A
  // number with a fraction or exponent prints as a float, and an integer too long for int64 also
  // prints as a float.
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
  // Accepts an optional ASCII or Unicode minus or a plus, ASCII digits with interior comma or
  // underscore separators, and outer spaces. Refuses empty text, a bare sign, fractions,
  // exponents, inner spaces, a leading separator and a doubled sign. Unlike coerce_input for
  // integers, it refuses "1.0".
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
  // Separators are commas, semicolons and Unicode white space. One outer bracket pair is removed
  // only when both ends are present, so a lone "[" stays a piece of its own. Text with only
  // separators yields no pieces.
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
  // The leading "[[" and trailing "]]" are removed. A row then ends only where "]" is followed by
  // one optional comma, optional white space and "[". A blank row such as "[ ]" is dropped.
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
  const std::vector<InputValue> row = {text_value("A"), InputValue::integer(2), InputValue::floating(0.5),
                                       json_value("null")};
  // Texts are quoted, integers and floats use their repr, and JSON null shows as None.
  EXPECT_EQ(coerce::row_repr(row), "['A', 2, 0.5, None]");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
