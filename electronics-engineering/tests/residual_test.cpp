#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"
#include "support/test_values.hpp"

namespace {

using namespace test_values;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Residual, MeasuresTheRelativeDifferenceOfTwoResults) {
  const py::PyValue huge = py::pow(I(10), I(400)).value();
  const py::PyValue nested = py::new_dict({{S("a"), F(1.0)}});
  struct Case {
    py::PyValue a;
    py::PyValue b;
    const char* expected;
  };
  const Case cases[] = {
      {F(1.0), F(1.0), "0.0"},
      {F(2.0), F(1.0), "0.5"},
      {F(-1.0), F(1.0), "2.0"},
      {F(0.0), F(-0.0), "0.0"},
      {F(1e-16), F(0.0), "0.0"},  // both below 1e-15
      {F(1e-15), F(0.0), "1.0"},  // 1e-15 is not below 1e-15
      {I(3), F(3.0), "0.0"},
      {B(true), I(1), "0.0"},
      {S("bridge"), S("bridge"), "0.0"},
      {S("a"), S("b"), "inf"},
      {S("1"), F(1.0), "inf"},
      {L({F(1.0), F(2.0)}), T({F(1.0), F(2.0)}), "0.0"},
      {L({F(1.0)}), L({F(1.0), F(2.0)}), "inf"},
      {L({}), L({}), "0.0"},
      {L({F(1.0), F(3.0)}), L({F(1.0), F(2.0)}), "0.3333333333333333"},
      {F(1.0), L({F(1.0)}), "inf"},
      {None(), None(), "inf"},
      {nested, nested, "inf"},
      {F(nan), F(nan), "nan"},
      {F(inf), F(inf), "nan"},
      {F(1.0), F(inf), "nan"},
      // The maximum keeps a NaN in first place and passes over a later one.
      {L({F(nan), F(2.0)}), L({F(nan), F(1.0)}), "nan"},
      {L({F(2.0), F(nan)}), L({F(1.0), F(nan)}), "0.5"},
      // float() of an integer beyond the float range overflows: not a shape mismatch.
      {huge, F(1.0), "error Overflow"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(procedures::residual(c.a, c.b)), c.expected) << py::repr(c.a) << " vs " << py::repr(c.b);
}

TEST(Residual, TextIsPlainDecimalWithTheShortestDigits) {
  struct Case {
    double residual;
    const char* expected;
  };
  const Case cases[] = {
      {0.5, "0.5"},
      {1.2e-9, "0.0000000012"},
      {0.3333333333333333, "0.3333333333333333"},
      {2.0, "2"},
      {1234.5, "1234.5"},
      {1e21, "1000000000000000000000"},
      {inf, "inf"},
      {nan, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(procedures::residual_text(c.residual), c.expected) << c.residual;
  EXPECT_EQ(procedures::residual_text(1e300).size(), 301u);
}

}  // namespace
