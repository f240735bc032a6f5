// The shared input checks, result cleaning, formulas and per-thread constants.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/work.hpp"
#include "support/test_values.hpp"

namespace {

using namespace test_values;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Checks, RefuseWhatIsNotAFiniteNumberWithinTheBound) {
  const char* positive = "error Value(\"Vin, Vout and Iload must be a positive number\")";
  const char* nonnegative = "error Value(\"the quiescent current Iq must be zero or positive\")";
  const char* finite = "error Value(\"every input must be a finite number\")";
  const py::PyValue names = S("Vin, Vout and Iload");
  const py::PyValue iq = S("the quiescent current Iq");
  struct Case {
    py::Result<py::PyValue> result;
    const char* expected;
  };
  const Case cases[] = {
      {procedures::check_positive(names, T({F(12.0), F(5.0), F(0.5)})), "None"},
      {procedures::check_positive(names, T({F(12.0), F(0.0), F(0.5)})), positive},
      {procedures::check_positive(names, T({F(-0.0)})), positive},
      {procedures::check_positive(names, T({F(1.0), F(nan)})), positive},
      {procedures::check_positive(names, T({F(-inf)})), positive},
      {procedures::check_positive(names, T({B(true)})), positive},
      {procedures::check_positive(names, T({S("5")})), positive},
      {procedures::check_positive(names, T({None()})), positive},
      {procedures::check_positive(names, T({L({F(1.0)})})), positive},
      {procedures::check_positive(names, T({I(3)})), "None"},
      {procedures::check_positive(names, T({I(0)})), positive},
      {procedures::check_positive(names, T({})), "None"},
      {procedures::check_positive(names, L({F(1.0), F(2.0)})), "None"},
      {procedures::check_positive(names, F(1.0)), "error Type(\"object is not iterable\")"},
      {procedures::check_nonnegative(iq, T({F(0.0)})), "None"},
      {procedures::check_nonnegative(iq, T({F(-0.0)})), "None"},
      {procedures::check_nonnegative(iq, T({F(-1e-300)})), nonnegative},
      {procedures::check_finite(T({F(1.0), F(-5.0), F(0.0)})), "None"},
      {procedures::check_finite(T({F(1.0), F(inf)})), finite},
      {procedures::check_finite(T({B(true)})), finite},
      {procedures::check_active(F(0.2)), "None"},
      {procedures::check_active(F(0.19999999999999998)),
       "error Value(\"the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not "
       "apply\")"},
      {procedures::check_active(F(nan)),
       "error Value(\"the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not "
       "apply\")"},
      {procedures::check_beta(F(0.0)), "error Value(\"beta must be a positive number\")"},
      {procedures::require(I(0), S("no")), "error Value(\"no\")"},
      {procedures::require(F(0.0), S("no")), "error Value(\"no\")"},
      {procedures::require(S(""), S("no")), "error Value(\"no\")"},
      {procedures::require(L({}), S("no")), "error Value(\"no\")"},
      {procedures::require(F(nan), S("no")), "None"},  // NaN is true
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(describe(cases[i].result), cases[i].expected) << i;
}

TEST(Checks, PassTheWorkLimitOnAsAnInternalFailure) {
  const std::uint64_t saved = py::work_limit;
  py::work_limit = py::work_counter;  // the next counted comparison fails
  const auto result = procedures::check_positive(S("R"), T({F(1.0)}));
  py::work_limit = saved;
  py::work_limit_hit = false;
  EXPECT_EQ(describe(result), "error Unsupported(\"work limit\")");
}

TEST(CleanValue, RoundsFloatsToTwelveSignificantDigits) {
  const py::PyValue huge = py::pow(I(10), I(30)).value();
  struct Case {
    py::PyValue value;
    const char* expected;
  };
  const Case cases[] = {
      {py::add(F(0.1), F(0.2)).value(), "0.3"},
      {F(0.6666666666666666), "0.666666666667"},
      {F(123456789012345.0), "123456789012000.0"},
      {F(1.0000000000005), "1.0"},
      {F(5e-324), "5e-324"},
      {F(-0.0), "0.0"},
      {F(nan), "nan"},
      {F(inf), "inf"},
      {F(-inf), "-inf"},
      {B(true), "True"},
      {I(7), "7"},
      {huge, "1000000000000000000000000000000"},
      {S("n-type"), "'n-type'"},
      {None(), "None"},
      {T({F(0.3333333333333333), I(2)}), "[0.333333333333, 2]"},
      {py::new_dict({}), "error Type(\"a number is required\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(procedures::clean_value(c.value)), c.expected) << py::repr(c.value);
}

TEST(CleanResult, KeepsKeysAndOrder) {
  const py::PyValue d = py::new_dict({{S("P_in"), F(6.0600000000000005)}, {S("P_out"), F(2.5)}});
  EXPECT_EQ(describe(procedures::clean_result(d)), "{'P_in': 6.06, 'P_out': 2.5}");
  EXPECT_EQ(describe(procedures::clean_result(L({}))), "error Unsupported(\"method .items\")");
}

TEST(SharedFormulas, ComputeInTheWrittenOrder) {
  struct Case {
    py::Result<py::PyValue> result;
    const char* expected;
  };
  const Case cases[] = {
      {procedures::parallel(T({F(1000.0), F(1000.0)})), "500.0"},
      {procedures::parallel(T({F(1000.0), F(2000.0)})), "666.6666666666666"},
      {procedures::parallel(L({F(4700.0)})), "4700.0"},
      {procedures::parallel(T({F(100.0), F(220.0), F(330.0)})), "56.896551724137936"},
      {procedures::parallel(T({F(100.0), F(0.0)})), "error ZeroDivision"},
      {procedures::parallel(T({})), "error ZeroDivision"},
      {procedures::parallel(T({S("1")})), "error Type(\"unsupported operand for /\")"},
      {procedures::db(F(10.0)), "20.0"},
      {procedures::db(F(-100.0)), "40.0"},
      {procedures::db(F(0.5)), "-6.020599913279624"},
      {procedures::db(F(0.0)), "error Value(\"math domain error\")"},
      {procedures::db(F(nan)), "nan"},
      {procedures::db(F(-inf)), "inf"},
      {procedures::hybrid_pi(F(0.001), F(100.0), F(0.025)), "(0.04, 2500.0)"},
      {procedures::hybrid_pi(F(0.0), F(100.0), F(0.025)),
       "error Value(\"IC, beta and VT must be a positive number\")"},
      {procedures::code_bits(I(5), I(4)), "'0101'"},
      {procedures::code_bits(I(19), I(4)), "'0011'"},
      {procedures::code_bits(I(1023), I(10)), "'1111111111'"},
      {procedures::code_bits(I(-1), I(3)), "'111'"},
      {procedures::code_bits(F(5.0), F(4.0)), "'0101'"},
      {procedures::code_bits(I(5), I(0)), "''"},
      {procedures::thermal_voltage(F(300.0)), "0.025851999786435535"},
      {procedures::thermal_voltage(F(0.0)), "0.0"},
      {procedures::thermal_voltage(F(-300.0)), "-0.025851999786435535"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(describe(cases[i].result), cases[i].expected) << i;
  EXPECT_EQ(describe(procedures::clean_value(procedures::thermal_voltage(F(300.0)).value())), "0.0258519997864");
}

TEST(SharedFormulas, CountTheirArithmeticAsWork) {
  // parallel of two: two quotients, two additions and the final quotient.
  const std::uint64_t before = py::work_counter;
  ASSERT_TRUE(procedures::parallel(T({F(1.0), F(2.0)})).ok());
  EXPECT_EQ(py::work_counter - before, 5u);
}

TEST(Constants, EachThreadReadsItsOwnCopy) {
  auto read_all = [] {
    std::string text;
    for (auto read : {procedures::ln2, procedures::ln3, procedures::two_pi, procedures::q_e, procedures::k_b,
                      procedures::eps0, procedures::t0c, procedures::rectifier_circuits})
      text += describe(read()) + " ";
    return text;
  };
  const std::string expected =
      "0.6931471805599453 1.0986122886681098 6.283185307179586 1.602176634e-19 1.380649e-23 8.8541878128e-12 "
      "273.15 ('half-wave', 'bridge', 'center-tapped') ";
  EXPECT_EQ(read_all(), expected);
  EXPECT_EQ(read_all(), expected);
  std::string other_thread;
  std::thread([&] { other_thread = read_all(); }).join();
  EXPECT_EQ(other_thread, expected);
}

}  // namespace
