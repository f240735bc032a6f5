/*
 * Tests py::pow, py::floordiv and py::modulo over ints, big ints, floats, fractions and complex
 * numbers. Each row handed to check_binary holds a label, the operation, both operands and the
 * expected value or error, so one table covers successes and failures alike. The rows pin down
 * when results widen from 64 bits to big integers, where size guards stop exact powers, when a
 * result turns float or complex, and which inputs raise zero-division, overflow or
 * unsupported-operand errors.
 */
#include "zelq/runtime/powmod.hpp"

#include <gtest/gtest.h>


#include "support/test_values.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using namespace pytest;

// The error for a Fraction raised to an integer exponent whose size exceeds 100000, in either
// sign.
const PyError beyond_exact_power = PyError::unsupported("an exact power beyond 100000");

TEST(Power, Integers) {
  mpz_class three_to_40;
  mpz_ui_pow_ui(three_to_40.get_mpz_t(), 3, 40);
  // Results that fit 64 bits stay Int, so (-2)^63 is int64_min while 2^63 becomes Big. Bases 0, 1
  // and -1 give their result for any exponent, even beyond 64 bits, by parity for -1. Other
  // integer powers stop at a size guard: 2^4194304 passes while 2^4194305, 7^(2^32) and any big
  // exponent fail. A negative exponent gives a float, and a big base whose reciprocal cannot be a
  // float overflows.
  check_binary({
      {"2 ** 10", py::pow, Int(2), Int(10), Int(1024)},
      {"2 ** 64", py::pow, Int(2), Int(64), Big(two_to(64))},
      {"(-2) ** 63 fits", py::pow, Int(-2), Int(63), Int(int64_min)},
      {"2 ** 63 widens", py::pow, Int(2), Int(63), Big(two_to(63))},
      {"3 ** 40 widens", py::pow, Int(3), Int(40), Big(three_to_40)},
      {"True ** 5", py::pow, Bool(true), Int(5), Int(1)},
      {"(-1) ** 2^40", py::pow, Int(-1), Int(std::int64_t{1} << 40), Int(1)},
      {"(-1) ** (2^40 + 1)", py::pow, Int(-1), Int((std::int64_t{1} << 40) + 1), Int(-1)},
      {"0 ** 0", py::pow, Int(0), Int(0), Int(1)},
      {"0 ** 2^62", py::pow, Int(0), Int(std::int64_t{1} << 62), Int(0)},
      {"7 ** 0", py::pow, Int(7), Int(0), Int(1)},
      {"7 ** 2^32", py::pow, Int(7), Int(std::int64_t{1} << 32), beyond_64_bits},
      {"2 ** 4194304 is the largest power of two", py::pow, Int(2), Int(4194304), Big(two_to(4194304))},
      {"2 ** 4194305", py::pow, Int(2), Int(4194305), beyond_64_bits},
      {"2 ** -1", py::pow, Int(2), Int(-1), Flt(0.5)},
      {"0 ** -1", py::pow, Int(0), Int(-1), PyError::zero_division()},
      {"big ** 2", py::pow, Big(two_to(64)), Int(2), Big(two_to(128))},
      {"big ** -1", py::pow, Big(two_to(64)), Int(-1), Flt(5.421010862427522e-20)},
      {"big beyond float ** -1", py::pow, Big(ten_to(400)), Int(-1), PyError::overflow()},
      {"2 ** big", py::pow, Int(2), Big(two_to(64)), beyond_64_bits},
      {"big ** big within 64 bits still meets the size guard", py::pow, Big(two_to(64)), Big(two_to(63)),
       beyond_64_bits},
      {"1 ** big", py::pow, Int(1), Big(two_to(70)), Int(1)},
      {"(-1) ** odd big", py::pow, Int(-1), Big(two_to(70) + 1), Int(-1)},
      {"0 ** big", py::pow, Int(0), Big(two_to(70)), Int(0)},
      {"0 ** -big", py::pow, Int(0), Big(-two_to(70)), PyError::zero_division()},
  });
}

