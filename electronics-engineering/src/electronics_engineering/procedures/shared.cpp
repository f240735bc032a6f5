// Result cleaning and the per-thread constants of the procedure bodies. The formulas
// that bodies of several topics share are lazy and live in body.hpp.

#include <cmath>
#include <optional>
#include <vector>

#include "electronics_engineering/procedures/body.hpp"
#include "zelq/platform/numtext.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Result cleaning

V clean_result(const V& d) {
  const py::PyValue& result = d.value();
  if (result.is_dict()) {
    // The entries read in place, as the walk over items() below reads them.
    py::DictEntries cleaned;
    py::SharedAccess reading(result.access());
    cleaned.reserve(result.dict_entries().size());
    for (const auto& [key, value] : result.dict_entries()) cleaned.emplace_back(key, clean_value(V(value)).take());
    return V(py::new_dict(std::move(cleaned)));
  }
  V pairs = call(d, "items");
  py::DictEntries cleaned;
  for (const py::PyValue& pair : unwrap(py::iterate(pairs.value()))) {
    const std::vector<py::PyValue>& key_value = pair.tuple_items();
    cleaned.emplace_back(key_value[0], clean_value(V(key_value[1])).take());
  }
  return V(py::new_dict(std::move(cleaned)));
}

V clean_result(V&& d) {
  py::PyValue result = std::move(d).take();
  if (!result.is_dict() || result.block()->references != 1) {
    const V shared(std::move(result));
    return clean_result(shared);
  }
  // The values are cleaned in the order of the walk above; nothing else can reach this
  // Dict, so no value being cleaned can read it.
  {
    py::ExclusiveAccess writing(result.access());
    for (auto& entry : result.dict_entries()) entry.second = clean_value(V(entry.second)).take();
  }
  return V(std::move(result));
}

namespace {

// A Float takes the path of every number without the text round trip: its 12 digits,
// which ".12g" would write, then the one counted addition of 0.0.
py::PyValue rounded_to_12_digits(double x) {
  if (x == 0.0) return py::PyValue::from_float(0.0);
  if (!std::isfinite(x)) return py::PyValue::from_float(x);
  V counted = V(py::PyValue::from_float(numtext::round_to_significant(x, 12))) + 0.0;
  return std::move(counted).take();
}

}  // namespace

V clean_value(const V& v) {
  const py::PyValue& x = v.value();
  if (x.is_bool() || x.is_str() || x.is_none() || x.is_integer()) return v;
  if (x.is_list() || x.is_tuple()) {
    std::vector<py::PyValue> items;
    for (const py::PyValue& item : unwrap(py::iterate(x))) items.push_back(clean_value(V(item)).take());
    return V(py::new_list(std::move(items)));
  }
  if (x.is_float()) return V(rounded_to_12_digits(x.as_float()));
  if (v == 0) return 0.0;
  if (!V(isfinite(v))) return v;
  // ".12g" rounds the exact binary value to 12 significant digits, ties to even.
  V read_back = float_(format(v, ".12g"));
  return read_back + 0.0;
}

// ---------------------------------------------------------------------------------
// Constants: runtime values never cross threads, so each thread keeps its own Tuple.

V rectifier_circuits() {
  thread_local std::optional<py::PyValue> cell;
  if (!cell) cell = py::new_tuple({py::new_str("half-wave"), py::new_str("bridge"), py::new_str("center-tapped")});
  return V(py::value_clone(*cell));
}

}  // namespace procedures::body
