#pragma once
// Procedures built as records for the procedure reader's tests, on the quantity kinds of
// the shared small model: inputs and outputs with their meanings (described_input,
// described_output) and a procedure with them (procedure_with); and a compact view of
// what a reading stage leaves in its state.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/ask_model.hpp"
#include "support/ask_packs.hpp"
#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace reader_test {

using ask_test::Need;

inline pack::ProcInput described_input(std::string symbol, std::string kind, std::string meaning, std::string type = "",
                                       Need need = Need::Required) {
  pack::ProcInput out = ask_test::input(std::move(symbol), std::move(kind), std::move(type), need);
  out.meaning = std::move(meaning);
  return out;
}

inline pack::ProcOutput described_output(std::string symbol, std::string meaning) {
  pack::ProcOutput out;
  out.symbol = std::move(symbol);
  out.meaning = std::move(meaning);
  return out;
}

inline pack::Procedure procedure_with(std::string key, std::string name, std::vector<pack::ProcInput> inputs,
                                      std::vector<pack::ProcOutput> outputs = {}) {
  pack::Procedure out = ask_test::procedure(std::move(key), std::move(name));
  out.inputs = std::move(inputs);
  out.outputs = std::move(outputs);
  if (!out.outputs.empty()) out.primary = out.outputs.front().symbol;
  return out;
}

// A pack of the procedures with the small model's kinds (resistance, voltage, frequency,
// number, ...) and its index.
struct ReaderModel {
  pack::Pack pack;
  ask::SearchIndex index;

  explicit ReaderModel(std::vector<pack::Procedure> procedures) : pack(with_kinds(std::move(procedures))) {
    index = ask::build_index(pack);
  }

  const pack::Procedure& procedure(std::string_view key) const {
    if (const pack::Procedure* found = pack.find_procedure(key)) return *found;
    ADD_FAILURE() << "no procedure " << key;
    return pack.procedures.front();
  }

 private:
  static pack::Pack with_kinds(std::vector<pack::Procedure> procedures) {
    pack::Pack out = ask_test::pack_of(std::move(procedures), "reader-model");
    out.kinds = ask_test::small_model().kinds;
    return out;
  }
};

// A bound value as its JSON text: a quantity "\"4.7 kΩ\"", a float "3.0", an integer "3",
// a list "[1.0,2.0]".
inline std::string value_text(const lib::InputValue& value) { return json::write(value.to_json()); }

inline std::map<std::string, std::string> bound_texts(const ask::BoundInputs& bound) {
  std::map<std::string, std::string> out;
  for (const auto& [symbol, value] : bound) out.emplace(symbol, value_text(value));
  return out;
}

// The positions whose flag is set: the used tokens, or the unit tokens.
inline std::vector<std::size_t> used_positions(const std::vector<bool>& used) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < used.size(); ++k)
    if (used[k]) out.push_back(k);
  return out;
}

}  // namespace reader_test
