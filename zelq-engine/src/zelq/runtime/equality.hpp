#pragma once
// Python's == over every kind, the exact order of real numbers, and the conversions
// between number kinds that equality and the operators rely on.

#include <cstdint>
#include <optional>
#include <utility>

#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/value.hpp"

namespace py {

// Python's ==; never fails and counts no work. The one equality behind membership,
// Dict keys and Set items (values have no hash). An Int meets a Float through the Int's
// nearest double; a BigInt or a Fraction meets a Float exactly. Function, Pattern and
// Match values equal nothing, themselves included. A container compared again with the
// same container while that comparison is under way (a container that holds itself),
// or containers nested deeper than max_equality_depth, compare unequal.
bool eq_any(const PyValue& a, const PyValue& b);
inline bool eq(const PyValue& a, const PyValue& b) {
  if (a.is_float() && b.is_float()) [[likely]]
    return float_compare(ComparisonOp::Equal, a.as_float(), b.as_float());
  return eq_any(a, b);
}

inline constexpr std::size_t max_equality_depth = 256;

// The order of two real numbers compared as exact rationals (a finite Float by its
// binary value); an infinite Float is beyond every other number. None (no order) when
// either is NaN; Type "unsupported operand for <" for a value that is not a real
// number.
Result<std::optional<Ordering>> cmp_exact(const PyValue& a, const PyValue& b);

// Bool, Int and BigInt as n/1 and a Fraction's own rational; none otherwise.
std::optional<Rational> to_rational(const PyValue& value);

// A Complex's parts, or (to_f64(value), 0.0) for the real kinds; none when that fails
// or for any other kind.
std::optional<Complex> to_complex(const PyValue& value);

// Both values as 64-bit integers when each is a Bool or an Int.
std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b);

}  // namespace py
