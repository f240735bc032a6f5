#include <gtest/gtest.h>

#include <chrono>
#include <variant>

#include "support/cpu_time.hpp"
#include "support/sym_shape.hpp"
#include "support/test_values.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace symtest;
using pytest::power;
using pytest::two_to;
using sym::FuncKind;

TEST(Pow, GeneralRulesInOrder) {
  expect_shapes({
      {"x**0", pw(x(), n(0)), "1"},
      {"0**0", pw(n(0), n(0)), "1"},
      {"zoo**0", pw(zoo(), n(0)), "1"},
      {"nan**0", pw(nan(), n(0)), "nan"},
      {"x**nan", pw(x(), nan()), "nan"},
      {"x**1", pw(x(), n(1)), "x"},
      {"1**x", pw(n(1), x()), "1"},
      {"1**zoo", pw(n(1), zoo()), "1"},
      {"E**1", pw(e(), n(1)), "E"},
      {"E**x", pw(e(), x()), "exp(x)"},
      {"zoo**2", pw(zoo(), n(2)), "zoo"},
      {"zoo**-1", pw(zoo(), n(-1)), "0"},
      {"zoo**x", pw(zoo(), x()), "nan"},
      {"x**y", pw(x(), y()), "Pow(x, y)"},
      {"0**x", pw(n(0), x()), "Pow(0, x)"},
  });
}

TEST(Pow, NumbersFoldExactly) {
  expect_shapes({
      {"0**2", pw(n(0), n(2)), "0"},
      {"0**-1", pw(n(0), n(-1)), "zoo"},
      {"0**(1/2)", pw(n(0), q(1, 2)), "0"},
      {"0**(-1/2)", pw(n(0), q(-1, 2)), "zoo"},
      {"2**10", pw(n(2), n(10)), "1024"},
      {"2**-2", pw(n(2), n(-2)), "1/4"},
      {"(2/3)**-2", pw(q(2, 3), n(-2)), "9/4"},
      {"(-2)**3", pw(n(-2), n(3)), "-8"},
      {"4**(1/2)", pw(n(4), q(1, 2)), "2"},
      {"8**(1/2)", pw(n(8), q(1, 2)), "Mul[2, Pow(2, 1/2)]"},
      {"12**(1/2)", pw(n(12), q(1, 2)), "Mul[2, Pow(3, 1/2)]"},
      {"72**(1/2)", pw(n(72), q(1, 2)), "Mul[6, Pow(2, 1/2)]"},
      {"8**(2/3)", pw(n(8), q(2, 3)), "4"},
      {"2**(3/2)", pw(n(2), q(3, 2)), "Mul[2, Pow(2, 1/2)]"},
      {"4**(-1/2)", pw(n(4), q(-1, 2)), "1/2"},
      {"2**(-1/2)", pw(n(2), q(-1, 2)), "Mul[1/2, Pow(2, 1/2)]"},
      {"(1/4)**(1/2)", pw(q(1, 4), q(1, 2)), "1/2"},
      {"(1/2)**(1/2)", pw(q(1, 2), q(1, 2)), "Pow(2, -1/2)"},
      {"(2/3)**(1/2)", pw(q(2, 3), q(1, 2)), "Mul[Pow(2, 1/2), Pow(3, -1/2)]"},
      {"(3/2)**(1/2) keeps its order", pw(q(3, 2), q(1, 2)), "Mul[Pow(3, 1/2), Pow(2, -1/2)]"},
      {"(-8)**(1/3)", pw(n(-8), q(1, 3)), "Pow(-8, 1/3)"},
      // A square of a prime beyond the trial divisors is found by the final root test.
      {"(100003**2)**(1/2)", pw(big(power(100003, 2)), q(1, 2)), "100003"},
      {"(2**7*3**4*7**3*11)**(1/2)", pw(n(128 * 81 * 343 * 11), q(1, 2)), "Mul[504, Pow(154, 1/2)]"},
  });
}

