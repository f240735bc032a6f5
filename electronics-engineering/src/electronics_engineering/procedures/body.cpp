#include "electronics_engineering/procedures/body.hpp"


#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/fmt.hpp"
#include "zelq/platform/thread_cache.hpp"

namespace procedures::inline body {

namespace {

std::vector<py::PyValue> values_of(std::initializer_list<V> items) {
  std::vector<py::PyValue> values;
  values.reserve(items.size());
  for (const V& item : items) values.push_back(item.value());
  return values;
}

py::PyValue tuple_of(std::initializer_list<V> items) { return py::new_tuple(values_of(items)); }

// The Str of a key written in a body. Bodies make their result dictionaries with the same
// few literal keys on every call, and a Str never changes once made, so each thread keeps
// the Str of the keys it met last and shares it instead of making a new one. A key is
// found by the address of its text and confirmed by the text itself: another text met
// later at the same address takes the place over, never the old Str.
py::PyValue key_str(std::string_view key) {
  thread_local zelq::ThreadCache<const void*, py::PyValue, 256> kept;
  const void* const address = key.data();
  if (const py::PyValue* str = kept.find(address); str != nullptr && str->is_str() && str->as_str() == key) {
    return *str;
  }
  return kept.put(address, py::new_str(key));
}

}  // namespace

// ---------------------------------------------------------------------------------
// Errors

void raise(py::PyError error) { throw BodyError{std::move(error)}; }

void refuse(std::string_view message) { raise(py::PyError::value(std::string(message))); }

// ---------------------------------------------------------------------------------
// Float blocks

thread_local constinit std::int64_t block_room = 0;

// ---------------------------------------------------------------------------------
// Eager helpers

V parallel(std::initializer_list<V> resistances) { return parallel(V(tuple_of(resistances))); }

bool contains(const V& container, const V& item) { return unwrap(py::contains(container.value(), item.value())); }

V format(const V& x, std::string_view spec) { return V(py::new_str(unwrap(pyfmt::format_value(x.value(), spec)))); }

V str_(const V& x) { return V(py::new_str(py::to_str(x.value()))); }

V call(const V& receiver, std::string_view method, std::initializer_list<V> args) {
  const std::vector<py::PyValue> values = values_of(args);
  return V(unwrap(py::call_method(receiver.value(), method, values)));
}

V tuple(std::initializer_list<V> items) { return V(tuple_of(items)); }

V list(std::initializer_list<V> items) { return V(py::new_list(values_of(items))); }

V dict(std::initializer_list<DictEntry> entries) {
  py::DictEntries made;
  made.reserve(entries.size());
  for (const DictEntry& entry : entries) made.emplace_back(key_str(entry.key), entry.value.value());
  return V(py::new_dict(std::move(made)));
}

std::vector<V> unpack_items(const V& sequence, std::size_t count) {
  std::vector<py::PyValue> items = unwrap(py::iterate(sequence.value()));
  if (items.size() != count) raise(py::PyError::value("unpack"));
  return std::vector<V>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

Each::Each(const V& iterable) : iter_(unwrap(py::ValueIter::create(iterable.value()))) {}

}  // namespace procedures::body
