// The shared input checks of the procedure bodies. Each walks its values with the
// runtime's own operations, so its comparisons count work like the bodies' arithmetic.

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/fmt.hpp"
#include "zelq/runtime/math.hpp"

namespace procedures {

namespace {

enum class Bound : std::uint8_t { Positive, NonNegative, None };

// The tests of one item, from left to right, stopping at the first that fails: a number
// (a Bool is not one here), finite, and within the bound. The last test made decides.
py::Result<bool> passes(const py::PyValue& v, Bound bound) {
  const bool number = v.is_int() || v.is_bigint() || v.is_float();
  if (!number) return false;
  const py::PyValue finite = TRY(pymath::call("isfinite", v));
  if (!py::truthy(finite)) return false;
  const py::PyValue zero = py::PyValue::integer(0);
  switch (bound) {
    case Bound::Positive: return py::lt(zero, v);
    case Bound::NonNegative: return py::le(zero, v);
    case Bound::None: return true;
  }
  return true;
}

// The message is built only for a failing item: nothing observable depends on it.
py::Result<py::PyValue> check_items(const py::PyValue& values, Bound bound, const py::PyValue* names,
                                    std::string_view suffix) {
  py::ValueIter items = TRY(py::ValueIter::create(values));
  while (std::optional<py::PyValue> item = items.next()) {
    const bool ok = TRY(passes(*item, bound));
    if (ok) continue;
    std::string message(suffix);
    if (names != nullptr) message = TRY(pyfmt::format_value(*names, "")) + message;
    return require(py::PyValue::boolean(false), py::new_str(message));
  }
  return py::PyValue::none();
}

}  // namespace

py::Result<py::PyValue> check_positive(const py::PyValue& names, const py::PyValue& values) {
  return check_items(values, Bound::Positive, &names, " must be a positive number");
}

py::Result<py::PyValue> check_nonnegative(const py::PyValue& names, const py::PyValue& values) {
  return check_items(values, Bound::NonNegative, &names, " must be zero or positive");
}

py::Result<py::PyValue> check_finite(const py::PyValue& values) {
  return check_items(values, Bound::None, nullptr, "every input must be a finite number");
}

py::Result<py::PyValue> require(const py::PyValue& condition, const py::PyValue& message) {
  if (!py::truthy(condition)) return py::PyError::value(py::to_str(message));
  return py::PyValue::none();
}

py::Result<py::PyValue> check_beta(const py::PyValue& beta) {
  return check_positive(py::new_str("beta"), py::new_tuple({beta}));
}

py::Result<py::PyValue> check_active(const py::PyValue& VCE) {
  const bool active = TRY(py::le(py::PyValue::from_float(0.2), VCE));
  return require(py::PyValue::boolean(active),
                 py::new_str("the transistor is saturated (VCE below 0.2 V): the active-region bias equations do "
                             "not apply"));
}

}  // namespace procedures
