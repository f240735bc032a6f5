#include "zelq/ask/search/search.hpp"

// Sections: query words, bonuses and order, hit objects.

#include <algorithm>
#include <cmath>
#include <vector>

#include "zelq/ask/search/index_cache.hpp"
#include "zelq/ask/search/rank.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/text_hash.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {
namespace {

// ---------------------------------------------------------------------------------------
// Query words
// ---------------------------------------------------------------------------------------

constexpr std::size_t min_piece_bytes = 2;

struct Query {
  std::string cut;              // the first max_query_chars characters
  std::vector<TermList> lists;  // one per searched word, then one per piece of it
};

bool ends_partial(std::u32string_view cut) { return cut.empty() || !uni::is_white_space(cut.back()); }

// The kept words: the lower text of the first max_query_words word tokens, without "'".
std::vector<std::string> query_words(std::string_view cut) {
  std::vector<std::string> out;
  for (const QuestionToken& token : tokenize(cut)) {
    if (token.kind != TokenKind::Word) continue;
    if (out.size() == max_query_words) break;
    std::string word = token.lower;
    std::erase(word, '\'');
    out.push_back(std::move(word));
  }
  return out;
}

Query read_query(const SearchIndex& index, std::string_view text) {
  std::u32string characters = uni::decode_valid(text);
  if (characters.size() > max_query_chars) characters.resize(max_query_chars);
  Query query{uni::encode(characters), {}};
  const bool partial_last = ends_partial(characters);
  const std::vector<std::string> words = query_words(query.cut);
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string& word = words[k];
    const Typed typed = partial_last && k + 1 == words.size() ? Typed::Partial : Typed::Complete;
    // A stop word still being typed may be the start of a content word.
    if (is_stop_word(word) && typed == Typed::Complete) continue;
    query.lists.push_back(expand_term(index.vocabulary, normalize_word(word), typed));
    if (word.find('-') == std::string::npos) continue;
    // Pieces are never partial and never stop words.
    for (std::string_view piece : hyphen_pieces(word))
      if (piece.size() >= min_piece_bytes)
        query.lists.push_back(expand_term(index.vocabulary, normalize_word(piece), Typed::Complete));
  }
  return query;
}

// ---------------------------------------------------------------------------------------
// Bonuses and order
// ---------------------------------------------------------------------------------------

constexpr float name_coverage_bonus = 3.0f;
constexpr float key_bonus = 10.0f;
constexpr float name_text_bonus = 3.0f;
constexpr std::size_t min_name_text_chars = 3;

using BestWeights = zelq::TextMap<float>;

// The largest weight each term has in any list.
BestWeights best_weights(const std::vector<TermList>& lists) {
  BestWeights out;
  for (const TermList& list : lists) {
    for (const WeightedTerm& term : list) {
      auto [place, added] = out.emplace(term.term, term.weight);
      if (!added) place->second = std::max(place->second, term.weight);
    }
  }
  return out;
}

float name_coverage(const NameWords& name, const BestWeights& best) {
  if (name.words.empty()) return 0.0f;
  float sum = 0.0f;
  for (const std::string& word : name.words) {
    const auto found = best.find(word);
    sum += found == best.end() ? 0.0f : found->second;
  }
  return (sum * name_coverage_bonus) / static_cast<float>(name.words.size());
}

// The bonus for a query that spells the key (spaces for underscores) or lies in the name.
float key_or_name_bonus(const IndexEntry& entry, std::string_view lowered) {
  if (lowered.empty()) return 0.0f;
  std::string as_key(lowered);
  std::replace(as_key.begin(), as_key.end(), ' ', '_');
  if (as_key == lower_case(entry.key)) return key_bonus;
  if (uni::char_count(lowered) >= min_name_text_chars && lower_case(entry.name).find(lowered) != std::string::npos)
    return name_text_bonus;
  return 0.0f;
}