TEST(Pow, PowersOfPowersProductsAndFunctions) {
  const SymExpr abs_x = fn(FuncKind::Abs, x());
  expect_shapes({
      {"Abs(x)**2", pw(abs_x, n(2)), "Pow(x, 2)"},
      {"Abs(x)**-2", pw(abs_x, n(-2)), "Pow(x, -2)"},
      {"Abs(x)**3", pw(abs_x, n(3)), "Pow(Abs(x), 3)"},
      {"(x**2)**(1/2)", pw(pw(x(), n(2)), q(1, 2)), "Abs(x)"},
      {"(x**4)**(1/2)", pw(pw(x(), n(4)), q(1, 2)), "Pow(x, 2)"},
      {"(x**3)**(1/2)", pw(pw(x(), n(3)), q(1, 2)), "Pow(Pow(x, 3), 1/2)"},
      {"(pi**2)**(1/2)", pw(pw(pi(), n(2)), q(1, 2)), "Pow(Pow(pi, 2), 1/2)"},
      {"(x**(1/2))**2", pw(pw(x(), q(1, 2)), n(2)), "x"},
      {"(x**2)**3", pw(pw(x(), n(2)), n(3)), "Pow(x, 6)"},
      {"(x**y)**2", pw(pw(x(), y()), n(2)), "Pow(x, Mul[2, y])"},
      {"exp(x)**2", pw(fn(FuncKind::Exp, x()), n(2)), "exp(Mul[2, x])"},
      {"(2*x)**2", pw(mul({n(2), x()}), n(2)), "Mul[4, Pow(x, 2)]"},
      {"(x*y)**-1", pw(mul({x(), y()}), n(-1)), "Mul[Pow(x, -1), Pow(y, -1)]"},
      {"(x + 1)**2", pw(add({x(), n(1)}), n(2)), "Pow(Add[1, x], 2)"},
  });
}

// Exact powers whose size would exhaust memory or time stay unevaluated, as do
// exponents outside 64 bits; bases 1 and -1 still fold by parity.
TEST(Pow, HugePowersStayUnevaluated) {
  const mpz_class int64_min = -two_to(63);
  const auto start = pytest::thread_cpu_time();
  expect_shapes({
      {"2**(2**40)", pw(n(2), big(two_to(40))), "Pow(2, 1099511627776)"},
      {"(3/2)**(10**12)", pw(q(3, 2), n(1000000000000)), "Pow(3/2, 1000000000000)"},
      {"2**(-2**63)", pw(n(2), big(int64_min)), "Pow(2, -9223372036854775808)"},
      {"2**(2**64)", pw(n(2), big(two_to(64))), "Pow(2, 18446744073709551616)"},
      {"0**(2**64)", pw(n(0), big(two_to(64))), "0"},
      {"0**(-2**64)", pw(n(0), big(-two_to(64))), "zoo"},
      {"(10**30)**(1/2147483647)", pw(big(power(10, 30)), q(1, 2147483647)), "Pow(1000000000000000000000000000000, 1/2147483647)"},
      {"2**(1/2**32)", pw(n(2), SymExpr::number(py::Rational::from_parts(1, two_to(32)))), "Pow(2, 1/4294967296)"},
      {"2**(10**12 + 1/2)", pw(n(2), q(2000000000001, 2)), "Pow(2, 2000000000001/2)"},
      {"(-1)**(10**18 + 1)", pw(n(-1), n(1000000000000000001)), "-1"},
      {"(-1)**(-2**63)", pw(n(-1), big(int64_min)), "1"},
      {"(-1)**(2**64)", pw(n(-1), big(two_to(64))), "Pow(-1, 18446744073709551616)"},
  });
  // A root of a large perfect power: each divisor's powers come out in one step.
  const SymExpr root = pw(big(power(9, 262144)), q(1, 2));
  EXPECT_TRUE(root.is_number() && root.as_number() == py::Rational::from_integer(power(3, 262144)));
  // Powers of two come out by a shift, whatever their size.
  const SymExpr two_root = pw(big(two_to(4000000) * 9), q(1, 2));
  EXPECT_TRUE(two_root.is_number() && two_root.as_number() == py::Rational::from_integer(two_to(2000000) * 3));
  EXPECT_LT(pytest::thread_cpu_time() - start, pytest::work_limit(std::chrono::seconds(2)));
}

