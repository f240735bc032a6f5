// Subscripts, membership and the collection built-ins.
//
//   Indexes         reading an index and placing it in a sequence
//   getitem         x[k]
//   setitem         x[k] = v
//   contains        x in c
//   Built-ins       len(), zip(), min() and max(), "+="

#include "zelq/runtime/builtins.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/kind_ops.hpp"
#include "zelq/runtime/text.hpp"

namespace py {
namespace {

// ---------------------------------------------------------------------------------
// Indexes

// The position of index k in a sequence of the given length, counting a negative k
// from the end once; Index when it falls outside.
Result<std::size_t> place_index(const PyValue& key, std::size_t length) {
  // to_i64 gives the errors of a BigInt and of a non-integer key.
  std::int64_t index = TRY(to_i64(key));
  // A sequence never holds 2^63 items, so adding the length to a negative index
  // cannot overflow.
  if (index < 0) index += static_cast<std::int64_t>(length);
  if (index < 0 || static_cast<std::uint64_t>(index) >= length) return PyError::index();
  return static_cast<std::size_t>(index);
}

// The position of the first entry whose key equals the key.
std::optional<std::size_t> find_entry(const PyValue& dict, const PyValue& key) {
  SharedAccess reading(dict.access());
  const DictEntries& entries = dict.dict_entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (eq(entries[i].first, key)) return i;
  }
  return std::nullopt;
}

Result<PyValue> character_at(const std::string& text, const PyValue& key) {
  std::size_t position = TRY(place_index(key, uni::char_count(text)));
  std::size_t start = uni::byte_offset(text, position);
  std::size_t end = uni::byte_offset(text, position + 1);
  return new_str(std::string_view(text).substr(start, end - start));
}

}  // namespace

// ---------------------------------------------------------------------------------
// getitem

Result<PyValue> getitem(const PyValue& container, const PyValue& key) {
  switch (container.kind()) {
    case Kind::Str: return character_at(container.as_str(), key);
    case Kind::List: {
      SharedAccess reading(container.access());
      const std::vector<PyValue>& items = container.list_items();
      std::size_t position = TRY(place_index(key, items.size()));
      return value_clone(items[position]);
    }
    case Kind::Tuple: {
      const std::vector<PyValue>& items = container.tuple_items();
      std::size_t position = TRY(place_index(key, items.size()));
      return value_clone(items[position]);
    }
    case Kind::Dict: {
      auto position = find_entry(container, key);
      if (!position) return PyError::key(repr(key));
      SharedAccess reading(container.access());
      return value_clone(container.dict_entries()[*position].second);
    }
    default: {
      const KindOps* ops = kind_ops(container.kind());
      if (ops && ops->getitem) return ops->getitem(container, key);
      return PyError::type(text::not_subscriptable);
    }
  }
}

// ---------------------------------------------------------------------------------
// setitem

Status setitem(const PyValue& container, const PyValue& key, PyValue value) {
  if (container.is_list()) {
    std::size_t length = 0;
    {
      SharedAccess reading(container.access());
      length = container.list_items().size();
    }
    std::size_t position = TRY(place_index(key, length));
    ExclusiveAccess writing(container.access());
    container.list_items()[position] = std::move(value);
    return {};
  }
  if (container.is_dict()) {
    // Keys are compared before the exclusive access: comparing may read the dict itself.
    auto position = find_entry(container, key);
    ExclusiveAccess writing(container.access());
    DictEntries& entries = container.dict_entries();
    if (position) {
      entries[*position].second = std::move(value);  // the stored key stays
    } else {
      entries.emplace_back(value_clone(key), std::move(value));
    }
    return {};
  }
  return PyError::type(text::no_item_assignment);
}

// ---------------------------------------------------------------------------------
// contains

Result<bool> contains(const PyValue& container, const PyValue& item) {
  if (container.is_str()) {
    if (!item.is_str()) return PyError::type(text::str_required);
    return container.as_str().find(item.as_str()) != std::string::npos;
  }
  if (container.is_dict()) return find_entry(container, item).has_value();
  std::vector<PyValue> items = TRY(iterate(container));
  return std::any_of(items.begin(), items.end(), [&](const PyValue& x) { return eq(x, item); });
}

// ---------------------------------------------------------------------------------
// Built-ins

Result<PyValue> builtin_len(const PyValue& value) {
  std::size_t length = 0;
  switch (value.kind()) {
    case Kind::Str: length = uni::char_count(value.as_str()); break;
    case Kind::List: {
      SharedAccess reading(value.access());
      length = value.list_items().size();
      break;
    }
    case Kind::Tuple: length = value.tuple_items().size(); break;
    case Kind::Dict: {
      SharedAccess reading(value.access());
      length = value.dict_entries().size();
      break;
    }
    case Kind::Set: {
      SharedAccess reading(value.access());
      length = value.set_items().size();
      break;
    }
    default: return PyError::type(text::no_len);
  }
  return PyValue::integer(static_cast<std::int64_t>(length));
}

Result<PyValue> builtin_zip(const PyValue& a, const PyValue& b) {
  std::vector<PyValue> left = TRY(iterate(a));
  std::vector<PyValue> right = TRY(iterate(b));
  std::size_t n = std::min(left.size(), right.size());
  std::vector<PyValue> pairs;
  pairs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) pairs.push_back(new_tuple({std::move(left[i]), std::move(right[i])}));
  return new_list(std::move(pairs));
}

namespace {

// The least or greatest of items that are not empty.
Result<PyValue> extreme_item(std::span<const PyValue> items, Extreme which) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (TRY(extreme_replaces(which, items[best], items[i], lt))) best = i;
  }
  return items[best];
}

}  // namespace

Result<PyValue> min_max(std::span<const PyValue> arguments, Extreme which) {
  if (arguments.empty()) return PyError::type(msg::fill(text::no_arguments, which == Extreme::Max ? "max" : "min"));
  // Two or more arguments are the items themselves, compared in place.
  if (arguments.size() > 1) return extreme_item(arguments, which);
  const std::vector<PyValue> items = TRY(iterate(arguments[0]));
  // Python words the empty case the same way for max().
  if (items.empty()) return PyError::value(text::empty_sequence);
  return extreme_item(items, which);
}

Result<PyValue> iadd(const PyValue& target, const PyValue& operand) {
  if (target.is_list() && (operand.is_list() || operand.is_tuple())) {
    // The items are taken first, so that x += x doubles the list.
    std::vector<PyValue> items = TRY(iterate(operand));
    ExclusiveAccess writing(target.access());
    std::vector<PyValue>& list = target.list_items();
    list.insert(list.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    return target;
  }
  return add(target, operand);
}

}  // namespace py
