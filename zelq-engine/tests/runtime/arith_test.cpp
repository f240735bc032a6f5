/*
 * Table-driven checks of the runtime's binary and unary arithmetic. Each check_binary row gives a
 * label, an operation, two operands and the expected value or error. Together the rows cover how
 * 64-bit Ints widen to Big and narrow back, how true division rounds, the limit on product size,
 * how Float, Fraction and Complex operands mix, and concatenation, repetition and set difference
 * of sequences. They also cover the multi-precision handler coming before the number tower and the
 * symbolic handler.
 */
#include "zelq/runtime/arith.hpp"

#include <gtest/gtest.h>


#include "zelq/runtime/mpf.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/sym/pysym.hpp"
#include "support/sym_values.hpp"
#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// Results outside int64 widen to Big and Big results inside it narrow, e.g. -2^32 * 2^31 is
// exactly -2^63, so it stays Int. In the big / int row, the exact quotient of 2^64+2^11+1 by 3
// rounds to 6148914691236517888. Rounding the dividend first would give 2^64+4096 and a quotient
// of 6148914691236518912, which prints as ...519e+18.
TEST(Arithmetic, Integers) {
  check_binary({
      {"2^62 + 2^62 widens", py::add, Big(two_to(62)), Big(two_to(62)), Big(two_to(63))},
      {"2^63 - 1 narrows", py::sub, Big(two_to(63)), Int(1), Int(int64_max)},
      {"-2^63 - 1 widens", py::sub, Int(int64_min), Int(1), Big(-two_to(63) - 1)},
      {"0 - (-2^63)", py::sub, Int(0), Int(int64_min), Big(two_to(63))},
      {"max * max", py::mul, Int(int64_max), Int(int64_max), Big(mpz_class(two_to(63) - 1) * (two_to(63) - 1))},
      {"-2^32 * 2^31 stays 64-bit", py::mul, Int(-(std::int64_t{1} << 32)), Int(std::int64_t{1} << 31), Int(int64_min)},
      {"True + True", py::add, Bool(true), Bool(true), Int(2)},
      {"True * False", py::mul, Bool(true), Bool(false), Int(0)},
      {"big - big narrows to zero", py::sub, Big(two_to(80)), Big(two_to(80)), Int(0)},
      {"big * -1", py::mul, Big(two_to(63)), Int(-1), Int(int64_min)},
      {"7 / 2", py::truediv, Int(7), Int(2), Flt(3.5)},
      {"True / False", py::truediv, Bool(true), Bool(false), PyError::zero_division()},
      {"int / int rounds the operands first", py::truediv, Int(int64_max), Int(3), Flt(3.0744573456182584e+18)},
      {"big / int is the exact quotient rounded once", py::truediv, Big(two_to(64) + two_to(11) + 1), Int(3),
       Flt(6.148914691236518e+18)},
      {"2^70 / 3", py::truediv, Big(two_to(70)), Int(3), Flt(3.935305402391371e+20)},
      {"-2^70 / -2^70", py::truediv, Big(-two_to(70)), Big(-two_to(70)), Flt(1.0)},
      {"big / 0", py::truediv, Big(two_to(70)), Bool(false), PyError::zero_division()},
      {"10^400 / 1 overflows", py::truediv, Big(ten_to(400)), Int(1), PyError::overflow()},
  });
}

// Only products are limited. Rows with a zero factor expect Int(0) even when the other factor is
// 2^4194304, which the unlimited sum can build.
TEST(Arithmetic, BigProductSizeGuard) {
  // 2^4194303 has 4,194,304 significant bits, the most that a product may have.
  const PyValue largest = Big(two_to(4194303));
  check_binary({
      {"product at the limit", py::mul, Big(two_to(4194302)), Int(2), largest},
      {"product one bit past the limit", py::mul, largest, Int(2), beyond_64_bits},
      {"product far past the limit", py::mul, largest, largest, beyond_64_bits},
      {"sums have no limit", py::add, largest, largest, Big(two_to(4194304))},
      {"a zero factor", py::mul, Int(0), largest, Int(0)},
      {"a zero factor of a sum past the limit", py::mul, Big(two_to(4194304)), Int(0), Int(0)},
  });
}

