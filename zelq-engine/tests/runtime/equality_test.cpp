/*
 * Tests the runtime's Python-style equality `py::eq`, the exact real ordering `py::cmp_exact`, the
 * number conversions `to_rational`, `to_complex` and `int_pair`, and the structural equality
 * `sym::expr_eq` of symbolic expressions. Most tests build values with the pytest helpers, list
 * the cases in a table and check each one, printing both operands on a mismatch. Two helpers build
 * an exact symbolic number and a polynomial with integer coefficients over a named generator. The
 * tests on self-referencing and deeply nested lists check that equality stops with false instead
 * of recursing without bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

using py::Ordering;

// Builds a symbolic number from an exact Rational, so cases can compare it with Int, Flt and Frac
// values; for example expr_number(1, 2) equals Flt(0.5) and Frac(1, 2).
PyValue expr_number(long numerator, long denominator) {
  return Expr(sym::SymExpr::number(py::Rational::from_parts(numerator, denominator)));
}
// The coefficients are stored in the given order as exact Rationals. The third Poly field stays
// empty here; the polynomial test below fills it with a list of symbolic coefficients.
PyValue poly(std::vector<long> coefficients, const char* generator) {
  pysym::Poly p{{}, sym::Shared<std::string>(generator), std::nullopt};
  for (long c : coefficients) p.coefficients.push_back(py::Rational::from_i64(c));
  return pysym::new_poly(std::move(p));
}

// The cases follow Python's ==. Numbers compare by value across Bool, Int, Big, Frac, Flt, Cx,
// symbolic numbers and Mpf. A List never equals a Tuple, and Sets and Dicts ignore order. Unlike
// Python, no identity shortcut is taken: the same NaN-holding list and the same function object
// each compare unequal with themselves. A symbolic NaN does equal a symbolic NaN. Big 2^64+1
// against the double 2^64 compares exactly and is unequal.
TEST(Equality, FollowsPythonsEquals) {
  // A function value that returns None; it is used as both operands of one case.
  const PyValue function = py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); });
  const PyValue x = Expr(sym::SymExpr::symbol("x"));
  // One list object, used as both operands, so only its NaN element decides the result.
  const PyValue nan_list = List({Flt(nan_value)});
  struct Case {
    PyValue a, b;
    bool equal;
  };
  const Case cases[] = {
      {Bool(true), Int(1), true},
      {Int(1), Flt(1.0), true},
      {Int((1LL << 53) + 1), Flt(9007199254740992.0), true},  // the Int goes through its nearest double
      {Big(two_to(64)), Flt(18446744073709551616.0), true},
      {Big(two_to(64) + 1), Flt(18446744073709551616.0), false},  // exact
      {Big(two_to(64)), Big(two_to(64)), true},
      {Frac(1, 2), Flt(0.5), true},
      {Frac(1, 3), Flt(1.0 / 3.0), false},
      {Frac(4, 2), Int(2), true},
      {Frac(1, 2), Flt(nan_value), false},
      {Flt(nan_value), Flt(nan_value), false},
      {nan_list, nan_list, false},
      {Flt(-0.0), Flt(0.0), true},
      {List({Int(1), Int(2)}), Tuple({Int(1), Int(2)}), false},
      {List({Int(1), Int(2)}), List({Flt(1.0), Int(2)}), true},
      {List({Int(1)}), List({Int(1), Int(2)}), false},
      {Set({Int(1), Int(2)}), Set({Int(2), Int(1)}), true},
      {Set({Int(1), Int(2)}), Set({Int(1), Int(3)}), false},
      {Dict({{Int(1), Int(2)}}), Dict({{Flt(1.0), Int(2)}}), true},
      {Dict({{Int(1), Int(2)}}), Dict({{Int(1), Int(3)}}), false},
      {Str("abc"), Str("abc"), true},
      {Str("abc"), Str("abd"), false},
      {None(), None(), true},
      {None(), Int(0), false},
      {Int(0), None(), false},
      {function, function, false},
      {Cx(1.0, 0.0), Int(1), true},
      {Int(1), Cx(1.0, 0.0), true},
      {Cx(1.0, 2.0), Cx(1.0, 2.0), true},
      {Cx(nan_value, 0.0), Cx(nan_value, 0.0), false},
      {Cx(0.5, 0.0), Frac(1, 2), true},
      {Cx(1.0, 0.0), Str("1"), false},
      {expr_number(2, 1), Int(2), true},
      {expr_number(1, 2), Flt(0.5), true},
      {expr_number(1, 10), Flt(0.1), false},  // the double is not exactly 1/10
      {expr_number(1, 2), Frac(1, 2), true},
      {Expr(sym::SymExpr::nan()), Expr(sym::SymExpr::nan()), true},
      {x, Expr(sym::SymExpr::symbol("x")), true},
      {x, Expr(sym::SymExpr::symbol("y")), false},
      {x, Str("x"), false},
      {expr_number(0, 1), Flt(nan_value), false},
      {poly({1, 2}, "x"), poly({1, 2}, "x"), true},
      {poly({1, 2}, "x"), poly({1, 2}, "y"), false},
      {poly({1, 2}, "x"), poly({1, 3}, "x"), false},
      {poly({2}, "x"), expr_number(2, 1), false},  // a Poly equals only a Poly
      {Int(2), poly({2}, "x"), false},
      {Mpf("0.5", 100), Frac(1, 2), true},
      {Flt(0.5), Mpf("0.5", 100), true},
      {Mpf("0.1", 100), Flt(0.1), false},  // 100 bits of 0.1 are not the double
      {Mpf("-0", 100), Int(0), true},
      {Mpf("nan", 100), Mpf("nan", 100), false},
      {Mpf("1", 100), Str("1"), false},
  };
  // `repr` of both operands goes into the failure message, so a failing row can be identified.
  for (const Case& c : cases) {
    EXPECT_EQ(py::eq(c.a, c.b), c.equal) << py::repr(c.a) << " == " << py::repr(c.b);
  }
}

// A Poly's optional third field holds a shared list of symbolic coefficients. Equality compares
// these lists by content, not by sharing: a copy with pi and 1 matches, a list with e in place of
// pi does not, and a Poly with a list differs from one without.
TEST(Equality, SymbolicCoefficientListsOfPolynomials) {
  using List = sym::Shared<std::vector<sym::SymExpr>>;
  const List shared(std::vector<sym::SymExpr>{sym::SymExpr::pi(), sym::SymExpr::integer(1)});
  const List copy(std::vector<sym::SymExpr>{sym::SymExpr::pi(), sym::SymExpr::integer(1)});
  const List other(std::vector<sym::SymExpr>{sym::SymExpr::e(), sym::SymExpr::integer(1)});
  auto with = [](std::optional<List> list) {
    return pysym::new_poly({{}, sym::Shared<std::string>("x"), std::move(list)});
  };
  EXPECT_TRUE(py::eq(with(shared), with(shared)));
  EXPECT_TRUE(py::eq(with(shared), with(copy)));
  EXPECT_FALSE(py::eq(with(shared), with(other)));
  EXPECT_FALSE(py::eq(with(shared), with(std::nullopt)));
}

// The list [1, list, list] refers to itself twice. Equality must still finish, returning false
// both against itself and against a fresh [1].
TEST(Equality, SelfContainingContainersCompareUnequal) {
  PyValue list = List({Int(1)});
  list.list_items().push_back(list);
  list.list_items().push_back(list);  // two self references: a depth limit alone would take 2^depth steps
  EXPECT_FALSE(py::eq(list, list));
  EXPECT_FALSE(py::eq(list, List({Int(1)})));
  // Emptying the list removes its references to itself before the value goes out of scope.
  list.list_items().clear();
}

// nested(d) wraps Int(0) in d lists; for example, nested(2) is [[0]]. Nesting exactly
// max_equality_depth levels still compares equal. One more level makes equality give up and return
// false.
TEST(Equality, NestingBeyondTheDepthLimitComparesUnequal) {
  auto nested = [](std::size_t depth) {
    PyValue value = Int(0);
    for (std::size_t i = 0; i < depth; ++i) value = List({value});
    return value;
  };
  EXPECT_TRUE(py::eq(nested(py::max_equality_depth), nested(py::max_equality_depth)));
  EXPECT_FALSE(py::eq(nested(py::max_equality_depth + 1), nested(py::max_equality_depth + 1)));
}

// cmp_exact returns a result holding an optional Ordering, which is empty when a NaN takes part.
// When b is infinite the result is decided before a is inspected, so inf against inf gives Less
// and a Str against inf gives Less instead of an error. Big 2^64+1 compares exactly and is Greater
// than the double 2^64.
TEST(ExactOrder, ComparesRealNumbersExactly) {
  struct Case {
    PyValue a, b;
    std::optional<Ordering> expected;
  };
  const Case cases[] = {
      {Int(3), Flt(inf_value), Ordering::Less},
      {Flt(-inf_value), Frac(1, 2), Ordering::Less},
      {Flt(inf_value), Flt(inf_value), Ordering::Less},  // b is examined first
      {Str("x"), Flt(inf_value), Ordering::Less},  // a is not examined against an infinity
      {Flt(nan_value), Frac(1, 2), std::nullopt},
      {Frac(1, 2), Flt(nan_value), std::nullopt},
      {Frac(1, 3), Flt(1.0 / 3.0), Ordering::Greater},  // the double lies below 1/3
      {Big(two_to(64) + 1), Flt(18446744073709551616.0), Ordering::Greater},
      {Bool(true), Frac(1, 1), Ordering::Equal},
      {Int(-2), Frac(-3, 2), Ordering::Less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py::cmp_exact(c.a, c.b).value(), c.expected) << py::repr(c.a) << " vs " << py::repr(c.b);
  }
}

// A value with no exact rational value (Str, Cx, None) makes cmp_exact fail with the TypeError
// "unsupported operand for <". A NaN in a does not keep b from being checked.
TEST(ExactOrder, RefusesValuesWithoutARationalValue) {
  const py::PyError refusal = py::PyError::type("unsupported operand for <");
  EXPECT_EQ(py::cmp_exact(Str("x"), Frac(1, 2)).error(), refusal);
  EXPECT_EQ(py::cmp_exact(Frac(1, 2), Cx(1, 0)).error(), refusal);
  EXPECT_EQ(py::cmp_exact(Flt(nan_value), None()).error(), refusal);  // b's failure after a NaN a
}

// to_rational accepts Int and Frac, reducing 6/4 to 3/2, but refuses a Flt. to_complex accepts
// Bool, Cx, Frac and symbolic numbers. It refuses Str, symbols and a Big beyond the double range,
// such as 2^1024. int_pair needs both operands to be Bool or Int values that fit in int64.
TEST(NumberConversions, RationalComplexAndIntegerPair) {
  EXPECT_EQ(py::to_rational(Int(-4)), py::Rational::from_i64(-4));
  EXPECT_EQ(py::to_rational(Frac(6, 4)), py::Rational::from_parts(3, 2));
  EXPECT_FALSE(py::to_rational(Flt(0.5)));

  // Flattens the converted complex value into a pair, so EXPECT_EQ can compare it with a literal
  // pair.
  auto complex_of = [](const PyValue& v) -> std::optional<std::pair<double, double>> {
    auto c = py::to_complex(v);
    if (!c) return std::nullopt;
    return std::pair(c->re, c->im);
  };
  EXPECT_EQ(complex_of(Bool(true)), std::pair(1.0, 0.0));
  EXPECT_EQ(complex_of(Cx(2, -3)), std::pair(2.0, -3.0));
  EXPECT_EQ(complex_of(Frac(1, 4)), std::pair(0.25, 0.0));
  EXPECT_EQ(complex_of(expr_number(3, 2)), std::pair(1.5, 0.0));
  EXPECT_FALSE(complex_of(Str("1")));
  EXPECT_FALSE(complex_of(Expr(sym::SymExpr::symbol("x"))));
  EXPECT_FALSE(complex_of(Big(two_to(1024))));  // Overflow is dropped

  EXPECT_EQ(py::int_pair(Bool(true), Int(-5)), std::pair(std::int64_t{1}, std::int64_t{-5}));
  EXPECT_FALSE(py::int_pair(Int(1), Flt(1.0)));
  EXPECT_FALSE(py::int_pair(Big(two_to(64)), Int(1)));
}

// expr_eq compares structure. Numbers compare by value (2 equals 4/2) and constants by kind (zoo
// differs from nan). Symbols compare by whole name, Add and Mul by variant and then by their
// member lists in order and length, Pow by base and exponent in order, and Func by kind and
// argument. The lambdas build each node with its children wrapped in sym::Shared.
TEST(ExpressionEquality, IsStructural) {
  using sym::SymExpr;
  auto pow = [](SymExpr base, SymExpr exponent) {
    return SymExpr(sym::Pow{sym::Shared<SymExpr>(std::move(base)), sym::Shared<SymExpr>(std::move(exponent))});
  };
  auto sin = [](SymExpr argument) {
    return SymExpr(sym::Func{sym::FuncKind::Sin, sym::Shared<SymExpr>(std::move(argument))});
  };
  auto add = [](std::vector<SymExpr> terms) {
    return SymExpr(sym::Add{sym::Shared<std::vector<SymExpr>>(std::move(terms))});
  };
  auto mul = [](std::vector<SymExpr> factors) {
    return SymExpr(sym::Mul{sym::Shared<std::vector<SymExpr>>(std::move(factors))});
  };
  const SymExpr x = SymExpr::symbol("x");
  const SymExpr sum = add({SymExpr::integer(1), x});
  struct Case {
    SymExpr a, b;
    bool equal;
  };
  const Case cases[] = {
      {SymExpr::integer(2), SymExpr::number(py::Rational::from_parts(4, 2)), true},
      {SymExpr::integer(2), SymExpr::integer(3), false},
      {SymExpr::pi(), SymExpr::pi(), true},
      {SymExpr::pi(), SymExpr::e(), false},
      {SymExpr::zoo(), SymExpr::nan(), false},
      {x, SymExpr::symbol("x"), true},
      {x, SymExpr::symbol("xy"), false},
      {sum, sum, true},  // one shared list
      {sum, add({SymExpr::integer(1), SymExpr::symbol("x")}), true},
      {sum, add({SymExpr::integer(2), x}), false},
      {add({SymExpr::integer(2), x}), mul({SymExpr::integer(2), x}), false},  // same members, other variant
      {add({SymExpr::integer(1), x}), add({SymExpr::integer(1), x, SymExpr::symbol("y")}), false},
      {pow(x, SymExpr::integer(2)), pow(SymExpr::symbol("x"), SymExpr::integer(2)), true},
      {pow(x, SymExpr::integer(2)), pow(x, SymExpr::integer(3)), false},
      {pow(x, SymExpr::integer(2)), pow(SymExpr::integer(2), x), false},
      {sin(x), sin(SymExpr::symbol("x")), true},
      {sin(x), SymExpr(sym::Func{sym::FuncKind::Cos, sym::Shared<SymExpr>(x)}), false},
  };
  // Each case prints both expressions as text on failure.
  for (const Case& c : cases) {
    EXPECT_EQ(sym::expr_eq(c.a, c.b), c.equal) << sym::expr_to_string(c.a) << " vs " << sym::expr_to_string(c.b);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