TEST(Power, Floats) {
  // A negative float base with a non-integer exponent gives a complex result, while an integral
  // float exponent keeps it real. Overflow is reported only when finite operands give an infinite
  // result, so inf squared is inf. 1.0 to any power and anything to the power 0 are 1.0, even with
  // NaN.
  check_binary({
      {"2 ** 0.5", py::pow, Int(2), Flt(0.5), Flt(1.4142135623730951)},
      {"(-8.0) ** (1/3) is complex", py::pow, Flt(-8.0), Flt(1.0 / 3.0), Cx(1.0000000000000002, 1.7320508075688772)},
      {"(-2.0) ** 0.5", py::pow, Flt(-2.0), Flt(0.5), Cx(8.659560562354934e-17, 1.4142135623730951)},
      {"(-2.0) ** 2.0 stays real", py::pow, Flt(-2.0), Flt(2.0), Flt(4.0)},
      {"10.0 ** 400", py::pow, Flt(10.0), Int(400), PyError::overflow()},
      {"inf ** 2 is no overflow", py::pow, Flt(inf_value), Int(2), Flt(inf_value)},
      {"1.0 ** nan", py::pow, Flt(1.0), Flt(nan_value), Flt(1.0)},
      {"2.0 ** nan", py::pow, Flt(2.0), Flt(nan_value), Flt(nan_value)},
      {"nan ** 0", py::pow, Flt(nan_value), Int(0), Flt(1.0)},
      {"nan ** 1", py::pow, Flt(nan_value), Int(1), Flt(nan_value)},
      {"0.0 ** -1.0", py::pow, Flt(0.0), Flt(-1.0), PyError::zero_division()},
      {"-0.0 ** -inf", py::pow, Flt(-0.0), Flt(-inf_value), Flt(inf_value)},
      {"big ** 0.5", py::pow, Big(two_to(64)), Flt(0.5), Flt(4294967296.0)},
      {"'a' ** 2", py::pow, Str("a"), Int(2), unsupported_operand("**")},
      {"None ** None", py::pow, None(), None(), unsupported_operand("**")},
  });
}

TEST(Power, Fractions) {
  mpz_class three_to_100000;
  mpz_ui_pow_ui(three_to_100000.get_mpz_t(), 3, 100000);
  // A Fraction exponent with denominator 1 acts as an integer: 2 ** 3/1 is the Int 8 and 2 ** -2/1
  // the Fraction 1/4. Other fractional exponents go through floats, so 1/4 ** 1/2 is 0.5.
  // Exponents up to 100000 in size are computed exactly. A string exponent fails in the float
  // conversion with a type error, while a string base is an unsupported operand.
  check_binary({
      {"2/3 ** 2", py::pow, Frac(2, 3), Int(2), Frac(4, 9)},
      {"1/2 ** -2", py::pow, Frac(1, 2), Int(-2), Frac(4, 1)},
      {"2 ** Fraction -2/1", py::pow, Int(2), Frac(-2, 1), Frac(1, 4)},
      {"2 ** Fraction 3/1 is an int", py::pow, Int(2), Frac(3, 1), Int(8)},
      {"1/2 ** 100001", py::pow, Frac(1, 2), Int(100001), beyond_exact_power},
      {"1/2 ** -100001", py::pow, Frac(1, 2), Int(-100001), beyond_exact_power},
      {"3/2 ** 100000 is allowed", py::pow, Frac(3, 2), Int(100000), Frac(three_to_100000, two_to(100000))},
      {"Fraction 0 ** -1", py::pow, Frac(0, 1), Int(-1), PyError::zero_division()},
      {"1/4 ** 1/2", py::pow, Frac(1, 4), Frac(1, 2), Flt(0.5)},
      {"2.0 ** Fraction 1/2", py::pow, Flt(2.0), Frac(1, 2), Flt(1.4142135623730951)},
      {"0.5 ** Fraction 2/1", py::pow, Flt(0.5), Frac(2, 1), Flt(0.25)},
      {"2 ** Fraction with a numerator beyond 64 bits", py::pow, Int(2), Frac(two_to(70), 1), beyond_64_bits},
      {"1/2 ** 'a' fails as the conversion does", py::pow, Frac(1, 2), Str("a"), PyError::type("a number is required")},
      {"'a' ** Fraction 1/1", py::pow, Str("a"), Frac(1, 1), unsupported_operand("**")},
      {"'a' ** Fraction 1/2", py::pow, Str("a"), Frac(1, 2), unsupported_operand("**")},
      {"1/4 ** (0.5+0j) is complex", py::pow, Frac(1, 4), Cx(0.5, 0), Cx(0.5, 0)},
  });
}

