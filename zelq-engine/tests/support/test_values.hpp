#pragma once
// Test support for runtime values: the one set of short constructors that the engine's
// tests build values with (None, Bool, Int, Big, Flt, Cx, Frac, Str, List, Tuple, Set,
// Dict, Mpf; Expr is in sym_values.hpp, so that only the tests of symbolic values read the
// symbolic module), and an exact match of a result against the expected value or error.
// Kinds must agree (an Int is not a Fraction 1/1, a BigInt not an Int) and floats match
// bit for bit, so -0.0 differs from 0.0 and NaN matches NaN. Besides, the 64-bit integer
// bounds and the errors that the integer operations share (beyond_64_bits,
// unsupported_operand).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/mpf.hpp"
#include "zelq/runtime/value.hpp"

namespace pytest {

using py::PyError;
using py::PyValue;
using py::Result;

inline PyValue None() { return PyValue::none(); }
inline PyValue Bool(bool b) { return PyValue::boolean(b); }
inline PyValue Int(std::int64_t n) { return PyValue::integer(n); }
inline PyValue Flt(double x) { return PyValue::from_float(x); }
inline PyValue Cx(double re, double im) { return PyValue::complex(re, im); }
inline PyValue Str(std::string_view text) { return py::new_str(text); }
inline PyValue List(std::vector<PyValue> items) { return py::new_list(std::move(items)); }
inline PyValue Tuple(std::vector<PyValue> items) { return py::new_tuple(std::move(items)); }
inline PyValue Set(std::vector<PyValue> items) { return py::new_set(std::move(items)); }
inline PyValue Dict(py::DictEntries entries) { return py::new_dict(std::move(entries)); }

// An Mpf holding the text's value at the given precision. The runtime itself makes none
// while the thread's precision is 53 bits, so tests make them here.
inline PyValue Mpf(const char* text, mpfr_prec_t bits = 53) {
  std::optional<pympf::MpFloat> value = pympf::float_from_text(text, bits);
  if (!value) ADD_FAILURE() << "not a number text: " << text;
  return pympf::new_mpf(value ? std::move(*value) : pympf::MpFloat(bits));
}

inline mpz_class power(unsigned long base, unsigned long exponent) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), base, exponent);
  return n;
}
inline mpz_class two_to(unsigned long exponent) { return power(2, exponent); }
inline mpz_class ten_to(unsigned long exponent) { return power(10, exponent); }
// An integer in normal form (a BigInt only outside 64 bits).
inline PyValue Big(const mpz_class& n) { return py::from_bigint(n); }
inline PyValue Frac(const mpz_class& numerator, const mpz_class& denominator) {
  return py::new_fraction(py::Rational::from_parts(numerator, denominator));
}
inline PyValue Frac(long numerator, long denominator) { return Frac(mpz_class(numerator), mpz_class(denominator)); }

inline constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

// An integer operation's refusal of a result wider than 64 bits, and an operator's of an
// operand type.
inline const PyError beyond_64_bits = PyError::unsupported("an integer beyond 64 bits");
inline PyError unsupported_operand(const char* op) {
  return PyError::type(std::string("unsupported operand for ") + op);
}

inline const double nan_value = std::nan("");
inline const double inf_value = HUGE_VAL;

