/*
 * Gives the runtime a multi-precision float kind backed by MPFR. MpFloat owns one mpfr_t with
 * value semantics, and MpfBlock carries it as an Mpf value's payload. Each thread keeps its own
 * precision and exponent range in a lazily built ThreadState, and every entry point that calls
 * MPFR reaches thread_state() first so the range is set before use. An operator converts both
 * operands at the conversion precision, computes at the higher working precision, then rounds once
 * in wrap_result, which returns a plain Float at 53 bits or fewer. The value layer reaches all of
 * this through the mpf_ops table.
 */
#include "zelq/runtime/mpf.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/runtime/procargs.hpp"

namespace pympf {

// ---------------------------------------------------------------------------------
// MpFloat

MpFloat::MpFloat(mpfr_prec_t bits) { mpfr_init2(value_, bits); }

// The copy takes the source's precision, so no rounding happens and the value is identical.
MpFloat::MpFloat(const MpFloat& other) {
  mpfr_init2(value_, other.bits());
  mpfr_set(value_, other.value_, MPFR_RNDN);
}

// The new object starts as a valid minimal-precision NaN so that, after the swap, the moved-from
// object still holds something mpfr_clear can release.
MpFloat::MpFloat(MpFloat&& other) noexcept {
  mpfr_init2(value_, MPFR_PREC_MIN);
  mpfr_swap(value_, other.value_);
}

// mpfr_set_prec discards the old value, so the set must follow it; the self check keeps that step
// from wiping the source.
MpFloat& MpFloat::operator=(const MpFloat& other) {
  if (this != &other) {
    mpfr_set_prec(value_, other.bits());
    mpfr_set(value_, other.value_, MPFR_RNDN);
  }
  return *this;
}

// Swapping hands the old value to other, whose destructor clears it.
MpFloat& MpFloat::operator=(MpFloat&& other) noexcept {
  mpfr_swap(value_, other.value_);
  return *this;
}

MpFloat::~MpFloat() { mpfr_clear(value_); }

// ---------------------------------------------------------------------------------
// Per-thread state

namespace {

// As a thread_local, this constructor runs once per thread, on its first call to thread_state().
struct ThreadState {
  ThreadState() {
    // Exponents are signed 32-bit: a result past them overflows to an infinity or
    // underflows, as the payload's exponent field dictates. MPFR keeps the range per
    // thread.
    mpfr_set_emin(std::numeric_limits<std::int32_t>::min());
    mpfr_set_emax(std::numeric_limits<std::int32_t>::max());
  }
  // 53 matches a double's mantissa, so wrap_result yields Floats until set_precision raises it.
  mpfr_prec_t precision = 53;
};

// Created on the thread's first multi-precision operation.
ThreadState& thread_state() {
  thread_local ThreadState state;
  return state;
}

MpFloat from_integer(const mpz_class& n, mpfr_prec_t bits) {
  MpFloat result(bits);
  mpfr_set_z(result.get(), n.get_mpz_t(), MPFR_RNDN);
  return result;
}

bool is_finite_zero(const MpFloat& x) { return mpfr_zero_p(x.get()) != 0; }

// A negative finite number, a negative zero or -inf (not NaN).
bool has_negative_sign(const MpFloat& x) { return !mpfr_nan_p(x.get()) && mpfr_signbit(x.get()); }

}  // namespace

mpfr_prec_t precision() { return thread_state().precision; }

void set_precision(mpfr_prec_t bits) { thread_state().precision = bits; }

// At least 64 bits, so any 64-bit Int converts exactly; at p = 53 this gives 64, at p = 200 it
// gives 200.
mpfr_prec_t conversion_precision() { return std::max<mpfr_prec_t>(precision(), 64); }

// At p = 53 this gives 117 bits; at p = 200 it gives 264.
mpfr_prec_t working_precision() { return std::max<mpfr_prec_t>(precision(), 53) + 64; }

// ---------------------------------------------------------------------------------
// Conversions

std::optional<MpFloat> to_mpf(const py::PyValue& value) {
  const mpfr_prec_t bits = conversion_precision();
  MpFloat result(bits);
  switch (value.kind()) {
    case py::Kind::Bool: mpfr_set_si(result.get(), value.as_bool() ? 1 : 0, MPFR_RNDN); return result;
    case py::Kind::Int: mpfr_set_si(result.get(), value.as_int(), MPFR_RNDN); return result;
    case py::Kind::Float: mpfr_set_d(result.get(), value.as_float(), MPFR_RNDN); return result;
    // Reading the decimal text and converting the integer round alike (to nearest).
    case py::Kind::BigInt: return from_integer(value.as_bigint(), bits);
    // Example: 1/3 divides an exact 1 by an exact 3, and only the quotient rounds.
    case py::Kind::Fraction: {
      const py::Rational& ratio = value.payload<py::FractionBlock>().value;
      // Numerator and denominator are each rounded first, then their quotient.
      MpFloat numerator = from_integer(ratio.numerator(), bits);
      MpFloat denominator = from_integer(ratio.denominator(), bits);
      mpfr_div(result.get(), numerator.get(), denominator.get(), MPFR_RNDN);
      return result;
    }
    // Copies the payload at its own precision, not at bits.
    case py::Kind::Mpf: return mpf_value(value);
    default: return std::nullopt;
  }
}

MpFloat parse_decimal(std::string_view text, mpfr_prec_t bits) {
  thread_state();
  // Only a leading '-' is stripped, so "+5" and a lone "-" both fail the digit check and stop the
  // thread.
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  const bool well_formed =
      !digits.empty() && std::all_of(digits.begin(), digits.end(), ascii::is_digit);
  if (!well_formed) zelq::stop_thread(msg::fill(py::text::not_an_integer_text, text));
  MpFloat result(bits);
  mpfr_set_str(result.get(), std::string(text).c_str(), 10, MPFR_RNDN);
  return result;
}

MpFloat round_to_precision(const MpFloat& value, mpfr_prec_t bits) {
  thread_state();
  MpFloat result = value;
  // Copying first keeps the value's own precision; rounding a 200-bit value to 100 bits shrinks
  // it, while asking for 300 returns the 200-bit copy unchanged.
  if (!mpfr_regular_p(value.get()) || bits == 0 || bits >= value.bits()) return result;
  mpfr_prec_round(result.get(), bits, MPFR_RNDN);
  return result;
}

double mpf_to_f64(const MpFloat& value) {
  thread_state();
  if (mpfr_zero_p(value.get())) return 0.0;
  // Two roundings on purpose: to a 53-bit mantissa first, then into the double's
  // exponent range, where a subnormal loses more bits.
  MpFloat mantissa(53);
  mpfr_set(mantissa.get(), value.get(), MPFR_RNDN);
  // The 53-bit value can still round here when it lands in the subnormal range.
  return mpfr_get_d(mantissa.get(), MPFR_RNDN);
}

py::PyValue new_mpf(MpFloat value) {
  return py::PyValue::from_block(py::Kind::Mpf, new py::MpfBlock(std::move(value)));
}

py::PyValue wrap_result(const MpFloat& value) {
  const mpfr_prec_t bits = precision();
  // At the default 53 bits, 1/3 comes back as the Float 0.333… rather than an Mpf.
  if (bits <= 53) return py::PyValue::from_float(mpf_to_f64(value));
  return new_mpf(round_to_precision(value, bits));
}

std::optional<MpFloat> float_from_text(std::string_view text, mpfr_prec_t bits) {
  thread_state();
  MpFloat result(bits);
  const std::string owned(text);
  char* end = nullptr;
  // Base 0 lets MPFR take a "0x" or "0b" prefix; the end check rejects empty text and any trailing
  // characters.
  mpfr_strtofr(result.get(), owned.c_str(), &end, 0, MPFR_RNDN);
  if (owned.empty() || end != owned.c_str() + owned.size()) return std::nullopt;
  return result;
}

const MpFloat& mpf_value(const py::PyValue& value) {
  if (!value.is_mpf()) zelq::stop_thread(msg::fill(py::text::mpf_required, value.type_name()));
  return value.payload<py::MpfBlock>().value;
}

// ---------------------------------------------------------------------------------
// Operators

namespace {

using py::PyError;

// The power a ** b at the working precision.
py::Result<MpFloat> power(const MpFloat& a, const MpFloat& b) {
  const mpfr_prec_t bits = working_precision();
  MpFloat result(bits);
  // Only a finite integral exponent takes the repeated-multiplication path.
  if (mpfr_number_p(b.get()) && mpfr_integer_p(b.get())) {
    const double nearest = mpf_to_f64(b);
    // Below 1e9 the exponent fits an unsigned long after negation; larger integral exponents fall
    // to the general path.
    if (std::fabs(nearest) < 1e9) {
      const auto n = static_cast<std::int64_t>(nearest);
      // 0 ** -2 is a zero division; 2 ** -3 computes 2^3 = 8, then 1/8.
      if (is_finite_zero(a) && n < 0) return PyError::zero_division();
      const auto magnitude = static_cast<unsigned long>(n < 0 ? -n : n);
      mpfr_pow_ui(result.get(), a.get(), magnitude, MPFR_RNDN);
      if (n < 0) mpfr_ui_div(result.get(), 1, result.get(), MPFR_RNDN);
      return result;
    }
  }
  // Reached by a negative base with a non-integral or huge exponent; -0 and -inf count as negative
  // here.
  if (has_negative_sign(a)) return PyError::unsupported(py::text::complex_power_of_negative_mpf);
  if (is_finite_zero(a)) {
    // A NaN exponent counts as non-negative, so 0 ** nan gives +0.
    const bool negative_exponent = !mpfr_nan_p(b.get()) && mpfr_sgn(b.get()) < 0;
    if (negative_exponent) return PyError::zero_division();
    mpfr_set_zero(result.get(), 1);
    return result;
  }
  mpfr_pow(result.get(), a.get(), b.get(), MPFR_RNDN);
  return result;
}

py::Result<MpFloat> apply(const MpFloat& a, const MpFloat& b, py::BinaryOp op) {
  // Every operation rounds once here at the working precision, leaving wrap_result's rounding as
  // the only other one.
  MpFloat result(working_precision());
  switch (op) {
    case py::BinaryOp::Add: mpfr_add(result.get(), a.get(), b.get(), MPFR_RNDN); return result;
    case py::BinaryOp::Sub: mpfr_sub(result.get(), a.get(), b.get(), MPFR_RNDN); return result;
    case py::BinaryOp::Mul: mpfr_mul(result.get(), a.get(), b.get(), MPFR_RNDN); return result;
    case py::BinaryOp::Div:
      // Either zero sign raises; dividing by an infinity proceeds.
      if (is_finite_zero(b)) return PyError::zero_division();
      mpfr_div(result.get(), a.get(), b.get(), MPFR_RNDN);
      return result;
    case py::BinaryOp::Pow: return power(a, b);
  }
  // Reached only for an op value outside the listed enumerators.
  return power(a, b);
}

}  // namespace

HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op) {
  // Declining lets the operator try its next handler for non-Mpf pairs.
  if (!a.is_mpf() && !b.is_mpf()) return std::nullopt;
  if (a.is_complex() || b.is_complex()) return std::nullopt;
  const std::optional<MpFloat> left = to_mpf(a);
  const std::optional<MpFloat> right = to_mpf(b);
  // A non-numeric operand, such as a string, yields a TypeError naming the operator.
  if (!left || !right) return PyError::type(msg::fill(py::text::unsupported_operand_types, py::operator_symbol(op)));
  py::Result<MpFloat> result = apply(*left, *right, op);
  if (!result) return std::move(result).error();
  return wrap_result(result.value());
}