TEST(Arithmetic, FloatsAndMixedNumbers) {
  // Ties to even, traced: 2^53+1 lies halfway between 2^53 and 2^53+2 and goes to 2^53, while
  // 2^53+3 goes to 2^53+4. Int 0 becomes +0.0, so 0 + -0.0 is +0.0 but -0.0 - 0 stays -0.0. A zero
  // divisor is an error, never inf.
  check_binary({
      {"0.1 + 0.2", py::add, Flt(0.1), Flt(0.2), Flt(0.30000000000000004)},
      {"int + float", py::add, Int(1), Flt(0.5), Flt(1.5)},
      {"bool * float", py::mul, Bool(true), Flt(-2.5), Flt(-2.5)},
      {"1e308 * 10 is inf", py::mul, Flt(1e308), Int(10), Flt(inf_value)},
      {"inf - inf is nan", py::sub, Flt(inf_value), Flt(inf_value), Flt(nan_value)},
      {"1.0 / -0.0", py::truediv, Flt(1.0), Flt(-0.0), PyError::zero_division()},
      {"zero divisor is tested before the dividend converts", py::truediv, Big(ten_to(400)), Flt(0.0),
       PyError::zero_division()},
      {"big beyond float + float", py::add, Big(ten_to(400)), Flt(1.0), PyError::overflow()},
      {"big + float", py::add, Big(two_to(64)), Flt(1.0), Flt(18446744073709551616.0)},
      {"-0.0 + -0.0", py::add, Flt(-0.0), Flt(-0.0), Flt(-0.0)},
      // A Float with an Int: the Int rounds to nearest, ties to even, on either side.
      {"0.0 + 2^53 + 1", py::add, Flt(0.0), Int(9007199254740993), Flt(9007199254740992.0)},
      {"2^53 + 3 - 0.0", py::sub, Int(9007199254740995), Flt(0.0), Flt(9007199254740996.0)},
      {"int max * 1.0", py::mul, Int(int64_max), Flt(1.0), Flt(9223372036854775808.0)},
      {"1 / 4.0", py::truediv, Int(1), Flt(4.0), Flt(0.25)},
      {"1.0 / 0", py::truediv, Flt(1.0), Int(0), PyError::zero_division()},
      {"0 + -0.0", py::add, Int(0), Flt(-0.0), Flt(0.0)},
      {"-0.0 - 0", py::sub, Flt(-0.0), Int(0), Flt(-0.0)},
  });
}

TEST(Arithmetic, Fractions) {
  // A Fraction with an Int or Big stays a Fraction even when it is whole, e.g. 2^64 - 1/3 is
  // (3*2^64 - 1)/3. With a Float the result is a Float, and with a Complex it is a Complex.
  check_binary({
      {"1/2 + 1", py::add, Frac(1, 2), Int(1), Frac(3, 2)},
      {"1/2 * 2 stays a Fraction", py::mul, Frac(1, 2), Int(2), Frac(1, 1)},
      {"big - 1/3", py::sub, Big(two_to(64)), Frac(1, 3), Frac(3 * two_to(64) - 1, 3)},
      {"1/2 + 0.5 goes through floats", py::add, Frac(1, 2), Flt(0.5), Flt(1.0)},
      {"0.5 - 1/3", py::sub, Flt(0.5), Frac(1, 3), Flt(0.5 - 1.0 / 3.0)},
      {"1/2 / 0", py::truediv, Frac(1, 2), Int(0), PyError::zero_division()},
      {"1/2 / 1/4", py::truediv, Frac(1, 2), Frac(1, 4), Frac(2, 1)},
      {"1/2 / 0.0", py::truediv, Frac(1, 2), Flt(0.0), PyError::zero_division()},
      {"1/2 + 1j", py::add, Frac(1, 2), Cx(0, 1), Cx(0.5, 1)},
      {"1/2 + 'a'", py::add, Frac(1, 2), Str("a"), unsupported_operand("+")},
  });
}

