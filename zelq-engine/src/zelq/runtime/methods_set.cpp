// The methods of Set values.
//
//   helpers            any_in, symmetric_difference_items, iterate_each
//   the call           snapshot, argument vectors, then the name
//   methods            add, remove, discard, pop, copy, clear, the algebra, the tests
//   table              the name table and call_set_method
//
// A Set is an insertion-ordered vector kept unique under py::eq. Every call first copies
// the items (the snapshot) and, for every name but add, remove and discard, turns each
// argument into its item vector; all searches run over these copies, so a Set may be
// combined with itself, and only a change touches the payload.

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// Helpers

bool any_in(std::span<const PyValue> items, std::span<const std::vector<PyValue>> vectors) {
  for (const PyValue& item : items) {
    if (find_equal(vectors[0], item)) return true;
  }
  return false;
}

std::vector<PyValue> symmetric_difference_items(std::span<const PyValue> a, std::span<const PyValue> b) {
  std::vector<PyValue> result;
  for (const PyValue& item : a) {
    if (!find_equal(b, item)) result.push_back(item);
  }
  for (const PyValue& item : b) {
    if (!find_equal(a, item)) result.push_back(item);
  }
  return result;
}

Result<std::vector<std::vector<PyValue>>> iterate_each(std::span<const PyValue> args) {
  std::vector<std::vector<PyValue>> vectors;
  vectors.reserve(args.size());
  for (const PyValue& arg : args) vectors.push_back(TRY(iterate(arg)));
  return vectors;
}

