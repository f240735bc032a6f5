#include "electronics_engineering/procedures/body.hpp"

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/fmt.hpp"

namespace procedures::body {

namespace {

std::vector<py::PyValue> values_of(std::initializer_list<V> items) {
  std::vector<py::PyValue> values;
  values.reserve(items.size());
  for (const V& item : items) values.push_back(item.value());
  return values;
}

py::PyValue tuple_of(std::initializer_list<V> items) { return py::new_tuple(values_of(items)); }

}  // namespace

// ---------------------------------------------------------------------------------
// Errors

void raise(py::PyError error) { throw BodyError{std::move(error)}; }

void refuse(std::string_view message) { raise(py::PyError::value(std::string(message))); }

// ---------------------------------------------------------------------------------
// Eager helpers

V parallel(std::initializer_list<V> resistances) {
  return V(unwrap(procedures::parallel(tuple_of(resistances))));
}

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
  for (const DictEntry& entry : entries) made.emplace_back(py::new_str(entry.key), entry.value.value());
  return V(py::new_dict(std::move(made)));
}

std::vector<V> unpack_items(const V& sequence, std::size_t count) {
  std::vector<py::PyValue> items = unwrap(py::iterate(sequence.value()));
  if (items.size() != count) raise(py::PyError::value("unpack"));
  return std::vector<V>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

Each::Each(const V& iterable) : iter_(unwrap(py::ValueIter::create(iterable.value()))) {}

// ---------------------------------------------------------------------------------
// Checks

void check_positive(std::string_view names, std::initializer_list<V> values) {
  check_positive(names, V(tuple_of(values)));
}

void check_positive(std::string_view names, const V& values) {
  unwrap(procedures::check_positive(py::new_str(names), values.value()));
}

void check_nonnegative(std::string_view names, std::initializer_list<V> values) {
  check_nonnegative(names, V(tuple_of(values)));
}

void check_nonnegative(std::string_view names, const V& values) {
  unwrap(procedures::check_nonnegative(py::new_str(names), values.value()));
}

void check_finite(std::initializer_list<V> values) { check_finite(V(tuple_of(values))); }

void check_finite(const V& values) { unwrap(procedures::check_finite(values.value())); }

void check_beta(const V& beta) { unwrap(procedures::check_beta(beta.value())); }

void check_active(const V& VCE) { unwrap(procedures::check_active(VCE.value())); }

void require(bool condition, std::string_view message) { require(V::boolean(condition), message); }

void require(const V& condition, std::string_view message) {
  unwrap(procedures::require(condition.value(), py::new_str(message)));
}

// ---------------------------------------------------------------------------------
// Results and constants

V clean_result(const V& d) { return V(unwrap(procedures::clean_result(d.value()))); }

V clean_value(const V& v) { return V(unwrap(procedures::clean_value(v.value()))); }

V ln2() { return V(unwrap(procedures::ln2())); }
V ln3() { return V(unwrap(procedures::ln3())); }
V two_pi() { return V(unwrap(procedures::two_pi())); }
V q_e() { return V(unwrap(procedures::q_e())); }
V k_b() { return V(unwrap(procedures::k_b())); }
V eps0() { return V(unwrap(procedures::eps0())); }
V t0c() { return V(unwrap(procedures::t0c())); }
V rectifier_circuits() { return V(unwrap(procedures::rectifier_circuits())); }

}  // namespace procedures::body
