#pragma once
// Method calls by name: `call_method` dispatches on the receiver's kind to the method
// table of that kind, looked up by name.
//
//   MethodArgs and argument helpers   the argument context handed to method bodies
//   Method tables                     {name, min_args, max_args, body} per kind
//   Family entry points               strings, lists/tuples/dicts, sets (one file each)
//   Shared helpers                    vector and entry edits, counting, set argument vectors

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/value.hpp"

namespace py {

// The receiver is taken by reference and never consumed; the result is a new value or
// an error. A method that Python defines as returning None gives None on success.
Result<PyValue> call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// ---------------------------------------------------------------------------------
// Arguments

// The argument context of a method body; the name only words missing-argument errors.
struct MethodArgs {
  std::span<const PyValue> args;
  std::string_view name;

  std::size_t count() const { return args.size(); }
};

// Copy of the first argument, or Type "{}() missing an argument" with the method name.
Result<PyValue> first_arg(const MethodArgs& args);
// Copy of argument i (from 0), or the same Type error when there are fewer arguments.
Result<PyValue> arg_at(const MethodArgs& args, std::size_t i);
// Copy of the second argument when there are at least two, else None.
PyValue arg_or_none(std::span<const PyValue> args);
// Argument i as a text: Type "a str is required" for another kind, Type "missing
// argument" when absent.
Result<std::string> str_arg(std::span<const PyValue> args, std::size_t i);

PyError missing_argument(std::string_view method_name);  // "{}() missing an argument"

// ---------------------------------------------------------------------------------
// Method tables

using MethodBody = Result<PyValue> (*)(const PyValue& receiver, const MethodArgs& args);

// Arguments past max_args are never passed to the body (they are ignored, as Python
// code calling with extra arguments expects here); fewer than min_args is the family's
// missing-argument error. The string methods word that error one by one, hence the
// optional per-method text.
struct MethodDef {
  std::string_view name;
  std::uint8_t min_args;
  std::uint8_t max_args;
  MethodBody body;
  std::string_view missing_text = {};  // overrides the family's template when set
};

struct MethodFamily {
  std::span<const MethodDef> methods;
  std::string_view unknown_template;  // Unsupported, the name in the slot
  std::string_view missing_template;  // Type, the name in the slot (if it has one)
};

// The entry of a table with exactly this name (byte for byte), or none.
template <class Def>
const Def* find_method(std::span<const Def> table, std::string_view name) {
  for (const Def& def : table) {
    if (def.name == name) return &def;
  }
  return nullptr;
}

// Looks the name up in the family, checks the argument count and runs the body.
Result<PyValue> dispatch(const MethodFamily& family, const PyValue& receiver, std::string_view name,
                         std::span<const PyValue> args);

PyError unknown_method(std::string_view message_template, std::string_view name);

// ---------------------------------------------------------------------------------
// Family entry points

const MethodFamily& str_methods();
const MethodFamily& list_methods();
const MethodFamily& tuple_methods();
const MethodFamily& dict_methods();
// Sets iterate their arguments before the name is judged, so they dispatch themselves.
Result<PyValue> call_set_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// ---------------------------------------------------------------------------------
// Shared helpers of the list, dict and set methods

// Removes and returns the item at a position below the length.
PyValue vec_remove(std::vector<PyValue>& items, std::size_t position);
// Inserts at a position not above the length.
void vec_insert(std::vector<PyValue>& items, std::size_t position, PyValue value);
// Removes and returns the entry at a position below the length.
std::pair<PyValue, PyValue> pairs_remove(DictEntries& entries, std::size_t position);
// The number of items equal to x under py::eq.
std::int64_t count_equal(std::span<const PyValue> items, const PyValue& x);
// Position of the first item equal to x, or none.
std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x);

DictEntries dict_copy_entries(const DictEntries& entries);
std::vector<PyValue> dict_keys(const DictEntries& entries);
std::vector<PyValue> dict_values(const DictEntries& entries);
std::vector<PyValue> dict_items(const DictEntries& entries);  // 2-item Tuples

PyError err_not_in_list(const PyValue& x);  // Value "{} is not in list"
PyError err_list_remove();                  // Value "list.remove(x): x not in list"

// The item vectors of the arguments, in order; the first argument that is not iterable
// gives its error instead.
Result<std::vector<std::vector<PyValue>>> iterate_each(std::span<const PyValue> args);

// Whether some item equals some item of the first argument vector (which must exist).
bool any_in(std::span<const PyValue> items, std::span<const std::vector<PyValue>> vectors);
// Items of a equal to no item of b, then items of b equal to no item of a (copies).
std::vector<PyValue> symmetric_difference_items(std::span<const PyValue> a, std::span<const PyValue> b);

}  // namespace py
