/*
 * Answers a question in words for one pack. The question is checked for length and token count,
 * and its lead-in is stripped for the forms and the search. Documented forms are tried first, and
 * any form match decides the reply. Otherwise the ranked search hits are read by the relation
 * reader and, down to a score cut, by the procedure reader. The notes on the wording that the
 * relation reader makes are copied into every procedure reading. The readings are then sorted and
 * passed on to choose_reading, which needs them best first.
 */
#include "zelq/ask/read/question.hpp"

// Sections: documented forms, candidate readings, the road.

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelq/ask/read/asked.hpp"
#include "zelq/ask/read/choice.hpp"
#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/read/procedure_reader.hpp"
#include "zelq/ask/read/question_steps.hpp"
#include "zelq/ask/read/relation_reader.hpp"
#include "zelq/ask/read/reply.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/index_cache.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/solve/engine.hpp"

namespace ask {
namespace {

// Characters of the question as the tokenizer decodes it: each ill-formed part is one.
std::size_t question_chars(std::string_view text) {
  // Ill-formed UTF-8 is counted by the size of its decoded form rather than by char_count.
  return uni::is_valid_utf8(text) ? uni::char_count(text) : uni::decode_valid(text).size();
}

void add_member(json::Value& reply, std::string name, json::Value value) {
  reply.as_object().append(std::move(name), std::move(value));
}

// ---------------------------------------------------------------------------------------
// Documented forms
// ---------------------------------------------------------------------------------------

json::Value ambiguous_forms(const pack::Pack& pack, const std::vector<FormName>& names) {
  json::Value reply = fail(engine::Ambiguous, std::string(text::forms_disagree));
  std::vector<std::string> keys;
  for (const FormName& name : names)
    if (!name.keyless) keys.push_back(name.text);
  add_member(reply, "alternatives", alternatives(pack, keys));
  add_member(reply, "reading", read_by_text(ReadBy::Form));
  return reply;
}

// The reply of a question that one documented question reads, or that several read alike.
json::Value form_reply(const pack::Pack& pack, const SearchIndex& index, std::span<const QuestionToken> tokens,
                       const FormMatch& match) {
  const FormEntry& form = *match.entry;
  // A documented question without a key gets a failing reply: its own outcome code, or
  // UnrecognizedFormat if it has none.
  if (form.key.empty()) {
    const std::string_view outcome =
        form.outcome.empty() ? engine::outcome_code(engine::UnrecognizedFormat) : std::string_view(form.outcome);
    json::Value reply = fail(outcome, std::string(text::keyless_form));
    add_member(reply, "reading", read_by_text(ReadBy::Form));
    return reply;
  }
  CandidateReading reading;
  reading.key = form.key;
  reading.inputs = match.inputs;
  reading.target = form.target;
  // A procedure computes all its outputs: the question's words say which one it asks for.
  if (const pack::Procedure* procedure = pack.find_procedure(form.key))
    reading.target = asked_output(*procedure, indexed_words(index, *procedure), asked_text(tokens));
  return answer_object(pack, reading, ReadBy::Form, {});
}

std::optional<json::Value> read_by_forms(const pack::Pack& pack, const SearchIndex& index,
                                         std::span<const QuestionToken> tokens, TokenRange range) {
  // Forms see only the tokens inside the range, without the lead-in.
  const std::vector<FormMatch> matches = match_forms(index, tokens.subspan(range.start, range.end - range.start));
  if (matches.empty()) return std::nullopt;
  const std::vector<FormName> names = form_names(matches);
  // Agreement needs one name and every match to agree with the first. Otherwise even matches of
  // one capability that read values differently are ambiguous.
  const bool agree = names.size() == 1 && std::all_of(matches.begin(), matches.end(), [&](const FormMatch& match) {
                       return forms_agree(matches.front(), match);
                     });
  if (!agree) return ambiguous_forms(pack, names);
  return form_reply(pack, index, tokens, matches.front());
}

// ---------------------------------------------------------------------------------------
// Candidate readings
// ---------------------------------------------------------------------------------------

// The procedure readings of the first hits down to the cut; a formula hit uses up a place.
void read_procedure_hits(const pack::Pack& pack, const SearchIndex& index, std::span<const QuestionToken> tokens,
                         std::span<const std::string> plain_words, const std::vector<RankedEntry>& hits,
                         const std::vector<ReaderNote>& relation_notes, std::vector<CandidateReading>& readings) {
  // The loop breaks at the first hit below the cut, relying on the hits being ranked best first.
  const float cut = hits.front().score * hit_cut_factor;
  std::optional<QuestionFacts> facts;  // read at the first procedure, for every one
  for (std::size_t k = 0; k < hits.size() && k < max_procedure_readings; ++k) {
    const RankedEntry& hit = hits[k];
    if (hit.score < cut) break;
    const pack::Procedure* procedure = pack.find_procedure(index.entries[hit.entry].key);
    // A hit that is no procedure still used up one of the max_procedure_readings places.
    if (procedure == nullptr) continue;
    if (!facts) facts = question_facts(tokens, plain_words, index);
    CandidateReading reading = read_procedure(ProcedureQuestion{pack, index, *procedure, tokens}, *facts);
    // The search score and the reader's own score add up, and choose_reading compares these sums.
    reading.score = hit.score + reading.own_score;
    // Only notes on the wording are taken over; the other relation notes stay with relation
    // readings.
    for (const ReaderNote& note : relation_notes)
      if (text::is_on_wording(note.kind)) reading.doubt.push_back(note.text);
    readings.push_back(std::move(reading));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The road
// ---------------------------------------------------------------------------------------

json::Value ask_question(const pack::Pack& pack, std::string_view text) {
  // Characters first: the tokenizer would silently drop what lies beyond the limit.
  if (question_chars(text) > max_question_chars)
    return fail(engine::InvalidInput, msg::fill(text::too_long, max_question_chars));
  const std::vector<QuestionToken> tokens = tokenize(text);
  // A token count equal to max_tokens is already refused.
  if (tokens.size() >= max_tokens) return fail(engine::InvalidInput, std::string(text::too_many_tokens));
  if (tokens.empty()) return fail(engine::UnrecognizedFormat, std::string(text::empty_question));

  // The shared pointer keeps the index alive for the whole call.
  const std::shared_ptr<const SearchIndex> shared_index = index(pack);
  const SearchIndex& search_index = *shared_index;
  // The forms and the search see the question without its lead-in; the readers see it all.
  const TokenRange range = strip_lead_in(tokens);
  // A form match of any kind ends the question here, before the search.
  if (std::optional<json::Value> reply = read_by_forms(pack, search_index, tokens, range)) return std::move(*reply);

  const std::span<const QuestionToken> searched(tokens.data() + range.start, range.end - range.start);
  const std::vector<RankedEntry> hits = rank(search_index, SearchTerms(searched).rest());
  // Without any hit there is nothing to read, and the reply is a failure.
  if (hits.empty()) return fail(engine::UnrecognizedFormat, std::string(text::no_match));

  // Every reader takes the question's plain words from here.
  const std::vector<std::string> plain = plain_words(tokens);
  RelationReadings relations;
  // A pack without relations skips the relation reader, which leaves the readings and notes empty.
  if (!pack.relations.empty()) relations = read_relations(pack, search_index, tokens, plain, hits);
  std::vector<CandidateReading> readings = std::move(relations.readings);
  // Procedure readings follow the relation readings until the sort.
  read_procedure_hits(pack, search_index, tokens, plain, hits, relations.notes, readings);

  sort_readings(readings);
  note_meaning_word(plain, readings);
  keep_formula_readings(pack, readings);
  write_debug_lines(readings);
  // The hits and relation notes are passed again for the out-of-scope reply, used when no reading
  // is left.
  return choose_reading(pack, readings, hits, relations.notes, search_index);
}

}  // namespace ask
