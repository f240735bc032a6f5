// The shared input checks, result cleaning, formulas and per-thread constants.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>

#include "electronics_engineering/procedures/body.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/work.hpp"
#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;
using namespace procedures::body;

TEST(Checks, RefuseWhatIsNotAFiniteNumberWithinTheBound) {
  const char* positive = "error Value(\"Vin, Vout and Iload must be a positive number\")";
  const char* nonnegative = "error Value(\"the quiescent current Iq must be zero or positive\")";
  const char* finite = "error Value(\"every input must be a finite number\")";
  // Each check run as a body runs it: None, or the error that ends the body.
  const auto positive_check = [](py::PyValue values) {
    return attempt([&] { check_positive("Vin, Vout and Iload", values); });
  };
  const auto nonnegative_check = [](py::PyValue values) {
    return attempt([&] { check_nonnegative("the quiescent current Iq", values); });
  };
  const auto finite_check = [](py::PyValue values) { return attempt([&] { check_finite(values); }); };
  const auto active_check = [](py::PyValue VCE) { return attempt([&] { check_active(VCE); }); };
  const auto beta_check = [](py::PyValue beta) { return attempt([&] { check_beta(beta); }); };
  const auto required = [](py::PyValue condition) { return attempt([&] { require(condition, "no"); }); };
  struct Case {
    py::Result<py::PyValue> result;
    const char* expected;
  };
  const Case cases[] = {
      {positive_check(Tuple({Flt(12.0), Flt(5.0), Flt(0.5)})), "None"},
      {positive_check(Tuple({Flt(12.0), Flt(0.0), Flt(0.5)})), positive},
      {positive_check(Tuple({Flt(-0.0)})), positive},
      {positive_check(Tuple({Flt(1.0), Flt(not_a_number)})), positive},
      {positive_check(Tuple({Flt(-infinity)})), positive},
      {positive_check(Tuple({Bool(true)})), positive},
      {positive_check(Tuple({Str("5")})), positive},
      {positive_check(Tuple({None()})), positive},
      {positive_check(Tuple({List({Flt(1.0)})})), positive},
      {positive_check(Tuple({Int(3)})), "None"},
      {positive_check(Tuple({Int(0)})), positive},
      {positive_check(Tuple({})), "None"},
      {positive_check(List({Flt(1.0), Flt(2.0)})), "None"},
      {positive_check(Flt(1.0)), "error Type(\"object is not iterable\")"},
      {nonnegative_check(Tuple({Flt(0.0)})), "None"},
      {nonnegative_check(Tuple({Flt(-0.0)})), "None"},
      {nonnegative_check(Tuple({Flt(-1e-300)})), nonnegative},
      {finite_check(Tuple({Flt(1.0), Flt(-5.0), Flt(0.0)})), "None"},
      {finite_check(Tuple({Flt(1.0), Flt(infinity)})), finite},
      {finite_check(Tuple({Bool(true)})), finite},
      {active_check(Flt(0.2)), "None"},
      {active_check(Flt(0.19999999999999998)),
       "error Value(\"the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not "
       "apply\")"},
      {active_check(Flt(not_a_number)),
       "error Value(\"the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not "
       "apply\")"},
      {beta_check(Flt(0.0)), "error Value(\"beta must be a positive number\")"},
      {required(Int(0)), "error Value(\"no\")"},
      {required(Flt(0.0)), "error Value(\"no\")"},
      {required(Str("")), "error Value(\"no\")"},
      {required(List({})), "error Value(\"no\")"},
      {required(Flt(not_a_number)), "None"},  // NaN is true
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(describe(cases[i].result), cases[i].expected) << i;
}

TEST(Checks, PassTheWorkLimitOnAsAnInternalFailure) {
  const std::uint64_t saved = py::work_limit;
  py::work_limit = py::work_counter;  // the next counted comparison fails
  const auto result = attempt([] { check_positive("R", Tuple({Flt(1.0)})); });
  py::work_limit = saved;
  py::work_limit_hit = false;
  EXPECT_EQ(describe(result), "error Unsupported(\"work limit\")");
}

TEST(CleanValue, RoundsFloatsToTwelveSignificantDigits) {
  const py::PyValue huge = py::pow(Int(10), Int(30)).value();
  struct Case {
    py::PyValue value;
    const char* expected;
  };
  const Case cases[] = {
      {py::add(Flt(0.1), Flt(0.2)).value(), "0.3"},
      {Flt(0.6666666666666666), "0.666666666667"},
      {Flt(123456789012345.0), "123456789012000.0"},
      {Flt(1.0000000000005), "1.0"},
      {Flt(1000000000005.0), "1000000000000.0"},  // an exact tie goes to the even digit
      {Flt(1000000000015.0), "1000000000020.0"},
      // Rounding up carries through trailing nines, into a new digit when all are nines.
      {Flt(123.456789012999), "123.456789013"},
      {Flt(0.99999999999951), "1.0"},
      {Flt(9.99999999999951e-5), "0.0001"},
      {Flt(99999999999.96), "100000000000.0"},
      // Shortest digits at a tie ("...5" as 13th and last digit): the binary value decides.
      {Flt(0.1234567890125), "0.123456789012"},
      {Flt(0.1234567890135), "0.123456789014"},
      {Flt(98765432109.85), "98765432109.9"},
      {Flt(1.234567890125e-30), "1.23456789013e-30"},
      {Flt(-2.5e-7 / 3.0), "-8.33333333333e-08"},
      {Flt(5e-324), "5e-324"},
      {Flt(-0.0), "0.0"},
      {Flt(not_a_number), "nan"},
      {Flt(infinity), "inf"},
      {Flt(-infinity), "-inf"},
      {Bool(true), "True"},
      {Int(7), "7"},
      {huge, "1000000000000000000000000000000"},
      {Str("n-type"), "'n-type'"},
      {None(), "None"},
      {Tuple({Flt(0.3333333333333333), Int(2)}), "[0.333333333333, 2]"},
      {py::new_dict({}), "error Type(\"a number is required\")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(attempt([&] { return clean_value(c.value); })), c.expected) << py::repr(c.value);
}

TEST(CleanResult, KeepsKeysAndOrder) {
  const py::PyValue d = py::new_dict({{Str("P_in"), Flt(6.0600000000000005)}, {Str("P_out"), Flt(2.5)}});
  EXPECT_EQ(describe(attempt([&] { return clean_result(d); })), "{'P_in': 6.06, 'P_out': 2.5}");
  EXPECT_EQ(describe(attempt([] { return clean_result(List({})); })), "error Unsupported(\"method .items\")");
}

// A Dict that something else still holds is never cleaned in place, not even when it is
// handed over as a temporary.
TEST(CleanResult, LeavesADictHeldElsewhereAsItWas) {
  const py::PyValue held = py::new_dict({{Str("P_in"), Flt(6.0600000000000005)}});
  EXPECT_EQ(describe(attempt([&] { return clean_result(V(held)); })), "{'P_in': 6.06}");
  EXPECT_EQ(describe(held), "{'P_in': 6.0600000000000005}");
  EXPECT_EQ(describe(attempt([] { return clean_result(dict({{"P_in", 6.0600000000000005}})); })), "{'P_in': 6.06}");
}

// Result dictionaries share the Str of their keys between calls: a key is always its
// text as written at this call, and a value stored into one Dict is seen in no other.
TEST(Dict, KeysAreTheirTextsAtEachCall) {
  std::string key = "alpha";
  const V first = dict({{key, 1}});
  key[0] = 'b';  // the same buffer, another text
  const V second = dict({{key, 2}});
  EXPECT_EQ(describe(first.value()), "{'alpha': 1}");
  EXPECT_EQ(describe(second.value()), "{'blpha': 2}");

  const auto made = [] { return dict({{"x", 1}, {"y", 2}}); };
  const V changed = made();
  ASSERT_TRUE(py::setitem(changed.value(), Str("x"), Int(5)).ok());
  EXPECT_EQ(describe(changed.value()), "{'x': 5, 'y': 2}");
  EXPECT_EQ(describe(made().value()), "{'x': 1, 'y': 2}");
}

// Each formula computed as a body computes it: its value, or the error that ends the body.
py::Result<py::PyValue> parallel_of(py::PyValue rs) {
  return attempt([&] { return parallel(V(rs)); });
}
py::Result<py::PyValue> db_of(py::PyValue x) {
  return attempt([&] { return db(V(x)); });
}
py::Result<py::PyValue> hybrid_pi_of(py::PyValue IC, py::PyValue beta, py::PyValue VT) {
  return attempt([&] { return hybrid_pi(V(IC), V(beta), V(VT)); });
}
py::Result<py::PyValue> code_bits_of(py::PyValue code, py::PyValue n) {
  return attempt([&] { return code_bits(V(code), V(n)); });
}
py::Result<py::PyValue> thermal_voltage_of(py::PyValue T) {
  return attempt([&] { return thermal_voltage(V(T)); });
}

TEST(SharedFormulas, ComputeInTheWrittenOrder) {
  struct Case {
    py::Result<py::PyValue> result;
    const char* expected;
  };
  const Case cases[] = {
      {parallel_of(Tuple({Flt(1000.0), Flt(1000.0)})), "500.0"},
      {parallel_of(Tuple({Flt(1000.0), Flt(2000.0)})), "666.6666666666666"},
      {parallel_of(List({Flt(4700.0)})), "4700.0"},
      {parallel_of(Tuple({Flt(100.0), Flt(220.0), Flt(330.0)})), "56.896551724137936"},
      {parallel_of(Tuple({Flt(100.0), Flt(0.0)})), "error ZeroDivision"},
      {parallel_of(Tuple({})), "error ZeroDivision"},
      {parallel_of(Tuple({Str("1")})), "error Type(\"unsupported operand for /\")"},
      {db_of(Flt(10.0)), "20.0"},
      {db_of(Flt(-100.0)), "40.0"},
      {db_of(Flt(0.5)), "-6.020599913279624"},
      {db_of(Flt(0.0)), "error Value(\"math domain error\")"},
      {db_of(Flt(not_a_number)), "nan"},
      {db_of(Flt(-infinity)), "inf"},
      {hybrid_pi_of(Flt(0.001), Flt(100.0), Flt(0.025)), "(0.04, 2500.0)"},
      {hybrid_pi_of(Flt(0.0), Flt(100.0), Flt(0.025)),
       "error Value(\"IC, beta and VT must be a positive number\")"},
      {code_bits_of(Int(5), Int(4)), "'0101'"},
      {code_bits_of(Int(19), Int(4)), "'0011'"},
      {code_bits_of(Int(1023), Int(10)), "'1111111111'"},
      {code_bits_of(Int(-1), Int(3)), "'111'"},
      {code_bits_of(Flt(5.0), Flt(4.0)), "'0101'"},
      {code_bits_of(Int(5), Int(0)), "''"},
      {thermal_voltage_of(Flt(300.0)), "0.025851999786435535"},
      {thermal_voltage_of(Flt(0.0)), "0.0"},
      {thermal_voltage_of(Flt(-300.0)), "-0.025851999786435535"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(describe(cases[i].result), cases[i].expected) << i;
  EXPECT_EQ(describe(attempt([] { return clean_value(thermal_voltage(300.0)); })), "0.0258519997864");
}

TEST(SharedFormulas, CountTheirArithmeticAsWork) {
  // parallel of two: two quotients, two additions and the final quotient.
  const std::uint64_t before = py::work_counter;
  ASSERT_TRUE(parallel_of(Tuple({Flt(1.0), Flt(2.0)})).ok());
  EXPECT_EQ(py::work_counter - before, 5u);
}

// The mathematical constants are the doubles nearest to them; the physical ones are the
// SI values, written as Python writes them.
TEST(Constants, AreTheNearestDoubles) {
  EXPECT_EQ(ln2, std::numbers::ln2);
  EXPECT_EQ(ln3, std::log(3.0));
  EXPECT_EQ(two_pi, 2.0 * std::numbers::pi);
  std::string text;
  for (double constant : {q_e, k_b, eps0, t0c}) text += py::repr(py::PyValue::from_float(constant)) + " ";
  EXPECT_EQ(text, "1.602176634e-19 1.380649e-23 8.8541878128e-12 273.15 ");
}

// A thread builds the Tuple once and shares it between its reads; another thread has
// its own, for a value's count is not safe to touch from two threads. The other thread
// compares the payloads while both Tuples are alive, so that two addresses tell two
// payloads apart.
TEST(Constants, EachThreadReadsItsOwnTuple) {
  const py::PyValue mine = rectifier_circuits().value();
  EXPECT_EQ(py::repr(mine), "('half-wave', 'bridge', 'center-tapped')");
  EXPECT_TRUE(rectifier_circuits().value().same_block(mine));
  const py::Block* const my_payload = mine.block();
  std::string other_text;
  bool other_shares_its_own = false;
  bool other_has_mine = true;
  std::thread([&] {
    const py::PyValue other = rectifier_circuits().value();
    other_text = py::repr(other);
    other_shares_its_own = rectifier_circuits().value().same_block(other);
    other_has_mine = other.block() == my_payload;
  }).join();
  EXPECT_EQ(other_text, py::repr(mine));
  EXPECT_TRUE(other_shares_its_own);
  EXPECT_FALSE(other_has_mine);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
