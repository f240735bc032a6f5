// Cost of the value layer on float arithmetic: py::add, py::mul and py::lt on Float
// values (work count, handler tests, result wrapping) against the same operations on
// plain doubles. Each loop carries its value from one iteration to the next so that the
// compiler cannot fold the work away.
#include <benchmark/benchmark.h>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/compare.hpp"

namespace {

using py::PyValue;

void double_add(benchmark::State& state) {
  double x = 0.0, step = 1.0000001;
  for (auto _ : state) {
    benchmark::DoNotOptimize(step);
    x = x + step;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(double_add);

void runtime_add(benchmark::State& state) {
  PyValue x = PyValue::from_float(0.0), step = PyValue::from_float(1.0000001);
  for (auto _ : state) {
    x = py::add(x, step).value();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(runtime_add);

void double_mul(benchmark::State& state) {
  double x = 1.0, factor = 1.0000001;
  for (auto _ : state) {
    benchmark::DoNotOptimize(factor);
    x = x * factor;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(double_mul);

void runtime_mul(benchmark::State& state) {
  PyValue x = PyValue::from_float(1.0), factor = PyValue::from_float(1.0000001);
  for (auto _ : state) {
    x = py::mul(x, factor).value();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(runtime_mul);

void double_lt(benchmark::State& state) {
  double x = 1.5, y = 2.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    bool less = x < y;
    benchmark::DoNotOptimize(less);
  }
}
BENCHMARK(double_lt);

void runtime_lt(benchmark::State& state) {
  PyValue x = PyValue::from_float(1.5), y = PyValue::from_float(2.5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    bool less = py::lt(x, y).value();
    benchmark::DoNotOptimize(less);
  }
}
BENCHMARK(runtime_lt);

// A mixed Int and Float operand, the common case of a procedure's constants.
void runtime_add_int_float(benchmark::State& state) {
  PyValue x = PyValue::from_float(0.0), one = PyValue::integer(1);
  for (auto _ : state) {
    x = py::add(x, one).value();
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(runtime_add_int_float);

}  // namespace
