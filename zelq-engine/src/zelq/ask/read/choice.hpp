#pragma once
// The reading choice: what a question is answered with, given its candidate readings
// sorted best first.
//
//   no reading                     out of scope, with the first search hits to try
//   no complete reading            the best reading as it is, with the next capabilities
//   a complete reading's rivals    ambiguous between the best complete reading and them
//   incomplete top far ahead       ambiguous between the top reading and the complete one
//   otherwise                      the best complete reading, solved
//
// All products of scores are single-precision, as the scores are.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelq/ask/read/reading.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/rank.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// A complete reading whose score times this reaches the best complete score rivals it.
inline constexpr float close_rival_factor = 1.2f;
// The same for a reading with the same target, or the same target meaning words.
inline constexpr float same_target_rival_factor = 2.0f;
// An incomplete top reading reaching this times the best complete score is far ahead.
inline constexpr float far_ahead_factor = 1.5f;
// At most this many other capabilities are offered with an incomplete reading, and this
// many search hits with a question out of scope.
inline constexpr std::size_t max_reading_alternatives = 4;
inline constexpr std::size_t max_hit_alternatives = 4;

// The reply to the question: the readings sorted best first, the search hits best first,
// and the notes of the relation reader.
json::Value choose_reading(const pack::Pack& pack, const std::vector<CandidateReading>& readings,
                           const std::vector<RankedEntry>& hits, const std::vector<ReaderNote>& relation_notes,
                           const SearchIndex& index);

// The normal forms of the head words of the quantity that the meaning of the reading's
// target output names ("output frequencies" gives "output", "frequency"); nothing for a
// reading that is no procedure's, has no target, or names no output, or a meaning
// without such words.
std::optional<std::vector<std::string>> target_meaning_words(const pack::Pack& pack,
                                                              const CandidateReading& reading);

// Yields the rivals of the best complete reading among the complete readings after it, in
// order. A reading passed over is never returned later. The pack and the readings must
// outlive it.
class Rivals {
 public:
  Rivals(const pack::Pack& pack, const CandidateReading& best, std::vector<const CandidateReading*> later);
  const CandidateReading* next();

 private:
  bool is_rival(const CandidateReading& reading);
  bool same_target(const CandidateReading& reading);

  const pack::Pack* pack_;
  const CandidateReading* best_;
  std::vector<const CandidateReading*> later_;
  std::size_t position_ = 0;
  // The best reading's target meaning words, made when first needed.
  std::optional<std::optional<std::vector<std::string>>> best_words_;
};

// The best reading followed by every rival that the iterator still yields.
std::vector<const CandidateReading*> rival_group(const CandidateReading& best, Rivals& rivals);

// The keys of the readings, in order.
std::vector<std::string> reading_keys(std::span<const CandidateReading* const> readings);

// The keys of the index entries of the first min(n, hits) hits, in hit order.
std::vector<std::string> hit_keys(const SearchIndex& index, const std::vector<RankedEntry>& hits, std::size_t n);

}  // namespace ask
