#include "zelq/ask/read/asked.hpp"

// Sections: word forms, the choice by the asked word, the choice by the asked clause.

#include <algorithm>

#include "zelq/ask/read/words.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {
namespace {

// ---------------------------------------------------------------------------------------
// Word forms
// ---------------------------------------------------------------------------------------

bool is_kept(std::string_view form) { return !is_stop_word(form) && !COLLECTION_NOUNS.contains(form); }

// The kept normal forms of the asked words; a hyphenated word adds its pieces' too.
std::vector<std::string> asked_forms(std::span<const QuestionToken> tokens) {
  std::vector<std::string> out;
  const auto add = [&out](std::string_view word) {
    std::string form = normalize_word(word);
    if (is_kept(form)) out.push_back(std::move(form));
  };
  for (const std::string& word : asked_words(tokens)) {
    add(word);
    if (word.find('-') == std::string::npos) continue;
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty()) add(piece);
  }
  return out;
}

std::string symbol_form(const std::string& symbol) { return normalize_word(lower_case(symbol)); }

// The normal form of the last word of the quantity that opens the text.
std::optional<std::string> head_word(const std::string& text) {
  const std::vector<QuestionToken> tokens = tokenize(text);
  const std::vector<std::string> head = quantity_words(tokens, 0, tokens.size()).head;
  if (head.empty()) return std::nullopt;
  return normalize_word(head.back());
}

// Meaning words and the whole symbol's form; the pieces of the symbol only when asked.
enum class SymbolPieces { split, whole_only };

WordSet output_words(const pack::ProcOutput& output, SymbolPieces pieces) {
  WordSet out;
  extend_word_set(out, words(output.meaning));
  if (pieces == SymbolPieces::split) extend_word_set(out, symbol_piece_forms(output.symbol));
  word_set_insert(out, symbol_form(output.symbol));
  return out;
}

// ---------------------------------------------------------------------------------------
// The choice by the asked word
// ---------------------------------------------------------------------------------------

// The only asked form whatever its length, else the last one of two or more characters.
std::optional<std::string> asked_word(const std::vector<std::string>& forms) {
  if (forms.size() == 1) return forms.front();
  const auto found =
      std::find_if(forms.rbegin(), forms.rend(), [](const std::string& form) { return uni::char_count(form) >= 2; });
  if (found == forms.rend()) return std::nullopt;
  return *found;
}

bool names_word(const pack::ProcOutput& output, const std::string& word) {
  if (head_word(output.meaning) == word) return true;
  const std::vector<std::string> pieces = symbol_piece_forms(output.symbol);
  return std::find(pieces.begin(), pieces.end(), word) != pieces.end();
}

// No output's words hold the asked word: the procedure's name may still name it, and then
// the question asks for the primary output (or the only one).
std::optional<std::string> named_by_name(const pack::Procedure& procedure, const std::string& word) {
  if (procedure.outputs.empty() || head_word(procedure.name) != word) return std::nullopt;
  for (const pack::ProcOutput& output : procedure.outputs)
    if (output.symbol == procedure.primary) return procedure.primary;
  if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
  return std::nullopt;
}

std::optional<std::string> choose_by_word(const pack::Procedure& procedure, const std::vector<std::string>& forms,
                                          const std::string& word) {
  std::vector<const pack::ProcOutput*> candidates;
  for (const pack::ProcOutput& output : procedure.outputs)
    if (names_word(output, word)) candidates.push_back(&output);
  if (candidates.empty())
    for (const pack::ProcOutput& output : procedure.outputs) candidates.push_back(&output);

  std::optional<std::size_t> best;
  std::vector<const pack::ProcOutput*> leaders;
  for (const pack::ProcOutput* output : candidates) {
    const WordSet output_set = output_words(*output, SymbolPieces::split);
    if (!output_set.contains(word)) continue;
    // Repeated asked words count each time.
    const auto count = static_cast<std::size_t>(
        std::count_if(forms.begin(), forms.end(), [&](const std::string& form) { return output_set.contains(form); }));
    if (!best || count > *best) {
      best = count;
      leaders.clear();
    }
    if (count == *best) leaders.push_back(output);
  }
  if (!best) return named_by_name(procedure, word);
  if (leaders.size() == 1) return leaders.front()->symbol;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// The choice by the asked clause
// ---------------------------------------------------------------------------------------

WordSet asked_clause_words(std::span<const QuestionToken> tokens) {
  const QuestionSpan span = question_span(tokens);
  WordSet out;
  for (std::size_t i = span.start; i < span.end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string word = tokens[i].lower;
    std::erase(word, '\'');
    std::string form = normalize_word(word);
    if (is_kept(form)) word_set_insert(out, std::move(form));
  }
  return out;
}

std::optional<std::string> choose_by_clause(const pack::Procedure& procedure, std::span<const QuestionToken> tokens) {
  if (procedure.outputs.empty()) return std::nullopt;
  const WordSet clause = asked_clause_words(tokens);
  std::vector<std::size_t> counts;
  for (const pack::ProcOutput& output : procedure.outputs)
    counts.push_back(shared_word_count(clause, output_words(output, SymbolPieces::whole_only)));
  if (procedure.outputs.size() == 1) {
    if (counts.front() >= 1) return procedure.outputs.front().symbol;
    return std::nullopt;
  }
  // The first highest count wins unless another output has it too.
  const auto first = std::max_element(counts.begin(), counts.end());
  if (*first == 0 || std::count(counts.begin(), counts.end(), *first) > 1) return std::nullopt;
  return procedure.outputs[static_cast<std::size_t>(first - counts.begin())].symbol;
}

}  // namespace

std::optional<std::string> asked_output(const pack::Procedure& procedure, std::span<const QuestionToken> tokens) {
  const std::vector<std::string> forms = asked_forms(tokens);
  if (const std::optional<std::string> word = asked_word(forms)) return choose_by_word(procedure, forms, *word);
  return choose_by_clause(procedure, tokens);
}

}  // namespace ask
