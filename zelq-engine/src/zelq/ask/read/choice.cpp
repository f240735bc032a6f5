/*
 * Turns a question's candidate readings, sorted best first, into the reply it gets. choose_reading
 * finds the first complete reading and hands the complete readings after it to a Rivals iterator.
 * Rivals keeps a reading that scores near the best one, or that scores less near but aims at the
 * same target. Rivals caches the best reading's target words the first time it needs them. A group
 * of more than one reading, or an incomplete top reading far ahead of the best one, becomes an
 * ambiguous reply. Such a reply is first built as a solved answer, and make_ambiguous then removes
 * the answer.
 */
#include "zelq/ask/read/choice.hpp"

#include <algorithm>
#include <utility>

#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/read/reply.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/text_lists.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {

namespace {

// Any relation notes are joined with "; " into a bracketed detail that follows "question". With no
// notes the slot is filled with nothing. The reply offers the capabilities of the first
// max_hit_alternatives search hits.
json::Value out_of_scope(const pack::Pack& pack, const std::vector<RankedEntry>& hits,
                         const std::vector<ReaderNote>& relation_notes, const SearchIndex& index) {
  std::vector<std::string> note_texts;
  for (const ReaderNote& note : relation_notes) note_texts.push_back(note.text);
  const std::string detail =
      note_texts.empty() ? std::string()
                         : msg::fill(text::out_of_scope_notes, msg::joined(note_texts, text::note_separator));
  json::Value reply = fail(engine::OutOfScope, msg::fill(text::out_of_scope, detail));
  reply.as_object().append("alternatives", alternatives(pack, hit_keys(index, hits, max_hit_alternatives)));
  return reply;
}

// The top reading as it is, with the capabilities of the readings after it.
json::Value incomplete_top(const pack::Pack& pack, const std::vector<CandidateReading>& readings) {
  const CandidateReading& top = readings.front();
  std::vector<std::string> keys;
  // Only readings with the top reading's own key are skipped, so other keys can repeat. For
  // readings A, A, B, C, D, E the keys are B, C, D and E, and the loop stops at four.
  for (std::size_t i = 1; i < readings.size() && keys.size() < max_reading_alternatives; ++i)
    if (readings[i].key != top.key) keys.push_back(readings[i].key);
  return answer_object(pack, top, ReadBy::Reader, alternatives(pack, keys));
}

// An ambiguous reply keeps what the builder wrote of its reading, but never an answer.
void make_ambiguous(json::Value& reply, std::string message) {
  json::Object& members = reply.as_object();
  members.set("outcome", engine::outcome_code(engine::Ambiguous));
  // The answer is dropped even when the builder solved the reading.
  members.remove("answer");
  members.set("message", std::move(message));
}

}  // namespace

std::optional<std::vector<std::string>> target_meaning_words(const pack::Pack& pack,
                                                              const CandidateReading& reading) {
  const pack::Procedure* procedure = pack.find_procedure(reading.key);
  // There is nothing to compare without a target symbol or declared outputs.
  if (procedure == nullptr || procedure->outputs.empty() || !reading.target) return std::nullopt;
  const auto output = std::find_if(procedure->outputs.begin(), procedure->outputs.end(),
                                   [&](const pack::ProcOutput& o) { return o.symbol == *reading.target; });
  if (output == procedure->outputs.end()) return std::nullopt;
  // The output's meaning text is tokenized and its quantity is read over all its tokens. Only the
  // head words are kept, in normal form.
  const std::vector<QuestionToken> tokens = tokenize(output->meaning);
  std::vector<std::string> out;
  for (const std::string& word : quantity_words(tokens, 0, tokens.size()).head) out.push_back(normalize_word(word));
  // An empty word list is treated as no words at all, so two readings without head words never
  // count as the same target.
  if (out.empty()) return std::nullopt;
  return out;
}

Rivals::Rivals(const pack::Pack& pack, const CandidateReading& best, std::vector<const CandidateReading*> later)
    : pack_(&pack), best_(&best), later_(std::move(later)) {}

const CandidateReading* Rivals::next() {
  // position_ moves past rejected readings too, so each reading is looked at once and in order.
  while (position_ < later_.size()) {
    const CandidateReading* reading = later_[position_++];
    if (is_rival(*reading)) return reading;
  }
  return nullptr;
}

