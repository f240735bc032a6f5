#include "zelq/ask/read/reading.hpp"

#include <algorithm>

namespace ask {

std::vector<std::string> plain_words(std::span<const QuestionToken> tokens) {
  std::vector<std::string> out;
  for (const QuestionToken& token : tokens) {
    if (token.kind != TokenKind::Word) continue;
    for (std::string_view piece : hyphen_pieces(token.lower)) {
      if (piece.empty()) continue;
      std::string word(piece);
      std::erase(word, '\'');
      out.push_back(std::move(word));
    }
  }
  return out;
}

CapabilityKind capability_kind(const pack::Pack& pack, std::string_view key) {
  if (const pack::Relation* relation = pack.find_relation(key)) return {relation->name, "formula"};
  if (const pack::Procedure* procedure = pack.find_procedure(key)) return {procedure->name, "procedure"};
  return {};
}

void ReadingState::bind(std::string_view symbol, lib::InputValue value) {
  bound.insert_or_assign(std::string(symbol), std::move(value));
}

WordSet question_words(std::span<const QuestionToken> tokens) {
  WordSet out;
  for (const std::string& word : plain_words(tokens)) word_set_insert(out, normalize_word(word));
  return out;
}

// The weight of a word held by 15 entries: a word reaches it exactly when at most 15 hold it.
float rarity_threshold(std::size_t entry_count) { return term_weight(entry_count, 15); }

std::optional<std::size_t> capability_entry(const SearchIndex& index, std::string_view key) {
  const auto found = std::find_if(index.entries.begin(), index.entries.end(),
                                  [&](const IndexEntry& entry) { return entry.key == key; });
  if (found == index.entries.end()) return std::nullopt;
  return static_cast<std::size_t>(found - index.entries.begin());
}

}  // namespace ask
