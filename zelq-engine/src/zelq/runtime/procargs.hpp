#pragma once
// Where a compiled procedure meets the rest of the engine:
//
//   from_proc_arg   a coerced input becomes a runtime value
//   ValueIter       the loops of a procedure body walk values with it
//   to_json         an output value becomes a JSON value
//
// None of these counts work.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "zelq/platform/json.hpp"
#include "zelq/runtime/procarg.hpp"
#include "zelq/runtime/value.hpp"

namespace py {

// The runtime value of a coerced input; never fails. Vectors become Lists of Floats,
// matrices Lists of such Lists, edges a List of (from, to) or (from, to, weight) Tuples.
// A Float, the common case, is made inline; from_proc_arg_other makes the others.
PyValue from_proc_arg_other(const ProcArg& arg);
inline PyValue from_proc_arg(const ProcArg& arg) {
  if (arg.is_float()) return PyValue::from_float(arg.as_float());
  return from_proc_arg_other(arg);
}

// Walks a value item by item. A List is walked live by index, so items appended during
// the loop are visited and removing an item at or before the position skips the one
// that moves into it, as in Python; any other iterable is walked over a snapshot of its
// items taken at the start.
class ValueIter {
 public:
  // The iterator over a value; Type "object is not iterable" for one that has no items.
  static Result<ValueIter> create(const PyValue& value);

  // The next item (a copy sharing the payload), or none at the end.
  std::optional<PyValue> next();

 private:
  enum class State { List, Items };
  ValueIter(State state, PyValue list, std::vector<PyValue> items)
      : state_(state), list_(std::move(list)), items_(std::move(items)) {}

  State state_;
  PyValue list_;                 // List state: shares the list's payload and keeps it alive
  std::vector<PyValue> items_;   // Items state: the snapshot
  std::size_t position_ = 0;     // the next index (List) or cursor (Items)
};

// The JSON value of a runtime value; never fails. What JSON cannot hold becomes null:
// non-finite numbers, integers beyond 4300 digits, None, functions, patterns, matches,
// and a container met again inside itself.
json::Value to_json(const PyValue& value);

// to_json of each value, in order.
std::vector<json::Value> to_json_items(std::span<const PyValue> values);

// The JSON number of a double (-0.0 written as 0); null when it is not finite.
json::Value float_json(double x);

}  // namespace py