bool Rivals::is_rival(const CandidateReading& reading) {
  // For a best score of 10, a reading at 8.5 gives 10.2 and is a rival. A reading at 6 gives 7.2
  // and fails here, but its doubled score of 12 makes it a rival when it has the same target. A
  // reading at 4 never is, since 8 < 10.
  const float close = close_rival_factor * reading.score;
  if (close >= best_->score) return true;
  const float doubled = same_target_rival_factor * reading.score;
  return same_target(reading) && doubled >= best_->score;
}

bool Rivals::same_target(const CandidateReading& reading) {
  // Equal target symbols settle it without reading any meaning words.
  if (reading.target && best_->target && *reading.target == *best_->target) return true;
  const std::optional<std::vector<std::string>> words = target_meaning_words(*pack_, reading);
  if (!words) return false;
  // The outer optional marks whether the cache is filled, and the inner one holds the best
  // reading's words, which may be none. The cache is filled only once some reading has words of
  // its own.
  if (!best_words_) best_words_ = target_meaning_words(*pack_, *best_);
  // When the best reading's target names no head words, no reading matches it by words.
  return *best_words_ && **best_words_ == *words;
}

std::vector<const CandidateReading*> rival_group(const CandidateReading& best, Rivals& rivals) {
  std::vector<const CandidateReading*> group{&best};
  while (const CandidateReading* rival = rivals.next()) group.push_back(rival);
  return group;
}

std::vector<std::string> reading_keys(std::span<const CandidateReading* const> readings) {
  std::vector<std::string> out;
  out.reserve(readings.size());
  for (const CandidateReading* reading : readings) out.push_back(reading->key);
  return out;
}

std::vector<std::string> hit_keys(const SearchIndex& index, const std::vector<RankedEntry>& hits, std::size_t n) {
  std::vector<std::string> out;
  // Each hit's entry indexes the index's entries.
  for (std::size_t i = 0; i < std::min(n, hits.size()); ++i) out.push_back(index.entries[hits[i].entry].key);
  return out;
}

json::Value choose_reading(const pack::Pack& pack, const std::vector<CandidateReading>& readings,
                           const std::vector<RankedEntry>& hits, const std::vector<ReaderNote>& relation_notes,
                           const SearchIndex& index) {
  // Only formula hits can leave no reading: a procedure hit always gives one.
  if (readings.empty()) return out_of_scope(pack, hits, relation_notes, index);

  // Readings are sorted best first, so every reading before the first complete one is incomplete.
  const auto first_complete = std::find_if(readings.begin(), readings.end(),
                                           [](const CandidateReading& reading) { return reading.is_complete(); });
  if (first_complete == readings.end()) return incomplete_top(pack, readings);
  const CandidateReading& best = *first_complete;

  std::vector<const CandidateReading*> later;
  // Incomplete readings after the best one are never rivals.
  for (auto it = first_complete + 1; it != readings.end(); ++it)
    if (it->is_complete()) later.push_back(&*it);
  Rivals rivals(pack, best, std::move(later));
  const std::vector<const CandidateReading*> group = rival_group(best, rivals);

  if (group.size() > 1) {
    const std::vector<std::string> keys = reading_keys(group);
    // The first key is the best reading's own key, which the message names but the alternatives
    // leave out.
    const std::vector<std::string> rival_keys(keys.begin() + 1, keys.end());
    // Solved first, like any complete reading; the answer is then dropped.
    json::Value reply = answer_object(pack, best, ReadBy::Reader, alternatives(pack, rival_keys));
    make_ambiguous(reply, msg::fill(text::rivals, msg::joined(keys, ", ")));
    return reply;
  }

  const CandidateReading& top = readings.front();
  // If the top reading has the best reading's key, the best reading is solved without
  // alternatives, whatever the scores.
  if (top.key == best.key) return answer_object(pack, best, ReadBy::Reader, {});
  const float far_ahead = far_ahead_factor * best.score;
  // With a best score of 10 the bar is 15. An incomplete top reading at 16 makes the reply
  // ambiguous, while one at 12 lets the best reading be solved.
  if (top.score >= far_ahead) {
    // The reply shows the incomplete top reading and offers the complete one as its alternative.
    json::Value reply = answer_object(pack, top, ReadBy::Reader, alternatives(pack, {best.key}));
    make_ambiguous(reply, msg::fill(text::far_ahead, capability_kind(pack, top.key).name,
                                    capability_kind(pack, best.key).name));
    return reply;
  }
  return answer_object(pack, best, ReadBy::Reader, {});
}

}  // namespace ask
