// Cost of a question in words on the embedded model: ask::ask_question with the index
// already built, for a documented question (read by its form and solved), the same
// question in words of its own (searched, read against the first hits, chosen), and two
// texts of the full 2,000 characters: the costliest kind found, a mix of the model's own
// words with stated values, and nonsense that no capability holds. Questions are read on
// the window's thread, so each must stay far below a frame's 1.6 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "electronics_engineering/lib.hpp"
#include "zelq/ask/read/question.hpp"
#include "zelq/ask/read/question_steps.hpp"
#include "zelq/ask/search/search.hpp"
#include "zelq/ask/search/tokens.hpp"

namespace {

void add_blank_separated(std::vector<std::string>& words, const std::string& text) {
  std::string word;
  for (char c : text) {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  if (!word.empty()) words.push_back(word);
}

// The procedures' names, their inputs' and outputs' meanings and symbols, in model order.
std::vector<std::string> model_words(const pack::Pack& model) {
  std::vector<std::string> words;
  for (const pack::Procedure& procedure : model.procedures) {
    add_blank_separated(words, procedure.name);
    for (const pack::ProcInput& input : procedure.inputs) {
      add_blank_separated(words, input.meaning);
      words.push_back(input.symbol);
    }
    for (const pack::ProcOutput& output : procedure.outputs) {
      add_blank_separated(words, output.meaning);
      words.push_back(output.symbol);
    }
  }
  return words;
}

// Every 37th model word, so that neighbours come from different capabilities, with a value
// after every sixth ("= 12 ohm,"): every candidate reading then has numbers to place and
// mentions to check. It stops before the character or the token limit.
std::string model_word_mix(const pack::Pack& model) {
  constexpr std::size_t stride = 37;
  constexpr std::size_t value_every = 6;
  const std::vector<std::string> words = model_words(model);
  std::string text;
  for (std::size_t k = 1;; ++k) {
    std::string piece = words[(k - 1) * stride % words.size()];
    if (k % value_every == 0) piece += " = " + std::to_string(k) + " ohm,";
    std::string longer = text.empty() ? piece : text + ' ' + piece;
    if (longer.size() > ask::max_question_chars || ask::tokenize(longer).size() >= ask::max_tokens) return text;
    text = std::move(longer);
  }
}

// Words of 2 to 10 lower-case letters from a fixed linear congruential sequence.
std::string nonsense() {
  std::uint64_t state = 42;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state >> 33);
  };
  std::string text;
  for (;;) {
    std::string word(2 + next() % 9, ' ');
    for (char& c : word) c = static_cast<char>('a' + next() % 26);
    if (text.size() + 1 + word.size() > ask::max_question_chars) return text;
    text += text.empty() ? word : ' ' + word;
  }
}

const char* const labels[] = {"documented", "reworded", "model-word mix", "nonsense"};

std::string question_text(std::size_t kind, const pack::Pack& model) {
  switch (kind) {
    case 0: return "BJT currents: IB = 20 uA, beta = 100";
    case 1: return "What is the output voltage of an LM317 with R1 = 240 ohm and R2 = 720 ohm?";
    case 2: return model_word_mix(model);
    default: return nonsense();
  }
}

void ask_question(benchmark::State& state) {
  const pack::Pack& model = electronics_engineering::model();
  ask::search(model, "energy", 1);  // the warm-up call builds the index
  const auto kind = static_cast<std::size_t>(state.range(0));
  const std::string text = question_text(kind, model);
  state.SetLabel(std::string(labels[kind]) + ", " + std::to_string(text.size()) + " characters");
  for (auto _ : state) {
    json::Value reply = ask::ask_question(model, text);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(ask_question)->DenseRange(0, std::size(labels) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
