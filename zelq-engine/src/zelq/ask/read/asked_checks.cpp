#include "zelq/ask/read/asked_checks.hpp"

// Sections: capability words, target, mentions, rivals, asked words and own score, sorting.

#include <algorithm>
#include <cmath>

#include "zelq/ask/read/asked.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Capability words
// ---------------------------------------------------------------------------------------

namespace {

std::string symbol_form(std::string_view symbol) { return normalize_word(lower_case(symbol)); }

const pack::ProcOutput* output_named(const pack::Procedure& procedure, const std::optional<std::string>& symbol) {
  if (!symbol) return nullptr;
  for (const pack::ProcOutput& output : procedure.outputs)
    if (output.symbol == *symbol) return &output;
  return nullptr;
}

void add_words(WordSet& set, std::string_view text) { extend_word_set(set, words(text)); }

// The meaning of the target output and its symbol.
WordSet target_words(const pack::ProcOutput& target) {
  WordSet out;
  add_words(out, target.meaning);
  word_set_insert(out, symbol_form(target.symbol));
  return out;
}

// What the capability is called and is about: name, topic, keywords, and the target's
// meaning and symbol when there is a target output.
WordSet capability_vocabulary(const pack::Procedure& procedure, const pack::ProcOutput* target) {
  WordSet out;
  add_words(out, procedure.name);
  add_words(out, procedure.topic);
  for (const std::string& keyword : procedure.keywords) add_words(out, keyword);
  if (target != nullptr) {
    add_words(out, target->meaning);
    extend_word_set(out, symbol_piece_forms(target->symbol));
    word_set_insert(out, symbol_form(target->symbol));
  }
  return out;
}

// Everything the capability names: name, outputs, inputs' meanings, keywords.
WordSet capability_words(const pack::Procedure& procedure) {
  WordSet out;
  add_words(out, procedure.name);
  for (const pack::ProcOutput& output : procedure.outputs) {
    add_words(out, output.meaning);
    word_set_insert(out, symbol_form(output.symbol));
  }
  for (const pack::ProcInput& input : procedure.inputs) add_words(out, input.meaning);
  for (const std::string& keyword : procedure.keywords) add_words(out, keyword);
  return out;
}

bool is_plain_noun(std::string_view form) { return !is_stop_word(form) && !COLLECTION_NOUNS.contains(form); }

}  // namespace

QuestionFacts question_facts(const ProcedureQuestion& question) {
  return {question_words(question.tokens), rarity_threshold(question.index.entries.size())};
}

// ---------------------------------------------------------------------------------------
// Target
// ---------------------------------------------------------------------------------------

std::optional<std::string> check_target(const ProcedureQuestion& question, const QuestionFacts& facts,
                                        ReadingState& state) {
  std::optional<std::string> target = asked_output(question.procedure, question.tokens);
  if (!target) {
    state.note(Doubt::no_result_named);
    return target;
  }
  const pack::ProcOutput* output = output_named(question.procedure, target);
  if (output == nullptr) return target;
  // The first specific word of the target's quantity that the question does not say.
  const std::vector<QuestionToken> meaning = tokenize(output->meaning);
  std::vector<std::string> pieces;
  for (const std::string& word : quantity_words(meaning, 0, meaning.size()).head)
    for (std::string& piece : hyphen_forms(word)) pieces.push_back(std::move(piece));
  if (std::optional<std::string> unsaid = SpecificWords(std::move(pieces), facts.words).next())
    state.note(Doubt::result_not_said, *unsaid);
  return target;
}

// ---------------------------------------------------------------------------------------
// Mentions
// ---------------------------------------------------------------------------------------

bool is_capital_word(std::string_view text, CapitalWord kind) {
  const std::u32string characters = uni::decode_valid(text);
  if (characters.size() < 2) return false;
  const bool capitals = std::all_of(characters.begin(), characters.end(), [](char32_t c) {
    return uni::is_uppercase(c) || ascii::is_digit(c);
  });
  if (!capitals) return false;
  return kind == CapitalWord::any || std::any_of(characters.begin(), characters.end(), uni::is_alphabetic);
}

