/*
 * Splits question tokens into plain words and normal forms, looks capabilities up in the pack and
 * the search index, and holds the small helpers of a procedure reading. A ProcedureQuestion
 * resolves its procedure's indexed words once, when it is constructed, through indexed_words. A
 * missing or mismatched entry therefore reaches zelq::stop_thread before any stage runs.
 * input_words then relies on those word lists lining up with the procedure's inputs by position.
 */
#include "zelq/ask/read/reading.hpp"

#include <algorithm>

#include "zelq/platform/result.hpp"

namespace ask {

namespace {

// The non-empty pieces of the word between its "-" signs (hyphen_pieces), without "'";
// split in place, as every word of every question is.
void add_plain_pieces(std::string_view word, std::vector<std::string>& out) {
  // The loop runs while start is within the word or at its end, so a word with no "-" still yields
  // its one piece; a missing "-" is clamped to the word's end.
  for (std::size_t start = 0; start <= word.size();) {
    const std::size_t dash = std::min(word.find('-', start), word.size());
    // Skips the empty pieces between adjacent dashes or at either end: "a--b" gives "a" and "b",
    // and "x-" gives only "x".
    if (dash > start) {
      std::string piece(word.substr(start, dash - start));
      std::erase(piece, '\'');
      out.push_back(std::move(piece));
    }
    start = dash + 1;
  }
}

}  // namespace

std::vector<std::string> plain_words(std::span<const QuestionToken> tokens) {
  std::vector<std::string> out;
  // Reserves one slot per token only as a hint; hyphenated words can give more pieces than there
  // are tokens.
  out.reserve(tokens.size());
  for (const QuestionToken& token : tokens)
    if (token.kind == TokenKind::Word) add_plain_pieces(token.lower, out);
  return out;
}

CapabilityKind capability_kind(const pack::Pack& pack, std::string_view key) {
  // Relations are looked up first, so a key that names both a relation and a procedure is reported
  // as a formula.
  if (const pack::Relation* relation = pack.find_relation(key)) return {relation->name, CapabilityType::Formula};
  if (const pack::Procedure* procedure = pack.find_procedure(key)) return {procedure->name, CapabilityType::Procedure};
  return {};
}

ProcedureQuestion::ProcedureQuestion(const pack::Pack& pack, const SearchIndex& index,
                                     const pack::Procedure& procedure, std::span<const QuestionToken> tokens)
    : pack(pack), index(index), procedure(procedure), tokens(tokens), words_(&indexed_words(index, procedure)) {}

const ProcedureWords& indexed_words(const SearchIndex& index, const pack::Procedure& procedure) {
  const auto found = index.procedure_words.find(procedure.key);
  if (found == index.procedure_words.end())
    zelq::stop_thread("the search index holds no procedure " + procedure.key);
  const ProcedureWords& words = found->second;
  // The readers take an input's or output's words at its position.
  if (words.inputs.size() != procedure.inputs.size() || words.outputs.size() != procedure.outputs.size())
    zelq::stop_thread("the search index holds the words of another procedure " + procedure.key);
  return words;
}

const WordSet& ProcedureQuestion::input_words(const pack::ProcInput& input) const {
  const std::vector<WordSet>& input_sets = words().inputs;
  // Matches by address, not by symbol: the input must be an element of procedure.inputs itself,
  // and a copy of one is not found.
  for (std::size_t k = 0; k < procedure.inputs.size() && k < input_sets.size(); ++k)
    if (&procedure.inputs[k] == &input) return input_sets[k];
  zelq::stop_thread("input " + input.symbol + " is not one of the indexed inputs of " + procedure.key);
}

void ReadingState::bind(std::string_view symbol, lib::InputValue value) {
  // insert_or_assign lets a later stage overwrite what an earlier one bound to the same symbol.
  bound.insert_or_assign(std::string(symbol), std::move(value));
}

WordSet question_words(std::span<const QuestionToken> tokens) { return normal_forms(plain_words(tokens)); }

WordSet normal_forms(std::span<const std::string> words) {
  WordSet out;
  out.reserve(words.size());  // no rehashing for the hundreds of words of a long question
  // Each word is normalised before insertion, so words that share a normal form are held once.
  for (const std::string& word : words) word_set_insert(out, normalize_word(word));
  return out;
}

// The weight of a word held by 15 entries: a word reaches it exactly when at most 15 hold it.
float rarity_threshold(std::size_t entry_count) { return term_weight(entry_count, 15); }

std::optional<std::size_t> capability_entry(const SearchIndex& index, std::string_view key) {
  // A linear scan from the front, so with several entries of one key the first wins; the result is
  // that entry's index in index.entries.
  const auto found = std::find_if(index.entries.begin(), index.entries.end(),
                                  [&](const IndexEntry& entry) { return entry.key == key; });
  if (found == index.entries.end()) return std::nullopt;
  return static_cast<std::size_t>(found - index.entries.begin());
}

}  // namespace ask