// The tenth power of (2^60 + 1)/3 stays below the guard and is exact: the numerator is (2^60 +
// 1)^10 and the denominator 3^10, which is 59049.
TEST(Power, FractionSizeGuard) {
  // A fraction of large terms would otherwise grow past any memory within the exponent
  // limit: (61 − 1) bits of the numerator × 100000 passes the bound of exact powers.
  check_binary({
      {"(2^60 + 1)/3 ** 100000", py::pow, Frac(two_to(60) + 1, 3), Int(100000), beyond_64_bits},
      {"3/(2^60 + 1) ** -100000", py::pow, Frac(3, two_to(60) + 1), Int(-100000), beyond_64_bits},
      {"(2^60 + 1)/3 ** 10", py::pow, Frac(two_to(60) + 1, 3), Int(10),
       Frac(mpz_class(two_to(60) + 1) * (two_to(60) + 1) * (two_to(60) + 1) * (two_to(60) + 1) *
                (two_to(60) + 1) * (two_to(60) + 1) * (two_to(60) + 1) * (two_to(60) + 1) * (two_to(60) + 1) *
                (two_to(60) + 1),
            59049)},
  });
}

TEST(Power, ComplexNumbers) {
  // Complex zero to a negative or complex power is a zero division, while to 0.5 it is 0j. 1j **
  // 1j is e^(-pi/2), a real value near 0.2079. Squaring 1e200+1e200j overflows the float parts.
  check_binary({
      {"(1+1j) ** 2", py::pow, Cx(1, 1), Int(2), Cx(0, 2)},
      {"(1+1j) ** -2", py::pow, Cx(1, 1), Int(-2), Cx(0, -0.5)},
      {"0j ** 0", py::pow, Cx(0, 0), Int(0), Cx(1, 0)},
      {"0j ** -1", py::pow, Cx(0, 0), Int(-1), PyError::zero_division()},
      {"0j ** 1j", py::pow, Cx(0, 0), Cx(0, 1), PyError::zero_division()},
      {"0j ** 0.5", py::pow, Cx(0, 0), Flt(0.5), Cx(0, 0)},
      {"1j ** 1j", py::pow, Cx(0, 1), Cx(0, 1), Cx(0.20787957635076193, 0)},
      {"(2+1j) ** (0.5+1j)", py::pow, Cx(2, 1), Cx(0.5, 1), Cx(0.47892801677973057, 0.8094852642317781)},
      {"(1e200+1e200j) ** 2 overflows", py::pow, Cx(1e200, 1e200), Int(2), PyError::overflow()},
  });
}

TEST(FloorDivisionAndModulo, Integers) {
  // Floor division rounds toward negative infinity and the remainder takes the divisor's sign: -7
  // // 2 is -4 and -7 % 2 is 1, since -4 * 2 + 1 = -7. int64_min // -1 is 2^63, which widens to
  // Big. 2^64 // -3 is the floor of -6148914691236517205.33, so -6148914691236517206, which fits
  // an Int again; 2^64 leaves 2 modulo 7, so 2^64 % -7 is 2 - 7 = -5.
  check_binary({
      {"7 // 2", py::floordiv, Int(7), Int(2), Int(3)},
      {"-7 // 2", py::floordiv, Int(-7), Int(2), Int(-4)},
      {"7 // -2", py::floordiv, Int(7), Int(-2), Int(-4)},
      {"-7 % 2", py::modulo, Int(-7), Int(2), Int(1)},
      {"7 % -2", py::modulo, Int(7), Int(-2), Int(-1)},
      {"-6 % 3", py::modulo, Int(-6), Int(3), Int(0)},
      {"True // True", py::floordiv, Bool(true), Bool(true), Int(1)},
      {"7 // 0", py::floordiv, Int(7), Int(0), PyError::zero_division()},
      {"7 % False", py::modulo, Int(7), Bool(false), PyError::zero_division()},
      {"-2^63 // -1 widens", py::floordiv, Int(int64_min), Int(-1), Big(two_to(63))},
      {"-2^63 % -1", py::modulo, Int(int64_min), Int(-1), Int(0)},
      {"-2^63 // 1", py::floordiv, Int(int64_min), Int(1), Int(int64_min)},
      {"-2^63 % (2^62 + 1)", py::modulo, Int(int64_min), Int((std::int64_t{1} << 62) + 1), Int(2)},
      {"2^64 // -3", py::floordiv, Big(two_to(64)), Int(-3), Int(-6148914691236517206)},
      {"-2^64 % 3", py::modulo, Big(-two_to(64)), Int(3), Int(2)},
      {"2^64 % -7", py::modulo, Big(two_to(64)), Int(-7), Int(-5)},
      {"2^64 // big 0", py::floordiv, Big(two_to(64)), Int(0), PyError::zero_division()},
      {"2^128 // 2^64", py::floordiv, Big(two_to(128)), Big(two_to(64)), Big(two_to(64))},
  });
}

