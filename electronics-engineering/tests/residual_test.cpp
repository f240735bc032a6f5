/*
 * Checks procedures::residual, which measures how far two results differ, and
 * procedures::residual_text, which writes a residual as text. The cases trace a relative
 * difference |a - b| / max(|a|, |b|): 2 against 1 gives 0.5, and -1 against 1 gives 2. Two values
 * both below 1e-15 count as equal. Sequences compare element by element and keep the largest
 * difference. Values of different kinds or lengths give inf, and so do None and dicts. The
 * expected texts are what describe gives for each result, with an error reading as "error
 * Overflow".
 */
#include <gtest/gtest.h>

#include <cmath>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/powmod.hpp"
#include "support/domain_test.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace domain_test;

TEST(Residual, MeasuresTheRelativeDifferenceOfTwoResults) {
  // 10**400 as a runtime integer: exact as an int but past the largest double, so converting it to
  // a float overflows.
  const py::PyValue huge = py::pow(Int(10), Int(400)).value();
  // A dict is neither a number nor a sequence, so it gives inf even when compared with itself.
  const py::PyValue nested = py::new_dict({{Str("a"), Flt(1.0)}});
  struct Case {
    py::PyValue a;
    py::PyValue b;
    const char* expected;
  };
  const Case cases[] = {
      {Flt(1.0), Flt(1.0), "0.0"},
      {Flt(2.0), Flt(1.0), "0.5"},
      {Flt(-1.0), Flt(1.0), "2.0"},
      {Flt(0.0), Flt(-0.0), "0.0"},
      {Flt(1e-16), Flt(0.0), "0.0"},  // both below 1e-15
      {Flt(1e-15), Flt(0.0), "1.0"},  // 1e-15 is not below 1e-15
      {Int(3), Flt(3.0), "0.0"},
      {Bool(true), Int(1), "0.0"},
      {Str("bridge"), Str("bridge"), "0.0"},
      {Str("a"), Str("b"), "inf"},
      {Str("1"), Flt(1.0), "inf"},
      {List({Flt(1.0), Flt(2.0)}), Tuple({Flt(1.0), Flt(2.0)}), "0.0"},
      {List({Flt(1.0)}), List({Flt(1.0), Flt(2.0)}), "inf"},
      {List({}), List({}), "0.0"},
      {List({Flt(1.0), Flt(3.0)}), List({Flt(1.0), Flt(2.0)}), "0.3333333333333333"},
      {Flt(1.0), List({Flt(1.0)}), "inf"},
      {None(), None(), "inf"},
      {nested, nested, "inf"},
      {Flt(not_a_number), Flt(not_a_number), "nan"},
      {Flt(infinity), Flt(infinity), "nan"},
      {Flt(1.0), Flt(infinity), "nan"},
      // The maximum keeps a NaN in first place and passes over a later one.
      {List({Flt(not_a_number), Flt(2.0)}), List({Flt(not_a_number), Flt(1.0)}), "nan"},
      {List({Flt(2.0), Flt(not_a_number)}), List({Flt(1.0), Flt(not_a_number)}), "0.5"},
      // float() of an integer beyond the float range overflows: not a shape mismatch.
      {huge, Flt(1.0), "error Overflow"},
  };
  // A failing case prints both operands in repr form.
  for (const Case& c : cases)
    EXPECT_EQ(describe(procedures::residual(c.a, c.b)), c.expected) << py::repr(c.a) << " vs " << py::repr(c.b);
}

// residual_text writes plain decimal with no exponent and with the shortest digits that read back
// as the same double: 1.2e-9 becomes 0.0000000012 and 2.0 becomes 2. NaN is written NaN here,
// whereas describe gave nan.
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
      {infinity, "inf"},
      {not_a_number, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(procedures::residual_text(c.residual), c.expected) << c.residual;
  // 1e300 is written out in full as a 1 followed by 300 zeros, which is 301 characters.
  EXPECT_EQ(procedures::residual_text(1e300).size(), 301u);
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
