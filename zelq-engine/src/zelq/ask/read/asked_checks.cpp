#include "zelq/ask/read/asked_checks.hpp"

// Sections: capability words, target, mentions, rivals, asked words and own score, sorting.

#include <algorithm>
#include <cmath>

#include "zelq/ask/read/asked.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Capability words
// ---------------------------------------------------------------------------------------

namespace {

// The position of the output with the symbol among the procedure's outputs.
std::optional<std::size_t> output_position(const pack::Procedure& procedure, const std::optional<std::string>& symbol) {
  if (!symbol) return std::nullopt;
  for (std::size_t k = 0; k < procedure.outputs.size(); ++k)
    if (procedure.outputs[k].symbol == *symbol) return k;
  return std::nullopt;
}

// What the capability is called and is about: name, topic, keywords, and the target's
// meaning and symbol (whole and in pieces) when there is a target output.
class Vocabulary {
 public:
  Vocabulary(const ProcedureWords& procedure, std::optional<std::size_t> target)
      : about_(&procedure.about), target_(target ? &procedure.outputs[*target].all : nullptr) {}
  bool contains(std::string_view word) const {
    return about_->contains(word) || (target_ != nullptr && target_->contains(word));
  }

 private:
  const WordSet* about_;
  const WordSet* target_;
};

bool is_plain_noun(std::string_view form) { return !is_stop_word(form) && !COLLECTION_NOUNS.contains(form); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Target
// ---------------------------------------------------------------------------------------

std::optional<std::string> check_target(const ProcedureQuestion& question, const QuestionFacts& facts,
                                        ReadingState& state) {
  std::optional<std::string> target = asked_output(question.procedure, question.words(), facts.asked);
  if (!target) {
    state.note(Doubt::NoResultNamed);
    return target;
  }
  const std::optional<std::size_t> output = output_position(question.procedure, target);
  if (!output) return target;
  // The first specific word of the target's quantity that the question does not say.
  const std::vector<QuestionToken>& meaning = question.words().outputs[*output].meaning_tokens;
  std::vector<std::string> pieces;
  for (const std::string& word : quantity_words(meaning, 0, meaning.size()).head)
    for (std::string& piece : hyphen_forms(word)) pieces.push_back(std::move(piece));
  if (std::optional<std::string> unsaid = SpecificWords(std::move(pieces), facts.words).next())
    state.note(Doubt::ResultNotSaid, *unsaid);
  return target;
}

// ---------------------------------------------------------------------------------------
// Mentions
// ---------------------------------------------------------------------------------------

namespace {

bool is_unit_token(const std::vector<bool>& unit_tokens, std::size_t position) {
  return position < unit_tokens.size() && unit_tokens[position];
}

// The first mention, not the unit of a value, that the entry does not hold.
std::optional<std::string> unmentioned(const std::vector<Mention>& mentions, const ProcedureQuestion& question,
                                       const std::vector<bool>& unit_tokens, std::size_t entry) {
  for (const Mention& mention : mentions) {
    // The "kohm" of "1 kohm" or the "/" of "1.5 K/W" measures a value; it asks for nothing.
    if (is_unit_token(unit_tokens, mention.position)) continue;
    if (mention.sign || !entry_has_word(question.index.entries, entry, mention.text)) return mention.text;
  }
  return std::nullopt;
}

}  // namespace

void check_mentions(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state) {
  if (question.index.entries.empty()) return;
  const std::optional<std::size_t> entry = capability_entry(question.index, question.procedure.key);
  if (!entry) return;
  // A capital word anywhere, known to the model yet not to this capability; then a word or
  // sign of the asked clause.
  std::optional<std::string> missing = unmentioned(facts.capital_words, question, state.unit_tokens, *entry);
  if (!missing) missing = unmentioned(facts.asked_mentions, question, state.unit_tokens, *entry);
  if (missing) state.note(Doubt::MentionMissing, *missing);
}

// ---------------------------------------------------------------------------------------
// Rivals
// ---------------------------------------------------------------------------------------

namespace {

bool says_any(const WordSet& question_words, const std::vector<const std::string*>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string* word) { return question_words.contains(*word); });
}

}  // namespace

