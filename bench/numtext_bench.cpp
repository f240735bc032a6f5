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

// A new value each time, as the outputs of all-new requests are: the rounding that
// cleans every Float a procedure reports.
void round_to_twelve_digits(benchmark::State& state) {
  double x = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numtext::round_to_significant(x, 12));
    x = x * 1.0000001 + 0.37;
  }
}
BENCHMARK(round_to_twelve_digits);

}  // namespace