TEST(Arithmetic, ComplexNumbers) {
  // Worked values: (1+2j)(3-4j)/25 = (11+2j)/25 = 0.44+0.08j. A divisor of 0 with a -0.0 imaginary
  // part is still zero, while NaN gives NaN parts rather than an error. A Big too large for a
  // float is unsupported with a Complex, but with a Float it is an overflow.
  check_binary({
      {"(1+2j) * (3-1j)", py::mul, Cx(1, 2), Cx(3, -1), Cx(5, 5)},
      {"(1+2j) / (3+4j)", py::truediv, Cx(1, 2), Cx(3, 4), Cx(0.44, 0.08)},
      {"(1+2j) / (4+3j)", py::truediv, Cx(1, 2), Cx(4, 3), Cx(0.4, 0.2)},
      {"(1+2j) / 0j", py::truediv, Cx(1, 2), Cx(0, 0), PyError::zero_division()},
      {"1 / 0j", py::truediv, Int(1), Cx(0, -0.0), PyError::zero_division()},
      {"(1+2j) / nan", py::truediv, Cx(1, 2), Flt(nan_value), Cx(nan_value, nan_value)},
      {"2 - 1j", py::sub, Int(2), Cx(0, 1), Cx(2, -1)},
      {"1j + big beyond float", py::add, Cx(0, 1), Big(ten_to(400)), unsupported_operand("+")},
      {"1j + 'a'", py::add, Cx(0, 1), Str("a"), unsupported_operand("+")},
  });
}

TEST(Arithmetic, Sequences) {
  // A negative count repeats to empty, and an empty sequence repeats to empty at any count. A
  // non-empty sequence with a huge count is an overflow. Bool and Big counts are unsupported, and
  // so is tuple repetition. List difference gives a Set in which 1 and 1.0 are equal items.
  check_binary({
      {"str + str", py::add, Str("ab"), Str("cd"), Str("abcd")},
      {"list + list", py::add, List({Int(1)}), List({Str("x"), Flt(2)}), List({Int(1), Str("x"), Flt(2)})},
      {"tuple + tuple", py::add, Tuple({Int(1)}), Tuple({}), Tuple({Int(1)})},
      {"list + tuple", py::add, List({}), Tuple({}), unsupported_operand("+")},
      {"str * 3", py::mul, Str("ab"), Int(3), Str("ababab")},
      {"str * -2", py::mul, Str("ab"), Int(-2), Str("")},
      {"str * 7", py::mul, Str("a·c"), Int(7), Str("a·ca·ca·ca·ca·ca·ca·c")},
      {"one character * 5", py::mul, Str("z"), Int(5), Str("zzzzz")},
      {"3 * [1]", py::mul, Int(3), List({Int(1)}), List({Int(1), Int(1), Int(1)})},
      {"[1, 2] * 0", py::mul, List({Int(1), Int(2)}), Int(0), List({})},
      {"empty str * max", py::mul, Str(""), Int(int64_max), Str("")},
      {"empty list * max", py::mul, Int(int64_max), List({}), List({})},
      {"str * 2^40 is refused before allocating", py::mul, Str("ab"), Int(std::int64_t{1} << 40), PyError::overflow()},
      {"list * max is refused before allocating", py::mul, List({Int(1)}), Int(int64_max), PyError::overflow()},
      {"str * True", py::mul, Str("ab"), Bool(true), unsupported_operand("*")},
      {"str * big", py::mul, Str("ab"), Big(two_to(64)), unsupported_operand("*")},
      {"(1,) * 2", py::mul, Tuple({Int(1)}), Int(2), unsupported_operand("*")},
      {"list - list is a set", py::sub, List({Int(1), Int(2), Int(2), Int(3)}), List({Int(2)}), Set({Int(1), Int(3)})},
      {"list - set keeps the first of equal items", py::sub, List({Int(1), Flt(1.0), Str("a"), Int(1)}), Set({Int(9)}),
       Set({Int(1), Str("a")})},
      {"set - empty list", py::sub, Set({Str("a"), Int(2)}), List({}), Set({Str("a"), Int(2)})},
      {"set - set drops equal numbers of other kinds", py::sub, Set({Int(1), Int(2)}), Set({Flt(2.0)}), Set({Int(1)})},
      {"list - tuple", py::sub, List({Int(1)}), Tuple({}), unsupported_operand("-")},
      {"str - str", py::sub, Str("ab"), Str("a"), unsupported_operand("-")},
      {"dict - dict", py::sub, Dict({}), Dict({}), unsupported_operand("-")},
      {"None + 1", py::add, None(), Int(1), unsupported_operand("+")},
      {"list / 2", py::truediv, List({}), Int(2), unsupported_operand("/")},
  });
}