void check_rivals(const ProcedureQuestion& question, const QuestionFacts& facts, ReadingState& state) {
  const pack::Procedure& procedure = question.procedure;
  const std::vector<std::string>& keys = question.words().same_inputs;
  if (keys.size() <= 1) return;
  const WordSet own_name = specific_word_set(question.words().name_words);
  if (own_name.empty()) return;
  std::size_t compared = 0;
  for (const std::string& key : keys) {
    if (key == procedure.key) continue;
    if (compared++ == max_rival_keys) return;
    const pack::Procedure* rival = question.pack.find_procedure(key);
    if (rival == nullptr) continue;
    const WordSet rival_name = specific_word_set(indexed_words(question.index, *rival).name_words);
    // The words of this name that tell it from the rival's, in byte order.
    std::vector<const std::string*> telling;
    for (const std::string& word : own_name)
      if (!rival_name.contains(word)) telling.push_back(&word);
    if (telling.empty()) continue;
    sort_text_refs(telling);
    if (facts.words.empty() || !says_any(facts.words, telling)) {
      state.note(Doubt::RivalWordMissing, *telling.front(), rival->name);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Asked words and own score
// ---------------------------------------------------------------------------------------

namespace {

// Own score; notes an asked quantity that fits one of the inputs better than the target.
float score_target(const ProcedureQuestion& question, std::size_t target, const WordSet& asked, ReadingState& state) {
  const pack::Procedure& procedure = question.procedure;
  // The target's meaning and whole symbol.
  const std::size_t shared = shared_word_count(asked, question.words().outputs[target].meaning_and_symbol);
  float own = static_cast<float>(shared);
  if (procedure.outputs[target].symbol == procedure.primary) own += 1.5f;
  for (const pack::ProcInput& input : procedure.inputs) {
    // Whole counts: the primary bonus plays no part here.
    if (shared_word_count(asked, question.input_words(input)) > shared) {
      state.note(Doubt::AskedIsInput, input.symbol);
      break;
    }
  }
  return own;
}

// A hyphenated asked word counts as said when the vocabulary holds each of its specific
// pieces ("cut-off" by "cut").
bool pieces_in(const Vocabulary& vocabulary, std::string_view word) {
  if (word.find('-') == std::string_view::npos) return false;
  for (const std::string& piece : hyphen_forms(word)) {
    if (uni::char_count(piece) <= 2 || !is_plain_noun(piece)) continue;
    if (!vocabulary.contains(piece)) return false;
  }
  return true;
}

void check_head_words(const std::vector<std::string>& head, const Vocabulary& vocabulary, ReadingState& state) {
  for (const std::string& word : head) {
    const std::string x = normalize_word(word);
    if (!is_plain_noun(x)) continue;
    // Two letters or fewer: a symbol such as "vo", which no vocabulary decides.
    if (uni::char_count(x) < 3) {
      state.note(Doubt::AskedAsSymbol, x);
      return;
    }
    if (vocabulary.contains(x) || pieces_in(vocabulary, word)) continue;
    state.note(Doubt::AskedNotCapabilityWord, x);
    return;
  }
}

void check_of_words(const std::vector<std::string>& of_words, const WordSet& named, ReadingState& state) {
  for (const std::string& word : of_words) {
    for (const std::string& piece : hyphen_forms(word)) {
      if (!is_plain_noun(piece) || named.contains(piece)) continue;
      state.note(Doubt::OfWordNotNamed, piece);
      return;
    }
  }
}

}  // namespace

float check_asked_words(const ProcedureQuestion& question, const QuestionFacts& facts,
                        const std::optional<std::string>& target, ReadingState& state) {
  const QuantityWords& quantity = facts.asked_quantity;
  if (quantity.head.empty()) state.note(Doubt::NoAskedQuantity);
  const std::optional<std::size_t> output = output_position(question.procedure, target);
  const float own = output ? score_target(question, *output, facts.asked_quantity_forms, state) : 0.0f;
  check_head_words(quantity.head, Vocabulary(question.words(), output), state);
  if (!quantity.of_words.empty()) check_of_words(quantity.of_words, question.words().named, state);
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
