// The helper layer of procedure bodies: operand order, literal kinds, work counting and
// errors carried out of a body.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "electronics_engineering/procedures/body.hpp"
#include "zelq/runtime/work.hpp"
#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace procedures::body;
using namespace domain_test;

// Runs a body written with the layer through its entry point.
template <auto Body>
std::string run(std::vector<py::PyValue> args) {
  return describe(call_body<Body>(args));
}

// Both operands fail: the left one is computed first, as in Python.
V zero_division_left(V x, V zero) { return (x / zero) + sqrt(-x); }
V domain_error_left(V x, V zero) { return sqrt(-x) + (x / zero); }
// The same inside a comparison and a dict entry list.
V compare_left(V x, V zero) { return V::boolean(sqrt(-x) < x / zero); }
V dict_in_order(V x, V zero) { return dict({{"a", x / zero}, {"b", sqrt(-x)}}); }

TEST(BodyLayer, ComputesOperandsLeftToRight) {
  EXPECT_EQ(run<&zero_division_left>({Flt(4.0), Flt(0.0)}), "error ZeroDivision");
  EXPECT_EQ(run<&domain_error_left>({Flt(4.0), Flt(0.0)}), "error Value(\"math domain error\")");
  EXPECT_EQ(run<&compare_left>({Flt(4.0), Flt(0.0)}), "error Value(\"math domain error\")");
  EXPECT_EQ(run<&dict_in_order>({Flt(4.0), Flt(0.0)}), "error ZeroDivision");
}

// Literals take the kinds of Python source: 2 is an Int, 2.0 a Float.
V literal_kinds(V n) {
  return tuple({n * 2, n * 2.0, n / 2, floordiv(n, 2), n % 2, pow(n, 2), -n, 1.0 / n, V("a") + "b"});
}

TEST(BodyLayer, LiteralsKeepTheirKinds) {
  EXPECT_EQ(run<&literal_kinds>({Int(7)}), "(14, 14.0, 3.5, 3, 1, 49, -7, 0.14285714285714285, 'ab')");
}

// a > b is b < a, and a >= b is b <= a: with a NaN both are false, like their mirror.
V comparisons(V a, V b) {
  return tuple({V::boolean(a < b), V::boolean(a > b), V::boolean(a <= b), V::boolean(a >= b),
                V::boolean(a == b), V::boolean(a != b)});
}

// An Int literal meets a Float by its nearest double, and an Int as an Int.
V literal_comparisons(V a) {
  return tuple({V::boolean(a < 2), V::boolean(2 < a), V::boolean(a > 2), V::boolean(a <= 2), V::boolean(2 >= a),
                V::boolean(a == 2), V::boolean(2 != a)});
}

TEST(BodyLayer, ComparisonsUseTheRuntimeOrder) {
  EXPECT_EQ(run<&comparisons>({Flt(1.0), Flt(2.0)}), "(True, False, True, False, False, True)");
  EXPECT_EQ(run<&comparisons>({Int(2), Flt(2.0)}), "(False, False, True, True, True, False)");
  EXPECT_EQ(run<&comparisons>({Flt(NAN), Flt(2.0)}), "(False, False, False, False, False, True)");
  EXPECT_EQ(run<&comparisons>({Flt(1.0), Str("x")}), "error Type(\"'<' not supported\")");
  EXPECT_EQ(run<&literal_comparisons>({Flt(2.0)}), "(False, False, False, True, True, True, False)");
  EXPECT_EQ(run<&literal_comparisons>({Flt(2.5)}), "(False, True, True, False, False, False, True)");
  EXPECT_EQ(run<&literal_comparisons>({Flt(NAN)}), "(False, False, False, False, False, False, True)");
  EXPECT_EQ(run<&literal_comparisons>({Int(1)}), "(True, False, False, True, True, False, True)");
}

// min and max keep the first of equals and of a pair with a NaN, and give one of their
// operands as it is.
V extremes(V a, V b) { return tuple({min(a, b), max(a, b), min(a + 0.0, b), max(a, b + 0.0)}); }

TEST(BodyLayer, MinAndMaxKeepTheFirstOfEquals) {
  EXPECT_EQ(run<&extremes>({Flt(NAN), Flt(1.0)}), "(nan, nan, nan, nan)");
  EXPECT_EQ(run<&extremes>({Flt(1.0), Flt(NAN)}), "(1.0, 1.0, 1.0, 1.0)");
  EXPECT_EQ(run<&extremes>({Flt(0.0), Flt(-0.0)}), "(0.0, 0.0, 0.0, 0.0)");
  EXPECT_EQ(run<&extremes>({Flt(2.0), Flt(1.0)}), "(1.0, 2.0, 1.0, 2.0)");
  EXPECT_EQ(run<&extremes>({Int(1), Flt(1.0)}), "(1, 1, 1.0, 1)");
}

