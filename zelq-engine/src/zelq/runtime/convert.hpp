#pragma once
// Number conversions: the built-ins abs(), float() and int(), and the reader of number
// texts that float() shares with input coercion. None of them counts work.

#include <optional>
#include <string_view>

#include "zelq/runtime/value.hpp"

namespace py {

// abs(x): Bool, Int, BigInt, Float, Fraction and Mpf keep their family; a Complex gives
// its modulus as a Float.
Result<PyValue> builtin_abs(const PyValue& x);

// float(x): a Str is read by coerce::parse_number; anything else as to_f64 reads it.
Result<PyValue> builtin_float(const PyValue& x);

// int(x): truncation toward zero of numbers; base-10 text with Python's underscore rule
// and its limit of 4300 digits.
Result<PyValue> builtin_int(const PyValue& x);

// The exact integer of a finite double without a fractional part, as Int or BigInt.
PyValue float_to_int(double integral);

// int() of a double: truncated toward zero; Value "cannot convert float NaN to integer"
// for NaN, Overflow for an infinity.
Result<PyValue> int_of_double(double d);

}  // namespace py

namespace coerce {

// A number text: decimal notation with optional underscores between digits, "inf",
// "infinity" or "nan" in any case, an optional sign, and Unicode white space around it.
std::optional<double> parse_number(std::string_view text);

}  // namespace coerce
