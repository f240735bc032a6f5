#include "zelq/ask/read/asked.hpp"

// Sections: word forms, the choice by the asked word, the choice by the asked clause.

#include <algorithm>

#include "zelq/ask/read/words.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {
namespace {

// ---------------------------------------------------------------------------------------
// Word forms
// ---------------------------------------------------------------------------------------

bool is_kept(std::string_view form) { return !is_stop_word(form) && !COLLECTION_NOUNS.contains(form); }

// The kept normal forms of the asked words; a hyphenated word adds its pieces' too.
std::vector<std::string> asked_forms(const std::vector<std::string>& asked_words) {
  std::vector<std::string> out;
  const auto add = [&out](std::string_view word) {
    std::string form = normalize_word(word);
    if (is_kept(form)) out.push_back(std::move(form));
  };
  for (const std::string& word : asked_words) {
    add(word);
    if (word.find('-') == std::string::npos) continue;
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty()) add(piece);
  }
  return out;
}

// The normal form of the last word of the quantity that opens the text (tokenized).
std::optional<std::string> head_word(std::span<const QuestionToken> tokens) {
  const std::vector<std::string> head = quantity_words(tokens, 0, tokens.size()).head;
  if (head.empty()) return std::nullopt;
  return normalize_word(head.back());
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

bool names_word(const OutputWords& output_words, const std::string& word) {
  if (head_word(output_words.meaning_tokens) == word) return true;
  const std::vector<std::string>& pieces = output_words.symbol_pieces;
  return std::find(pieces.begin(), pieces.end(), word) != pieces.end();
}

// No output's words hold the asked word: the procedure's name may still name it, and then
// the question asks for the primary output (or the only one).
std::optional<std::string> named_by_name(const pack::Procedure& procedure, const ProcedureWords& procedure_words,
                                         const std::string& word) {
  if (procedure.outputs.empty() || head_word(procedure_words.name_tokens) != word) return std::nullopt;
  for (const pack::ProcOutput& output : procedure.outputs)
    if (output.symbol == procedure.primary) return procedure.primary;
  if (procedure.outputs.size() == 1) return procedure.outputs.front().symbol;
  return std::nullopt;
}

std::optional<std::string> choose_by_word(const pack::Procedure& procedure, const ProcedureWords& procedure_words,
                                          const std::vector<std::string>& forms, const std::string& word) {
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < procedure.outputs.size(); ++k)
    if (names_word(procedure_words.outputs[k], word)) candidates.push_back(k);
  if (candidates.empty())
    for (std::size_t k = 0; k < procedure.outputs.size(); ++k) candidates.push_back(k);

  std::optional<std::size_t> best;
  std::vector<const pack::ProcOutput*> leaders;
  for (std::size_t k : candidates) {
    const pack::ProcOutput* output = &procedure.outputs[k];
    // Meaning words, the symbol's pieces and the whole symbol.
    const WordSet& output_set = procedure_words.outputs[k].all;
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
  if (!best) return named_by_name(procedure, procedure_words, word);
  if (leaders.size() == 1) return leaders.front()->symbol;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// The choice by the asked clause
// ---------------------------------------------------------------------------------------

WordSet asked_clause_words(std::span<const QuestionToken> tokens, QuestionSpan span) {
  WordSet out;
  out.reserve(span.end - span.start);  // no rehashing for the hundreds of words of a long question
  for (std::size_t i = span.start; i < span.end; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    std::string word = tokens[i].lower;
    std::erase(word, '\'');
    std::string form = normalize_word(word);
    if (is_kept(form)) word_set_insert(out, std::move(form));
  }
  return out;
}

std::optional<std::string> choose_by_clause(const pack::Procedure& procedure, const ProcedureWords& procedure_words,
                                            const WordSet& clause) {
  if (procedure.outputs.empty()) return std::nullopt;
  // Meaning words and the whole symbol: the symbol's pieces do not count here.
  std::vector<std::size_t> counts;
  for (const OutputWords& output : procedure_words.outputs)
    counts.push_back(shared_word_count(clause, output.meaning_and_symbol));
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

AskedText asked_text(std::span<const QuestionToken> tokens) {
  AskedText asked;
  asked.span = question_span(tokens);
  asked.words = asked_words(tokens, asked.span);
  asked.forms = asked_forms(asked.words);
  asked.clause = asked_clause_words(tokens, asked.span);
  return asked;
}

std::optional<std::string> asked_output(const pack::Procedure& procedure, const ProcedureWords& procedure_words,
                                        const AskedText& asked) {
  if (procedure_words.outputs.size() != procedure.outputs.size())
    zelq::stop_thread("the words of another procedure than " + procedure.key);
  if (const std::optional<std::string> word = asked_word(asked.forms))
    return choose_by_word(procedure, procedure_words, asked.forms, *word);
  return choose_by_clause(procedure, procedure_words, asked.clause);
}

}  // namespace ask
