// The operators "+", "-", "*", "/" and the unary minus.
//
//   Messages and pair helpers     the forms two operands take in each row of the tower
//   Rows of the number tower      64-bit integers, big integers, complex, fractions, floats
//   Sequences                     concatenation, repetition, difference into a set
//   The operators                 the fixed order of steps, then the unary minus
#include "zelq/runtime/arith.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/float_step.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/work.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// Messages and pair helpers

PyError unsupported_operand(std::string_view op) { return PyError::type(msg::fill(text::unsupported_operand, op)); }

PyError integer_beyond_64_bits() { return PyError::unsupported(text::integer_beyond_64_bits); }

namespace {

std::int64_t small_integer(const PyValue& v) { return v.is_bool() ? std::int64_t{v.as_bool()} : v.as_int(); }

mpz_class big_of(std::int64_t n) { return mpz_class(static_cast<long>(n)); }

}  // namespace

mpz_class big_integer(const PyValue& v) { return v.is_bigint() ? v.as_bigint() : big_of(small_integer(v)); }

std::optional<std::pair<mpz_class, mpz_class>> big_operands(const PyValue& a, const PyValue& b) {
  if (!(a.is_bigint() || b.is_bigint()) || !is_integer_kind(a) || !is_integer_kind(b)) return std::nullopt;
  return std::pair{big_integer(a), big_integer(b)};
}

