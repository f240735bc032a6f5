// Cost of reading a request: the JSON reader on a Zener regulator request, and the
// request's inputs taken from the read value.
#include <benchmark/benchmark.h>

#include "zelq/platform/json.hpp"
#include "zelq/solve/engine.hpp"

namespace {

constexpr const char* zener_request =
    R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
    R"("target":null})";

void json_parse_request(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = json::parse(zener_request);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(json_parse_request);

void json_request_inputs(benchmark::State& state) {
  const json::Value request = json::parse(zener_request).value();
  for (auto _ : state) {
    auto inputs = engine::request_inputs(request);
    benchmark::DoNotOptimize(inputs);
  }
}
BENCHMARK(json_request_inputs);

}  // namespace
