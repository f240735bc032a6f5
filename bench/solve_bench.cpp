// Cost of one answer: engine::solve_json on the Zener regulator's and the diode operating
// point's worked examples (request text in, answer text out), and the dispatcher call alone on the same arguments (both
// evaluations of the procedure and their residual). The difference is the engine's own
// work around the procedure: reading the request and its inputs, units, the answer
// record, the answer cache and the answer text.
#include <benchmark/benchmark.h>

#include <string>

#include "zelq/solve/engine.hpp"
#include "electronics_engineering/lib.hpp"

namespace {

constexpr const char* zener_request =
    R"({"key":"elx_zener_regulator","inputs":{"Vin":"20 V","Rs":"220 ohm","Vz":"10 V","RL":"1000 ohm"},)"
    R"("target":null})";

void solve_json_zener(benchmark::State& state) {
  const pack::Pack& domain = electronics_engineering::model();
  for (auto _ : state) {
    std::string answer = engine::solve_json(domain, zener_request);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(solve_json_zener);

// The diode's operating point bisects the diode equation, so the procedure's own work
// outweighs the engine's here.
constexpr const char* diode_request =
    R"({"key":"elx_diode_operating_point","inputs":{"VS":"5 V","R":"1000 ohm","Is":"1e-14 A",)"
    R"("n":"1","T":"300 K"},"target":null})";

void solve_json_diode(benchmark::State& state) {
  const pack::Pack& domain = electronics_engineering::model();
  for (auto _ : state) {
    std::string answer = engine::solve_json(domain, diode_request);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(solve_json_diode);

void dispatch_zener(benchmark::State& state) {
  const pack::Pack& domain = electronics_engineering::model();
  const py::ArgMap args{{"Vin", py::ProcArg::from_float(20.0)},
                        {"Rs", py::ProcArg::from_float(220.0)},
                        {"Vz", py::ProcArg::from_float(10.0)},
                        {"RL", py::ProcArg::from_float(1000.0)}};
  for (auto _ : state) {
    pack::ProcOutcome outcome;
    domain.dispatch(outcome, "elx_zener_regulator", args);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(dispatch_zener);

}  // namespace
