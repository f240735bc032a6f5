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

// The pairs of numbers that "<" and "<=" compare as two doubles: under "<", both among
// Bool, Int and Float with a Float among them (an Int meeting a Float by its nearest
// double: a literal bound such as `0 < x` in a body); under "<=", both among Bool, Int,
// Float and Mpf with a Float or an Mpf among them, an Mpf rounded to its nearest double.
// The other pairs of numbers take compare()'s order, or under "<" an Mpf's own.
template <ComparisonOp Op>
[[gnu::always_inline]] inline bool compared_as_doubles(const PyValue& a, const PyValue& b) {
  static_assert(Op != ComparisonOp::Equal, "equality is py::eq");
  const auto inexact = [](const PyValue& v) { return v.is_float() || (Op == ComparisonOp::LessOrEqual && v.is_mpf()); };
  const auto number = [&](const PyValue& v) { return v.is_bool() || v.is_int() || inexact(v); };
  return number(a) && number(b) && (inexact(a) || inexact(b));
}

// a < b and a <= b (lt and le below); each counts one unit of work before anything else.
// The pairs that compared_as_doubles names take the float step inline (false for a NaN);
// the other pairs take the out-of-line step.
template <ComparisonOp Op>
inline Result<bool> ordered(const PyValue& a, const PyValue& b);

// The two steps of ordered(), which each assume what ordered() has tested: that the
// operand is one that compared_as_doubles admits, or that the pair is not one it takes
// (two Floats there would fail on a NaN, where "<" answers false; an Mpf and a Float
// would meet by the Mpf's order). So only ordered() may take them.
class OrderedSteps {
  template <ComparisonOp Op>
  friend Result<bool> ordered(const PyValue& a, const PyValue& b);

  // The double of an operand that compared_as_doubles admits.
  [[gnu::always_inline]] static double compared_double(const PyValue& v) {
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    return to_f64(v).value();  // a Bool, or an Mpf under "<="
  }

  // "<" and "<=" on the other pairs: Sets by inclusion, an Mpf under "<" by its own order,
  // the rest by compare(); each counts its unit of work first.
  static Result<bool> lt_any(const PyValue& a, const PyValue& b);
  static Result<bool> le_any(const PyValue& a, const PyValue& b);
};

template <ComparisonOp Op>
[[gnu::always_inline]] inline Result<bool> ordered(const PyValue& a, const PyValue& b) {
  // Two Floats, the pair met most, read without the tests of the general rule.
  if (a.is_float() && b.is_float()) [[likely]]
    return counted_float_compare(Op, a.as_float(), b.as_float());
  if (compared_as_doubles<Op>(a, b))
    return counted_float_compare(Op, OrderedSteps::compared_double(a), OrderedSteps::compared_double(b));
  return Op == ComparisonOp::Less ? OrderedSteps::lt_any(a, b) : OrderedSteps::le_any(a, b);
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
