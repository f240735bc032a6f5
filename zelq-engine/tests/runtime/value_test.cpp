/*
 * Checks the core value model: type names per tag, truthiness, the normal form of integers,
 * conversions to int64 and double, and exact rounding of ratios. It also covers shared container
 * payloads and their access guards, iteration, Rational reduction and the debug text of PyError.
 * The symbolic kinds Expr and Poly appear wherever they follow the same generic rules. Each test
 * is a table of rows or a short run of assertions built with the pytest helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// The names are listed in Kind order, so both integer kinds report "int". Adding or moving a Kind
// shifts every later row and also the loop bound below.
TEST(PyValue, TypeNamesInTagOrder) {
  const char* expected[] = {"NoneType", "bool", "int",      "int",        "float",    "complex",
                            "Fraction", "str",  "list",     "tuple",      "dict",     "set",
                            "function", "re.Pattern", "re.Match", "Expr", "Poly",  "mpf"};
  // Each number from 0 to 17 is cast straight to py::Kind, and there are as many numbers as names
  // in the array.
  for (int tag = 0; tag < 18; ++tag) EXPECT_STREQ(py::type_name(static_cast<py::Kind>(tag)), expected[tag]);
}

// Zero numbers and empty containers are false. NaN counts as nonzero, so Flt(nan) and a complex
// with a NaN part are true, while -0.0 and a complex of zeros are false. For symbolic values,
// integer 0 and a Poly with no coefficients are false, while a symbol and the symbolic nan are
// true.
TEST(PyValue, Truthiness) {
  struct Case {
    PyValue value;
    bool expected;
  };
  const Case cases[] = {
      {None(), false},
      {Bool(true), true},
      {Int(0), false},
      {Big(two_to(70)), true},
      {Flt(nan_value), true},
      {Flt(-0.0), false},
      {Cx(0.0, nan_value), true},
      {Cx(0.0, -0.0), false},
      {Frac(0, 1), false},
      {Str(""), false},
      {Dict({}), false},
      {Tuple({None()}), true},
      {Set({}), false},
      {py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); }), true},
      {Expr(sym::SymExpr::integer(0)), false},
      {Expr(sym::SymExpr::symbol("x")), true},
      {Expr(sym::SymExpr::nan()), true},
      {pysym::new_poly({{}, sym::Shared<std::string>("x"), std::nullopt}), false},
      {pysym::new_poly({{py::Rational::from_i64(3)}, sym::Shared<std::string>("x"), std::nullopt}), true},
  };
  // type_name is streamed on failure to show which row broke.
  for (const Case& c : cases) EXPECT_EQ(py::truthy(c.value), c.expected) << c.value.type_name();
}

// from_bigint stores any value that fits in int64, both ends included, as a plain int, and zero as
// well. Only values outside that range become a bigint. The BigIntBlock constructor rejects a
// value that fits, here 2^62, by throwing ProgrammingError.
TEST(PyValue, IntegerNormalForm) {
  EXPECT_TRUE(py::from_bigint(two_to(63) - 1).is_int());
  EXPECT_TRUE(py::from_bigint(-two_to(63)).is_int());
  EXPECT_EQ(py::from_bigint(-two_to(63)).as_int(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(py::from_bigint(two_to(63)).is_bigint());
  EXPECT_TRUE(py::from_bigint(mpz_class(0)).is_int());
  EXPECT_THROW(py::BigIntBlock block(two_to(62)), zelq::ProgrammingError);
}

// to_i64 accepts bool as 1. It reports a bigint as unsupported rather than wrapping it. It refuses
// a float even when the float is integral, as with 3.0.
TEST(PyValue, ConversionToInteger) {
  EXPECT_EQ(py::to_i64(Bool(true)).value(), 1);
  EXPECT_EQ(py::to_i64(Big(two_to(63))).error(), PyError::unsupported("an integer beyond 64 bits"));
  EXPECT_EQ(py::to_i64(Flt(3.0)).error(), PyError::type("an integer is required"));
}

TEST(PyValue, ConversionToFloat) {
  EXPECT_EQ(py::to_f64(Big(two_to(1024))).error(), PyError::overflow());
  EXPECT_EQ(py::to_f64(Big(two_to(1023))).value(), std::ldexp(1.0, 1023));
  EXPECT_EQ(py::to_f64(Cx(1, 2)).error(), PyError::type("a number is required"));
  EXPECT_EQ(py::to_f64(Frac(1, 3)).value(), 1.0 / 3.0);
  EXPECT_EQ(py::to_f64(Int(-7)).value(), -7.0);
  EXPECT_EQ(py::to_f64(Expr(sym::SymExpr::symbol("x"))).error(),
            PyError::type("Cannot convert expression to float"));
  EXPECT_EQ(py::to_f64(Expr(sym::SymExpr::zoo())).error(), PyError::type("Cannot convert expression to float"));
  EXPECT_EQ(py::to_f64(Expr(sym::SymExpr::pi())).value(), 3.141592653589793);
  EXPECT_EQ(py::to_f64(Expr(sym::SymExpr::number(py::Rational::from_parts(1, 3)))).value(), 1.0 / 3.0);
}

// The symbolic handler answers only for Expr and Poly operands; the number tower and
// the conversions see everything else.
TEST(PyValue, SymbolicHandlerDeclinesOtherKinds) {
  // The sum 1 + x is built straight from an Add node holding its two terms.
  const sym::SymExpr x = sym::SymExpr::symbol("x");
  const PyValue sum = Expr(
      sym::SymExpr(sym::Add{sym::Shared<std::vector<sym::SymExpr>>({sym::SymExpr::integer(1), x})}));
  // The sum still holds a free symbol, so it fails just as a bare symbol does.
  EXPECT_EQ(py::to_f64(sum).error(), PyError::type("Cannot convert expression to float"));
  // The result is true when the handler takes the pair, here an Expr plus an int. For an int plus
  // a float it declines and leaves the work to the number tower.
  EXPECT_TRUE(pysym::binary_op(Expr(x), Int(1), py::BinaryOp::Add));
  EXPECT_FALSE(pysym::binary_op(Int(1), Flt(2.0), py::BinaryOp::Add));
}

// ratio_to_double gives numerator / denominator rounded to nearest with ties to even, also in the
// subnormal range and at overflow. 2^53 + 1 lies halfway between 2^53 and 2^53 + 2 and goes to
// 2^53, whose last mantissa bit is even. 2^53 + 3 lies halfway between 2^53 + 2 and 2^53 + 4 and
// goes to 2^53 + 4.
TEST(PyValue, NearestDoubleOfRatios) {
  struct Case {
    mpz_class numerator, denominator;
    double expected;
  };
  const mpz_class two53 = two_to(53);
  // At the top of the range, 2^1024 - 2^971 is the largest double exactly. 2^1024 - 2^970 is
  // halfway from it to 2^1024, so the tie goes to the even neighbour 2^1024, which gives infinity.
  // 2^64 - 1 is within 1 of 2^64, where doubles are 2^11 apart, so it rounds to 2^64.
  const Case cases[] = {
      {two53 + 1, 1, 9007199254740992.0},           // tie, even stays
      {two53 + 3, 1, 9007199254740996.0},           // tie, rounds up to even
      {two_to(64) - 1, 1, 18446744073709551616.0},
      {-(two53 + 3), 1, -9007199254740996.0},
      {1, 3, 1.0 / 3.0},
      {2, 3, 2.0 / 3.0},
      {1, two_to(1074), 5e-324},               // the smallest subnormal
      {1, two_to(1075), 0.0},                  // half of it: tie to even gives zero
      {3, two_to(1076), 5e-324},               // three quarters of it
      {3, two_to(1075), 1e-323},               // one and a half: tie rounds to even (2)
      {two_to(1024) - two_to(970), 1, std::numeric_limits<double>::infinity()},
      {two_to(1024) - two_to(971), 1, std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    // The failing ratio is printed as numerator/denominator.
    EXPECT_EQ(py::ratio_to_double(c.numerator, c.denominator), c.expected)
        << c.numerator.get_str() << "/" << c.denominator.get_str();
  }
}

// Copying a PyValue shares the list payload instead of duplicating it. A push made through the
// copy shows in the original, and same_block confirms there is one block. The write happens while
// an ExclusiveAccess hold on the copy's guard is in scope.
TEST(PyValue, ContainersShareTheirPayload) {
  PyValue list = List({Int(1)});
  PyValue copy = list;
  {
    // The braces end the exclusive hold before the checks below read the list.
    py::ExclusiveAccess writing(copy.access());
    copy.list_items().push_back(Int(2));
  }
  EXPECT_EQ(list.list_items().size(), 2u);
  EXPECT_TRUE(list.same_block(copy));
}

// A shared hold and an exclusive hold on the same payload conflict. Taking ExclusiveAccess while a
// SharedAccess is alive throws ProgrammingError.
TEST(PyValue, AccessConflictStopsTheThread) {
  PyValue list = List({});
  py::SharedAccess reading(list.access());
  EXPECT_THROW(py::ExclusiveAccess writing(list.access()), zelq::ProgrammingError);
}

// Iterating a str yields one item per UTF-8 code point. The six bytes here give five items, and
// the two-byte sequence stays a single item. A dict yields its keys in stored order, "b" before
// "a". Iterating an int is a type error.
TEST(PyValue, Iteration) {
  auto characters = py::iterate(Str("ab\xC3\xA9" "cd")).value();
  ASSERT_EQ(characters.size(), 5u);
  EXPECT_EQ(characters[2].as_str(), "\xC3\xA9");
  auto keys = py::iterate(Dict({{Str("b"), PyValue()}, {Str("a"), PyValue()}})).value();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].as_str(), "b");
  EXPECT_EQ(py::iterate(Int(3)).error(), PyError::type("object is not iterable"));
}

// Rational keeps the reduced form with a positive denominator: 6/4 becomes 3/2 and 1/-2 becomes
// -1/2. So equal values compare equal whatever parts built them, and 1/6 + 1/3 = 3/6 reduces to
// 1/2. floor rounds -7/2 down to the integer -4, while truncate rounds it toward zero to the
// Rational -3. (-2/3)^3 is -8/27.
TEST(Rational, IsAlwaysReduced) {
  py::Rational six_fourths = py::Rational::from_parts(6, 4);
  EXPECT_EQ(six_fourths.numerator(), 3);
  EXPECT_EQ(six_fourths.denominator(), 2);
  py::Rational negative = py::Rational::from_parts(1, -2);
  EXPECT_EQ(negative.numerator(), -1);
  EXPECT_EQ(negative.denominator(), 2);
  EXPECT_EQ(py::Rational::from_parts(4, 2), py::Rational::from_i64(2));
  EXPECT_EQ((py::Rational::from_parts(1, 6) + py::Rational::from_parts(1, 3)), py::Rational::from_parts(1, 2));
  EXPECT_EQ(py::Rational::from_parts(-7, 2).floor(), -4);
  EXPECT_EQ(py::Rational::from_parts(-7, 2).truncate(), py::Rational::from_i64(-3));
  EXPECT_EQ(py::Rational::from_parts(-2, 3).pow(3), py::Rational::from_parts(-8, 27));
  EXPECT_LT(py::Rational::from_parts(1, 3), py::Rational::from_parts(1, 2));
}

TEST(PyError, DebugFormNamesTheKindAndQuotesTheMessage) {
  struct Case {
    py::PyError error;
    const char* expected;
  };
  const Case cases[] = {
      {py::PyError::zero_division(), "ZeroDivision"},
      {py::PyError::index(), "Index"},
      {py::PyError::value("math domain error"), "Value(\"math domain error\")"},
      {py::PyError::key("'a\"b'"), "Key(\"'a\\\"b'\")"},
      {py::PyError::other("re.error: a\\b\n\t\x01"), "Other(\"re.error: a\\\\b\\n\\t\\u{1}\")"},
      {py::PyError::value(std::string("nul\0end", 7)), "Value(\"nul\\0end\")"},
      {py::PyError::value("del\x7f\r"), "Value(\"del\\u{7f}\\r\")"},
      // Printable characters beyond ASCII stand as they are; combining marks, format
      // characters and separators other than the space are escaped.
      {py::PyError::value("\u00e9 \u03c0 it's"), "Value(\"\u00e9 \u03c0 it's\")"},
      {py::PyError::value("e\u0301"), "Value(\"e\\u{301}\")"},
      {py::PyError::value("a\u200bb\u00a0c\u2028"), "Value(\"a\\u{200b}b\\u{a0}c\\u{2028}\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.debug(), c.expected);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
