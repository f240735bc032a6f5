// Result cleaning, the formulas that procedures of several topics share, and the
// per-thread constants.

#include <optional>

#include "electronics_engineering/procedures/procedures.hpp"
#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/builtins.hpp"
#include "zelq/runtime/compare.hpp"
#include "zelq/runtime/convert.hpp"
#include "zelq/runtime/equality.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/procargs.hpp"
#include "zelq/runtime/fmt.hpp"
#include "zelq/runtime/math.hpp"

namespace procedures {

using py::PyValue;
using py::Result;

// ---------------------------------------------------------------------------------
// Result cleaning

Result<PyValue> clean_result(const PyValue& d) {
  const PyValue pairs = TRY(py::call_method(d, "items", {}));
  py::DictEntries cleaned;
  for (const PyValue& pair : TRY(py::iterate(pairs))) {
    const std::vector<PyValue>& key_value = pair.tuple_items();
    cleaned.emplace_back(key_value[0], TRY(clean_value(key_value[1])));
  }
  return py::new_dict(std::move(cleaned));
}

Result<PyValue> clean_value(const PyValue& v) {
  if (v.is_bool() || v.is_str() || v.is_none() || v.is_integer()) return v;
  if (v.is_list() || v.is_tuple()) {
    std::vector<PyValue> items;
    for (const PyValue& item : TRY(py::iterate(v))) items.push_back(TRY(clean_value(item)));
    return py::new_list(std::move(items));
  }
  if (py::eq(v, PyValue::integer(0))) return PyValue::from_float(0.0);
  const PyValue finite = TRY(pymath::call("isfinite", v));
  if (!py::truthy(finite)) return v;
  // ".12g" rounds the exact binary value to 12 significant digits, ties to even.
  const std::string rounded = TRY(pyfmt::format_value(v, ".12g"));
  const PyValue read_back = TRY(py::builtin_float(py::new_str(rounded)));
  return py::add(read_back, PyValue::from_float(0.0));
}

// ---------------------------------------------------------------------------------
// Shared formulas

Result<PyValue> parallel(const PyValue& rs) {
  const PyValue one = PyValue::from_float(1.0);
  PyValue total = PyValue::from_float(0.0);
  py::ValueIter resistances = TRY(py::ValueIter::create(rs));
  while (std::optional<PyValue> r = resistances.next()) {
    const PyValue conductance = TRY(py::truediv(one, *r));
    total = TRY(py::iadd(total, conductance));
  }
  return py::truediv(one, total);
}

Result<PyValue> db(const PyValue& x) {
  const PyValue magnitude = TRY(py::builtin_abs(x));
  const PyValue decades = TRY(pymath::call("log10", magnitude));
  return py::mul(PyValue::from_float(20.0), decades);
}

Result<PyValue> hybrid_pi(const PyValue& IC, const PyValue& beta, const PyValue& VT) {
  TRY(check_positive(py::new_str("IC, beta and VT"), py::new_tuple({IC, beta, VT})));
  PyValue gm = TRY(py::truediv(IC, VT));
  PyValue r_pi = TRY(py::truediv(beta, gm));
  return py::new_tuple({std::move(gm), std::move(r_pi)});
}

Result<PyValue> code_bits(const PyValue& code, const PyValue& n) {
  const PyValue zero = PyValue::integer(0);
  const PyValue one = PyValue::integer(1);
  const PyValue two = PyValue::integer(2);
  const PyValue one_text = py::new_str("1");
  const PyValue zero_text = py::new_str("0");
  PyValue s = py::new_str("");
  PyValue i = TRY(py::sub(n, one));
  while (TRY(py::le(zero, i))) {
    // Floor division and modulo follow Python's signs: a negative code gives the bits of
    // its two's complement.
    const PyValue weight = TRY(py::pow(two, i));
    const PyValue shifted = TRY(py::floordiv(code, weight));
    const PyValue b = TRY(py::modulo(shifted, two));
    s = TRY(py::iadd(s, py::eq(b, one) ? one_text : zero_text));
    i = TRY(py::sub(i, one));
  }
  return s;
}

// ---------------------------------------------------------------------------------
// Constants: runtime values never cross threads, so each thread keeps its own cell.

namespace {

template <class Make>
Result<PyValue> read_cell(std::optional<PyValue>& cell, Make make) {
  if (!cell) cell = make();
  return py::value_clone(*cell);
}

PyValue make_rectifier_circuits() {
  return py::new_tuple({py::new_str("half-wave"), py::new_str("bridge"), py::new_str("center-tapped")});
}

}  // namespace

#define PROCEDURES_FLOAT_CONSTANT(name, number)                                   \
  Result<PyValue> name() {                                                        \
    thread_local std::optional<PyValue> cell;                                     \
    return read_cell(cell, [] { return PyValue::from_float(number); });            \
  }

PROCEDURES_FLOAT_CONSTANT(ln2, 0.6931471805599453)
PROCEDURES_FLOAT_CONSTANT(ln3, 1.0986122886681098)
PROCEDURES_FLOAT_CONSTANT(two_pi, 6.283185307179586)
PROCEDURES_FLOAT_CONSTANT(q_e, 1.602176634e-19)
PROCEDURES_FLOAT_CONSTANT(k_b, 1.380649e-23)
PROCEDURES_FLOAT_CONSTANT(eps0, 8.8541878128e-12)
PROCEDURES_FLOAT_CONSTANT(t0c, 273.15)
#undef PROCEDURES_FLOAT_CONSTANT

Result<PyValue> rectifier_circuits() {
  thread_local std::optional<PyValue> cell;
  return read_cell(cell, make_rectifier_circuits);
}

Result<PyValue> thermal_voltage(const PyValue& T) {
  const PyValue boltzmann = TRY(k_b());
  const PyValue charge = TRY(q_e());
  const PyValue energy = TRY(py::mul(boltzmann, T));
  return py::truediv(energy, charge);
}

}  // namespace procedures
