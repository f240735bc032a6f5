// Cost of a question in words on the embedded model: ask::ask_question with the index
// already built, for a documented question (read by its form and solved) and for the same
// question in words of its own (searched, read against the first hits, chosen). Questions
// are read on the window's thread.
#include <benchmark/benchmark.h>

#include <iterator>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/read/question.hpp"
#include "zelq/ask/search/search.hpp"

namespace {

const char* const questions[] = {
    "BJT currents: IB = 20 uA, beta = 100",
    "What is the output voltage of an LM317 with R1 = 240 ohm and R2 = 720 ohm?",
};

void ask_question(benchmark::State& state) {
  const pack::Pack& model = electronics_engineering::model();
  ask::search(model, "energy", 1);  // the warm-up call builds the index
  const char* question = questions[state.range(0)];
  state.SetLabel(question);
  for (auto _ : state) {
    json::Value reply = ask::ask_question(model, question);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(ask_question)->DenseRange(0, std::size(questions) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
