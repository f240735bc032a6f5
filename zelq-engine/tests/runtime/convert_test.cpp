#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/value.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "zelq/sym/sym.hpp"

namespace {

using pytest::power;

using py::PyError;
using py::PyValue;
using pytest::expect_same;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

PyValue big(const mpz_class& n) { return py::from_bigint(n); }
PyValue fraction(long numerator, long denominator) {
  return py::new_fraction(py::Rational::from_parts(numerator, denominator));
}
PyValue real(double x) { return PyValue::from_float(x); }
PyValue integer(std::int64_t n) { return PyValue::integer(n); }
PyValue text(const std::string& s) { return py::new_str(s); }

struct Case {
  PyValue argument;
  py::Result<PyValue> expected;
};

void run(py::Result<PyValue> (*builtin)(const PyValue&), const char* name, const std::vector<Case>& cases) {
  int row = 0;
  for (const Case& c : cases) {
    expect_same(builtin(c.argument), c.expected, std::string(name) + " row " + std::to_string(row++));
  }
}

TEST(BuiltinAbs, ByKind) {
  PyValue negative_mpf = pympf::new_mpf(*pympf::float_from_text("-2.5", 53));
  run(py::builtin_abs, "abs",
      {
          {PyValue::boolean(true), integer(1)},
          {integer(-7), integer(7)},
          {integer(int64_min), big(power(2, 63))},
          {big(-power(2, 100)), big(power(2, 100))},
          {real(-0.0), real(0.0)},
          {real(-nan), real(nan)},
          {real(-inf), real(inf)},
          {PyValue::complex(3, 4), real(5.0)},
          {PyValue::complex(-0.0, -2), real(2.0)},
          {PyValue::complex(1.5e308, 1.5e308), PyError::overflow()},
          {PyValue::complex(inf, nan), real(inf)},
          {PyValue::complex(nan, -inf), real(inf)},
          {PyValue::complex(nan, 1), real(nan)},
          {fraction(-7, 2), fraction(7, 2)},
          {negative_mpf, real(2.5)},
          {text("x"), PyError::type("unsupported operand for abs")},
          {PyValue::none(), PyError::type("unsupported operand for abs")},
      });
}

TEST(BuiltinInt, OfNumbers) {
  run(py::builtin_int, "int",
      {
          {PyValue::boolean(true), integer(1)},
          {big(power(2, 70)), big(power(2, 70))},
          {real(2.9), integer(2)},
          {real(-2.9), integer(-2)},
          {real(-0.0), integer(0)},
          {real(1e20), big(power(10, 20))},
          {real(-9223372036854775808.0), integer(int64_min)},
          {real(9.2e18), integer(9200000000000000000)},
          {real(9223372036854775808.0), big(power(2, 63))},
          {real(nan), PyError::value("cannot convert float NaN to integer")},
          {real(inf), PyError::overflow()},
          {real(-inf), PyError::overflow()},
          {fraction(-7, 2), integer(-3)},
          {py::new_fraction(py::Rational::from_parts(power(10, 30) + 1, 10)), big(power(10, 29))},
          {pympf::new_mpf(*pympf::float_from_text("-3.75", 53)), integer(-3)},
          {pysym::new_sym(sym::SymExpr::number(py::Rational::from_parts(power(10, 30) + 1, -10))), big(-power(10, 29))},
          {pysym::new_sym(sym::SymExpr::pi()), integer(3)},
          {pysym::new_sym(sym::SymExpr::symbol("x")), PyError::type("Cannot convert expression to float")},
          {PyValue::none(), PyError::type("unsupported operand for int")},
          {PyValue::complex(1, 0), PyError::type("unsupported operand for int")},
          {py::new_list({}), PyError::type("unsupported operand for int")},
      });
}

PyError invalid_int(const std::string& repr) { return PyError::value("invalid literal for int() with base 10: " + repr); }

PyError digit_limit(int digits) {
  return PyError::value("Exceeds the limit (4300 digits) for integer string conversion: value has " +
                        std::to_string(digits) + " digits; use sys.set_int_max_str_digits() to increase the limit");
}

TEST(BuiltinInt, OfTexts) {
  std::string underscored;  // 4301 digits, 4300 underscores
  for (int i = 0; i < 4300; ++i) underscored += "1_";
  underscored += "1";
  std::string negative_4301 = "-";
  negative_4301.append(4301, '9');
  run(py::builtin_int, "int",
      {
          {text(" -1_000 "), integer(-1000)},
          {text("+0012"), integer(12)},
          {text("\u2003\u300042\u2028"), integer(42)},  // Unicode white space at both ends
          {text("-9223372036854775808"), integer(int64_min)},
          {text("9223372036854775808"), big(power(2, 63))},
          {text("-0"), integer(0)},
          {text(std::string(4300, '9')), big(power(10, 4300) - 1)},
          {text(negative_4301), digit_limit(4301)},
          {text(std::string(4301, '0')), digit_limit(4301)},  // leading zeros count
          {text(underscored), digit_limit(4301)},             // underscores do not
          {text("1__0"), invalid_int("'1__0'")},
          {text("_1"), invalid_int("'_1'")},
          {text("1_"), invalid_int("'1_'")},
          {text("-+1"), invalid_int("'-+1'")},
          {text("- 1"), invalid_int("'- 1'")},
          {text(""), invalid_int("''")},
          {text("  "), invalid_int("'  '")},
          {text("+"), invalid_int("'+'")},
          {text("1.0"), invalid_int("'1.0'")},
          {text("0x10"), invalid_int("'0x10'")},
          {text(" 7x "), invalid_int("' 7x '")},  // the text as passed, before trimming
          {text("\u0661\u0662"), invalid_int("'\u0661\u0662'")},  // Arabic-Indic digits are not read
      });
}

PyError bad_float(const std::string& repr) { return PyError::value("could not convert string to float: " + repr); }

TEST(BuiltinFloat, OfTexts) {
  run(py::builtin_float, "float",
      {
          {text(" 1_0.5 "), real(10.5)},
          {text("\u00a01.5\u2029"), real(1.5)},
          {text("-Infinity"), real(-inf)},
          {text("iNF"), real(inf)},
          {text("+nan"), real(nan)},
          {text("-NaN"), real(nan)},
          {text("1e400"), real(inf)},
          {text("-1e400"), real(-inf)},
          {text("1e-400"), real(0.0)},
          {text("4.9e-324"), real(5e-324)},
          {text(".5"), real(0.5)},
          {text("5."), real(5.0)},
          {text("-0"), real(-0.0)},
          {text("+1_000e1_0"), real(1e13)},
          {text("1E+2"), real(100.0)},
          {text("0.1"), real(0.1)},
          {text("1_.5"), bad_float("'1_.5'")},
          {text("1._5"), bad_float("'1._5'")},
          {text("1e_5"), bad_float("'1e_5'")},
          {text("_1"), bad_float("'_1'")},
          {text("1__0"), bad_float("'1__0'")},
          {text("1e"), bad_float("'1e'")},
          {text("e5"), bad_float("'e5'")},
          {text("--1"), bad_float("'--1'")},
          {text("+-1"), bad_float("'+-1'")},
          {text("1e5e5"), bad_float("'1e5e5'")},
          {text("1+2"), bad_float("'1+2'")},
          {text("."), bad_float("'.'")},
          {text("0x10"), bad_float("'0x10'")},
          {text("1,000"), bad_float("'1,000'")},
          {text("nan(1)"), bad_float("'nan(1)'")},
          {text("infinit"), bad_float("'infinit'")},
          {text(""), bad_float("''")},
          {text(" "), bad_float("' '")},
          {text("-"), bad_float("'-'")},
      });
}

TEST(BuiltinFloat, OfOtherKinds) {
  run(py::builtin_float, "float",
      {
          {integer(3), real(3.0)},
          {PyValue::boolean(false), real(0.0)},
          {big(power(2, 1024)), PyError::overflow()},
          {fraction(1, 3), real(1.0 / 3.0)},
          {PyValue::complex(1, 0), PyError::type("a number is required")},
          {py::new_list({}), PyError::type("a number is required")},
      });
}

}  // namespace
