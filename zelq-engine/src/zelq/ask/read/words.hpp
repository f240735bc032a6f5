#pragma once
// Word classes and value matchers shared by the question readers: the fixed word tables,
// the words that name a quantity and the quantity a question asks for, the words around a
// stated value and how well they fit an input, the word sets that tell capabilities apart,
// the inputs still open for a value, and the one-to-one assignment of values to inputs.
//
// Words are compared byte for byte and case-sensitively; callers pass lower-case text.
// Lengths of words count characters, not bytes. Everything here is pure, except that
// add_content_form adds to the set it is given, and may run on any thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/text_hash.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Word tables
// ---------------------------------------------------------------------------------------

// A fixed list of words in its written order, looked up through a sorted copy.
template <std::size_t N>
class WordTable {
 public:
  consteval explicit WordTable(std::array<std::string_view, N> words) : words_(words), sorted_(words) {
    std::sort(sorted_.begin(), sorted_.end());
  }
  bool contains(std::string_view word) const { return std::binary_search(sorted_.begin(), sorted_.end(), word); }
  const std::array<std::string_view, N>& words() const { return words_; }
  static constexpr std::size_t size() { return N; }

 private:
  std::array<std::string_view, N> words_;
  std::array<std::string_view, N> sorted_;
};

// Skipped before the first word of a quantity.
inline constexpr WordTable FILLER_WORDS{std::to_array<std::string_view>({
    "a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this", "that", "will", "much", "many",
    "their", "these", "would", "value", "exact", "total", "values", "needed", "required", "expected", "resulting",
    "numerical", "approximate", "corresponding",
})};

// End a phrase once it has begun.
inline constexpr WordTable PHRASE_BREAKS{std::to_array<std::string_view>({
    "given", "with",  "when",  "if",      "where",  "using",  "that",   "which", "whose",  "assuming", "for",
    "from",  "of",    "in",    "at",      "to",     "by",     "on",     "after", "before", "under",    "between",
    "while", "as",    "than",  "and",     "or",     "is",     "are",    "was",   "were",   "be",       "will",
    "does",  "do",    "would", "should",  "can",    "could",  "must",   "has",   "have",   "had",      "about",
    "around", "over", "across", "among",  "within", "per",    "versus", "vs",    "into",   "onto",     "through",
})};

// Open the of-phrase of a quantity ("the resistance of the circuit").
inline constexpr WordTable OF_PHRASE_OPENERS{std::to_array<std::string_view>({"of", "in", "for", "about", "around"})};

// Passed over inside an of-phrase.
inline constexpr WordTable OF_PHRASE_SKIPS{std::to_array<std::string_view>({
    "a", "an", "of", "the", "its", "for", "this", "each", "these", "their",
})};

// Mark what a question asks for.
inline constexpr WordTable QUESTION_VERBS{std::to_array<std::string_view>({
    "how", "what", "find", "give", "which", "state", "obtain", "compute", "express", "predict", "estimate",
    "evaluate", "calculate", "determine",
})};

// First words after which a question without a question verb asks for nothing.
inline constexpr WordTable STATEMENT_OPENERS{std::to_array<std::string_view>({
    "verify", "check", "show",  "prove",   "decide",  "test",  "confirm", "is",     "are",  "does",
    "do",     "can",   "will",  "would",   "should",  "could", "if",      "given",  "suppose", "assume",
    "consider", "let", "use",   "using",   "with",    "for",   "in",      "a",      "an",   "there",
    "we",     "i",     "you",   "they",    "it",      "here",  "this",    "that",   "these", "those",
    "imagine", "assess", "tell", "say",    "on",      "at",    "after",   "when",   "two",  "three",
})};

// Name a list or a collection of values rather than a quantity.
inline constexpr WordTable COLLECTION_NOUNS{std::to_array<std::string_view>({
    "following", "set",   "data",  "list",   "item",   "collection", "observation", "measurement", "value",
    "given",     "score", "point", "these",  "those",  "above",      "below",       "entry",       "group",
    "sample",    "number", "series", "result", "figure", "record",   "dataset",     "reading",
})};

// Other tokens that end a sentence.
inline constexpr WordTable SENTENCE_ENDS{std::to_array<std::string_view>({".", "?", "!", ";"})};

// Other tokens that stop the walk for the words around a value; the word "and" stops it too.
inline constexpr WordTable CONTEXT_STOPS{std::to_array<std::string_view>({".", "?", "!", ";", ","})};

// ---------------------------------------------------------------------------------------
// Quantities and questions
// ---------------------------------------------------------------------------------------

// A quantity's head words are capped at this many, its of-words at this many.
inline constexpr std::size_t max_head_words = 8;
inline constexpr std::size_t max_of_words = 6;

// The words that name a quantity: each a word token's lower text without "'", not in normal
// form.
struct QuantityWords {
  std::vector<std::string> head;      // the quantity itself, at most max_head_words
  std::vector<std::string> of_words;  // what it belongs to, at most max_of_words
  bool operator==(const QuantityWords&) const = default;
};

// The quantity named from `start` up to `end` (exclusive, clipped to the list). Before the
// first head word fillers, numbers, "'" and "%" are passed over; after it a phrase break or
// any non-word ends the head. An opening word ("of", "in", ...) then starts the of-phrase.
QuantityWords quantity_words(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end);

// The last question verb and the sentence end after it.
struct QuestionSpan {
  std::size_t start;  // the last question verb; 0 when there is none
  std::size_t end;    // the first sentence end after it; the token count when there is none
  bool operator==(const QuestionSpan&) const = default;
};
QuestionSpan question_span(std::span<const QuestionToken> tokens);

