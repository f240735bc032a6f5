#include "zelq/ask/search/rank.hpp"

// Sections: the bounded edit distance, expansion, ranking.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>

#include "zelq/platform/unicode.hpp"

namespace ask {

std::vector<std::size_t> range_vec(std::size_t first, std::size_t last) {
  std::vector<std::size_t> out;
  if (last < first) return out;
  out.resize(last - first + 1);
  std::iota(out.begin(), out.end(), first);
  return out;
}

namespace {

constexpr float prefix_weight_partial = 0.85f;
constexpr float prefix_weight_complete = 0.7f;
constexpr float near_weight_one = 0.65f;
constexpr float near_weight_two = 0.5f;

// Up to max_compared_chars characters, held without allocating.
struct CutChars {
  std::array<char32_t, max_compared_chars> chars;
  std::size_t size = 0;
  std::u32string_view view() const { return {chars.data(), size}; }
};

// The first max_compared_chars characters of a text. Vocabulary terms and query words
// come from the tokenizer and are valid UTF-8; a malformed byte still gives a character
// (a byte that starts no sequence is one of its own) and never a read past the end.
CutChars first_chars(std::string_view text) {
  CutChars out;
  for (std::size_t i = 0; i < text.size() && out.size < max_compared_chars;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = std::max<std::size_t>(uni::utf8_sequence_length(lead), 1);
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.chars[out.size++] = c;
    i += length;
  }
  return out;
}

std::size_t cut_char_count(std::string_view text) { return std::min(uni::char_count(text), max_compared_chars); }

// Levenshtein distance without transposition, keeping two rows and giving up as soon as a
// row's least cell exceeds the limit. Cells hold min(distance, limit + 1) and only the band
// |i - j| <= limit is computed: every cell outside it exceeds the limit, and saturating
// leaves every value within the limit, and so the outcome, unchanged.
class BoundedDistance {
 public:
  BoundedDistance(std::u32string_view word, std::size_t limit)
      : a_(word), limit_(limit), beyond_(static_cast<Cell>(limit + 1)) {}

  // The distance to b when it is within the limit.
  std::optional<std::size_t> to(std::u32string_view b) const {
    Row previous, current;
    previous.fill(beyond_);
    for (std::size_t j = 0; j <= std::min(b.size(), limit_); ++j) previous[j] = static_cast<Cell>(j);
    for (std::size_t i = 1; i <= a_.size(); ++i) {
      current.fill(beyond_);
      current[0] = saturated(i);
      Cell least = current[0];
      const std::size_t first = i > limit_ ? i - limit_ : 1;
      const std::size_t last = std::min(b.size(), i + limit_);
      for (std::size_t j = first; j <= last; ++j) {
        const std::size_t replace = previous[j - 1] + (a_[i - 1] == b[j - 1] ? 0 : 1);
        current[j] = saturated(std::min({previous[j] + std::size_t{1}, current[j - 1] + std::size_t{1}, replace}));
        least = std::min(least, current[j]);
      }
      if (least > limit_) return std::nullopt;
      std::swap(previous, current);
    }
    if (previous[b.size()] > limit_) return std::nullopt;
    return previous[b.size()];
  }

 private:
  using Cell = std::uint8_t;
  using Row = std::array<Cell, max_compared_chars + 1>;
  Cell saturated(std::size_t value) const { return static_cast<Cell>(std::min<std::size_t>(value, beyond_)); }