namespace {

bool is_unit_token(const std::vector<bool>& unit_tokens, std::size_t position) {
  return position < unit_tokens.size() && unit_tokens[position];
}

bool is_operator_sign(std::string_view text) { return text == "/" || text == "+" || text == "*" || text == "|"; }

// The form that a word or sign of the question raises the note with, if it does.
std::optional<std::string> unmentioned_capital(const ProcedureQuestion& question, const std::vector<bool>& unit_tokens,
                                               std::size_t entry) {
  for (std::size_t k = 0; k < question.tokens.size(); ++k) {
    const QuestionToken& token = question.tokens[k];
    if (is_unit_token(unit_tokens, k)) continue;
    if (token.kind != TokenKind::Word || !is_capital_word(token.text, CapitalWord::with_letter)) continue;
    std::string form = normalize_word(token.lower);
    // Known to the model, whatever its weight, yet not to this capability.
    if (question.index.term_weights.contains(form) && !entry_has_word(question.index.entries, entry, form))
      return form;
  }
  return std::nullopt;
}

std::optional<std::string> unmentioned_in_asked_clause(const ProcedureQuestion& question, const QuestionFacts& facts,
                                                       const std::vector<bool>& unit_tokens, std::size_t entry) {
  const QuestionSpan span = question_span(question.tokens);
  for (std::size_t k = span.start; k < span.end; ++k) {
    const QuestionToken& token = question.tokens[k];
    // The "kohm" of "1 kohm" or the "/" of "1.5 K/W" measures a value; it asks for nothing.
    if (is_unit_token(unit_tokens, k)) continue;
    if (token.kind == TokenKind::Other && is_operator_sign(token.text)) return token.text;
    if (token.kind != TokenKind::Word) continue;
    const bool capital = is_capital_word(token.text, CapitalWord::any);
    for (std::string_view piece : hyphen_pieces(token.lower)) {
      std::string bare(piece);
      std::erase(bare, '\'');
      std::string x = normalize_word(bare);
      if (is_stop_word(x) || uni::char_count(x) < 2) continue;
      if (entry_has_word(question.index.entries, entry, x)) continue;
      const auto weight = question.index.term_weights.find(x);
      // A NaN weight is never rare.
      const bool rare =
          weight != question.index.term_weights.end() && weight->second >= facts.rarity_threshold;
      if (capital || OPERATION_WORDS.contains(x) || rare) return x;
    }
  }
  return std::nullopt;
}

}  // namespace

void check_mentions(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state) {
  if (question.index.entries.empty()) return;
  const std::optional<std::size_t> entry = capability_entry(question.index, question.procedure.key);
  if (!entry) return;
  std::optional<std::string> unmentioned = unmentioned_capital(question, state.unit_tokens, *entry);
  if (!unmentioned) unmentioned = unmentioned_in_asked_clause(question, facts, state.unit_tokens, *entry);
  if (unmentioned) state.note(Doubt::mention_missing, *unmentioned);
}

// ---------------------------------------------------------------------------------------
// Rivals
// ---------------------------------------------------------------------------------------

namespace {

// The keys of the procedure's required-only group, then those of its all-inputs group not
// listed yet; its own key among them.
std::vector<std::string> rival_keys(const SearchIndex& index, const pack::Procedure& procedure) {
  std::vector<std::string> out;
  const auto add_group = [&](const InputSignature& signature) {
    const auto group = index.signature_groups.find(signature);
    if (group == index.signature_groups.end()) return;
    for (const std::string& key : group->second)
      if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  };
  add_group(input_signature(procedure.inputs, SignatureInputs::required_only));
  add_group(all_inputs_signature(procedure.inputs));
  return out;
}

bool says_any(const WordSet& question_words, const std::vector<const std::string*>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string* word) { return question_words.contains(*word); });
}

}  // namespace

