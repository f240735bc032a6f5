#pragma once
// Subscripts, membership and the collection built-ins: x[k], x[k] = v, x in c, len(),
// zip(), min(), max() and "+=". Dict lookup and membership are linear searches by
// py::eq. Nothing here counts work except the operations called: min() and max()
// compare with py::lt, and "+=" on anything but a list adds with py::add.

#include <cstdint>
#include <span>

#include "zelq/platform/result.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/float_compare.hpp"
#include "zelq/runtime/value.hpp"

namespace py {

// x[k] on a Str (by character), List, Tuple, Dict or Match.
Result<PyValue> getitem(const PyValue& container, const PyValue& key);

// x[k] = v on a List or a Dict; the value is taken over, and dropped on failure with the
// container unchanged.
Status setitem(const PyValue& container, const PyValue& key, PyValue value);

// item in container: substring test on a Str, key test on a Dict, item test otherwise.
Result<bool> contains(const PyValue& container, const PyValue& item);

// len() of a Str (in characters), List, Tuple, Dict or Set, as an Int.
Result<PyValue> builtin_len(const PyValue& value);

// zip(a, b): a new List of 2-item Tuples, as long as the shorter of the two.
Result<PyValue> builtin_zip(const PyValue& a, const PyValue& b);

// min() and max(): of the items of one iterable argument, or of the arguments
// themselves when there are several. The earliest of equal items wins.
Result<PyValue> min_max(std::span<const PyValue> arguments, Extreme which);

// min(a, b) and max(a, b): min_max of the two arguments, without gathering them first.
inline Result<PyValue> extreme_of_two(const PyValue& a, const PyValue& b, Extreme which) {
  if (TRY(extreme_replaces(which, a, b, lt))) return b;
  return a;
}

// target += operand: a List target extended in place by a List or Tuple operand (and
// returned itself), otherwise py::add.
Result<PyValue> iadd(const PyValue& target, const PyValue& operand);

}  // namespace py
