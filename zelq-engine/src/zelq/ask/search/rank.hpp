#pragma once
// Term expansion and ranking: a query word becomes the vocabulary terms it may stand for
// (itself, longer terms that begin with it, near misses), and every capability of the index
// is scored against a list of such term lists, best first.
//
// The capability search expands each query word; the question entry passes one list per
// content word holding just that word with weight 1. Scores are single-precision floats
// computed in a fixed order. Both operations are pure and only read the shared index.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/search/index.hpp"

namespace ask {

// A vocabulary term and how well it matches a query word: 1.0 identical, 0.85 or 0.7 a
// prefix match, 0.65 or 0.5 a near match.
struct WeightedTerm {
  std::string term;
  float weight;
  bool operator==(const WeightedTerm&) const = default;
};

// The terms of one query word; from expand_term: each term once, at most 40, by weight
// descending then term in byte order. An empty list contributes nothing.
using TermList = std::vector<WeightedTerm>;

// A term counts as exact (for the name bonus) from this weight on.
inline constexpr float exact_weight = 1.0f;
inline constexpr std::size_t max_expanded_terms = 40;
// Edit distances look at the first this many characters of the word and the term.
inline constexpr std::size_t max_compared_chars = 40;

struct RankedEntry {
  std::size_t entry;  // position in the index's entries
  float score;        // greater than 0
};

// Whether the user may still be typing the word (the search decides it).
enum class Typed { Complete, Partial };

// The vocabulary terms that the word (in normal form) may stand for. By the word's length
// in characters n: n < 2 only the identical term; prefixes need n >= 3, or n == 2 and a
// partial word (0.85 partial, 0.7 complete); near terms need n >= 4, within edit distance 1
// below 7 characters (0.65) and 2 from 7 on (0.5 at distance 2). Bytes are compared, lengths
// and distances counted in characters.
TermList expand_term(const std::vector<std::string>& vocabulary, std::string_view word, Typed typed);

// Every entry reached by a term, scored: per list the best of (field weight × term weight
// in the list) × term weight over its terms and the entry's fields, summed over the lists;
// then the name bonus: (the term weights of the name words that are exact terms × 4) / the
// name weight. Sorted by score descending, then key in byte order.
std::vector<RankedEntry> rank(const SearchIndex& index, const std::vector<TermList>& lists);

// Sorts stably by score descending, then by the entries' keys in byte order.
void sort_ranked(const SearchIndex& index, std::vector<RankedEntry>& ranked);

// first, first + 1, ..., last; empty when last < first.
std::vector<std::size_t> range_vec(std::size_t first, std::size_t last);

}  // namespace ask
