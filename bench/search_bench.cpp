// Cost of the capability search on the embedded model: ask::search with the index already
// built (as after the desktop's warm-up call) for queries a user types into the search box,
// and one build of the search index. The search runs on the window's thread, so each call
// must stay far below a frame's share of 1.6 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/search.hpp"

namespace {

const char* const queries[] = {
    "zener",                                    // one word still being typed
    "led series resistor ",                     // three complete words
    "rectifier ripple volt",                    // the last word partial
    "diode forward-bias current temperature ",  // a hyphenated word and its pieces
    "what is the output voltage of a linear regulator with 12 V input and 5 V output?",
};

void search_warm(benchmark::State& state) {
  const pack::Pack& model = electronics_engineering::model();
  ask::search(model, "energy", 1);  // the warm-up call builds the index
  const char* query = queries[state.range(0)];
  state.SetLabel(query);
  for (auto _ : state) {
    std::string hits = ask::search(model, query, 60);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(search_warm)->DenseRange(0, std::size(queries) - 1)->Unit(benchmark::kMicrosecond);

void build_index(benchmark::State& state) {
  const pack::Pack& model = electronics_engineering::model();
  for (auto _ : state) {
    ask::SearchIndex index = ask::build_index(model);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(build_index)->Unit(benchmark::kMillisecond);

}  // namespace