V formula(V a, V b, V c, V d) {
  V y = (a - b) / (c + d);
  require(y < 10.0, "too large");
  return V::boolean(a == b);
}

TEST(BodyLayer, CountsWorkLikeTheRuntime) {
  const std::uint64_t before = py::work_counter;
  EXPECT_EQ(run<&formula>({Flt(3.0), Flt(1.0), Flt(1.0), Flt(1.0)}), "False");
  // Three operators and one comparison; == counts nothing.
  EXPECT_EQ(py::work_counter - before, 4u);
}

// Three counted operations on Floats, then a division by a zero they make, then a math
// function outside its domain: each error comes where the operations one at a time
// would raise it, with the same work counted, whether or not the one pass of the whole
// expression fits the budget.
V three_operations(V a, V b, V c) { return (a - b) / (c + c); }
V zero_divisor(V a, V b, V c) { return (a - b) / (c - c); }
V outside_the_domain(V a, V b, V c) { return c * sqrt(b - a); }
// The smaller of a value and an expression: one operation and the comparison.
V smaller(V a, V b, V c) { return min(a, b * c); }
// Two expressions compared, one with an Int literal: two operations and the comparison.
V compared_expressions(V a, V b, V c) { return V::boolean(a - b < 2 * c); }

TEST(BodyLayer, FloatExpressionsFailAndCountAsStepByStep) {
  struct Case {
    std::string (*run)(std::vector<py::PyValue>);
    std::uint64_t budget;
    const char* result;
    std::uint64_t work;
  };
  const std::uint64_t unlimited = py::unlimited_work;
  const Case cases[] = {
      {run<&three_operations>, 0, "error Unsupported(\"work limit\")", 1},
      {run<&three_operations>, 2, "error Unsupported(\"work limit\")", 3},
      {run<&three_operations>, 3, "0.5", 3},
      {run<&three_operations>, unlimited, "0.5", 3},
      {run<&zero_divisor>, unlimited, "error ZeroDivision", 3},
      {run<&zero_divisor>, 1, "error Unsupported(\"work limit\")", 2},
      {run<&outside_the_domain>, unlimited, "error Value(\"math domain error\")", 1},
      {run<&smaller>, 1, "error Unsupported(\"work limit\")", 2},
      {run<&smaller>, 2, "2.0", 2},
      {run<&compared_expressions>, 1, "error Unsupported(\"work limit\")", 2},
      {run<&compared_expressions>, 2, "error Unsupported(\"work limit\")", 3},
      {run<&compared_expressions>, 3, "True", 3},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = py::work_counter;
    py::work_limit = c.budget == unlimited ? unlimited : before + c.budget;
    const std::string result = c.run({Flt(3.0), Flt(1.0), Flt(2.0)});
    const std::uint64_t work = py::work_counter - before;
    py::work_limit = unlimited;
    py::work_limit_hit = false;
    EXPECT_EQ(result, c.result) << c.budget;
    EXPECT_EQ(work, c.work) << c.budget;
  }
}

// A loop that steps x up to b by sqrt(c) / d, which the budget alone ends when b is
// infinite: three units a step ("<", "/", "+"), one for the last comparison.
constexpr auto stepping = []<class N>(N x, N b, N c, N d) -> N {
  while (x < b) {
    if (x == c) break;  // equality counts nothing
    x = x + sqrt(c) / d;
  }
  return -x;
};
V stepping_block(V x, V b, V c, V d) { return float_block(stepping, x, b, c, d); }
V stepping_by_step(V x, V b, V c, V d) { return stepping(x, b, c, d); }

