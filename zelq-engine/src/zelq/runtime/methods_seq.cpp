// The methods of List, Tuple and Dict values.
//
//   shared helpers     vector and entry edits, equal-item searches, dict views
//   list methods       pop, append, extend, insert, remove, add, update, clear, copy
//   list and tuple     index, count
//   dict methods       pop, get, copy, keys, values, items, clear, update
//   tables             the name tables of the three families
//
// Searches compare under the payload's shared access; a change takes the exclusive
// access only after the comparisons are over. Removed items are moved out of the payload
// before they are released, so no value is destroyed while the access is held.

#include <algorithm>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"

namespace py {

// ---------------------------------------------------------------------------------
// Shared helpers

PyValue vec_remove(std::vector<PyValue>& items, std::size_t position) {
  PyValue removed = std::move(items[position]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
  return removed;
}

void vec_insert(std::vector<PyValue>& items, std::size_t position, PyValue value) {
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(value));
}

std::pair<PyValue, PyValue> pairs_remove(DictEntries& entries, std::size_t position) {
  std::pair<PyValue, PyValue> removed = std::move(entries[position]);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
  return removed;
}

std::int64_t count_equal(std::span<const PyValue> items, const PyValue& x) {
  return std::count_if(items.begin(), items.end(), [&x](const PyValue& item) { return eq(item, x); });
}

std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (eq(items[k], x)) return k;
  }
  return std::nullopt;
}

DictEntries dict_copy_entries(const DictEntries& entries) { return entries; }

std::vector<PyValue> dict_keys(const DictEntries& entries) {
  std::vector<PyValue> keys;
  keys.reserve(entries.size());
  for (const auto& entry : entries) keys.push_back(entry.first);
  return keys;
}

std::vector<PyValue> dict_values(const DictEntries& entries) {
  std::vector<PyValue> values;
  values.reserve(entries.size());
  for (const auto& entry : entries) values.push_back(entry.second);
  return values;
}

std::vector<PyValue> dict_items(const DictEntries& entries) {
  std::vector<PyValue> items;
  items.reserve(entries.size());
  for (const auto& entry : entries) items.push_back(new_tuple({entry.first, entry.second}));
  return items;
}

PyError err_not_in_list(const PyValue& x) { return PyError::value(msg::fill(text::not_in_list, repr(x))); }

PyError err_list_remove() { return PyError::value(text::list_remove_missing); }

