// Cost of symbolic work through the runtime's Expr values:
//   expand_power_of_sum         an integer power of a four-term sum, 1,771 terms in the
//                               result (each expansion below reads its expression once
//                               and expands it again in each iteration)
//   expand_coinciding_products  a power of an eight-term sum whose 10 million products
//                               coincide in 3,256 terms, formed step by step
//   expand_fraction_power       a power of an eight-term sum with fraction coefficients,
//                               each of its 19,448 products formed once
//   expand_fraction_distinct    a power of a four-term sum with fraction coefficients
//                               whose 455 products are distinct
//   expand_fraction_coinciding  a power of a six-term sum with fraction coefficients
//                               whose 53,130 products coincide in 861 terms, formed step
//                               by step
//   expand_product_of_powers    (x+1)**64*(x+2)**64*(x+3)**64, 193 terms, a factor at a
//                               time
//   differentiate_large_sum     the derivative of an expanded power of 44,171 nodes, whose
//                               product rule gives nearly twice the node limit in terms
//                               before like terms merge; expanded once, differentiated
//                               in each iteration
//   root_of_large_power         (100003**4096)**(1/1024): every prime trial divisor and the
//                               root test on a 68,000-bit number, near the work that the
//                               extraction may take
//   print_large_poly            the repr of the Poly in x of ((x + x)**9 + sqrt(z) - 9)**12
//                               + y - z*acos(pi): its coefficients, products of sums 12
//                               deep, hold 30,690 nodes as trees, 94,000 characters from
//                               some 5,000 short sums
//   print_expanded_sum          the repr of (x+y+z+1)**20 expanded, one sum of 1,771 terms
//                               of printing degrees 0 to 20
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/methods.hpp"
#include "zelq/runtime/powmod.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/runtime/value.hpp"
#include "zelq/sym/pysym.hpp"

namespace {

py::PyValue read(const char* text) {
  const std::vector<py::PyValue> argument{py::new_str(text)};
  return pysym::call("S", argument).value();
}

// The expression is read once; each iteration expands it again.
void expand_text(benchmark::State& state, const char* text) {
  const py::PyValue expression = read(text);
  for (auto _ : state) {
    py::Result<py::PyValue> expanded = py::call_method(expression, "expand", {});
    benchmark::DoNotOptimize(expanded);
  }
}

void expand_power_of_sum(benchmark::State& state) { expand_text(state, "(x+y+z+1)**20"); }
BENCHMARK(expand_power_of_sum)->Unit(benchmark::kMillisecond);

void expand_coinciding_products(benchmark::State& state) {
  expand_text(state, "(x + y + x*y + x**2 + y**2 + x**2*y + x*y**2 + 1)**30");
}
BENCHMARK(expand_coinciding_products)->Unit(benchmark::kMillisecond);

void expand_fraction_power(benchmark::State& state) {
  expand_text(state, "(1 + x/2 + x**2/3 + x**3/4 + x**4/5 + x**5/6 + x**6/7 + x**7/8)**10");
}
BENCHMARK(expand_fraction_power)->Unit(benchmark::kMillisecond);

void expand_fraction_distinct(benchmark::State& state) { expand_text(state, "(x/3 + y/5 + z/7 + 1/2)**12"); }
BENCHMARK(expand_fraction_distinct)->Unit(benchmark::kMillisecond);

void expand_fraction_coinciding(benchmark::State& state) {
  expand_text(state, "(x/2 + y/3 + x*y/5 + x**2/7 + y**2/11 + 1)**20");
}
BENCHMARK(expand_fraction_coinciding)->Unit(benchmark::kMillisecond);

void expand_product_of_powers(benchmark::State& state) { expand_text(state, "(x+1)**64*(x+2)**64*(x+3)**64"); }
BENCHMARK(expand_product_of_powers)->Unit(benchmark::kMillisecond);

void differentiate_large_sum(benchmark::State& state) {
  const py::PyValue expanded = py::call_method(read("(1.5*x + y**(1/2) + y + exp(x))**27"), "expand", {}).value();
  const std::vector<py::PyValue> arguments{expanded, read("x")};
  for (auto _ : state) {
    py::Result<py::PyValue> derivative = pysym::call("diff", arguments);
    benchmark::DoNotOptimize(derivative);
  }
}
BENCHMARK(differentiate_large_sum)->Unit(benchmark::kMillisecond);

void root_of_large_power(benchmark::State& state) {
  py::PyValue power = read("100003");
  for (int i = 0; i < 2; ++i) power = py::pow(power, py::PyValue::integer(64)).value();
  const py::PyValue degree = py::truediv(read("1"), py::PyValue::integer(1024)).value();
  for (auto _ : state) {
    py::Result<py::PyValue> root = py::pow(power, degree);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(root_of_large_power)->Unit(benchmark::kMillisecond);

// The value is made once; each iteration writes its text again.
void print_value(benchmark::State& state, const py::PyValue& value) {
  for (auto _ : state) {
    std::string text = py::repr(value);
    benchmark::DoNotOptimize(text);
  }
}

void print_large_poly(benchmark::State& state) {
  const std::vector<py::PyValue> arguments{read("((x + x)**9 + (sqrt(z) - 9))**12 + (z*-acos(pi) + y)"),
                                           py::new_str("x")};
  print_value(state, pysym::call("Poly", arguments).value());
}
BENCHMARK(print_large_poly)->Unit(benchmark::kMillisecond);

void print_expanded_sum(benchmark::State& state) {
  print_value(state, py::call_method(read("(x+y+z+1)**20"), "expand", {}).value());
}
BENCHMARK(print_expanded_sum)->Unit(benchmark::kMillisecond);

}  // namespace