// The head words of what the question asks for: the quantity after its last question verb,
// or, without a question verb, the quantity that opens it unless a statement opener does.
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens);
// The same, given the question's span.
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens, QuestionSpan span);

// ---------------------------------------------------------------------------------------
// Words around a value
// ---------------------------------------------------------------------------------------

struct ContextWord {
  std::string word;  // normal form
  float weight;
  bool operator==(const ContextWord&) const = default;
};

// At most this many word tokens are taken before and after a value.
inline constexpr std::size_t context_words_before = 6;
inline constexpr std::size_t context_words_after = 3;

// The words before the value at `position` (nearest first, weight 1.0 for the first two word
// tokens taken, 0.8 after), then those after it, starting past its `unit_tokens` tokens
// (1.5 for the first, 0.5 after). Stop words count as taken but are not listed.
std::vector<ContextWord> context_words(std::span<const QuestionToken> tokens, std::size_t position,
                                       std::size_t unit_tokens);

// How well the words around a value fit an input's words: each shared word once, at its
// first occurrence, its weight times max(term weight, 0.5) (1.0 for a word without a term
// weight); summed in single precision.
float context_score(const std::vector<ContextWord>& context, const WordSet& input, const TermWeights& term_weights);

// A word around a value as context_score counts it: once, at its first occurrence, its
// weight times the factor of its term weight.
struct WeighedWord {
  std::string word;
  float score;
};

// The words around a value weighed once, for a value that many inputs are scored against.
std::vector<WeighedWord> weighed_context(const std::vector<ContextWord>& context, const TermWeights& term_weights);

// context_score of weighed words: the scores of the words the input holds, summed in order.
float context_score(const std::vector<WeighedWord>& context, const WordSet& input);

// ---------------------------------------------------------------------------------------
// Word forms and sets
// ---------------------------------------------------------------------------------------

// The words of a phrase such as a choice ("low-pass", "low_pass"): lower-cased, split at "-"
// and "_", "'" removed; neither normalised nor stripped of stop words.
std::vector<std::string> phrase_words(std::string_view text);

// The normal forms of the word's pieces between "-" signs, empty pieces kept as "".
std::vector<std::string> hyphen_forms(std::string_view word);

// The content words of a text (ask::words) that can tell capabilities apart: 3+ characters,
// no "-", not a collection noun.
WordSet specific_word_set(const std::vector<std::string>& content_words);

// Yields the words of a list, in order, that have 3+ characters and are neither stop words,
// collection nouns nor in the excluded set.
class SpecificWords {
 public:
  SpecificWords(std::vector<std::string> words, const WordSet& excluded);
  SpecificWords(std::vector<std::string>, WordSet&&) = delete;  // the excluded set must outlive it
  std::optional<std::string> next();

 private:
  std::vector<std::string> words_;
  const WordSet* excluded_;
  std::size_t position_ = 0;
};

// Adds the word's normal form unless it is a stop word or a collection noun.
void add_content_form(WordSet& set, std::string_view word);

// The words of `first` that `second` holds.
std::size_t shared_word_count(const WordSet& first, const WordSet& second);

// Whether any field of the entry at `position` (a valid position) holds the word.
bool entry_has_word(const std::vector<IndexEntry>& entries, std::size_t position, std::string_view word);

// ---------------------------------------------------------------------------------------
// Open inputs
// ---------------------------------------------------------------------------------------

// The values read for a procedure's inputs, keyed by the symbol exactly as declared.
using BoundInputs = zelq::TextMap<lib::InputValue>;

// The inputs that take one kind of stated value.
enum class ValueInputs : std::uint8_t {
  Number,  // a quantity (empty type), "number", "integer"
  Choice,  // "choice"
  List,    // "vector", "matrix", "edges"
};

bool takes_values(const pack::ProcInput& input, ValueInputs values);

// Walks a procedure's inputs in declared order and yields each one of its class whose
// symbol is not bound. Both the procedure and the bound inputs must outlive it.
template <ValueInputs Values>
class OpenInputs {
 public:
  OpenInputs(const pack::Procedure& procedure, const BoundInputs& bound) : inputs_(&procedure.inputs), bound_(&bound) {}
  OpenInputs(const pack::Procedure&, BoundInputs&&) = delete;
  OpenInputs(pack::Procedure&&, const BoundInputs&) = delete;

  const pack::ProcInput* next() {
    while (position_ < inputs_->size()) {
      const pack::ProcInput& input = (*inputs_)[position_++];
      if (takes_values(input, Values) && !bound_->contains(input.symbol)) return &input;
    }
    return nullptr;
  }

  // The inputs still to come, listed at once.
  std::vector<const pack::ProcInput*> rest() {
    std::vector<const pack::ProcInput*> out;
    while (const pack::ProcInput* input = next()) out.push_back(input);
    return out;
  }

 private:
  const std::vector<pack::ProcInput>* inputs_;
  const BoundInputs* bound_;
  std::size_t position_ = 0;
};

using OpenNumberInputs = OpenInputs<ValueInputs::Number>;
using OpenChoiceInputs = OpenInputs<ValueInputs::Choice>;
using OpenListInputs = OpenInputs<ValueInputs::List>;

// ---------------------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------------------

// Rows of equal length: one row per value, one column per input.
using ScoreMatrix = std::vector<std::vector<float>>;

struct Assignment {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column), in the order taken
  std::vector<std::size_t> free_rows;                      // never taken, ascending
  std::vector<std::size_t> free_columns;                   // never taken, ascending
  bool operator==(const Assignment&) const = default;
};

// Takes the best cell above 0 again and again, unless another cell of its row or column,
// times the margin, beats it: that row or column is then blocked and stays free. Ties go
// to the first cell in row order; NaN never counts.
Assignment assign_pairs(const ScoreMatrix& scores, float margin);

}  // namespace ask
