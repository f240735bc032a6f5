/*
 * Reads, once per question, the facts that every procedure reading of it shares. question_facts
 * fills them in a fixed order: the asked clause comes before the asked quantity drawn from it, and
 * the rarity threshold from the index's entry count comes before the asked mentions that are
 * weighed against it. The capital-word test serves both mention lists. capital_words keeps capital
 * words with a letter that the index knows at any weight. asked_mentions keeps, within the asked
 * clause only, operator signs and word pieces that are capital, name an operation or are rare
 * enough.
 */
#include "zelq/ask/read/question_facts.hpp"

// Sections: capital words, the asked quantity, mentions, the facts.

#include <algorithm>

#include "zelq/ask/read/reading.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Capital words
// ---------------------------------------------------------------------------------------

bool is_capital_word(std::string_view text, CapitalWord kind) {
  // A lower-case ASCII letter is neither a capital nor a digit: most words end here, before
  // they are decoded.
  if (std::any_of(text.begin(), text.end(), ascii::is_lower)) return false;
  const std::u32string characters = uni::decode_valid(text);
  // Characters are counted after decoding, not bytes, so an empty text or a single multi-byte
  // capital fails here.
  if (characters.size() < 2) return false;
  const bool capitals = std::all_of(characters.begin(), characters.end(), [](char32_t c) {
    return uni::is_uppercase(c) || ascii::is_digit(c);
  });
  if (!capitals) return false;
  // With Any, digits alone pass: "555" is a capital word for Any but not for WithLetter, while
  // "R1" passes both because "R" is alphabetic.
  return kind == CapitalWord::Any || std::any_of(characters.begin(), characters.end(), uni::is_alphabetic);
}

namespace {

// ---------------------------------------------------------------------------------------
// The asked quantity
// ---------------------------------------------------------------------------------------

// The asked quantity's words: the head after the last question verb (or opening the
// question), and its of-phrase.
QuantityWords asked_quantity(std::span<const QuestionToken> tokens, const AskedText& asked) {
  // Without asked words there is no head to read, so the quantity stays empty.
  if (asked.words.empty()) return {};
  const QuestionSpan span = asked.span;
  // The bounds test guards the token read when the span starts at or past the end; a leading
  // question verb is then stepped over so the head starts after it.
  const bool verb = span.start < tokens.size() && tokens[span.start].kind == TokenKind::Word &&
                    QUESTION_VERBS.contains(tokens[span.start].lower);
  return quantity_words(tokens, span.start + (verb ? 1 : 0), span.end);
}

// The head and its of-phrase are gathered into one set of content forms.
WordSet content_forms(const QuantityWords& quantity) {
  WordSet out;
  for (const std::string& word : quantity.head) add_content_form(out, word);
  for (const std::string& word : quantity.of_words) add_content_form(out, word);
  return out;
}

// ---------------------------------------------------------------------------------------
// Mentions
// ---------------------------------------------------------------------------------------

bool is_operator_sign(std::string_view text) { return text == "/" || text == "+" || text == "*" || text == "|"; }

std::vector<Mention> capital_words(std::span<const QuestionToken> tokens, const SearchIndex& index) {
  std::vector<Mention> out;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const QuestionToken& token = tokens[k];
    if (token.kind != TokenKind::Word || !is_capital_word(token.text, CapitalWord::WithLetter)) continue;
    std::string form = normalize_word(token.lower);
    // Only whether the normal form is in the index's term weights is checked, never the weight, so
    // a common capital word is kept as well as a rare one.
    if (index.term_weights.contains(form)) out.push_back(Mention{k, std::move(form), false});
  }
  return out;
}

// Whether a piece of a word of the asked clause says what the question is about.
bool is_telling(const std::string& form, bool capital, const SearchIndex& index, float rarity) {
  // Capital and operation words count whatever their weight; any other form must be in the index
  // with a weight at or above the rarity threshold, so a form the index lacks is never telling.
  if (capital || OPERATION_WORDS.contains(form)) return true;
  const auto weight = index.term_weights.find(form);
  // A NaN weight is never rare.
  return weight != index.term_weights.end() && weight->second >= rarity;
}

std::vector<Mention> asked_mentions(std::span<const QuestionToken> tokens, QuestionSpan span,
                                    const SearchIndex& index, float rarity) {
  std::vector<Mention> out;
  for (std::size_t k = span.start; k < span.end; ++k) {
    const QuestionToken& token = tokens[k];
    // A sign is taken as a sign mention; its token is not a Word, so the word test below skips it.
    if (token.kind == TokenKind::Other && is_operator_sign(token.text)) out.push_back(Mention{k, token.text, true});
    if (token.kind != TokenKind::Word) continue;
    // Capitalness is judged on the whole token, so every hyphen piece of a capital token counts as
    // capital; Any also admits all-digit tokens such as "555".
    const bool capital = is_capital_word(token.text, CapitalWord::Any);
    for (std::string_view piece : hyphen_pieces(token.lower)) {
      std::string bare(piece);
      std::erase(bare, '\'');
      std::string form = normalize_word(bare);
      // The stop-word and two-character tests apply to the normal form after apostrophes are
      // removed; one token can give several mentions at its position, one per kept piece.
      if (is_stop_word(form) || uni::char_count(form) < 2) continue;
      if (is_telling(form, capital, index, rarity)) out.push_back(Mention{k, std::move(form), false});
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The facts
// ---------------------------------------------------------------------------------------

QuestionFacts question_facts(std::span<const QuestionToken> tokens, std::span<const std::string> plain_words,
                             const SearchIndex& index) {
  QuestionFacts facts;
  facts.plain_words = plain_words;
  facts.words = normal_forms(plain_words);
  facts.asked = asked_text(tokens);
  facts.asked_quantity = asked_quantity(tokens, facts.asked);
  facts.asked_quantity_forms = content_forms(facts.asked_quantity);
  facts.numbers = stated_numbers(tokens, index.term_weights);
  facts.rarity_threshold = rarity_threshold(index.entries.size());
  facts.capital_words = capital_words(tokens, index);
  // Needs the threshold set two lines above and the asked span read at the start.
  facts.asked_mentions = asked_mentions(tokens, facts.asked.span, index, facts.rarity_threshold);
  return facts;
}

}  // namespace ask