// NaN and the infinities are non-zero, hence true.
bool mpf_truthy(const py::PyValue& value) { return !mpfr_zero_p(mpf_value(value).get()); }

double mpf_value_to_f64(const py::PyValue& value) { return mpf_to_f64(mpf_value(value)); }

py::PyValue mpf_negate(const py::PyValue& value) {
  const MpFloat& x = mpf_value(value);
  // Negation and abs are exact at the operand's own precision; only wrap_result rounds.
  MpFloat result(x.bits());
  mpfr_neg(result.get(), x.get(), MPFR_RNDN);
  return wrap_result(result);
}

py::PyValue mpf_abs(const py::PyValue& value) {
  const MpFloat& x = mpf_value(value);
  MpFloat result(x.bits());
  mpfr_abs(result.get(), x.get(), MPFR_RNDN);
  return wrap_result(result);
}

std::optional<py::Ordering> compare(const py::PyValue& a, const py::PyValue& b) {
  const std::optional<MpFloat> left = to_mpf(a);
  const std::optional<MpFloat> right = to_mpf(b);
  // With NaN there is no order, so the eq hook built on this returns false.
  if (!left || !right || mpfr_nan_p(left->get()) || mpfr_nan_p(right->get())) return std::nullopt;
  // mpfr_cmp treats -0 and +0 as equal.
  const int order = mpfr_cmp(left->get(), right->get());
  if (order < 0) return py::Ordering::Less;
  if (order > 0) return py::Ordering::Greater;
  return py::Ordering::Equal;
}

}  // namespace pympf