inline std::string describe_float(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

inline std::string describe(const PyValue& v);

inline std::string describe_items(const std::vector<PyValue>& items) {
  std::string text;
  for (const PyValue& item : items) text += (text.empty() ? "" : ", ") + describe(item);
  return text;
}

inline std::string describe(const PyValue& v) {
  switch (v.kind()) {
    case py::Kind::None: return "None";
    case py::Kind::Bool: return v.as_bool() ? "True" : "False";
    case py::Kind::Int: return "int " + std::to_string(v.as_int());
    case py::Kind::BigInt: {
      std::size_t bits = mpz_sizeinbase(v.as_bigint().get_mpz_t(), 2);
      if (bits > 256) return "bigint of " + std::to_string(bits) + " bits";
      return "bigint " + v.as_bigint().get_str();
    }
    case py::Kind::Float: return "float " + describe_float(v.as_float());
    case py::Kind::Complex:
      return "complex (" + describe_float(v.as_complex().re) + ", " + describe_float(v.as_complex().im) + ")";
    case py::Kind::Fraction: {
      const py::Rational& r = v.payload<py::FractionBlock>().value;
      return "Fraction " + r.numerator().get_str() + "/" + r.denominator().get_str();
    }
    case py::Kind::Str: return "str '" + v.as_str() + "'";
    case py::Kind::List: return "list [" + describe_items(v.list_items()) + "]";
    case py::Kind::Tuple: return "tuple (" + describe_items(v.tuple_items()) + ")";
    case py::Kind::Set: return "set {" + describe_items(v.set_items()) + "}";
    default: return v.type_name();
  }
}

inline std::string describe(const Result<PyValue>& result) {
  return result.ok() ? describe(result.value()) : "error " + result.error().debug();
}

inline bool same_float(double x, double y) {
  return (std::isnan(x) && std::isnan(y)) || std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

inline bool same_value(const PyValue& a, const PyValue& b);

inline bool same_items(const std::vector<PyValue>& a, const std::vector<PyValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_value(a[i], b[i])) return false;
  return true;
}

inline bool same_value(const PyValue& a, const PyValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case py::Kind::None: return true;
    case py::Kind::Bool: return a.as_bool() == b.as_bool();
    case py::Kind::Int: return a.as_int() == b.as_int();
    case py::Kind::BigInt: return a.as_bigint() == b.as_bigint();
    case py::Kind::Float: return same_float(a.as_float(), b.as_float());
    case py::Kind::Complex:
      return same_float(a.as_complex().re, b.as_complex().re) && same_float(a.as_complex().im, b.as_complex().im);
    case py::Kind::Fraction: return a.payload<py::FractionBlock>().value == b.payload<py::FractionBlock>().value;
    case py::Kind::Str: return a.as_str() == b.as_str();
    case py::Kind::List: return same_items(a.list_items(), b.list_items());
    case py::Kind::Tuple: return same_items(a.tuple_items(), b.tuple_items());
    case py::Kind::Set: return same_items(a.set_items(), b.set_items());
    default: return a.same_block(b);
  }
}

// The result is exactly the expected value, or exactly the expected error.
inline ::testing::AssertionResult matches(const Result<PyValue>& actual, const Result<PyValue>& expected) {
  bool same = actual.ok() == expected.ok() &&
              (actual.ok() ? same_value(actual.value(), expected.value()) : actual.error() == expected.error());
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

inline void expect_same(const Result<PyValue>& actual, const Result<PyValue>& expected, const std::string& label) {
  EXPECT_TRUE(matches(actual, expected)) << label;
}

// A result of a plain type (bool, Ordering, ...): the same value, or exactly the same
// error.
template <class T>
::testing::AssertionResult same_result(const Result<T>& actual, const Result<T>& expected) {
  auto shown = [](const Result<T>& result) {
    if (!result.ok()) return "error " + result.error().debug();
    if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<int>(result.value()));
    else return ::testing::PrintToString(result.value());
  };
  bool same = actual.ok() == expected.ok() &&
              (actual.ok() ? actual.value() == expected.value() : actual.error() == expected.error());
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << shown(actual) << ", expected " << shown(expected);
}

// A table of one-operand operations (a built-in, the unary minus) with their exact
// expected results.
using Unary = Result<PyValue> (*)(const PyValue&);

struct UnaryCase {
  PyValue operand;
  Result<PyValue> expected;
};

inline void check_unary(Unary operation, const char* name, std::initializer_list<UnaryCase> cases) {
  for (const UnaryCase& c : cases)
    EXPECT_TRUE(matches(operation(c.operand), c.expected)) << name << " of " << describe(c.operand);
}

// A table of binary operations with their exact expected results.
using Binary = Result<PyValue> (*)(const PyValue&, const PyValue&);

struct BinaryCase {
  const char* name;
  Binary operation;
  PyValue a, b;
  Result<PyValue> expected;
};

inline void check_binary(std::initializer_list<BinaryCase> cases) {
  for (const BinaryCase& c : cases) EXPECT_TRUE(matches(c.operation(c.a, c.b), c.expected)) << c.name;
}

}  // namespace pytest