// The multi-precision handler answers before the number tower whenever an Mpf takes
// part, except with a Complex, which the tower takes as a float; and before the
// symbolic handler, whose own answer to an expression would differ.
TEST(Arithmetic, MultiPrecisionHandlerComesFirst) {
  // A one-symbol expression, used to show that the multi-precision handler answers before the
  // symbolic one does.
  const PyValue x = Expr(sym::SymExpr::symbol("x"));
  // An Mpf result is expected as a Flt, e.g. 1/3 * 3 gives Flt(1.0). Any Mpf meeting the
  // expression x is a type error, even with **.
  check_binary({
      {"mpf + int", py::add, Mpf("1.5"), Int(2), Flt(3.5)},
      {"fraction * mpf", py::mul, Frac(1, 3), Mpf("3"), Flt(1.0)},
      {"mpf / 0", py::truediv, Mpf("1.5"), Int(0), PyError::zero_division()},
      {"mpf + 1j", py::add, Mpf("1.5"), Cx(0, 1), Cx(1.5, 1)},
      {"mpf + expr", py::add, Mpf("1.5"), x, PyError::type("unsupported operand type(s) for +")},
      {"expr * mpf", py::mul, x, Mpf("1.5"), PyError::type("unsupported operand type(s) for *")},
      {"expr ** mpf", py::pow, x, Mpf("2"), PyError::type("unsupported operand type(s) for **")},
  });
}

TEST(Arithmetic, ConcatenationMakesNewValues) {
  const PyValue list = List({Int(1), Int(2)});
  // Adding a list to itself must build a new block and leave the operand unchanged.
  Result<PyValue> doubled = py::add(list, list);
  ASSERT_TRUE(matches(doubled, List({Int(1), Int(2), Int(1), Int(2)})));
  EXPECT_FALSE(doubled.value().same_block(list));
  EXPECT_TRUE(matches(list, List({Int(1), Int(2)})));
  // Repeating a list once still returns a new block rather than the operand itself.
  Result<PyValue> repeated = py::mul(list, Int(1));
  ASSERT_TRUE(repeated.ok());
  EXPECT_FALSE(repeated.value().same_block(list));
}

TEST(Arithmetic, UnaryMinus) {
  // -int64_min widens to Big 2^63 and -Big(2^63) narrows back to int64_min. Bool becomes Int, Mpf
  // becomes Flt, and the signs of zeros flip, including the imaginary -0.0.
  check_unary(py::neg, "-", {
      {Bool(true), Int(-1)},
      {Bool(false), Int(0)},
      {Int(5), Int(-5)},
      {Int(int64_min), Big(two_to(63))},
      {Big(two_to(63)), Int(int64_min)},
      {Big(-two_to(70)), Big(two_to(70))},
      {Flt(0.0), Flt(-0.0)},
      {Flt(-inf_value), Flt(inf_value)},
      {Cx(1, -0.0), Cx(-1, 0.0)},
      {Frac(1, 2), Frac(-1, 2)},
      {Mpf("2.5"), Flt(-2.5)},
      {Str("a"), PyError::type("unsupported operand for unary -")},
      {List({}), PyError::type("unsupported operand for unary -")},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