  std::u32string_view a_;
  std::size_t limit_;
  Cell beyond_;
};

bool by_weight_then_term(const WeightedTerm& x, const WeightedTerm& y) {
  if (x.weight != y.weight) return x.weight > y.weight;
  return x.term < y.term;
}

float term_weight_of(const SearchIndex& index, std::string_view term) {
  const auto found = index.term_weights.find(term);
  return found == index.term_weights.end() ? 0.0f : found->second;
}

// Adds (name words that are exact terms) × 4 / name weight to each entry found.
void add_name_bonus(const SearchIndex& index, const std::vector<TermList>& lists, std::vector<RankedEntry>& found) {
  WordSet exact;
  for (const TermList& list : lists)
    for (const WeightedTerm& term : list)
      if (term.weight >= exact_weight) exact.insert(term.term);
  if (exact.empty()) return;
  for (RankedEntry& hit : found) {
    const NameWords& name = index.name_words[hit.entry];
    if (!(name.weight > 0.0f)) continue;
    float named = 0.0f;
    for (const std::string& word : name.words)
      if (exact.contains(word)) named += term_weight_of(index, word);
    hit.score = hit.score + (named * 4.0f) / name.weight;
  }
}

}  // namespace

TermList expand_term(const std::vector<std::string>& vocabulary, std::string_view word, Typed typed) {
  TermList out;
  if (vocabulary.empty()) return out;
  const std::u32string characters = uni::decode_valid(word);
  const std::size_t n = characters.size();
  const std::size_t limit = n < 7 ? 1 : 2;
  const float prefix_weight = typed == Typed::Partial ? prefix_weight_partial : prefix_weight_complete;
  const bool prefixes = n >= 3 || (n == 2 && typed == Typed::Partial);
  const bool near = n >= 4;
  const std::u32string compared = characters.substr(0, max_compared_chars);
  const BoundedDistance distance_to(compared, limit);

  for (const std::string& term : vocabulary) {
    if (term == word) {
      out.push_back({term, exact_weight});
    } else if (prefixes && term.size() > word.size() && std::string_view(term).starts_with(word)) {
      out.push_back({term, prefix_weight});
    } else if (near) {
      const std::size_t length = cut_char_count(term);
      const std::size_t gap = length > compared.size() ? length - compared.size() : compared.size() - length;
      if (gap > limit) continue;
      if (const auto distance = distance_to.to(first_chars(term).view()))
        out.push_back({term, *distance < 2 ? near_weight_one : near_weight_two});
    }
  }
  if (out.size() > 1) {
    std::stable_sort(out.begin(), out.end(), by_weight_then_term);
    if (out.size() > max_expanded_terms) out.resize(max_expanded_terms);
  }
  return out;
}

std::vector<RankedEntry> rank(const SearchIndex& index, const std::vector<TermList>& lists) {
  std::vector<RankedEntry> found;
  if (index.entries.empty() || lists.empty()) return found;
  // Field by field, (field weight × w) × tw rounds monotonically, so an entry's best over
  // its fields comes from the heaviest field holding the term: the posting's weight.
  std::vector<float> scores(index.entries.size(), 0.0f);
  std::vector<float> best(index.entries.size(), 0.0f);
  for (const TermList& list : lists) {
    std::fill(best.begin(), best.end(), 0.0f);
    for (const WeightedTerm& term : list) {
      const auto postings = index.postings.find(term.term);
      if (postings == index.postings.end()) continue;
      const float weight = term_weight_of(index, term.term);
      for (const Posting& posting : postings->second)
        best[posting.entry] = std::max(best[posting.entry], (posting.field_weight * term.weight) * weight);
    }
    for (std::size_t entry = 0; entry < scores.size(); ++entry) scores[entry] += best[entry];
  }
  for (std::size_t entry = 0; entry < scores.size(); ++entry)
    if (scores[entry] > 0.0f) found.push_back(RankedEntry{entry, scores[entry]});

  sort_ranked(index, found);
  add_name_bonus(index, lists, found);
  sort_ranked(index, found);
  return found;
}

void sort_ranked(const SearchIndex& index, std::vector<RankedEntry>& ranked) {
  std::stable_sort(ranked.begin(), ranked.end(), [&](const RankedEntry& x, const RankedEntry& y) {
    if (x.score != y.score) return x.score > y.score;
    return index.entries[x.entry].key < index.entries[y.entry].key;
  });
}

}  // namespace ask
