// Cost of symbolic expansion through the Expr method expand: an integer power of a
// four-term sum, 1,771 terms in the result. The expression is read once; each iteration
// expands it again.
#include <benchmark/benchmark.h>

#include <vector>

#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/sym/pysym.hpp"

namespace {

void expand_power_of_sum(benchmark::State& state) {
  const std::vector<py::PyValue> text{py::new_str("(x+y+z+1)**20")};
  const py::PyValue expression = pysym::call("S", text).value();
  for (auto _ : state) {
    py::Result<py::PyValue> expanded = py::call_method(expression, "expand", {});
    benchmark::DoNotOptimize(expanded);
  }
}
BENCHMARK(expand_power_of_sum)->Unit(benchmark::kMillisecond);

}  // namespace
