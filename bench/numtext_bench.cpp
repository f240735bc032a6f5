// Cost of the number-text layer that every JSON answer and every printed float goes
// through.
#include <benchmark/benchmark.h>

#include "zelq/platform/numtext.hpp"

namespace {

void shortest_text(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numtext::shortest_scientific(x));
    x += 1.0000001;
  }
}
BENCHMARK(shortest_text);

void parse_text(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(numtext::parse_double("4.7e3"));
}
BENCHMARK(parse_text);

}  // namespace
