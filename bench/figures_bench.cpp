// Cost of the figures of one answer: figures::plan_figures on the Zener regulator's
// worked example with the answer that the engine's JSON entry kept, as the desktop's
// figure step calls it (no budget, no time per solve, so the default sample cap and the
// 250 ms bound decide).
#include <benchmark/benchmark.h>

#include <string>

#include "electronics_engineering/lib.hpp"
#include "zelq/figures/planner.hpp"
#include "zelq/solve/engine.hpp"

namespace {

constexpr const char* zener_request =
    R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
    R"("target":null})";

void plan_figures_zener(benchmark::State& state) {
  const pack::Pack& domain = electronics_engineering::model();
  (void)engine::solve_json(domain, zener_request);
  const json::Value request = json::parse(zener_request).value();
  const std::optional<engine::RecalledAnswer> cached = engine::recall_answer(request);
  const std::vector<lib::NamedInput> inputs = engine::request_inputs(request);
  for (auto _ : state) {
    std::vector<figures::Figure> figures = figures::plan_figures(domain, "elx_zener_regulator", inputs, std::nullopt,
                                                                 std::nullopt, std::nullopt, cached);
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(plan_figures_zener)->Unit(benchmark::kMillisecond);

}  // namespace
