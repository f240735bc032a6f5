#pragma once
// Small model packs for the search index and capability search tests, built as records
// rather than model text so that a test shows only the texts it is about; and the words
// of a word set in order, for comparing them.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"

namespace ask_test {

inline pack::Procedure procedure(std::string key, std::string name, std::string method = "") {
  pack::Procedure out;
  out.key = std::move(key);
  out.name = std::move(name);
  out.method = std::move(method);
  return out;
}

enum class Need { Required, Optional };

inline pack::ProcInput input(std::string symbol, std::string kind, std::string type = "", Need need = Need::Required) {
  pack::ProcInput out;
  out.symbol = std::move(symbol);
  out.kind_class = pack::kind_class_of(kind);
  out.kind = std::move(kind);
  out.type = pack::input_type_of(type);
  out.type_text = std::move(type);
  out.required = need == Need::Required;
  return out;
}

// A pack of the given procedures. The index cache tells packs apart by address and
// fingerprint (keys and names, not methods or meanings), so a test whose pack may reuse
// another's address with other texts gives it a model id of its own.
inline pack::Pack pack_of(std::vector<pack::Procedure> procedures, std::string model) {
  pack::Pack out;
  out.model = std::move(model);
  out.version = "1";
  out.procedures = std::move(procedures);
  return out;
}

inline std::vector<std::string> sorted_words(const ask::WordSet& set) {
  std::vector<std::string> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ask_test