namespace {

std::size_t list_length(const PyValue& list) {
  SharedAccess read(list.access());
  return list.list_items().size();
}

std::optional<std::size_t> find_in_list(const PyValue& list, const PyValue& x) {
  SharedAccess read(list.access());
  return find_equal(list.list_items(), x);
}

void append_all(const PyValue& list, std::vector<PyValue> items) {
  ExclusiveAccess write(list.access());
  std::vector<PyValue>& target = list.list_items();
  for (PyValue& item : items) target.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------
// List methods

// An empty List fails before its argument is looked at.
Result<PyValue> list_pop(const PyValue& receiver, const MethodArgs& args) {
  const auto length = static_cast<std::int64_t>(list_length(receiver));
  if (length == 0) return PyError::index();
  std::int64_t position = length - 1;
  if (args.count() > 0) {
    position = TRY(to_i64(args.args[0]));
    if (position < 0) position += length;
    if (position < 0 || position >= length) return PyError::index();
  }
  ExclusiveAccess write(receiver.access());
  return vec_remove(receiver.list_items(), static_cast<std::size_t>(position));
}

Result<PyValue> list_append(const PyValue& receiver, const MethodArgs& args) {
  PyValue x = TRY(first_arg(args));
  append_all(receiver, {std::move(x)});
  return PyValue::none();
}

// The items are taken before the List changes, so a List extended by itself doubles.
Result<PyValue> list_extend(const PyValue& receiver, const MethodArgs& args) {
  append_all(receiver, TRY(iterate(args.args[0])));
  return PyValue::none();
}

// The position is read (and its errors reported) before the item is looked for.
Result<PyValue> list_insert(const PyValue& receiver, const MethodArgs& args) {
  const std::int64_t i = TRY(to_i64(args.args[0]));
  PyValue x = TRY(arg_at(args, 1));
  const auto length = static_cast<std::int64_t>(list_length(receiver));
  const std::int64_t position = i < 0 ? std::max<std::int64_t>(0, length + i) : std::min(i, length);
  ExclusiveAccess write(receiver.access());
  vec_insert(receiver.list_items(), static_cast<std::size_t>(position), std::move(x));
  return PyValue::none();
}

Result<PyValue> list_remove(const PyValue& receiver, const MethodArgs& args) {
  const std::optional<std::size_t> position = find_in_list(receiver, args.args[0]);
  if (!position) return err_list_remove();
  PyValue removed;
  {
    ExclusiveAccess write(receiver.access());
    removed = vec_remove(receiver.list_items(), *position);
  }
  return PyValue::none();
}

// Appends x unless an equal item is already there.
Result<PyValue> list_add(const PyValue& receiver, const MethodArgs& args) {
  if (!find_in_list(receiver, args.args[0])) append_all(receiver, {value_clone(args.args[0])});
  return PyValue::none();
}

// Each item is appended unless an equal one is in the List by then, items appended by
// this call included.
Result<PyValue> list_update(const PyValue& receiver, const MethodArgs& args) {
  const std::vector<PyValue> items = TRY(iterate(args.args[0]));
  std::vector<PyValue> added;
  {
    SharedAccess read(receiver.access());
    for (const PyValue& item : items) {
      if (!find_equal(receiver.list_items(), item) && !find_equal(added, item)) added.push_back(item);
    }
  }
  append_all(receiver, std::move(added));
  return PyValue::none();
}

Result<PyValue> list_clear(const PyValue& receiver, const MethodArgs&) {
  std::vector<PyValue> removed;
  {
    ExclusiveAccess write(receiver.access());
    removed.swap(receiver.list_items());
  }
  return PyValue::none();
}

Result<PyValue> list_copy(const PyValue& receiver, const MethodArgs&) {
  SharedAccess read(receiver.access());
  return new_list(receiver.list_items());
}

// ---------------------------------------------------------------------------------
// List and Tuple methods

// No start or stop; a Tuple reports "is not in list" as a List does.
Result<PyValue> sequence_index(const PyValue& receiver, const MethodArgs& args) {
  const std::vector<PyValue> items = TRY(iterate(receiver));
  const std::optional<std::size_t> position = find_equal(items, args.args[0]);
  if (!position) return err_not_in_list(args.args[0]);
  return PyValue::integer(static_cast<std::int64_t>(*position));
}

Result<PyValue> sequence_count(const PyValue& receiver, const MethodArgs& args) {
  const std::vector<PyValue> items = TRY(iterate(receiver));
  return PyValue::integer(count_equal(items, args.args[0]));
}

// ---------------------------------------------------------------------------------
// Dict methods

std::optional<std::size_t> find_key(const PyValue& dict, const PyValue& key) {
  SharedAccess read(dict.access());
  const DictEntries& entries = dict.dict_entries();
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (eq(entries[k].first, key)) return k;
  }
  return std::nullopt;
}

DictEntries entries_of(const PyValue& dict) {
  SharedAccess read(dict.access());
  return dict_copy_entries(dict.dict_entries());
}

// A missing key without a default is Python's KeyError: the key's repr as the message.
Result<PyValue> dict_pop(const PyValue& receiver, const MethodArgs& args) {
  const PyValue& key = args.args[0];
  if (const std::optional<std::size_t> position = find_key(receiver, key)) {
    std::pair<PyValue, PyValue> removed;
    {
      ExclusiveAccess write(receiver.access());
      removed = pairs_remove(receiver.dict_entries(), *position);
    }
    return std::move(removed.second);
  }
  if (args.count() >= 2) return value_clone(args.args[1]);
  return PyError::key(repr(key));
}

Result<PyValue> dict_get(const PyValue& receiver, const MethodArgs& args) {
  if (const std::optional<std::size_t> position = find_key(receiver, args.args[0])) {
    SharedAccess read(receiver.access());
    return value_clone(receiver.dict_entries()[*position].second);
  }
  return arg_or_none(args.args);
}

Result<PyValue> dict_copy(const PyValue& receiver, const MethodArgs&) { return new_dict(entries_of(receiver)); }

Result<PyValue> dict_keys_method(const PyValue& receiver, const MethodArgs&) {
  return new_list(dict_keys(entries_of(receiver)));
}

Result<PyValue> dict_values_method(const PyValue& receiver, const MethodArgs&) {
  return new_list(dict_values(entries_of(receiver)));
}

Result<PyValue> dict_items_method(const PyValue& receiver, const MethodArgs&) {
  return new_list(dict_items(entries_of(receiver)));
}

Result<PyValue> dict_clear(const PyValue& receiver, const MethodArgs&) {
  DictEntries removed;
  {
    ExclusiveAccess write(receiver.access());
    removed.swap(receiver.dict_entries());
  }
  return PyValue::none();
}

// The argument's entries are copied first, so a Dict may be updated with itself. An
// error of a store leaves the entries stored before it in place.
Result<PyValue> dict_update(const PyValue& receiver, const MethodArgs& args) {
  const PyValue& other = args.args[0];
  if (!other.is_dict()) return PyError::unsupported(text::dict_update_with_non_dict);
  for (const auto& [key, value] : entries_of(other)) TRY(setitem(receiver, key, value));
  return PyValue::none();
}

// ---------------------------------------------------------------------------------
// Tables

constexpr MethodDef list_method_table[] = {
    {"pop", 0, 1, list_pop},
    {"append", 1, 1, list_append},
    {"extend", 1, 1, list_extend},
    {"insert", 1, 2, list_insert},  // the position's errors come before a missing item
    {"remove", 1, 1, list_remove},
    {"add", 1, 1, list_add},
    {"update", 1, 1, list_update},
    {"clear", 0, 0, list_clear},
    {"copy", 0, 0, list_copy},
    {"index", 1, 1, sequence_index},
    {"count", 1, 1, sequence_count},
};

constexpr MethodDef tuple_method_table[] = {
    {"index", 1, 1, sequence_index},
    {"count", 1, 1, sequence_count},
};

constexpr MethodDef dict_method_table[] = {
    {"pop", 1, 2, dict_pop},
    {"get", 1, 2, dict_get},
    {"copy", 0, 0, dict_copy},
    {"keys", 0, 0, dict_keys_method},
    {"clear", 0, 0, dict_clear},
    {"items", 0, 0, dict_items_method},
    {"values", 0, 0, dict_values_method},
    {"update", 1, 1, dict_update},
};

constexpr MethodFamily list_family{list_method_table, text::unknown_method, text::missing_an_argument};
constexpr MethodFamily tuple_family{tuple_method_table, text::unknown_method, text::missing_an_argument};
constexpr MethodFamily dict_family{dict_method_table, text::unknown_method, text::missing_an_argument};

}  // namespace

const MethodFamily& list_methods() { return list_family; }
const MethodFamily& tuple_methods() { return tuple_family; }
const MethodFamily& dict_methods() { return dict_family; }

}  // namespace py