void check_rivals(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state) {
  const pack::Procedure& procedure = question.procedure;
  const std::vector<std::string> keys = rival_keys(question.index, procedure);
  if (keys.size() <= 1) return;
  const WordSet own_name = specific_word_set(procedure.name);
  if (own_name.empty()) return;
  std::size_t compared = 0;
  for (const std::string& key : keys) {
    if (key == procedure.key) continue;
    if (compared++ == max_rival_keys) return;
    const pack::Procedure* rival = question.pack.find_procedure(key);
    if (rival == nullptr) continue;
    const WordSet rival_name = specific_word_set(rival->name);
    // The words of this name that tell it from the rival's, in byte order.
    std::vector<const std::string*> telling;
    for (const std::string& word : own_name)
      if (!rival_name.contains(word)) telling.push_back(&word);
    if (telling.empty()) continue;
    sort_text_refs(telling);
    if (facts.words.empty() || !says_any(facts.words, telling)) {
      state.note(Doubt::rival_word_missing, *telling.front(), rival->name);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Asked words and own score
// ---------------------------------------------------------------------------------------

namespace {

// The asked quantity's words: the head after the last question verb (or opening the
// question), and its of-phrase.
QuantityWords asked_quantity(std::span<const QuestionToken> tokens) {
  if (asked_words(tokens).empty()) return {};
  const QuestionSpan span = question_span(tokens);
  const bool verb = span.start < tokens.size() && tokens[span.start].kind == TokenKind::Word &&
                    QUESTION_VERBS.contains(tokens[span.start].lower);
  return quantity_words(tokens, span.start + (verb ? 1 : 0), span.end);
}

// Own score; notes an asked quantity that fits one of the inputs better than the target.
float score_target(const pack::Procedure& procedure, const std::string& target, const pack::ProcOutput& output,
                   const WordSet& asked, ReadingState& state) {
  const std::size_t shared = shared_word_count(asked, target_words(output));
  float own = static_cast<float>(shared);
  if (target == procedure.primary) own += 1.5f;
  for (const pack::ProcInput& input : procedure.inputs) {
    // Whole counts: the primary bonus plays no part here.
    if (shared_word_count(asked, input_words(input)) > shared) {
      state.note(Doubt::asked_is_input, input.symbol);
      break;
    }
  }
  return own;
}

// A hyphenated asked word counts as said when the vocabulary holds each of its specific
// pieces ("cut-off" by "cut").
bool pieces_in(const WordSet& vocabulary, std::string_view word) {
  if (word.find('-') == std::string_view::npos) return false;
  for (const std::string& piece : hyphen_forms(word)) {
    if (uni::char_count(piece) <= 2 || !is_plain_noun(piece)) continue;
    if (!vocabulary.contains(piece)) return false;
  }
  return true;
}

void check_head_words(const std::vector<std::string>& head, const WordSet& vocabulary, ReadingState& state) {
  for (const std::string& word : head) {
    const std::string x = normalize_word(word);
    if (!is_plain_noun(x)) continue;
    // Two letters or fewer: a symbol such as "vo", which no vocabulary decides.
    if (uni::char_count(x) < 3) {
      state.note(Doubt::asked_as_symbol, x);
      return;
    }
    if (vocabulary.contains(x) || pieces_in(vocabulary, word)) continue;
    state.note(Doubt::asked_not_capability_word, x);
    return;
  }
}

void check_of_words(const std::vector<std::string>& of_words, const WordSet& named, ReadingState& state) {
  for (const std::string& word : of_words) {
    for (const std::string& piece : hyphen_forms(word)) {
      if (!is_plain_noun(piece) || named.contains(piece)) continue;
      state.note(Doubt::of_word_not_named, piece);
      return;
    }
  }
}

}  // namespace

float check_asked_words(const ProcedureQuestion& question, const std::optional<std::string>& target,
                        ReadingState& state) {
  const pack::Procedure& procedure = question.procedure;
  const QuantityWords quantity = asked_quantity(question.tokens);
  if (quantity.head.empty()) state.note(Doubt::no_asked_quantity);
  WordSet asked;
  for (const std::string& word : quantity.head) add_content_form(asked, word);
  for (const std::string& word : quantity.of_words) add_content_form(asked, word);

  const pack::ProcOutput* output = output_named(procedure, target);
  const float own = output != nullptr ? score_target(procedure, *target, *output, asked, state) : 0.0f;
  check_head_words(quantity.head, capability_vocabulary(procedure, output), state);
  if (!quantity.of_words.empty()) check_of_words(quantity.of_words, capability_words(procedure), state);
  return own;
}

// ---------------------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------------------

void sort_text_refs(std::vector<const std::string*>& texts) {
  // std::string compares bytes as unsigned char, so this is byte order.
  const auto before = [](const std::string* a, const std::string* b) { return *a < *b; };
  if (texts.size() > small_list_size) {
    std::stable_sort(texts.begin(), texts.end(), before);
    return;
  }
  for (std::size_t i = 1; i < texts.size(); ++i)
    for (std::size_t k = i; k > 0 && before(texts[k], texts[k - 1]); --k) std::swap(texts[k], texts[k - 1]);
}

}  // namespace ask
