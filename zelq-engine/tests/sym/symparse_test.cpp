/*
 * Tests how expression text is read: S applied to strings, and the parser steps tokenize,
 * parse_tokens, weight, parse_number and fixed_sub called directly. The first test compares each
 * text with either the repr of the resulting Expr or the debug text of a ValueError built by the
 * small helpers below, so any change to an error message must be matched here. The grammar tests
 * tell text that fails to tokenize ("unreadable") from text that tokenizes but does not parse
 * ("fail"), and give a weight for each tree that parses.
 */
#include <gtest/gtest.h>

#include "support/test_values.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/pysym.hpp"
#include "zelq/sym/symparse.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// "S" of a text: the expression's text, or the error.
std::string read_expression(const std::string& text) {
  std::vector<PyValue> args{Str(text)};
  // An error returns its debug text so it compares as a plain string with the helpers below; a
  // success must also be an Expr.
  Result<PyValue> result = pysym::call("S", args);
  if (!result.ok()) return result.error().debug();
  EXPECT_TRUE(result.value().is_expr()) << text;
  return py::repr(result.value());
}

std::string value_error_text(const std::string& message) { return PyError::value(message).debug(); }
std::string cannot_read(const std::string& text) {
  return value_error_text("cannot read the expression " + py::str_repr(text));
}
std::string unsupported_syntax(const std::string& text) {
  return value_error_text("unsupported syntax in " + py::str_repr(text));
}
std::string unknown(const std::string& name) {
  return value_error_text("unknown name '" + name + "' (this capability uses x, y, z, t)");
}

// Joins count copies with separator between them; ("x", 3, "+") gives x+x+x, and a count of 0
// gives an empty string.
std::string repeated(const std::string& item, int count, const std::string& separator) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + item;
  return text;
}

