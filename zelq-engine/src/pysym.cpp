#include "pysym.hpp"

namespace pysym {

// Symbolic algebra is not built yet: no Expr or Poly value can exist, so the handler
// declines for every pair and the value accessors are unreachable.
HandlerAnswer binary_op(const py::PyValue&, const py::PyValue&, std::string_view) { return std::nullopt; }

bool expr_truthy(const py::PyValue&) { zelq::stop_thread("symbolic values are not available"); }
bool poly_truthy(const py::PyValue&) { zelq::stop_thread("symbolic values are not available"); }
std::optional<double> expr_to_f64(const py::PyValue&) { zelq::stop_thread("symbolic values are not available"); }

}  // namespace pysym