std::optional<std::pair<Complex, Complex>> complex_operands(const PyValue& a, const PyValue& b) {
  if (!a.is_complex() && !b.is_complex()) return std::nullopt;
  auto x = to_complex(a);
  auto y = to_complex(b);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<std::pair<Rational, Rational>> fraction_operands(const PyValue& a, const PyValue& b) {
  if (!a.is_fraction() && !b.is_fraction()) return std::nullopt;
  auto exact = [](const PyValue& v) { return v.is_fraction() || is_integer_kind(v); };
  if (!exact(a) || !exact(b)) return std::nullopt;
  return std::pair{*to_rational(a), *to_rational(b)};
}

std::optional<std::pair<PyValue, PyValue>> float_operands(const PyValue& a, const PyValue& b) {
  bool fraction_and_float = (a.is_fraction() && b.is_float()) || (a.is_float() && b.is_fraction());
  if (!fraction_and_float) return std::nullopt;
  auto x = to_f64(a);
  auto y = to_f64(b);
  if (!x || !y) return std::nullopt;
  return std::pair{PyValue::from_float(x.value()), PyValue::from_float(y.value())};
}

PyValue sub_overflow(std::int64_t x, std::int64_t y) { return from_bigint(big_of(x) - big_of(y)); }

Result<PyValue> bigint_guarded(const mpz_class& n) {
  if (!within_integer_limit(n)) return integer_beyond_64_bits();
  return from_bigint(n);
}

bool multiply_within_integer_limit(const mpz_class& x, const mpz_class& y, mpz_class& product) {
  // An a-bit times a b-bit number has a + b − 1 or a + b bits: the sure cases are refused
  // before multiplying, the others checked once the product is formed.
  const std::uint64_t x_bits = bit_length(x), y_bits = bit_length(y);
  if (x_bits != 0 && y_bits != 0 && x_bits + y_bits - 1 > max_integer_bits) return false;
  mpz_mul(product.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return within_integer_limit(product);
}

bool power_within_integer_limit(const mpz_class& base, std::uint64_t exponent) {
  const std::uint64_t bits = bit_length(base);
  std::uint64_t least_bits = 0;
  return bits <= 1 || (!__builtin_mul_overflow(bits - 1, exponent, &least_bits) && least_bits <= max_integer_bits);
}

bool power_within_integer_limit(const Rational& base, std::uint64_t exponent) {
  return power_within_integer_limit(base.numerator(), exponent) &&
         power_within_integer_limit(base.denominator(), exponent);
}

Complex complex_multiply(Complex x, Complex y) {
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

Result<Complex> complex_divide(Complex x, Complex y) {
  const double a = x.re, b = x.im, c = y.re, d = y.im;
  if (std::fabs(c) >= std::fabs(d)) {
    if (c == 0.0) return PyError::zero_division();
    double r = d / c;
    double den = c + d * r;
    return Complex{(a + b * r) / den, (b - a * r) / den};
  }
  if (std::fabs(d) >= std::fabs(c)) {
    double r = c / d;
    double den = c * r + d;
    return Complex{(a * r + b) / den, (b * r - a) / den};
  }
  // A NaN part in the divisor orders neither way.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Complex{nan, nan};
}

// ---------------------------------------------------------------------------------
// Rows of the number tower

namespace {

// The four operators of this file, as the float step names them.
using Op = ArithmeticOp;

// The operator as the kind tables and the messages know it.
BinaryOp binary_op(Op op) {
  switch (op) {
    case Op::Add: return BinaryOp::Add;
    case Op::Sub: return BinaryOp::Sub;
    case Op::Mul: return BinaryOp::Mul;
    case Op::Div: return BinaryOp::Div;
  }
  return BinaryOp::Add;
}

// "+", "-" and "*" of two 64-bit integers: exact, widening to a big integer only when the
// result leaves 64 bits (at most 128 bits, so no size guard).
PyValue small_arithmetic(std::int64_t x, std::int64_t y, Op op) {
  std::int64_t result;
  switch (op) {
    case Op::Add:
      if (!__builtin_add_overflow(x, y, &result)) return PyValue::integer(result);
      return from_bigint(big_of(x) + big_of(y));
    case Op::Sub:
      if (!__builtin_sub_overflow(x, y, &result)) return PyValue::integer(result);
      return sub_overflow(x, y);
    case Op::Mul:
    case Op::Div:
      if (!__builtin_mul_overflow(x, y, &result)) return PyValue::integer(result);
      return from_bigint(big_of(x) * big_of(y));
  }
  return PyValue();
}

Result<PyValue> big_product(const mpz_class& x, const mpz_class& y) {
  mpz_class product;
  if (!multiply_within_integer_limit(x, y, product)) return integer_beyond_64_bits();
  return from_bigint(product);
}

Result<PyValue> big_arithmetic(const mpz_class& x, const mpz_class& y, Op op) {
  switch (op) {
    case Op::Add: return from_bigint(x + y);
    case Op::Sub: return from_bigint(x - y);
    case Op::Mul: return big_product(x, y);
    case Op::Div: {
      if (y == 0) return PyError::zero_division();
      double q = y < 0 ? ratio_to_double(-x, -y) : ratio_to_double(x, y);
      if (std::isinf(q)) return PyError::overflow();
      return PyValue::from_float(q);
    }
  }
  return PyValue();
}

Result<PyValue> complex_arithmetic(Complex x, Complex y, Op op) {
  switch (op) {
    case Op::Add: return PyValue::complex(x.re + y.re, x.im + y.im);
    case Op::Sub: return PyValue::complex(x.re - y.re, x.im - y.im);
    case Op::Mul: {
      Complex z = complex_multiply(x, y);
      return PyValue::complex(z.re, z.im);
    }
    case Op::Div: {
      Complex z = TRY(complex_divide(x, y));
      return PyValue::complex(z.re, z.im);
    }
  }
  return PyValue();
}

Result<PyValue> fraction_arithmetic(const Rational& x, const Rational& y, Op op) {
  switch (op) {
    case Op::Add: return new_fraction(x + y);
    case Op::Sub: return new_fraction(x - y);
    case Op::Mul: return new_fraction(x * y);
    case Op::Div:
      if (y.is_zero()) return PyError::zero_division();
      return new_fraction(x / y);
  }
  return PyValue();
}

// A Float meeting an Int, as a body's values meet its whole-number constants: both as
// doubles, the Int converted as to_f64 converts it (correctly rounded, never failing).
std::optional<std::pair<double, double>> float_and_int(const PyValue& a, const PyValue& b) {
  if (a.is_float() && b.is_int()) return std::pair{a.as_float(), static_cast<double>(b.as_int())};
  if (a.is_int() && b.is_float()) return std::pair{static_cast<double>(a.as_int()), b.as_float()};
  return std::nullopt;
}

// Two numbers as doubles. The divisor of "/" is converted and tested first: a zero
// divisor fails before the dividend's own conversion could.
Result<PyValue> float_arithmetic(const PyValue& a, const PyValue& b, Op op) {
  if (op == Op::Div) {
    double y = TRY(to_f64(b));
    if (float_step_refuses(op, y)) return float_step_error();
    double x = TRY(to_f64(a));
    return PyValue::from_float(float_step_value(op, x, y));
  }
  double x = TRY(to_f64(a));
  double y = TRY(to_f64(b));
  return float_step_result(op, x, y);
}

// ---------------------------------------------------------------------------------
// Sequences

std::vector<PyValue> list_copy(const PyValue& list) {
  SharedAccess reading(list.access());
  return list.list_items();
}

PyValue concatenate(const std::vector<PyValue>& left, const std::vector<PyValue>& right, Kind kind) {
  std::vector<PyValue> items;
  items.reserve(left.size() + right.size());
  items.insert(items.end(), left.begin(), left.end());
  items.insert(items.end(), right.begin(), right.end());
  return kind == Kind::List ? new_list(std::move(items)) : new_tuple(std::move(items));
}

std::optional<Result<PyValue>> sequence_sum(const PyValue& a, const PyValue& b) {
  if (a.is_str() && b.is_str()) {
    std::string text;
    text.reserve(a.as_str().size() + b.as_str().size());
    text.append(a.as_str()).append(b.as_str());
    return new_str(text);
  }
  if (a.is_list() && b.is_list()) {
    SharedAccess reading_left(a.access());
    SharedAccess reading_right(b.access());
    return concatenate(a.list_items(), b.list_items(), Kind::List);
  }
  if (a.is_tuple() && b.is_tuple()) return concatenate(a.tuple_items(), b.tuple_items(), Kind::Tuple);
  return std::nullopt;
}

// The number of elements of a repetition of `length` elements of `element_size` bytes,
// or Overflow when the result would pass max_repeat_bytes; checked before allocating.
Result<std::size_t> repeat_length(std::size_t length, std::int64_t count, std::size_t element_size) {
  if (count < 1 || length == 0) return std::size_t{0};
  std::size_t total, bytes;
  if (__builtin_mul_overflow(length, static_cast<std::uint64_t>(count), &total) ||
      __builtin_mul_overflow(total, element_size, &bytes) || bytes > max_repeat_bytes)
    return PyError::overflow();
  return total;
}

Result<PyValue> repeat_str(const std::string& text, std::int64_t count) {
  const std::size_t total = TRY(repeat_length(text.size(), count, 1));
  return new_str(total == 0 ? std::string() : repeated_text(text, static_cast<std::size_t>(count)));
}

Result<PyValue> repeat_list(const PyValue& list, std::int64_t count) {
  std::vector<PyValue> items = list_copy(list);
  std::size_t total = TRY(repeat_length(items.size(), count, sizeof(PyValue)));
  std::vector<PyValue> result;
  result.reserve(total);
  while (result.size() < total) result.insert(result.end(), items.begin(), items.end());
  return new_list(std::move(result));
}

// Only an Int counts: a Bool or BigInt count, and a Tuple, fall through to the Type error.
std::optional<Result<PyValue>> sequence_repeat(const PyValue& a, const PyValue& b) {
  const PyValue* sequence = b.is_int() ? &a : a.is_int() ? &b : nullptr;
  if (!sequence) return std::nullopt;
  std::int64_t count = (sequence == &a ? b : a).as_int();
  if (sequence->is_str()) return repeat_str(sequence->as_str(), count);
  if (sequence->is_list()) return repeat_list(*sequence, count);
  return std::nullopt;
}

// List or Set minus List or Set: always a new Set of the left items that equal no right
// item, the first of each group of equal items kept.
std::optional<Result<PyValue>> set_difference(const PyValue& a, const PyValue& b) {
  auto list_or_set = [](const PyValue& v) { return v.is_list() || v.is_set(); };
  if (!list_or_set(a) || !list_or_set(b)) return std::nullopt;
  std::vector<PyValue> left = TRY(iterate(a));
  std::vector<PyValue> right = TRY(iterate(b));
  std::vector<PyValue> remaining;
  for (PyValue& item : left) {
    bool removed = std::any_of(right.begin(), right.end(), [&](const PyValue& r) { return eq(item, r); });
    if (!removed) remaining.push_back(std::move(item));
  }
  return new_set(dedup_values(std::move(remaining)));
}

std::optional<Result<PyValue>> sequence_arithmetic(const PyValue& a, const PyValue& b, Op op) {
  switch (op) {
    case Op::Add: return sequence_sum(a, b);
    case Op::Mul: return sequence_repeat(a, b);
    case Op::Sub: return set_difference(a, b);
    case Op::Div: return std::nullopt;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------
// The operators

Result<PyValue> arithmetic(const PyValue& a, const PyValue& b, Op op);

// Every step after the two quick cases. Kept out of line: its many rows need a large
// stack frame, which the quick cases should not have to set up.
[[gnu::noinline]] Result<PyValue> tower_arithmetic(const PyValue& a, const PyValue& b, Op op) {
  // A hook declines unless one of its own kinds takes part, so the hooks are asked
  // only then.
  if (has_hook_operand(a, b)) [[unlikely]] {
    if (auto answer = ask_binary_hooks(a, b, binary_op(op))) return std::move(*answer);
  }
  if (op != Op::Div) {
    if (auto ints = int_pair(a, b)) return small_arithmetic(ints->first, ints->second, op);
  }
  if (auto big = big_operands(a, b)) return big_arithmetic(big->first, big->second, op);
  if (auto complex = complex_operands(a, b)) return complex_arithmetic(complex->first, complex->second, op);
  if (auto exact = fraction_operands(a, b)) return fraction_arithmetic(exact->first, exact->second, op);
  // A Fraction meeting a Float starts over with two floats and counts again.
  if (auto floats = float_operands(a, b)) return arithmetic(floats->first, floats->second, op);
  if (auto answer = sequence_arithmetic(a, b, op)) return std::move(*answer);
  if (is_number_kind(a) && is_number_kind(b)) return float_arithmetic(a, b, op);
  return unsupported_operand(operator_symbol(binary_op(op)));
}

Result<PyValue> arithmetic(const PyValue& a, const PyValue& b, Op op) {
  if (!count_work()) [[unlikely]]
    return work_limit_reached();
  // Two Floats meet no hook and no row before the float step; going there at once
  // spares the common case the pair tests.
  if (a.is_float() && b.is_float()) [[likely]]
    return float_step_result(op, a.as_float(), b.as_float());
  // Nor does a Float with an Int, which would otherwise pass every row before it
  // reaches the float step; neither conversion can fail, so the divisor's order does
  // not matter.
  if (auto mixed = float_and_int(a, b)) return float_step_result(op, mixed->first, mixed->second);
  return tower_arithmetic(a, b, op);
}

}  // namespace

Result<PyValue> add_any(const PyValue& a, const PyValue& b) { return arithmetic(a, b, Op::Add); }
Result<PyValue> sub_any(const PyValue& a, const PyValue& b) { return arithmetic(a, b, Op::Sub); }
Result<PyValue> mul_any(const PyValue& a, const PyValue& b) { return arithmetic(a, b, Op::Mul); }
Result<PyValue> truediv_any(const PyValue& dividend, const PyValue& divisor) {
  return arithmetic(dividend, divisor, Op::Div);
}

Result<PyValue> neg(const PyValue& operand) {
  switch (operand.kind()) {
    case Kind::Bool: return PyValue::integer(operand.as_bool() ? -1 : 0);
    case Kind::Int: {
      std::int64_t negated;
      if (!__builtin_sub_overflow(std::int64_t{0}, operand.as_int(), &negated)) return PyValue::integer(negated);
      return sub_overflow(0, operand.as_int());  // −(−2^63) is the BigInt 2^63
    }
    case Kind::BigInt: return from_bigint(-operand.as_bigint());
    case Kind::Float: return PyValue::from_float(-operand.as_float());
    case Kind::Complex: {
      Complex z = operand.as_complex();
      return PyValue::complex(-z.re, -z.im);
    }
    default: {
      const KindOps* ops = kind_ops(operand.kind());
      if (ops && ops->neg) return ops->neg(operand);
      return unsupported_operand("unary -");
    }
  }
}

std::string repeated_text(std::string_view text, std::size_t count) {
  const std::size_t total = text.size() * count;
  if (text.size() == 1) return std::string(total, text[0]);
  std::string result;
  result.reserve(total);
  if (total == 0) return result;
  // The text once, then what is there doubled, then the rest: a few block copies.
  result.append(text);
  while (result.size() * 2 <= total) result.append(result.data(), result.size());
  result.append(result.data(), total - result.size());
  return result;
}

}  // namespace py
