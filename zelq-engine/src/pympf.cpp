#include "pympf.hpp"

namespace pympf {

// The multi-precision kind is not built yet: no Mpf value can exist, so the handler
// declines for every pair and the value accessors are unreachable.
HandlerAnswer binary_op(const py::PyValue&, const py::PyValue&, std::string_view) { return std::nullopt; }

bool mpf_truthy(const py::PyValue&) { zelq::stop_thread("mpf values are not available"); }

double mpf_value_to_f64(const py::PyValue&) { zelq::stop_thread("mpf values are not available"); }

}  // namespace pympf

namespace pympf {

std::optional<py::Ordering> compare(const py::PyValue&, const py::PyValue&) {
  zelq::stop_thread("mpf values are not available");
}

}  // namespace pympf