TEST(ExpressionText, ReadThroughS) {
  // One message covers both blank text and text over the length limit.
  const std::string missing = value_error_text("the expression is missing or too long");
  // A 1 followed by 299 zeros is 300 characters and is read, while 301 characters are refused. pi
  // plus 299 spaces is also read, although it takes 301 bytes in UTF-8, so the count is of
  // characters.
  const std::string digits_300 = "1" + std::string(299, '0');
  struct Case {
    std::string text;
    std::string expected;
  };
  // x+\n1 fails, while (x+\n1) and x+\\\n1 pass, so a line break continues only inside brackets or
  // after a backslash. x**64 and x**-64 mark the exponent bound, and 40 terms of x the weight
  // bound. Five copies of sin**2(x) pass the rewrite bound and leave sin as an unknown name.
  const Case cases[] = {
      // Limits: characters of the untrimmed text.
      {"", missing},
      {"   ", missing},
      {"1" + std::string(300, '0'), missing},
      {digits_300, digits_300},
      {" " + digits_300.substr(0, 298) + " ", digits_300.substr(0, 298)},
      {"\u03C0" + std::string(299, ' '), "pi"},
      // Normalisation and implicit products.
      {"x^2", "x**2"},
      {"x\u00B2", "x**2"},
      {"x ** 2", "x**2"},
      {"2\u00B7x", "2*x"},
      {"2\u00D7x", "2*x"},
      {"2 x", "2*x"},
      {"2x", "2*x"},
      {"\u2212x", "-x"},
      {"\u03C0", "pi"},
      {"[x+1]*{x-1}", "(x - 1)*(x + 1)"},
      {"xy", "x*y"},
      {"2xy", "2*x*y"},
      {"x(y+1)", "x*(y + 1)"},
      {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
      {"sin(x)cos(x)", "sin(x)*cos(x)"},
      {"ex", "E*x"},
      {"te", "E*t"},
      {"2e", "2*E"},
      {"e**x", "exp(x)"},
      {"exp(x)", "exp(x)"},
      {"sec(x)", "sec(x)"},
      // Powers of functions: at most four rewrites.
      {"sin**2(x)+cos**2(x)", "sin(x)**2 + cos(x)**2"},
      {"cos ** 3 (2*x)", "cos(2*x)**3"},
      {"sin**2(x", cannot_read("sin**2(x")},
      {repeated("sin**2(x)", 4, "+"), "4*sin(x)**2"},
      {repeated("sin**2(x)", 5, "+"), unknown("sin")},
      // Names.
      {"sinx", unknown("sinx")},
      {"E", unknown("E")},
      {"I", unknown("I")},
      {"abc", unknown("abc")},
      {"x1", unknown("x1")},
      {"\u03B8", unknown("theta")},
      // Numbers, exactly.
      {"1e5", "100000"},
      {"2.5e-3", "1/400"},
      {".5", "1/2"},
      {"1e-3", "1/1000"},
      {"0.1", "1/10"},
      {"00", "0"},
      {"1_000", "1000"},
      {"2**64", "18446744073709551616"},
      // Texts that are not expressions.
      {"007", cannot_read("007")},
      {"1__000", cannot_read("1__000")},
      {"1_", cannot_read("1_")},
      {"1.2.3", cannot_read("1.2.3")},
      {"(x", cannot_read("(x")},
      {"x)", cannot_read("x)")},
      {"x!", cannot_read("x!")},
      {"x y", cannot_read("x y")},
      {"sin x", cannot_read("sin x")},
      {"x if y", cannot_read("x if y")},
      {"f(y=1, x)", cannot_read("f(y=1, x)")},
      {"x'", value_error_text("cannot read the expression \"x'\"")},
      {"# note", cannot_read("# note")},
      // Comments and line breaks.
      {"x+1 # note", "x + 1"},
      {"(x+\n1)", "x + 1"},
      {"x+\\\n1", "x + 1"},
      {"x+1\n\n# note", "x + 1"},
      {"x+\n1", value_error_text("cannot read the expression 'x+\\n1'")},
      // Valid syntax outside the supported subset.
      {"x, y", unsupported_syntax("x, y")},
      {"x < y", unsupported_syntax("x < y")},
      {"not x", unsupported_syntax("not x")},
      {"'a'", unsupported_syntax("'a'")},
      {"1e999", unsupported_syntax("1e999")},
      {"1.j", unsupported_syntax("1.j")},
      {"f(x)", unsupported_syntax("f(x)")},
      {"sin(x, y)", unsupported_syntax("sin(x, y)")},
      {"sin()", unsupported_syntax("sin()")},
      {"sin(x=1)", unsupported_syntax("sin(x=1)")},
      {"Abs(x)", unsupported_syntax("Abs(x)")},
      {"x // 2", unsupported_syntax("x // 2")},
      // Building: exponents, division by zero, undefined results.
      {"x**y", "x**y"},
      {"2**x", "2**x"},
      {"4**(1/2)", "2"},
      {"sqrt(4)", "2"},
      {"x**64", "x**64"},
      {"x**-64", "x**(-64)"},
      {"x**65", value_error_text("exponents are limited to 64 in size")},
      {"x**-65", value_error_text("exponents are limited to 64 in size")},
      {"2**(22*pi)", value_error_text("exponents are limited to 64 in size")},
      {"1/0", value_error_text("division by zero in the expression")},
      {"x/0", value_error_text("division by zero in the expression")},
      {"0/0", value_error_text("division by zero in the expression")},
      {"1/(x-x)", value_error_text("division by zero in the expression")},
      {"0**-1", value_error_text("the expression is undefined")},
      {"log(0)", value_error_text("the expression is undefined")},
      // The weight limit.
      {repeated("x", 40, "+"), "40*x"},
      {repeated("x", 41, "+"), value_error_text("the expression is too complex")},
      // Spellings of one function.
      {"ln(x)", "log(x)"},
      {"arctan(x)", "atan(x)"},
      {"-x**2", "-x**2"},
      {"2**-1", "1/2"},
  };
  // str_repr labels each failure with its text, since many cases differ only in whitespace or line
  // breaks.
  for (const Case& c : cases) EXPECT_EQ(read_expression(c.text), c.expected) << py::str_repr(c.text);
}

// Weights of the grammar's trees, and texts that are no expression ("fail").
TEST(ExpressionGrammar, WeightsAndRefusals) {
  // Tokenizing and parsing failures are reported apart, so each case shows which step refused it.
  auto weigh = [](const std::string& text) -> std::string {
    std::optional<std::vector<symparse::Token>> tokens = symparse::tokenize(text);
    if (!tokens) return "unreadable";
    std::optional<symparse::ExprAst> tree = symparse::parse_tokens(*tokens);
    return tree ? std::to_string(symparse::weight(*tree)) : "fail";
  };
  // The grammar accepts Python forms that S later refuses, such as tuples, comparisons, lambdas
  // and generators, and gives them weights; only text that is no expression fails.
  const std::pair<const char*, const char*> cases[] = {
      {"x+1", "5"},           {"sin(x)", "5"},        {"2*x**2", "8"},         {"x, y", "6"},
      {"x,", "4"},            {"(x)", "2"},           {"()", "2"},             {"f(x, y=1)", "7"},
      {"f(*x)", "7"},         {"x if y else z", "7"}, {"lambda: 1", "3"},      {"lambda x, y: x", "8"},
      {"x < y <= z", "9"},    {"not x", "4"},         {"x and y or z", "10"},  {"x // y", "6"},
      {"a.b", "4"},           {"x := 1", "4"},        {"True", "1"},           {"'a' 'b'", "1"},
      {"(x for x in y)", "8"}, {"x if y", "fail"},    {"x not y", "fail"},     {"lambda x=1: x", "fail"},
      {"a.if", "fail"},       {"f(y=1, x)", "fail"},  {"f(x", "unreadable"},   {"x y", "fail"},
      {"# note", "fail"},     {"await x", "fail"},    {"x)", "unreadable"},    {"'abc", "unreadable"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(weigh(text), expected) << text;
}

TEST(ExpressionGrammar, NumberLiterals) {
  // Shows the literal's kind: an integer by its digits, a float through describe_float, and any
  // other constant only as constant.
  auto shown = [](const char* text) -> std::string {
    std::optional<symparse::ExprAst> node = symparse::parse_number(text);
    if (!node) return "fail";
    switch (node->kind) {
      case symparse::ExprAst::Kind::Int: return "int " + node->integer.get_str();
      case symparse::ExprAst::Kind::Float: return "float " + describe_float(node->real);
      case symparse::ExprAst::Kind::Constant: return "constant";
      default: return "?";
    }
  };
  // Leading zeros, doubled or trailing underscores, hexadecimal and a bare exponent fail. 1e999
  // still parses to an infinite float, which S then refuses as unsupported syntax.
  const std::pair<const char*, const char*> cases[] = {
      {"00", "int 0"},     {"007", "fail"},           {"1_000", "int 1000"},   {"1__000", "fail"},
      {"1_", "fail"},      {"1.2.3", "fail"},         {".5", "float 0.5"},     {"1.", "float 1"},
      {"2.5E-3", "float 0.0025000000000000001"},      {"1e999", "float inf"},  {"1.j", "constant"},
      {"1e", "fail"},      {"0x10", "fail"},          {"1e+5", "float 100000"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(shown(text), expected) << text;
}

TEST(ExpressionText, FixedPatternThatDoesNotCompileStopsTheThread) {
  // A pattern that does not compile throws ProgrammingError. The second call shows the lookahead
  // keeping 1e5 whole, while 2x and 3 (x) each gain a *.
  EXPECT_THROW(symparse::fixed_sub("(", "", "x"), zelq::ProgrammingError);
  EXPECT_EQ(symparse::fixed_sub("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", "2x+1e5+3 (x)"), "2*x+1e5+3*(x)");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
