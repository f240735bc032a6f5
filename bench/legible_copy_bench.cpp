// Cost of the window's copy of a figure: compute::legible_svg, which each figure gets on a
// worker thread before it is rasterised, over the figures of worked examples whose labels
// and bar values lie among curves and bars (the Zener regulator, the 555 astable, the
// rectifier, the ADC's SNR and ENOB, the SAR converter, the Sallen-Key filter and the
// common-emitter amplifier's Miller cutoff). The figures are planned once, outside the
// timing.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "velmor/compute/draw_figures.hpp"
#include "velmor/compute/form.hpp"
#include "velmor/compute/legibility.hpp"
#include "velmor/compute/request.hpp"
#include "velmor/compute/svg_guard.hpp"
#include "velmor/data/models.hpp"
#include "velmor/draw/palette.hpp"

namespace {

constexpr const char* example_keys[] = {
    "elx_zener_regulator", "elx_555_astable",     "elx_rectifier_averages", "elx_adc_quantization_snr",
    "elx_adc_enob",        "elx_sar_conversion",  "elx_sallen_key_lowpass", "elx_miller_high_cutoff",
};

// The planner's documents for the worked examples, guarded as the window guards them.
const std::vector<std::string>& example_figures() {
  static const std::vector<std::string> svgs = [] {
    std::vector<std::string> planned;
    for (const char* key : example_keys) {
      const std::optional<compute::CapabilityForm> form = compute::build_inputs(key);
      if (!form) continue;
      const compute::RequestResult result = compute::run_request(data::MODELS[0], *form);
      const compute::FigurePlanner recording = [&](compute::FigurePlanCall call) {
        for (compute::PlannedFigure& figure : compute::installed_planner(std::move(call)))
          planned.push_back(compute::guard_geometry(figure.svg));
        return std::vector<compute::PlannedFigure>{};
      };
      compute::draw_figures_using(recording, data::MODELS[0].model, result.request_text, draw::Theme::Light, 1.0f);
    }
    return planned;
  }();
  return svgs;
}

void legible_copy(benchmark::State& state) {
  const std::vector<std::string>& svgs = example_figures();
  const draw::Rgba card = draw::palette(draw::Theme::Light).surface;
  for (auto _ : state)
    for (const std::string& svg : svgs) {
      std::string copy = compute::legible_svg(svg, card);
      benchmark::DoNotOptimize(copy);
    }
  state.counters["figures"] = static_cast<double>(svgs.size());
  state.counters["per_figure_us"] =
      benchmark::Counter(static_cast<double>(svgs.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(legible_copy)->Unit(benchmark::kMicrosecond);

}  // namespace