// A block gives the value or the error, with the work counted and the limit's flag, of
// its statements one at a time, whether it runs on doubles or, for an Int, an error or
// the end of the budget, step by step.
TEST(BodyLayer, FloatBlocksFailAndCountAsStepByStep) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<py::PyValue> args;
    std::uint64_t budget;
    const char* result;
    std::uint64_t work;
  };
  const std::uint64_t unlimited = py::unlimited_work;
  const Case cases[] = {
      {{Flt(0.0), Flt(3.0), Flt(4.0), Flt(2.0)}, unlimited, "-3.0", 10},
      {{Flt(0.0), Flt(3.0), Flt(4.0), Flt(2.0)}, 10, "-3.0", 10},
      {{Flt(0.0), Flt(3.0), Flt(4.0), Flt(2.0)}, 9, "error Unsupported(\"work limit\")", 10},
      {{Flt(0.5), Flt(inf), Flt(4.0), Flt(2.0)}, 20, "error Unsupported(\"work limit\")", 21},
      {{Flt(0.0), Flt(3.0), Flt(4.0), Flt(0.0)}, unlimited, "error ZeroDivision", 2},
      {{Flt(0.0), Flt(3.0), Flt(-1.0), Flt(2.0)}, unlimited, "error Value(\"math domain error\")", 1},
      {{Int(0), Flt(3.0), Flt(4.0), Flt(2.0)}, unlimited, "-3.0", 10},
      {{Flt(4.0), Flt(9.0), Flt(4.0), Flt(2.0)}, unlimited, "-4.0", 1},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    for (auto body : {run<&stepping_block>, run<&stepping_by_step>}) {
      const std::uint64_t before = py::work_counter;
      py::work_limit = c.budget == unlimited ? unlimited : before + c.budget;
      const std::string result = body(c.args);
      const std::uint64_t work = py::work_counter - before;
      const bool limit_hit = py::work_limit_hit;
      py::work_limit = unlimited;
      py::work_limit_hit = false;
      EXPECT_EQ(result, c.result) << k;
      EXPECT_EQ(work, c.work) << k;
      EXPECT_EQ(limit_hit, c.budget < c.work) << k;
    }
  }
}

// The first run is on doubles, counting its units down from the room it is given, and
// gives up, its room below zero, where a step would raise or the room is spent; from
// then on every comparison is false, which ends the loop.
TEST(BodyLayer, FloatBlocksFirstRunOnDoubles) {
  struct Case {
    double d;
    std::int64_t room;
    std::int64_t room_after;
  };
  const Case cases[] = {
      {2.0, 100, 90},
      {0.0, 100, block_gave_up - 2},  // "/" by zero, then its "+" and the last "<"
      {2.0, 5, -2},                   // the room spent in the second round
  };
  for (const Case& c : cases) {
    block_room = c.room;
    const BlockFloat x = stepping(BlockFloat(0.0), BlockFloat(3.0), BlockFloat(4.0), BlockFloat(c.d));
    EXPECT_EQ(block_room, c.room_after) << c.d << " " << c.room;
    if (c.room_after >= 0) {
      EXPECT_EQ(x.value(), -3.0);
    }
  }
  block_room = 0;
}

V refusing(V x) {
  check_positive("x", {x});
  refuse("never reached");
}

V summing(V xs) {
  V total = 0.0;
  for (V x : each(xs)) total += x;
  auto [first, second] = unpack<2>(xs);
  return tuple({total, max(first, second), min(xs), len(xs), xs[1]});
}

// A check's refusal says the names as the check writes them, whatever the spacing.
static_assert(checked_names<"T"> == "T");
static_assert(checked_names<"Rf, R1"> == "Rf and R1");
static_assert(checked_names<" VS,R ,  Is, n_2, T "> == "VS, R, Is, n_2 and T");

// The first value out of range decides, and the refusal names every checked value.
V named_checks(V a, V b, V c) {
  CHECK_NONNEGATIVE(c);
  CHECK_POSITIVE(a, b, c);
  return c;
}

TEST(BodyLayer, ChecksNameTheirValues) {
  EXPECT_EQ(run<&named_checks>({Flt(1.0), Flt(0.0), Flt(2.0)}), "error Value(\"a, b and c must be a positive number\")");
  EXPECT_EQ(run<&named_checks>({Flt(1.0), Flt(1.0), Flt(-2.0)}), "error Value(\"c must be zero or positive\")");
  EXPECT_EQ(run<&named_checks>({Flt(1.0), Flt(1.0), Flt(0.0)}), "error Value(\"a, b and c must be a positive number\")");
  EXPECT_EQ(run<&named_checks>({Flt(1.0), Flt(1.0), Flt(2.0)}), "2.0");
}

TEST(BodyLayer, HelpersAndRefusals) {
  EXPECT_EQ(run<&refusing>({Flt(-1.0)}), "error Value(\"x must be a positive number\")");
  EXPECT_EQ(run<&refusing>({Flt(1.0)}), "error Value(\"never reached\")");
  EXPECT_EQ(run<&summing>({List({Flt(1.5), Flt(2.5)})}), "(4.0, 2.5, 1.5, 2, 2.5)");
  EXPECT_EQ(run<&summing>({List({Flt(1.5)})}), "error Value(\"unpack\")");
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