// An exact power's result as the runtime gives it: an integer base to an exponent of 0 or
// more as an Int, any other as a Fraction, which "**" raises exactly; the number, or the
// error of its refusal.
std::variant<py::Rational, py::PyError> runtime_power(const py::Rational& base, std::int64_t exponent) {
  const py::PyValue value = base.is_integer() && exponent >= 0 ? pytest::Big(base.numerator())
                                                               : pytest::Frac(base.numerator(), base.denominator());
  py::Result<py::PyValue> power = py::pow(value, pytest::Int(exponent));
  if (!power) return power.error();
  if (power.value().is_fraction()) return power.value().payload<py::FractionBlock>().value;
  return py::Rational::from_integer(py::big_integer(power.value()));
}

// Sym's exact powers are refused where the runtime's "**" refuses the same power: at the
// edge the largest exponent computes, the same number in both, and the next one is refused
// by "**" (by the bound of exact powers, which counts the bits of the numerator and of the
// denominator less one, or by the exponent limit of Fractions) and leaves sym's power
// unevaluated.
TEST(Pow, ExactPowersAreRefusedWhereTheRuntimesAre) {
  const mpz_class ten_to_20 = pytest::ten_to(20);  // 67 bits
  const py::PyError exponent_limit = py::PyError::unsupported("an exact power beyond 100000");
  struct Edge {
    const char* label;
    py::Rational base;
    std::int64_t largest;  // the last exponent that computes, toward larger magnitudes
    py::PyError refusal;   // of the next one
  };
  const Edge edges[] = {
      {"2", py::Rational::from_i64(2), 4194304, pytest::beyond_64_bits},
      {"3, whose power has half as many bits again", py::Rational::from_i64(3), 4194304, pytest::beyond_64_bits},
      {"-3", py::Rational::from_i64(-3), 4194304, pytest::beyond_64_bits},
      {"5", py::Rational::from_i64(5), 2097152, pytest::beyond_64_bits},
      {"2**64 + 1", py::Rational::from_integer(two_to(64) + 1), 65536, pytest::beyond_64_bits},
      {"2 to a negative power, a fraction", py::Rational::from_i64(2), -100000, exponent_limit},
      {"3/7", py::Rational::from_parts(3, 7), 100000, exponent_limit},
      {"-3/7 to a negative power", py::Rational::from_parts(-3, 7), -100000, exponent_limit},
      {"10**20/7", py::Rational::from_parts(ten_to_20, 7), 63550, pytest::beyond_64_bits},
      {"-7/10**20", py::Rational::from_parts(-7, ten_to_20), 63550, pytest::beyond_64_bits},
      {"7/10**20 to a negative power", py::Rational::from_parts(7, ten_to_20), -63550, pytest::beyond_64_bits},
  };
  for (const Edge& edge : edges) {
    const std::int64_t past = edge.largest + (edge.largest < 0 ? -1 : 1);
    const std::variant<py::Rational, py::PyError> computed = runtime_power(edge.base, edge.largest);
    const SymExpr symbolic = pw(SymExpr::number(edge.base), n(edge.largest));
    ASSERT_TRUE(std::holds_alternative<py::Rational>(computed)) << edge.label;
    ASSERT_TRUE(symbolic.is_number()) << edge.label;
    EXPECT_TRUE(symbolic.as_number() == std::get<py::Rational>(computed)) << edge.label;
    const std::variant<py::Rational, py::PyError> refused = runtime_power(edge.base, past);
    ASSERT_TRUE(std::holds_alternative<py::PyError>(refused)) << edge.label;
    EXPECT_EQ(std::get<py::PyError>(refused), edge.refusal) << edge.label;
    EXPECT_TRUE(pw(SymExpr::number(edge.base), n(past)).is(sym::ExprKind::Pow)) << edge.label;
  }
  // The whole part of a root keeps to the same bound: 2**(4194304 + 1/2) is
  // 2**4194304 * 2**(1/2), and 2**(4194305 + 1/2) stays unevaluated.
  const SymExpr root_at_edge = pw(n(2), q(8388609, 2));
  ASSERT_TRUE(root_at_edge.is(sym::ExprKind::Mul));
  const SymExpr& whole_part = root_at_edge.as_mul().factors->front();
  EXPECT_TRUE(whole_part.is_number() && whole_part.as_number() == py::Rational::from_integer(two_to(4194304)));
  EXPECT_EQ(shape(root_at_edge.as_mul().factors->back()), "Pow(2, 1/2)");
  EXPECT_EQ(shape(pw(n(2), q(8388611, 2))), "Pow(2, 8388611/2)");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