void add_search_bonuses(const SearchIndex& index, const Query& query, std::string_view lowered,
                        std::vector<RankedEntry>& hits) {
  const BestWeights best = best_weights(query.lists);
  for (RankedEntry& hit : hits) {
    hit.score = hit.score + name_coverage(index.name_words[hit.entry], best);
    hit.score = hit.score + key_or_name_bonus(index.entries[hit.entry], lowered);
  }
  sort_ranked(index, hits);
}

// "Holds a digit" means an ASCII 0-9 anywhere in the text: the names write their numbers
// with those, and the name test compares bytes, so other digits would find nothing.
bool holds_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), ascii::is_digit);
}

// Numbers are not words, so a query such as "555" or "10-90" reaches no term and ranks
// nothing; such a query is then looked for as text in the names, with the name-text
// bonus as its score. Queries without a digit never come here: their words were searched
// already, and as bare text a stop word would match inside any name ("the" in "Thermal").
std::vector<RankedEntry> name_text_hits(const SearchIndex& index, std::string_view lowered) {
  std::vector<RankedEntry> hits;
  if (uni::char_count(lowered) < min_name_text_chars || !holds_digit(lowered)) return hits;
  for (std::size_t i = 0; i < index.entries.size(); ++i)
    if (lower_case(index.entries[i].name).find(lowered) != std::string::npos) hits.push_back({i, name_text_bonus});
  sort_ranked(index, hits);
  return hits;
}

// ---------------------------------------------------------------------------------------
// Hit objects
// ---------------------------------------------------------------------------------------

// The first sentence holding a query term, else the default snippet; cut to
// max_snippet_chars characters and "…".
std::string snippet_of(const IndexEntry& entry, const WordSet& terms) {
  std::string_view source = entry.snippet;
  if (!terms.empty()) {
    for (std::size_t i = 0; i < entry.sentences.size(); ++i) {
      const auto& words = entry.sentence_words[i];
      if (std::any_of(words.begin(), words.end(), [&](const std::string& word) { return terms.contains(word); })) {
        source = entry.sentences[i];
        break;
      }
    }
  }
  if (uni::char_count(source) <= max_snippet_chars) return std::string(source);
  return std::string(source.substr(0, uni::byte_offset(source, max_snippet_chars))) + "\u2026";
}

// Three decimals, halves away from zero, on the score widened to double.
json::Value rounded_score(float score) {
  return json::Value::number(std::round(static_cast<double>(score) * 1000.0) / 1000.0);
}

std::string hits_json(const SearchIndex& index, const Query& query, const std::vector<RankedEntry>& hits,
                      std::size_t limit) {
  WordSet terms;
  for (const TermList& list : query.lists)
    for (const WeightedTerm& term : list) terms.insert(term.term);
  json::Array array;
  for (std::size_t i = 0; i < std::min(limit, hits.size()); ++i) {
    const IndexEntry& entry = index.entries[hits[i].entry];
    json::Object hit;
    hit.append("key", entry.key);
    hit.append("name", entry.name);
    hit.append("kind", capability_type_text(entry.kind));
    hit.append("topic", entry.topic);
    hit.append("score", rounded_score(hits[i].score));
    hit.append("snippet", snippet_of(entry, terms));
    array.push_back(std::move(hit));
  }
  return json::write(json::Value(std::move(array)));
}

}  // namespace

std::string search(const pack::Pack& pack, std::string_view text, std::size_t limit) {
  const std::shared_ptr<const SearchIndex> index = ask::index(pack);
  const Query query = read_query(*index, text);
  const std::string lowered = lower_case(uni::trim(query.cut));
  std::vector<RankedEntry> hits = rank(*index, query.lists);
  if (hits.empty())
    hits = name_text_hits(*index, lowered);
  else
    add_search_bonuses(*index, query, lowered, hits);
  return hits_json(*index, query, hits, limit);
}

}  // namespace ask
