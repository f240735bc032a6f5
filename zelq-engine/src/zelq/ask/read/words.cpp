#include "zelq/ask/read/words.hpp"

// Sections: quantities and questions, words around a value, word forms and sets, open
// inputs, assignment.

#include <cmath>

#include "zelq/platform/unicode.hpp"

namespace ask {
namespace {

bool is_word(const QuestionToken& token) { return token.kind == TokenKind::Word; }

std::string without_apostrophes(std::string_view text) {
  std::string out(text);
  std::erase(out, '\'');
  return out;
}

// A word token's lower text without "'": the form in which quantity words are kept.
std::string bare_word(const QuestionToken& token) { return without_apostrophes(token.lower); }

bool is_verb(const QuestionToken& token) { return is_word(token) && QUESTION_VERBS.contains(token.lower); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Quantities and questions
// ---------------------------------------------------------------------------------------

namespace {

// Before the first head word a number, "'" or "%" may stand ("the 3 resistors", "50 %").
bool passed_before_head(const QuestionToken& token) {
  return token.kind == TokenKind::Number || (token.kind == TokenKind::Other && (token.text == "'" || token.text == "%"));
}

// Reads the head words from `i`; returns where the head ended.
std::size_t read_head(std::span<const QuestionToken> tokens, std::size_t i, std::size_t end,
                      std::vector<std::string>& head) {
  while (i < end) {
    const QuestionToken& token = tokens[i];
    if (!is_word(token)) {
      if (!head.empty() || !passed_before_head(token)) return i;
      ++i;
      continue;
    }
    std::string word = bare_word(token);
    if (head.empty() && FILLER_WORDS.contains(word)) {
      ++i;
      continue;
    }
    // A phrase break that comes first is itself a head word ("for the total").
    if (!head.empty() && PHRASE_BREAKS.contains(word)) return i;
    head.push_back(std::move(word));
    ++i;
    if (head.size() == max_head_words) return i;
  }
  return i;
}

void read_of_phrase(std::span<const QuestionToken> tokens, std::size_t i, std::size_t end,
                    std::vector<std::string>& of_words) {
  for (; i < end && of_words.size() < max_of_words; ++i) {
    if (!is_word(tokens[i])) return;
    std::string word = bare_word(tokens[i]);
    if (OF_PHRASE_SKIPS.contains(word)) continue;
    if (PHRASE_BREAKS.contains(word)) return;
    of_words.push_back(std::move(word));
  }
}

}  // namespace

QuantityWords quantity_words(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end) {
  end = std::min(end, tokens.size());
  QuantityWords out;
  const std::size_t i = read_head(tokens, start, end, out.head);
  // The of-phrase may follow even a capped head: its opening word is looked at afresh.
  if (i < end && OF_PHRASE_OPENERS.contains(tokens[i].lower)) read_of_phrase(tokens, i + 1, end, out.of_words);
  return out;
}

QuestionSpan question_span(std::span<const QuestionToken> tokens) {
  if (tokens.empty()) return {0, 0};
  std::optional<std::size_t> verb;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (is_verb(tokens[i])) verb = i;
  QuestionSpan span{verb.value_or(0), tokens.size()};
  for (std::size_t i = verb ? *verb + 1 : 1; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Other && SENTENCE_ENDS.contains(tokens[i].text)) {
      span.end = i;
      break;
    }
  }
  return span;
}

std::vector<std::string> asked_words(std::span<const QuestionToken> tokens) {
  return asked_words(tokens, question_span(tokens));
}

std::vector<std::string> asked_words(std::span<const QuestionToken> tokens, QuestionSpan span) {
  if (tokens.empty()) return {};
  if (is_verb(tokens[span.start])) return quantity_words(tokens, span.start + 1, span.end).head;
  const QuestionToken& first = tokens.front();
  if (is_word(first) && !STATEMENT_OPENERS.contains(first.lower)) return quantity_words(tokens, 0, span.end).head;
  return {};
}

// ---------------------------------------------------------------------------------------
// Words around a value
// ---------------------------------------------------------------------------------------

namespace {

enum class Walk { Take, Pass, Stop };

Walk walk_step(const QuestionToken& token) {
  switch (token.kind) {
    case TokenKind::Number:
    case TokenKind::Group: return Walk::Stop;
    case TokenKind::Other: return CONTEXT_STOPS.contains(token.text) ? Walk::Stop : Walk::Pass;
    case TokenKind::Word: return token.lower == "and" ? Walk::Stop : Walk::Take;
  }
  return Walk::Stop;
}

// Appends the pieces of a taken word token that are no stop words.
void add_context_pieces(const QuestionToken& token, float weight, std::vector<ContextWord>& out) {
  for (std::string_view piece : hyphen_pieces(token.lower)) {
    std::string form = normalize_word(without_apostrophes(piece));
    if (!is_stop_word(form)) out.push_back(ContextWord{std::move(form), weight});
  }
}

}  // namespace

std::vector<ContextWord> context_words(std::span<const QuestionToken> tokens, std::size_t position,
                                       std::size_t unit_tokens) {
  std::vector<ContextWord> out;
  std::size_t taken = 0;
  for (std::size_t i = std::min(position, tokens.size()); i > 0 && taken < context_words_before; --i) {
    const Walk step = walk_step(tokens[i - 1]);
    if (step == Walk::Stop) break;
    if (step == Walk::Pass) continue;
    ++taken;
    add_context_pieces(tokens[i - 1], taken <= 2 ? 1.0f : 0.8f, out);
  }
  taken = 0;
  // The value's own unit tokens are not words around it.
  for (std::size_t i = position + unit_tokens + 1; i < tokens.size() && taken < context_words_after; ++i) {
    const Walk step = walk_step(tokens[i]);
    if (step == Walk::Stop) break;
    if (step == Walk::Pass) continue;
    ++taken;
    add_context_pieces(tokens[i], taken == 1 ? 1.5f : 0.5f, out);
  }
  return out;
}

float context_score(const std::vector<ContextWord>& context, const WordSet& input, const TermWeights& term_weights) {
  if (context.empty() || input.empty()) return 0.0f;
  return context_score(weighed_context(context, term_weights), input);
}

std::vector<WeighedWord> weighed_context(const std::vector<ContextWord>& context, const TermWeights& term_weights) {
  std::vector<WeighedWord> out;
  WordSet counted;
  for (const ContextWord& word : context) {
    if (word_set_insert(counted, word.word)) continue;
    float factor = 1.0f;
    if (const auto found = term_weights.find(word.word); found != term_weights.end())
      factor = std::isnan(found->second) ? 0.5f : std::max(found->second, 0.5f);
    out.push_back(WeighedWord{word.word, word.weight * factor});
  }
  return out;
}

float context_score(const std::vector<WeighedWord>& context, const WordSet& input) {
  float score = 0.0f;
  for (const WeighedWord& word : context)
    if (input.contains(word.word)) score += word.score;
  return score;
}

// ---------------------------------------------------------------------------------------
// Word forms and sets
// ---------------------------------------------------------------------------------------

std::vector<std::string> phrase_words(std::string_view text) {
  std::string spaced = lower_case(text);
  std::replace_if(spaced.begin(), spaced.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  std::vector<std::string> out;
  // The tokenizer turns a typographic dash into "-", which can still join two words.
  for (const QuestionToken& token : tokenize(spaced)) {
    if (!is_word(token)) continue;
    for (std::string_view piece : hyphen_pieces(token.lower))
      if (!piece.empty()) out.push_back(without_apostrophes(piece));
  }
  return out;
}

std::vector<std::string> hyphen_forms(std::string_view word) {
  std::vector<std::string> out;
  for (std::string_view piece : hyphen_pieces(word)) out.push_back(normalize_word(piece));
  return out;
}

WordSet specific_word_set(const std::vector<std::string>& content_words) {
  WordSet out;
  for (const std::string& word : content_words) {
    // A hyphenated word is dropped; its pieces, which words() also yields, stay.
    if (uni::char_count(word) < 3 || word.find('-') != std::string::npos || COLLECTION_NOUNS.contains(word)) continue;
    word_set_insert(out, word);
  }
  return out;
}

SpecificWords::SpecificWords(std::vector<std::string> words, const WordSet& excluded)
    : words_(std::move(words)), excluded_(&excluded) {}

std::optional<std::string> SpecificWords::next() {
  while (position_ < words_.size()) {
    std::string& word = words_[position_++];
    const bool passes = uni::char_count(word) >= 3 && !is_stop_word(word) && !COLLECTION_NOUNS.contains(word) &&
                        !excluded_->contains(word);
    if (passes) return std::move(word);
  }
  return std::nullopt;
}

void add_content_form(WordSet& set, std::string_view word) {
  std::string form = normalize_word(word);
  if (!is_stop_word(form) && !COLLECTION_NOUNS.contains(form)) word_set_insert(set, std::move(form));
}

std::size_t shared_word_count(const WordSet& first, const WordSet& second) {
  // A set holds each word once, so either set may be walked: the smaller is, as an asked
  // clause of a long question may hold hundreds of words.
  const bool first_smaller = first.size() <= second.size();
  const WordSet& walked = first_smaller ? first : second;
  const WordSet& searched = first_smaller ? second : first;
  std::size_t count = 0;
  for (const std::string& word : walked) count += searched.contains(word) ? 1 : 0;
  return count;
}

bool entry_has_word(const std::vector<IndexEntry>& entries, std::size_t position, std::string_view word) {
  const std::vector<IndexField>& fields = entries[position].fields;
  return std::any_of(fields.begin(), fields.end(), [&](const IndexField& field) { return field.words.contains(word); });
}

// ---------------------------------------------------------------------------------------
// Open inputs
// ---------------------------------------------------------------------------------------

bool takes_values(const pack::ProcInput& input, ValueInputs values) {
  using pack::InputType;
  const InputType type = input.type;
  switch (values) {
    case ValueInputs::Number: return type == InputType::Quantity || type == InputType::Integer;
    case ValueInputs::Choice: return type == InputType::Choice;
    case ValueInputs::List: return type == InputType::Vector || type == InputType::Matrix || type == InputType::Edges;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------------------

namespace {

std::vector<std::size_t> free_positions(const std::vector<bool>& taken) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < taken.size(); ++k)
    if (!taken[k]) out.push_back(k);
  return out;
}

// The greatest of the scores at the positions, starting from 0; NaN is passed over because
// it never compares greater.
template <class Scores>
float rival_score(const std::vector<std::size_t>& positions, std::size_t skipped, Scores score) {
  float rival = 0.0f;
  for (std::size_t k : positions)
    if (k != skipped && score(k) > rival) rival = score(k);
  return rival;
}

std::vector<std::size_t> all_positions(std::size_t count) {
  std::vector<std::size_t> out(count);
  for (std::size_t k = 0; k < count; ++k) out[k] = k;
  return out;
}

// The rows with a cell above 0. No other row is ever taken or beats a rival score of 0: a
// long question may state hundreds of values of which only a few fit any input.
std::vector<std::size_t> rows_above_zero(const ScoreMatrix& scores) {
  std::vector<std::size_t> out;
  for (std::size_t r = 0; r < scores.size(); ++r)
    if (std::any_of(scores[r].begin(), scores[r].end(), [](float score) { return score > 0.0f; })) out.push_back(r);
  return out;
}

}  // namespace

Assignment assign_pairs(const ScoreMatrix& scores, float margin) {
  const std::size_t rows = scores.size();
  const std::size_t columns = rows == 0 ? 0 : scores.front().size();
  const std::vector<std::size_t> live_rows = rows_above_zero(scores);
  const std::vector<std::size_t> every_column = all_positions(columns);
  std::vector<bool> row_taken(rows, false), row_blocked(rows, false);
  std::vector<bool> column_taken(columns, false), column_blocked(columns, false);
  Assignment out;
  for (;;) {
    float best = 0.0f;
    std::optional<std::pair<std::size_t, std::size_t>> cell;
    for (std::size_t r : live_rows) {
      if (row_taken[r] || row_blocked[r]) continue;
      for (std::size_t c = 0; c < columns; ++c) {
        if (column_taken[c] || column_blocked[c]) continue;
        if (scores[r][c] > best) {
          best = scores[r][c];
          cell = {r, c};
        }
      }
    }
    if (!cell) break;
    // Plain variables rather than a structured binding, which clang 14 does not let the
    // lambdas below capture.
    const std::size_t row = cell->first;
    const std::size_t column = cell->second;
    // Rivals are looked for over every cell of the row and column, taken or blocked.
    if (rival_score(every_column, column, [&](std::size_t c) { return scores[row][c]; }) * margin > best) {
      row_blocked[row] = true;
      continue;
    }
    if (rival_score(live_rows, row, [&](std::size_t r) { return scores[r][column]; }) * margin > best) {
      column_blocked[column] = true;
      continue;
    }
    row_taken[row] = true;
    column_taken[column] = true;
    out.pairs.emplace_back(row, column);
  }
  out.free_rows = free_positions(row_taken);
  out.free_columns = free_positions(column_taken);
  return out;
}

}  // namespace ask
