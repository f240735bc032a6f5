/*
 * Tests the abs, int and float builtins across value kinds, including the reading of text. Each
 * check_unary row pairs an argument with either the expected value or the exact PyError. The text
 * rows pin down trimming of white space including Unicode spaces, signs, underscores allowed only
 * singly between digits, and the digit limit for int. Error messages quote the text as it was
 * passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/value.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "zelq/sym/sym.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

TEST(BuiltinAbs, ByKind) {
  PyValue negative_mpf = Mpf("-2.5");
  // abs of the smallest Int64 no longer fits, so it becomes a Big. A complex gives its magnitude
  // as a Float (3+4j gives 5.0) and overflows when that magnitude is beyond the double range. An
  // infinite part wins over a NaN part, and an Mpf gives a Float.
  check_unary(py::builtin_abs, "abs",
      {
          {Bool(true), Int(1)},
          {Int(-7), Int(7)},
          {Int(int64_min), Big(power(2, 63))},
          {Big(-power(2, 100)), Big(power(2, 100))},
          {Flt(-0.0), Flt(0.0)},
          {Flt(-nan_value), Flt(nan_value)},
          {Flt(-inf_value), Flt(inf_value)},
          {Cx(3, 4), Flt(5.0)},
          {Cx(-0.0, -2), Flt(2.0)},
          {Cx(1.5e308, 1.5e308), PyError::overflow()},
          {Cx(inf_value, nan_value), Flt(inf_value)},
          {Cx(nan_value, -inf_value), Flt(inf_value)},
          {Cx(nan_value, 1), Flt(nan_value)},
          {Frac(-7, 2), Frac(7, 2)},
          {negative_mpf, Flt(2.5)},
          {Str("x"), PyError::type("unsupported operand for abs")},
          {None(), PyError::type("unsupported operand for abs")},
      });
}

TEST(BuiltinInt, OfNumbers) {
  // int truncates toward zero (2.9 to 2, -2.9 to -2, Frac -7/2 to -3) and gives a Big once the
  // value leaves Int64. It fails on NaN with a value error and on infinity with an overflow. A
  // symbolic number converts exactly, pi truncates to 3, and a free symbol fails.
  check_unary(py::builtin_int, "int",
      {
          {Bool(true), Int(1)},
          {Big(power(2, 70)), Big(power(2, 70))},
          {Flt(2.9), Int(2)},
          {Flt(-2.9), Int(-2)},
          {Flt(-0.0), Int(0)},
          {Flt(1e20), Big(power(10, 20))},
          {Flt(-9223372036854775808.0), Int(int64_min)},
          {Flt(9.2e18), Int(9200000000000000000)},
          {Flt(9223372036854775808.0), Big(power(2, 63))},
          {Flt(nan_value), PyError::value("cannot convert float NaN to integer")},
          {Flt(inf_value), PyError::overflow()},
          {Flt(-inf_value), PyError::overflow()},
          {Frac(-7, 2), Int(-3)},
          {Frac(power(10, 30) + 1, 10), Big(power(10, 29))},
          {Mpf("-3.75"), Int(-3)},
          {Expr(sym::SymExpr::number(py::Rational::from_parts(power(10, 30) + 1, -10))), Big(-power(10, 29))},
          {Expr(sym::SymExpr::pi()), Int(3)},
          {Expr(sym::SymExpr::symbol("x")), PyError::type("Cannot convert expression to float")},
          {None(), PyError::type("unsupported operand for int")},
          {Cx(1, 0), PyError::type("unsupported operand for int")},
          {List({}), PyError::type("unsupported operand for int")},
      });
}

// Builds the expected error for text that int cannot read, quoting the repr exactly as the row
// supplies it.
PyError invalid_int(const std::string& repr) { return PyError::value("invalid literal for int() with base 10: " + repr); }

// Builds the digit-limit error, whose count is the number of digits rather than the text length.
PyError digit_limit(int digits) {
  return PyError::value("Exceeds the limit (4300 digits) for integer string conversion: value has " +
                        std::to_string(digits) + " digits; use sys.set_int_max_str_digits() to increase the limit");
}

TEST(BuiltinInt, OfTexts) {
  std::string underscored;  // 4301 digits, 4300 underscores
  // The result is 8601 characters long but holds only 4301 digits, and only the digits count
  // toward the limit.
  for (int i = 0; i < 4300; ++i) underscored += "1_";
  underscored += "1";
  std::string negative_4301 = "-";
  // Behind the minus sign are 4301 nines; the sign does not count as a digit.
  negative_4301.append(4301, '9');
  // Exactly 4300 digits still convert, while 4301 fail whether they are nines or leading zeros. A
  // lone sign, a doubled sign, blank text, a decimal point or a prefix is invalid.
  check_unary(py::builtin_int, "int",
      {
          {Str(" -1_000 "), Int(-1000)},
          {Str("+0012"), Int(12)},
          {Str("\u2003\u300042\u2028"), Int(42)},  // Unicode white space at both ends
          {Str("-9223372036854775808"), Int(int64_min)},
          {Str("9223372036854775808"), Big(power(2, 63))},
          {Str("-0"), Int(0)},
          {Str(std::string(4300, '9')), Big(power(10, 4300) - 1)},
          {Str(negative_4301), digit_limit(4301)},
          {Str(std::string(4301, '0')), digit_limit(4301)},  // leading zeros count
          {Str(underscored), digit_limit(4301)},             // underscores do not
          {Str("1__0"), invalid_int("'1__0'")},
          {Str("_1"), invalid_int("'_1'")},
          {Str("1_"), invalid_int("'1_'")},
          {Str("-+1"), invalid_int("'-+1'")},
          {Str("- 1"), invalid_int("'- 1'")},
          {Str(""), invalid_int("''")},
          {Str("  "), invalid_int("'  '")},
          {Str("+"), invalid_int("'+'")},
          {Str("1.0"), invalid_int("'1.0'")},
          {Str("0x10"), invalid_int("'0x10'")},
          {Str(" 7x "), invalid_int("' 7x '")},  // the text as passed, before trimming
          {Str("\u0661\u0662"), invalid_int("'\u0661\u0662'")},  // Arabic-Indic digits are not read
      });
}

// Builds the expected error for text that float cannot read, quoting the repr as passed.
PyError bad_float(const std::string& repr) { return PyError::value("could not convert string to float: " + repr); }

TEST(BuiltinFloat, OfTexts) {
  // float accepts inf, infinity and nan in any case with an optional sign. Out-of-range exponents
  // round to infinity or zero. A bare leading or trailing point is accepted, -0 keeps its sign,
  // and single underscores are allowed only between digits in both the mantissa and the exponent.
  check_unary(py::builtin_float, "float",
      {
          {Str(" 1_0.5 "), Flt(10.5)},
          {Str("\u00a01.5\u2029"), Flt(1.5)},
          {Str("-Infinity"), Flt(-inf_value)},
          {Str("iNF"), Flt(inf_value)},
          {Str("+nan"), Flt(nan_value)},
          {Str("-NaN"), Flt(nan_value)},
          {Str("1e400"), Flt(inf_value)},
          {Str("-1e400"), Flt(-inf_value)},
          {Str("1e-400"), Flt(0.0)},
          {Str("4.9e-324"), Flt(5e-324)},
          {Str(".5"), Flt(0.5)},
          {Str("5."), Flt(5.0)},
          {Str("-0"), Flt(-0.0)},
          {Str("+1_000e1_0"), Flt(1e13)},
          {Str("1E+2"), Flt(100.0)},
          {Str("0.1"), Flt(0.1)},
          {Str("1_.5"), bad_float("'1_.5'")},
          {Str("1._5"), bad_float("'1._5'")},
          {Str("1e_5"), bad_float("'1e_5'")},
          {Str("_1"), bad_float("'_1'")},
          {Str("1__0"), bad_float("'1__0'")},
          {Str("1e"), bad_float("'1e'")},
          {Str("e5"), bad_float("'e5'")},
          {Str("--1"), bad_float("'--1'")},
          {Str("+-1"), bad_float("'+-1'")},
          {Str("1e5e5"), bad_float("'1e5e5'")},
          {Str("1+2"), bad_float("'1+2'")},
          {Str("."), bad_float("'.'")},
          {Str("0x10"), bad_float("'0x10'")},
          {Str("1,000"), bad_float("'1,000'")},
          {Str("nan(1)"), bad_float("'nan(1)'")},
          {Str("infinit"), bad_float("'infinit'")},
          {Str(""), bad_float("''")},
          {Str(" "), bad_float("' '")},
          {Str("-"), bad_float("'-'")},
      });
}

TEST(BuiltinFloat, OfOtherKinds) {
  // Int and Bool widen to Float, a Big too large for a double overflows, and a Frac rounds to the
  // nearest double. Complex and list are rejected.
  check_unary(py::builtin_float, "float",
      {
          {Int(3), Flt(3.0)},
          {Bool(false), Flt(0.0)},
          {Big(power(2, 1024)), PyError::overflow()},
          {Frac(1, 3), Flt(1.0 / 3.0)},
          {Cx(1, 0), PyError::type("a number is required")},
          {List({}), PyError::type("a number is required")},
      });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
