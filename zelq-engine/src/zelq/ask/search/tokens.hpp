#pragma once
// Question tokens and word forms: the one tokenizer of questions, search queries and model
// texts, the normal form of a word (Greek letter names, singulars), the content words of a
// text and the stop words. The search index, the capability search, the documented forms
// and every question reader work on these tokens and words.
//
// Everything here is pure and may run on any thread. Input bytes that are not valid UTF-8
// are decoded with one U+FFFD per maximal ill-formed subpart, so no token ever holds
// invalid UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/platform/text_hash.hpp"

namespace ask {

// At most this many characters of a text are tokenized (counted before the typographic
// replacements) and at most this many tokens are made; a caller sees the token limit
// reached as a list of exactly max_tokens tokens.
inline constexpr std::size_t max_token_chars = 2000;
inline constexpr std::size_t max_tokens = 400;

enum class TokenKind : std::uint8_t {
  Word = 0,    // letters, digits, "_", inner "-" and "'" before a letter
  Number = 1,  // a decimal number with an optional sign, fraction and exponent
  Group = 2,   // a bracketed list of values: "[...]" balanced, or "(n, n, ...)" of numbers
  Other = 3,   // one character that starts nothing else
};

struct QuestionToken {
  // The text lower-cased by the full Unicode mapping with the final-sigma rule; a
  // parenthesised group keeps its re-joined text unchanged (capital "E" included).
  std::string lower;
  // The token's characters after the typographic replacements; for a parenthesised group
  // its trimmed pieces joined with ", " inside "(" and ")".
  std::string text;
  // The number's value for a Number token (infinity when too large); NaN otherwise.
  double value;
  // True when the token starts the text or the character right before it is white space.
  bool space_before;
  TokenKind kind;
};

// Splits the text into tokens: the first max_token_chars characters, typographic characters
// replaced (no-break space, multiplication dots, dashes, curly quotes, "≤" and "≥"), then
// scanned into at most max_tokens tokens. Never fails.
std::vector<QuestionToken> tokenize(std::string_view text);

// The normal form of one word (callers pass a word token's lower text or a piece of one):
// a lone Greek letter of the table becomes its name ("µ" and "μ" give "mu"), "times" stays,
// words of 5+ characters ending in "ies" end in "y", words of 4+ characters lose a final
// "s" unless they end in "ss", "us" or "is". Case-sensitive: "VOLTS" is unchanged.
std::string normalize_word(std::string_view word);

// The content words of a text in normal form, in text order, duplicates kept: each word
// token's lower text without "'", normalised, unless it or its normal form is a stop word;
// a hyphenated word adds its non-empty pieces that are not stop words, normalised.
std::vector<std::string> words(std::string_view text);

// The normal forms of the non-empty pieces of the lower-cased symbol split at "_", in order.
std::vector<std::string> symbol_piece_forms(std::string_view symbol);

// The pieces of a word between its "-" signs, in order, empty pieces included ("a--b" gives
// "a", "", "b"); views into the word.
std::vector<std::string_view> hyphen_pieces(std::string_view word);

// The words without content, in their fixed order. The test is byte-exact and
// case-sensitive; callers pass lower-case text.
inline constexpr std::array<std::string_view, 110> STOP_WORDS = {
    "a",       "an",       "the",       "of",        "in",      "on",      "at",       "to",     "for",
    "and",     "or",       "is",        "are",       "was",     "were",    "be",       "been",   "by",
    "with",    "from",     "as",        "that",      "this",    "these",   "those",    "it",     "its",
    "what",    "which",    "who",       "whom",      "find",    "compute", "calculate", "determine", "given",
    "give",    "using",    "use",       "how",       "does",    "do",      "if",       "when",   "where",
    "there",   "then",     "than",      "into",      "per",     "has",     "have",     "had",    "will",
    "would",   "can",      "could",     "should",    "must",    "we",      "you",      "your",   "our",
    "i",       "me",       "my",        "they",      "their",   "he",      "she",      "his",    "her",
    "them",    "so",       "such",      "each",      "any",     "all",     "some",     "about",  "after",
    "before",  "over",     "under",     "between",   "through", "during",  "out",      "up",     "down",
    "off",     "not",      "no",        "only",      "also",    "very",    "just",     "please", "evaluate",
    "obtain",  "get",      "whats",     "what's",    "let",     "suppose", "assume",   "consider", "value",
    "result",  "answer",
};
bool is_stop_word(std::string_view text);

// The typographic replacements of tokenizing: each listed character is written as
// `replacement`.
struct TypographicRow {
  std::u32string_view characters;
  std::string_view replacement;
};
extern const std::array<TypographicRow, 7> TYPOGRAPHIC_REPLACEMENTS;

// The Greek letters that a lone-letter word names (one or two letters per name).
struct GreekRow {
  std::array<std::string_view, 2> letters;  // the second is empty for a one-letter row
  std::string_view name;
};
extern const std::array<GreekRow, 10> GREEK_NAMES;

// Lower-cases a text by the full Unicode mapping (root locale, final sigma); ASCII text
// takes a byte-wise path.
std::string lower_case(std::string_view text);

// A set of words compared byte for byte, searched with any text; it has no order that
// any result may depend on.
using WordSet = zelq::TextSet;

// Adds the word; true when it was present already (the set keeps its own copy).
bool word_set_insert(WordSet& set, std::string word);

}  // namespace ask