TEST(FloorDivisionAndModulo, Floats) {
  // Float modulo also takes the divisor's sign, down to zero: 0.0 % -3.0 is -0.0. With an infinite
  // divisor, -5 % inf is inf and -5 // inf is -1. A quotient past the float range is inf rather
  // than an error, but a big int that cannot become a float overflows before dividing.
  check_binary({
      {"7.5 // 2", py::floordiv, Flt(7.5), Int(2), Flt(3.0)},
      {"-7.5 // 2", py::floordiv, Flt(-7.5), Int(2), Flt(-4.0)},
      {"-7.5 % 2", py::modulo, Flt(-7.5), Int(2), Flt(0.5)},
      {"7.5 % -2", py::modulo, Flt(7.5), Int(-2), Flt(-0.5)},
      {"1.0 % -0.0", py::modulo, Flt(1.0), Flt(-0.0), PyError::zero_division()},
      {"1 // 0.0", py::floordiv, Int(1), Flt(0.0), PyError::zero_division()},
      {"0.0 % -3.0", py::modulo, Flt(0.0), Flt(-3.0), Flt(-0.0)},
      {"-0.0 // 3.0", py::floordiv, Flt(-0.0), Flt(3.0), Flt(-0.0)},
      {"-5 % inf", py::modulo, Int(-5), Flt(inf_value), Flt(inf_value)},
      {"-5 // inf", py::floordiv, Int(-5), Flt(inf_value), Flt(-1.0)},
      {"1e300 // 1e-300", py::floordiv, Flt(1e300), Flt(1e-300), Flt(inf_value)},
      {"big beyond float // 1.0", py::floordiv, Big(ten_to(400)), Flt(1.0), PyError::overflow()},
  });
}

TEST(FloorDivisionAndModulo, FractionsAndOtherKinds) {
  // Floor division of a Fraction by an int gives an int, Big when it needs more than 64 bits, and
  // modulo keeps a Fraction with the divisor's sign: 7/2 % -1 is -1/2. With a float operand the
  // result is a float. A complex operand, or one that is not a number, is an unsupported operand.
  check_binary({
      {"7/2 // 1", py::floordiv, Frac(7, 2), Int(1), Int(3)},
      {"7/2 % 1", py::modulo, Frac(7, 2), Int(1), Frac(1, 2)},
      {"-7/2 // 1", py::floordiv, Frac(-7, 2), Int(1), Int(-4)},
      {"7/2 % -1", py::modulo, Frac(7, 2), Frac(-1, 1), Frac(-1, 2)},
      {"2^70/1 // 1 is a big int", py::floordiv, Frac(two_to(70), 1), Int(1), Big(two_to(70))},
      {"1/2 % 0", py::modulo, Frac(1, 2), Int(0), PyError::zero_division()},
      {"1/2 // 0.25", py::floordiv, Frac(1, 2), Flt(0.25), Flt(2.0)},
      {"'a' % (1,)", py::modulo, Str("a"), Tuple({Int(1)}), unsupported_operand("%")},
      {"1j // 1", py::floordiv, Cx(0, 1), Int(1), unsupported_operand("//")},
      {"1/2 // 'a'", py::floordiv, Frac(1, 2), Str("a"), unsupported_operand("//")},
  });
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
