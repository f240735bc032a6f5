#include "pyre.hpp"

namespace pyre {

// The re module is not built yet: no Pattern or Match value can exist.
const std::string& pattern_source(const py::PyValue&) { zelq::stop_thread("re values are not available"); }

MatchSpan whole_match(const py::PyValue&) { zelq::stop_thread("re values are not available"); }

}  // namespace pyre
