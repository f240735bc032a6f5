#pragma once
// What the procedure reader reads of a question whichever procedure reads it. A question
// is read against up to 12 procedures; its words, its asked clause and quantity, its
// stated numbers and the words that may name what it is about are read once, here, and
// each reading takes them from here.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/read/asked.hpp"
#include "zelq/ask/read/stated_values.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/tokens.hpp"

namespace ask {

// Words of an operation on quantities: asked about, they need the capability to name them.
inline constexpr WordTable OPERATION_WORDS{std::to_array<std::string_view>({
    "divided", "divide", "ratio", "times", "plus", "minus", "multiplied", "multiply", "product", "squared",
    "square", "root", "twice", "double", "triple", "half", "adding", "add", "subtract", "subtracting",
    "difference", "quotient", "reciprocal", "inverse", "percent", "percentage", "fraction", "proportion", "total",
    "combined",
})};

// A word of at least two characters, each an upper-case letter or an ASCII digit ("ADC",
// "R1", "555"); with a letter, it also holds an alphabetic character.
enum class CapitalWord { Any, WithLetter };
bool is_capital_word(std::string_view text, CapitalWord kind);

// A word or sign of the question that says what it is about, which a capability's index
// entry should then hold: the mention check passes over it when its token is the unit of
// a value, and over a word that the entry holds.
struct Mention {
  std::size_t position;  // its token
  std::string text;      // the word's normal form (of one piece of it), or the sign
  bool sign;             // an operator sign ("/", "+", "*", "|"), which no entry holds
};

struct QuestionFacts {
  std::span<const std::string> plain_words;  // as plain_words reads them; they outlive the facts
  WordSet words;                         // the plain words' normal forms, stop words included
  AskedText asked;                       // the asked clause and the asked words
  // The quantity the asked words open: the head after the last question verb, and its
  // of-phrase; and the content forms of its words.
  QuantityWords asked_quantity;
  WordSet asked_quantity_forms;
  std::vector<StatedNumber> numbers;  // as stated_numbers reads them
  // Capital words with a letter that the model knows, whatever their weight, in order.
  std::vector<Mention> capital_words;
  // In the asked clause, in order: operator signs, and the pieces of words (2+ characters,
  // no stop word) that are capital words, words of an operation or rare words.
  std::vector<Mention> asked_mentions;
  float rarity_threshold;  // rarity_threshold of the index
};

QuestionFacts question_facts(std::span<const QuestionToken> tokens, std::span<const std::string> plain_words,
                             const SearchIndex& index);

}  // namespace ask
