#pragma once
// The ordering of values: the three-way compare behind "<", "<=" and sort(), the
// subset test of sets and the removal of repeats from the items of a new set.
//
// Departures from Python: compare() with a NaN is an error (where "<" and "<=" of floats
// simply answer false), multi-precision values order by their own comparison, and a
// failing comparison inside a sort does not stop the sort (its error comes afterwards).

#include <cstddef>
#include <vector>

#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/runtime/work.hpp"

namespace py {

// Lists and tuples nested deeper than this (a list that holds itself, say) fail to
// compare instead of exhausting the stack.
inline constexpr std::size_t max_compare_depth = 256;

// Lists up to this length are sorted by insertion, longer ones by merging.
inline constexpr std::size_t max_insertion_sort_length = 20;

// The order of a against b; counts no work.
Result<Ordering> compare(const PyValue& a, const PyValue& b);

// a < b and a <= b; each counts one unit of work before anything else. Two Floats, and an
// Int meeting a Float (either way round, the Int by its nearest double: a literal bound
// such as `0 < x` in a body), take the float step inline (false for a NaN); the other
// pairs go to lt_any and le_any.
Result<bool> lt_any(const PyValue& a, const PyValue& b);
Result<bool> le_any(const PyValue& a, const PyValue& b);

inline bool int_float_pair(const PyValue& a, const PyValue& b) {
  return (a.is_int() && b.is_float()) || (a.is_float() && b.is_int());
}
inline double int_or_float(const PyValue& v) {
  return v.is_int() ? static_cast<double>(v.as_int()) : v.as_float();
}

template <ComparisonOp Op>
[[gnu::always_inline]] inline Result<bool> ordered(const PyValue& a, const PyValue& b) {
  static_assert(Op != ComparisonOp::Equal, "equality is py::eq");
  if (a.is_float() && b.is_float()) [[likely]]
    return counted_float_compare(Op, a.as_float(), b.as_float());
  if (int_float_pair(a, b)) return counted_float_compare(Op, int_or_float(a), int_or_float(b));
  return Op == ComparisonOp::Less ? lt_any(a, b) : le_any(a, b);
}

inline Result<bool> lt(const PyValue& a, const PyValue& b) { return ordered<ComparisonOp::Less>(a, b); }
inline Result<bool> le(const PyValue& a, const PyValue& b) { return ordered<ComparisonOp::LessOrEqual>(a, b); }

// Every item of the Set a equals (py::eq) some item of the Set b.
bool is_subset(const PyValue& a, const PyValue& b);

// Sorts a List in place, stably, by compare(). Gives None; on any error the list keeps
// its order and the (last) comparison error is the result.
Result<PyValue> sort(const PyValue& list);

// The items without repeats by py::eq: the first of each group of equal items stays,
// in the order of the input.
std::vector<PyValue> dedup_values(std::vector<PyValue> items);

}  // namespace py