// ---------------------------------------------------------------------------------
// The Mpf kind's table: the first hook of the operators, the multi-precision order
// behind ==, "<" and three-way comparison, and the services of one value, which mostly
// go through the nearest double.

namespace py {

// Equality is derived from compare, while to_int, repr and to_json pass through the nearest
// double, dropping any digits beyond it.
constinit const KindOps mpf_ops{
    .binary = pympf::binary_op,
    .eq = [](const PyValue& a, const PyValue& b) { return pympf::compare(a, b) == Ordering::Equal; },
    .compare = pympf::compare,
    .truthy = pympf::mpf_truthy,
    .to_f64 = [](const PyValue& v) -> Result<double> { return pympf::mpf_value_to_f64(v); },
    .neg = [](const PyValue& v) -> Result<PyValue> { return pympf::mpf_negate(v); },
    .abs = [](const PyValue& v) -> Result<PyValue> { return pympf::mpf_abs(v); },
    .to_int = [](const PyValue& v) { return int_of_double(pympf::mpf_value_to_f64(v)); },
    // At most the digits of a double.
    .repr = [](const PyValue& v) { return msg::fill("mpf('{}')", num::float_repr(pympf::mpf_value_to_f64(v))); },
    .to_json = [](const PyValue& v) { return float_json(pympf::mpf_value_to_f64(v)); },
};

}  // namespace py
