/*
 * Checks the text that the runtime gives values. It covers py::repr and py::to_str for every kind
 * of value, the complex-part formatter, string quoting, the digit limit on big integers, and the
 * cut-off for cycles and deep nesting. Most tests are tables of cases checked with EXPECT_EQ, so
 * one failing row does not hide the others. Values are built with the pytest helpers and compared
 * as exact strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/text.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// In this table repr and str differ only for Fraction and Str. Fraction(3, 4) prints as 3/4 under
// str, and a string loses its quotes. Frac(-10, 2) shows the fraction reduced to -5 over 1, and
// its str drops the denominator of 1.
TEST(Repr, OfEveryScalarAndContainer) {
  struct Case {
    PyValue value;
    const char* repr;
    const char* str;
  };
  // Containers use repr for their items even under str, so 'a' keeps its quotes inside the list. A
  // one-item tuple keeps its trailing comma, and an empty set prints as set() because {} is the
  // empty dict. A string holding a single quote is wrapped in double quotes. The smallest int64
  // and a negative value beyond 64 bits both print in full.
  const Case cases[] = {
      {None(), "None", "None"},
      {Bool(true), "True", "True"},
      {Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "-9223372036854775808"},
      {Big(mpz_class("-18446744073709551616")), "-18446744073709551616", "-18446744073709551616"},
      {Flt(1e16), "1e+16", "1e+16"},
      {Frac(3, 4), "Fraction(3, 4)", "3/4"},
      {Frac(-10, 2), "Fraction(-5, 1)", "-5"},
      {Str("a'b"), "\"a'b\"", "a'b"},
      {List({}), "[]", "[]"},
      {List({Str("a"), Int(1)}), "['a', 1]", "['a', 1]"},
      {Tuple({}), "()", "()"},
      {Tuple({Int(1)}), "(1,)", "(1,)"},
      {Tuple({Int(1), Flt(2.5)}), "(1, 2.5)", "(1, 2.5)"},
      {Dict({}), "{}", "{}"},
      {Dict({{Str("a"), Int(1)}, {None(), List({})}}),
       "{'a': 1, None: []}", "{'a': 1, None: []}"},
      {Set({}), "set()", "set()"},
      {Set({Int(1), Int(2)}), "{1, 2}", "{1, 2}"},
      {py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); }), "<function>",
       "<function>"},
      {Expr(sym::SymExpr::number(py::Rational::from_parts(-3, 4))), "-3/4", "-3/4"},
      {Expr(sym::SymExpr::symbol("x")), "x", "x"},
      {Expr(sym::SymExpr::pi()), "pi", "pi"},
      {pysym::new_poly({{}, sym::Shared<std::string>("x"), std::nullopt}), "Poly(0, x, domain='QQ')",
       "Poly(0, x, domain='QQ')"},
      {pysym::new_poly({{py::Rational::from_parts(-1, 2)}, sym::Shared<std::string>("t"), std::nullopt}),
       "Poly(-1/2, t, domain='QQ')", "Poly(-1/2, t, domain='QQ')"},
      // An mpf shows at most the digits of a double.
      {Mpf("0.1", 200), "mpf('0.1')", "mpf('0.1')"},
  };
  // Both forms are checked for every row, so a row fails if either one differs.
  for (const Case& c : cases) {
    EXPECT_EQ(py::repr(c.value), c.repr);
    EXPECT_EQ(py::to_str(c.value), c.str);
  }
}

// A real part of +0.0 is left out together with the parentheses, as in 1j, infj, nanj and 0j. A
// real part of -0.0 is kept, giving (-0-1j). A negative-zero imaginary part is written with a
// minus sign, giving (1-0j).
TEST(Repr, OfComplexNumbers) {
  struct Case {
    double re, im;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, 1.0, "1j"},          {0.0, -1.0, "-1j"},          {-0.0, -1.0, "(-0-1j)"},
      {1.0, -0.0, "(1-0j)"},     {1.0, 2.0, "(1+2j)"},        {nan_value, nan_value, "(nan+nanj)"},
      {0.0, inf_value, "infj"},        {0.0, nan_value, "nanj"},          {2.5, 1e20, "(2.5+1e+20j)"},
      {1.5, inf_value, "(1.5+infj)"},  {-inf_value, -2.5, "(-inf-2.5j)"}, {0.0, 0.0, "0j"},
      {1e-5, 100.0, "(1e-05+100j)"},
  };
  // Cx builds the complex value from the two doubles of each row.
  for (const Case& c : cases) EXPECT_EQ(py::repr(Cx(c.re, c.im)), c.expected);
}

// complex_part_repr writes one part of a complex number. An integral value loses its trailing
// point zero, so 2.0 becomes 2 and 100.0 becomes 100. Exponent forms such as 1e+16 and 1e-05 stay
// as they are, and so do inf and nan.
TEST(Repr, ComplexPartDropsOnlyATrailingPointZero) {
  struct Case {
    double x;
    const char* expected;
  };
  const Case cases[] = {{2.0, "2"},     {-0.0, "-0"},     {0.0, "0"},         {100.0, "100"}, {1.5, "1.5"},
                        {1e16, "1e+16"}, {1e-5, "1e-05"}, {-inf_value, "-inf"},     {nan_value, "nan"}};
  for (const Case& c : cases) EXPECT_EQ(py::complex_part_repr(c.x), c.expected);
}

// str_repr uses single quotes unless the text holds a single quote and no double quote. When both
// kinds of quote are present, it keeps single quotes and escapes the single quote. Tab, newline,
// carriage return and backslash get two-character escapes. Other bytes below 0x20, and 0x7f,
// become \xNN, even the bell byte. Bytes from 0x80 up pass through unchanged.
TEST(StrRepr, QuotesAndEscapes) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"abc", "'abc'"},
      {"it's", "\"it's\""},
      {"it's \"x\"", "'it\\'s \"x\"'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"a\tb\xC3\xA9", "'a\\tb\xC3\xA9'"},
      {"line\nback\\slash\r", "'line\\nback\\\\slash\\r'"},
      {"\x07", "'\\x07'"},
      {std::string("\0\x1b\x7f", 3), "'\\x00\\x1b\\x7f'"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "'\xE2\x82\xAC \xF0\x9F\x98\x80'"},
  };
  for (const Case& c : cases) EXPECT_EQ(py::str_repr(c.text), c.expected);
}

// bigint_to_str refuses a value whose decimal form, not counting the sign, would have more than
// 4300 digits, and returns the value error built here. repr and to_str do not fail on such a
// value. Instead they print a placeholder that gives the bit length.
TEST(BigIntText, FourThousandThreeHundredDigitLimit) {
  const py::PyError refusal = py::PyError::value(
      "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
      "the limit");
  // 10^4300 - 1 and 10^4300 both have 14285 bits: the digit count decides between them.
  const mpz_class largest = ten_to(4300) - 1;
  const mpz_class smallest_refused = ten_to(4300);
  // 5000 × log2(10) ≈ 16609.6, so 10^5000 needs 16610 bits.
  const mpz_class huge = ten_to(5000);

  std::string negative_text = "-";
  negative_text += largest.get_str();

  EXPECT_EQ(py::bigint_to_str(largest).value(), largest.get_str());
  EXPECT_EQ(py::bigint_to_str(-largest).value(), negative_text);  // the sign is not counted
  EXPECT_EQ(py::bigint_to_str(smallest_refused).error(), refusal);
  EXPECT_EQ(py::bigint_to_str(-smallest_refused).error(), refusal);
  EXPECT_EQ(py::bigint_to_str(huge).error(), refusal);

  EXPECT_EQ(py::repr(Big(-largest)), negative_text);
  // 4300 × log2(10) ≈ 14284.3, so 10^4300 needs 14285 bits, and the placeholder reports that
  // count.
  EXPECT_EQ(py::repr(Big(smallest_refused)), "<int of 14285 bits>");
  // The placeholder has no minus sign, so the negative value shows only its bit count.
  EXPECT_EQ(py::to_str(Big(-huge)), "<int of 16610 bits>");
}

// When a container holds itself, directly or through another container, repr prints [...] or {...}
// where it would re-enter, instead of recursing. The dict holds itself and then the list, and the
// list's own cycle is cut in the same way inside it.
TEST(Repr, SelfContainingContainersEnd) {
  PyValue list = List({Int(1)});
  // Pushing the list into its own items shares the payload, which makes a real cycle.
  list.list_items().push_back(list);
  PyValue dict = Dict({});
  dict.dict_entries().push_back({Str("me"), dict});
  dict.dict_entries().push_back({Str("list"), list});
  EXPECT_EQ(py::repr(list), "[1, [...]]");
  EXPECT_EQ(py::repr(dict), "{'me': {...}, 'list': [1, [...]]}");
  // Break the cycles so that the payloads are freed.
  list.list_items().clear();
  dict.dict_entries().clear();
}

// Builds max_text_depth + 10 nested lists around 0. repr writes max_text_depth levels and then
// prints [...] in place of everything deeper, including the integer at the centre.
TEST(Repr, DeepNestingIsCutOff) {
  PyValue value = Int(0);
  for (std::size_t i = 0; i < py::max_text_depth + 10; ++i) value = List({value});
  std::string text = py::repr(value);
  EXPECT_EQ(text, std::string(py::max_text_depth, '[') + "[...]" + std::string(py::max_text_depth, ']'));
}

// repr_items returns one repr per item, in order, so strings keep their quotes.
TEST(ReprItems, OneTextPerItem) {
  const PyValue items[] = {Str("a"), Flt(0.5), None()};
  EXPECT_EQ(py::repr_items(items), (std::vector<std::string>{"'a'", "0.5", "None"}));
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