namespace {

// ---------------------------------------------------------------------------------
// The call

struct SetCall {
  const PyValue& receiver;
  std::vector<PyValue> snapshot;               // S
  std::vector<std::vector<PyValue>> vectors;   // A1, A2, ...: empty for add, remove, discard
  MethodArgs args;
};

std::vector<PyValue> snapshot_of(const PyValue& set) {
  SharedAccess read(set.access());
  return set.set_items();
}

void replace_items(const PyValue& set, std::vector<PyValue> items) {
  {
    ExclusiveAccess write(set.access());
    items.swap(set.set_items());
  }
  // The old items are released here, after the access has ended.
}

// Whether every item equals some item of the pool.
bool every_item_in(std::span<const PyValue> items, std::span<const PyValue> pool) {
  for (const PyValue& item : items) {
    if (!find_equal(pool, item)) return false;
  }
  return true;
}

bool in_every(const PyValue& item, std::span<const std::vector<PyValue>> vectors) {
  for (const std::vector<PyValue>& vector : vectors) {
    if (!find_equal(vector, item)) return false;
  }
  return true;
}

bool in_any(const PyValue& item, std::span<const std::vector<PyValue>> vectors) {
  for (const std::vector<PyValue>& vector : vectors) {
    if (find_equal(vector, item)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------
// Adding and removing

Result<PyValue> set_add(const SetCall& call) {
  PyValue x = value_clone(call.args.args[0]);
  if (find_equal(call.snapshot, x)) return PyValue::none();
  ExclusiveAccess write(call.receiver.access());
  call.receiver.set_items().push_back(std::move(x));
  return PyValue::none();
}

enum class WhenAbsent { Fail, Ignore };

Result<PyValue> remove_item(const SetCall& call, WhenAbsent when_absent) {
  const PyValue& x = call.args.args[0];
  const std::optional<std::size_t> position = find_equal(call.snapshot, x);
  if (!position) {
    if (when_absent == WhenAbsent::Fail) return PyError::key(repr(x));
    return PyValue::none();
  }
  PyValue removed;
  {
    ExclusiveAccess write(call.receiver.access());
    removed = vec_remove(call.receiver.set_items(), *position);
  }
  return PyValue::none();
}

Result<PyValue> set_remove(const SetCall& call) { return remove_item(call, WhenAbsent::Fail); }
Result<PyValue> set_discard(const SetCall& call) { return remove_item(call, WhenAbsent::Ignore); }

// Removes the oldest item.
Result<PyValue> set_pop(const SetCall& call) {
  if (call.snapshot.empty()) return PyError::key(text::pop_from_empty_set);
  ExclusiveAccess write(call.receiver.access());
  return vec_remove(call.receiver.set_items(), 0);
}

Result<PyValue> set_copy(const SetCall& call) { return new_set(call.snapshot); }

Result<PyValue> set_clear(const SetCall& call) {
  replace_items(call.receiver, {});
  return PyValue::none();
}

// ---------------------------------------------------------------------------------
// Algebra

std::vector<PyValue> union_items(const SetCall& call) {
  std::vector<PyValue> result = call.snapshot;
  for (const std::vector<PyValue>& vector : call.vectors) {
    for (const PyValue& item : vector) {
      if (!find_equal(result, item)) result.push_back(item);
    }
  }
  return result;
}

std::vector<PyValue> intersection_items(const SetCall& call) {
  std::vector<PyValue> result;
  for (const PyValue& item : call.snapshot) {
    if (in_every(item, call.vectors)) result.push_back(item);
  }
  return result;
}

std::vector<PyValue> difference_items(const SetCall& call) {
  std::vector<PyValue> result;
  for (const PyValue& item : call.snapshot) {
    if (!in_any(item, call.vectors)) result.push_back(item);
  }
  return result;
}

Result<PyValue> set_union(const SetCall& call) { return new_set(union_items(call)); }
Result<PyValue> set_intersection(const SetCall& call) { return new_set(intersection_items(call)); }
Result<PyValue> set_difference(const SetCall& call) { return new_set(difference_items(call)); }

Result<PyValue> set_update(const SetCall& call) {
  replace_items(call.receiver, union_items(call));
  return PyValue::none();
}
Result<PyValue> set_intersection_update(const SetCall& call) {
  replace_items(call.receiver, intersection_items(call));
  return PyValue::none();
}
Result<PyValue> set_difference_update(const SetCall& call) {
  replace_items(call.receiver, difference_items(call));
  return PyValue::none();
}

Result<PyValue> set_symmetric_difference(const SetCall& call) {
  const std::vector<PyValue> other = dedup_values(TRY(iterate(call.args.args[0])));
  return new_set(symmetric_difference_items(call.snapshot, other));
}

// ---------------------------------------------------------------------------------
// Tests (only the first argument counts)

Result<PyValue> set_issubset(const SetCall& call) {
  return PyValue::boolean(every_item_in(call.snapshot, call.vectors[0]));
}

Result<PyValue> set_isdisjoint(const SetCall& call) {
  return PyValue::boolean(!any_in(call.snapshot, call.vectors));
}

Result<PyValue> set_issuperset(const SetCall& call) {
  const std::vector<PyValue> items = TRY(iterate(call.args.args[0]));
  return PyValue::boolean(every_item_in(items, call.snapshot));
}

// ---------------------------------------------------------------------------------
// Table

using SetBody = Result<PyValue> (*)(const SetCall& call);

// Every argument is iterated (or, for add, remove and discard, used as an item), so the
// table holds no maximum count.
struct SetMethodDef {
  std::string_view name;
  std::uint8_t min_args;
  SetBody body;
};

constexpr SetMethodDef set_method_table[] = {
    {"add", 1, set_add},
    {"pop", 0, set_pop},
    {"copy", 0, set_copy},
    {"clear", 0, set_clear},
    {"union", 0, set_union},
    {"remove", 1, set_remove},
    {"update", 0, set_update},
    {"discard", 1, set_discard},
    {"issubset", 1, set_issubset},
    {"isdisjoint", 1, set_isdisjoint},
    {"difference", 0, set_difference},
    {"issuperset", 1, set_issuperset},
    {"intersection", 0, set_intersection},
    {"difference_update", 0, set_difference_update},
    {"intersection_update", 0, set_intersection_update},
    {"symmetric_difference", 1, set_symmetric_difference},
};

// add, remove and discard take their argument as an item, not as an iterable.
bool takes_item_argument(std::string_view name) { return name == "add" || name == "remove" || name == "discard"; }

}  // namespace

Result<PyValue> call_set_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  SetCall call{receiver, snapshot_of(receiver), {}, MethodArgs{args, name}};
  if (!takes_item_argument(name)) call.vectors = TRY(iterate_each(args));
  const SetMethodDef* def = find_method(std::span<const SetMethodDef>(set_method_table), name);
  if (def == nullptr) return unknown_method(text::unknown_set_method, name);
  if (args.size() < def->min_args) return missing_argument(name);
  return def->body(call);
}

}  // namespace py
