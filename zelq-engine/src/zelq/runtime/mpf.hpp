#pragma once
// Multi-precision floats: the Mpf kind, the per-thread precision and the handler that the
// operators ask first.
//
//   MpFloat               an owned MPFR number
//   MpfBlock              the payload of an Mpf value
//   Precision             the thread's precision and the precisions derived from it
//   Conversions           to_mpf, parse_decimal, mpf_to_f64, round_to_precision
//   Results               wrap_result (the only constructor of Mpf values in the runtime)
//   Operators             binary_op, compare, negation and abs
//   Kind table            mpf_ops (mpf.cpp): how the value layer reaches all of the above
//
// Every rounding is to nearest with ties to even. Exponents are signed 32-bit binary
// exponents of a fraction in [1/2, 1); a result beyond them is infinite or zero.

#include <mpfr.h>

#include <optional>
#include <string_view>

#include "zelq/runtime/binary_op.hpp"
#include "zelq/runtime/value.hpp"

namespace pympf {

// An MPFR number with value semantics. A new one is NaN; a moved-from one is a NaN of
// the smallest precision.
class MpFloat {
 public:
  explicit MpFloat(mpfr_prec_t bits);
  MpFloat(const MpFloat& other);
  MpFloat(MpFloat&& other) noexcept;
  MpFloat& operator=(const MpFloat& other);
  MpFloat& operator=(MpFloat&& other) noexcept;
  ~MpFloat();

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }
  mpfr_prec_t bits() const { return mpfr_get_prec(value_); }

 private:
  mpfr_t value_;
};

}  // namespace pympf

namespace py {

struct MpfBlock : Block {
  explicit MpfBlock(pympf::MpFloat value) : value(std::move(value)) {}
  pympf::MpFloat value;
};

}  // namespace py

namespace pympf {

// What a handler answers: not applicable (the operator tries its next handler), or the
// operator's final result.
using HandlerAnswer = std::optional<py::Result<py::PyValue>>;

// ---------------------------------------------------------------------------------
// Precision

// The thread's precision in bits: 53 unless set_precision changed it on this thread.
mpfr_prec_t precision();
// No runtime operation calls this; it lets a thread work above double precision (at 53
// bits and below every result comes back as a Float).
void set_precision(mpfr_prec_t bits);

// max(p, 64): operands are converted at this precision.
mpfr_prec_t conversion_precision();
// max(p, 53) + 64: operations run at this precision, so one final rounding suffices.
mpfr_prec_t working_precision();

// ---------------------------------------------------------------------------------
// Conversions

// The value as a multi-precision float at the conversion precision: Bool, Int and Float
// exactly, BigInt and Fraction rounded, an Mpf copied without rounding; none for every
// other kind.
std::optional<MpFloat> to_mpf(const py::PyValue& value);

// The value of an integer's decimal text (an optional '-' and digits) rounded to `bits`.
// Any other text is a programming error.
MpFloat parse_decimal(std::string_view text, mpfr_prec_t bits);

// The value rounded to `bits` mantissa bits; NaN, the infinities, zeros and bits = 0 leave
// it unchanged. A carry past the largest exponent gives an infinity of the same sign.
MpFloat round_to_precision(const MpFloat& value, mpfr_prec_t bits);

// The nearest double: first rounded to 53 bits, then scaled into the double range (which
// may round again for a subnormal). A zero of either sign gives +0.0.
double mpf_to_f64(const MpFloat& value);

// The result of a multi-precision operation: a Float while the thread's precision is at
// most 53 bits, else a new Mpf rounded to the precision.
py::PyValue wrap_result(const MpFloat& value);

// A new Mpf value holding exactly `value` (no rounding), whatever the thread's precision.
py::PyValue new_mpf(MpFloat value);

// A float read from text (decimal, or "0x"/"0b" with a binary "p" exponent) rounded to
// `bits`; none when the text is not a number. For tests and tools that need Mpf values
// the runtime itself never makes.
std::optional<MpFloat> float_from_text(std::string_view text, mpfr_prec_t bits);

// The payload of an Mpf value.
const MpFloat& mpf_value(const py::PyValue& value);

// ---------------------------------------------------------------------------------
// Operators

// Declines unless an operand is an Mpf and neither is a Complex.
HandlerAnswer binary_op(const py::PyValue& a, const py::PyValue& b, py::BinaryOp op);

// Truth value (NaN and the infinities are true) and nearest double of an Mpf value.
bool mpf_truthy(const py::PyValue& value);
double mpf_value_to_f64(const py::PyValue& value);

// -x and abs(x) of an Mpf value, through wrap_result.
py::PyValue mpf_negate(const py::PyValue& value);
py::PyValue mpf_abs(const py::PyValue& value);

// The order of two values as real numbers when either is an Mpf: none when either does
// not convert or is NaN. Zeros are equal whatever their sign.
std::optional<py::Ordering> compare(const py::PyValue& a, const py::PyValue& b);

}  // namespace pympf
