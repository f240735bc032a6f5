#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/test_values.hpp"

namespace {

using pytest::two_to;

using py::Ordering;
using py::PyValue;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

PyValue integer(std::int64_t n) { return PyValue::integer(n); }
PyValue real(double x) { return PyValue::from_float(x); }
PyValue fraction(long numerator, long denominator) {
  return py::new_fraction(py::Rational::from_parts(numerator, denominator));
}
PyValue expr_number(long numerator, long denominator) {
  return pysym::new_sym(sym::SymExpr::number(py::Rational::from_parts(numerator, denominator)));
}
PyValue mpf(const char* text) { return pympf::new_mpf(pympf::float_from_text(text, 100).value()); }
PyValue poly(std::vector<long> coefficients, const char* generator) {
  pysym::Poly p{{}, sym::Shared<std::string>(generator), std::nullopt};
  for (long c : coefficients) p.coefficients.push_back(py::Rational::from_i64(c));
  return pysym::new_poly(std::move(p));
}

TEST(Equality, FollowsPythonsEquals) {
  const PyValue function = py::new_function([](std::span<const PyValue>) -> py::Result<PyValue> { return PyValue(); });
  const PyValue x = pysym::new_sym(sym::SymExpr::symbol("x"));
  const PyValue nan_list = py::new_list({real(nan)});
  struct Case {
    PyValue a, b;
    bool equal;
  };
  const Case cases[] = {
      {PyValue::boolean(true), integer(1), true},
      {integer(1), real(1.0), true},
      {integer((1LL << 53) + 1), real(9007199254740992.0), true},  // the Int goes through its nearest double
      {py::from_bigint(two_to(64)), real(18446744073709551616.0), true},
      {py::from_bigint(two_to(64) + 1), real(18446744073709551616.0), false},  // exact
      {py::from_bigint(two_to(64)), py::from_bigint(two_to(64)), true},
      {fraction(1, 2), real(0.5), true},
      {fraction(1, 3), real(1.0 / 3.0), false},
      {fraction(4, 2), integer(2), true},
      {fraction(1, 2), real(nan), false},
      {real(nan), real(nan), false},
      {nan_list, nan_list, false},
      {real(-0.0), real(0.0), true},
      {py::new_list({integer(1), integer(2)}), py::new_tuple({integer(1), integer(2)}), false},
      {py::new_list({integer(1), integer(2)}), py::new_list({real(1.0), integer(2)}), true},
      {py::new_list({integer(1)}), py::new_list({integer(1), integer(2)}), false},
      {py::new_set({integer(1), integer(2)}), py::new_set({integer(2), integer(1)}), true},
      {py::new_set({integer(1), integer(2)}), py::new_set({integer(1), integer(3)}), false},
      {py::new_dict({{integer(1), integer(2)}}), py::new_dict({{real(1.0), integer(2)}}), true},
      {py::new_dict({{integer(1), integer(2)}}), py::new_dict({{integer(1), integer(3)}}), false},
      {py::new_str("abc"), py::new_str("abc"), true},
      {py::new_str("abc"), py::new_str("abd"), false},
      {PyValue::none(), PyValue::none(), true},
      {PyValue::none(), integer(0), false},
      {integer(0), PyValue::none(), false},
      {function, function, false},
      {PyValue::complex(1.0, 0.0), integer(1), true},
      {integer(1), PyValue::complex(1.0, 0.0), true},
      {PyValue::complex(1.0, 2.0), PyValue::complex(1.0, 2.0), true},
      {PyValue::complex(nan, 0.0), PyValue::complex(nan, 0.0), false},
      {PyValue::complex(0.5, 0.0), fraction(1, 2), true},
      {PyValue::complex(1.0, 0.0), py::new_str("1"), false},
      {expr_number(2, 1), integer(2), true},
      {expr_number(1, 2), real(0.5), true},
      {expr_number(1, 10), real(0.1), false},  // the double is not exactly 1/10
      {expr_number(1, 2), fraction(1, 2), true},
      {pysym::new_sym(sym::SymExpr::nan()), pysym::new_sym(sym::SymExpr::nan()), true},
      {x, pysym::new_sym(sym::SymExpr::symbol("x")), true},
      {x, pysym::new_sym(sym::SymExpr::symbol("y")), false},
      {x, py::new_str("x"), false},
      {expr_number(0, 1), real(nan), false},
      {poly({1, 2}, "x"), poly({1, 2}, "x"), true},
      {poly({1, 2}, "x"), poly({1, 2}, "y"), false},
      {poly({1, 2}, "x"), poly({1, 3}, "x"), false},
      {poly({2}, "x"), expr_number(2, 1), false},  // a Poly equals only a Poly
      {integer(2), poly({2}, "x"), false},
      {mpf("0.5"), fraction(1, 2), true},
      {real(0.5), mpf("0.5"), true},
      {mpf("0.1"), real(0.1), false},  // 100 bits of 0.1 are not the double
      {mpf("-0"), integer(0), true},
      {mpf("nan"), mpf("nan"), false},
      {mpf("1"), py::new_str("1"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py::eq(c.a, c.b), c.equal) << py::repr(c.a) << " == " << py::repr(c.b);
  }
}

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

TEST(Equality, SelfContainingContainersCompareUnequal) {
  PyValue list = py::new_list({integer(1)});
  list.list_items().push_back(list);
  list.list_items().push_back(list);  // two self references: a depth limit alone would take 2^depth steps
  EXPECT_FALSE(py::eq(list, list));
  EXPECT_FALSE(py::eq(list, py::new_list({integer(1)})));
  list.list_items().clear();
}

TEST(Equality, NestingBeyondTheDepthLimitComparesUnequal) {
  auto nested = [](std::size_t depth) {
    PyValue value = integer(0);
    for (std::size_t i = 0; i < depth; ++i) value = py::new_list({value});
    return value;
  };
  EXPECT_TRUE(py::eq(nested(py::max_equality_depth), nested(py::max_equality_depth)));
  EXPECT_FALSE(py::eq(nested(py::max_equality_depth + 1), nested(py::max_equality_depth + 1)));
}

TEST(ExactOrder, ComparesRealNumbersExactly) {
  struct Case {
    PyValue a, b;
    std::optional<Ordering> expected;
  };
  const Case cases[] = {
      {integer(3), real(inf), Ordering::Less},
      {real(-inf), fraction(1, 2), Ordering::Less},
      {real(inf), real(inf), Ordering::Less},  // b is examined first
      {py::new_str("x"), real(inf), Ordering::Less},  // a is not examined against an infinity
      {real(nan), fraction(1, 2), std::nullopt},
      {fraction(1, 2), real(nan), std::nullopt},
      {fraction(1, 3), real(1.0 / 3.0), Ordering::Greater},  // the double lies below 1/3
      {py::from_bigint(two_to(64) + 1), real(18446744073709551616.0), Ordering::Greater},
      {PyValue::boolean(true), fraction(1, 1), Ordering::Equal},
      {integer(-2), fraction(-3, 2), Ordering::Less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py::cmp_exact(c.a, c.b).value(), c.expected) << py::repr(c.a) << " vs " << py::repr(c.b);
  }
}

TEST(ExactOrder, RefusesValuesWithoutARationalValue) {
  const py::PyError refusal = py::PyError::type("unsupported operand for <");
  EXPECT_EQ(py::cmp_exact(py::new_str("x"), fraction(1, 2)).error(), refusal);
  EXPECT_EQ(py::cmp_exact(fraction(1, 2), PyValue::complex(1, 0)).error(), refusal);
  EXPECT_EQ(py::cmp_exact(real(nan), PyValue::none()).error(), refusal);  // b's failure after a NaN a
}

TEST(NumberConversions, ToExpressionRationalComplexAndIntegerPair) {
  auto number_of = [](const PyValue& v) { return py::to_expr(v).value().as_number(); };
  EXPECT_EQ(number_of(real(0.5)), py::Rational::from_parts(1, 2));
  EXPECT_EQ(number_of(real(0.1)), py::Rational::from_parts(mpz_class(3602879701896397), two_to(55)));
  EXPECT_EQ(number_of(py::from_bigint(two_to(70))), py::Rational::from_integer(two_to(70)));
  EXPECT_EQ(number_of(PyValue::boolean(true)), py::Rational::from_i64(1));
  EXPECT_EQ(number_of(fraction(-1, 3)), py::Rational::from_parts(-1, 3));
  EXPECT_TRUE(sym::expr_eq(py::to_expr(pysym::new_sym(sym::SymExpr::pi())).value(), sym::SymExpr::pi()));
  EXPECT_FALSE(py::to_expr(real(inf)));
  EXPECT_FALSE(py::to_expr(real(nan)));
  EXPECT_FALSE(py::to_expr(PyValue::complex(1, 0)));
  EXPECT_FALSE(py::to_expr(poly({1}, "x")));

  EXPECT_EQ(py::to_rational(integer(-4)), py::Rational::from_i64(-4));
  EXPECT_EQ(py::to_rational(fraction(6, 4)), py::Rational::from_parts(3, 2));
  EXPECT_FALSE(py::to_rational(real(0.5)));

  auto complex_of = [](const PyValue& v) -> std::optional<std::pair<double, double>> {
    auto c = py::to_complex(v);
    if (!c) return std::nullopt;
    return std::pair(c->re, c->im);
  };
  EXPECT_EQ(complex_of(PyValue::boolean(true)), std::pair(1.0, 0.0));
  EXPECT_EQ(complex_of(PyValue::complex(2, -3)), std::pair(2.0, -3.0));
  EXPECT_EQ(complex_of(fraction(1, 4)), std::pair(0.25, 0.0));
  EXPECT_EQ(complex_of(expr_number(3, 2)), std::pair(1.5, 0.0));
  EXPECT_FALSE(complex_of(py::new_str("1")));
  EXPECT_FALSE(complex_of(pysym::new_sym(sym::SymExpr::symbol("x"))));
  EXPECT_FALSE(complex_of(py::from_bigint(two_to(1024))));  // Overflow is dropped

  EXPECT_EQ(py::int_pair(PyValue::boolean(true), integer(-5)), std::pair(std::int64_t{1}, std::int64_t{-5}));
  EXPECT_FALSE(py::int_pair(integer(1), real(1.0)));
  EXPECT_FALSE(py::int_pair(py::from_bigint(two_to(64)), integer(1)));
}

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
  for (const Case& c : cases) {
    EXPECT_EQ(sym::expr_eq(c.a, c.b), c.equal) << sym::expr_to_string(c.a) << " vs " << sym::expr_to_string(c.b);
  }
}

}  // namespace
