#pragma once
// Candidate readings and the state of a procedure reading.
//
// A reader turns a question into candidate readings, one per capability it reads; the
// question entry ranks them, the reading choice picks one and the reply describes it. The
// procedure reader reads one procedure in stages (named values, value lists, stated numbers,
// choices, needs, the asked quantity), each taking what the earlier ones left in a
// ReadingState, and fills the reading from that state at the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/read/messages.hpp"
#include "zelq/ask/read/words.hpp"
#include "zelq/ask/search/index.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Candidate readings
// ---------------------------------------------------------------------------------------

// One reading of the question by one capability.
struct CandidateReading {
  std::string key;
  // Procedure: the declared input order; formula: the relation's symbol order; documented
  // question: the form's input order.
  std::vector<lib::NamedInput> inputs;
  std::vector<std::string> needs;  // required inputs the question did not give
  std::vector<std::string> doubt;  // what the reader saw but does not take into account
  std::optional<std::string> target;
  std::uint64_t unread = 0;  // stated values placed in no input
  float score = 0.0f;        // ranking score, set by whoever ranks the reading
  float own_score = 0.0f;    // how well the question fits the capability, by its reader

  // Only a complete reading is ever solved or has rivals.
  bool is_complete() const { return needs.empty() && doubt.empty() && unread == 0; }
};

// The plain words of the question in order: each word token's lower text split at "-",
// empty pieces dropped, "'" removed. Neither normalised nor stripped of stop words. The
// question entry reads them once and hands them to every reader.
std::vector<std::string> plain_words(std::span<const QuestionToken> tokens);

struct CapabilityKind {
  std::string name;  // the capability's display name
  CapabilityType kind = CapabilityType::Unknown;
  bool operator==(const CapabilityKind&) const = default;
};

// The relations are searched first; a key the pack does not know gives the empty name and
// Unknown.
CapabilityKind capability_kind(const pack::Pack& pack, std::string_view key);

// The doubt kinds are listed with their texts; the readers name them as ask::Doubt.
using text::Doubt;

// A note of the relation reader on the question: its kind, which tells who takes it over,
// and its text, filled once when the note is made.
using text::ReaderNoteKind;
struct ReaderNote {
  ReaderNoteKind kind;
  std::string text;
  bool operator==(const ReaderNote&) const = default;
};

template <class... Arguments>
ReaderNote reader_note(ReaderNoteKind kind, const Arguments&... arguments) {
  return ReaderNote{kind, text::reader_note_text(kind, arguments...)};
}

// ---------------------------------------------------------------------------------------
// The state of a procedure reading
// ---------------------------------------------------------------------------------------

// What a procedure reader reads, all of it read only and outliving the reading.
struct ProcedureQuestion {
  ProcedureQuestion(const pack::Pack& pack, const SearchIndex& index, const pack::Procedure& procedure,
                    std::span<const QuestionToken> tokens);

  const pack::Pack& pack;  // its quantity kinds by name and its procedures
  const SearchIndex& index;  // built from the pack
  const pack::Procedure& procedure;  // one of the pack's
  std::span<const QuestionToken> tokens;  // the whole question, lead-in included

  // The procedure's words, which the index holds for every procedure of its pack.
  const ProcedureWords& words() const { return *words_; }
  // The words of one of the procedure's inputs (given by reference into its inputs).
  const WordSet& input_words(const pack::ProcInput& input) const;

 private:
  const ProcedureWords* words_;
};

// The words that the index holds for one of its pack's procedures.
const ProcedureWords& indexed_words(const SearchIndex& index, const pack::Procedure& procedure);

// A list of values found in the question: a bracketed group, or a run of numbers.
struct ValueList {
  std::size_t position;   // the Group token, or the run's first number
  lib::InputValue value;  // a JSON array
};

// What the stages of one reading share; it lives for one call of the reader.
struct ReadingState {
  explicit ReadingState(std::size_t token_count) : used(token_count, false), unit_tokens(token_count, false) {}

  // Binds the value to the symbol, replacing a value bound before.
  void bind(std::string_view symbol, lib::InputValue value);

  template <class... Arguments>
  void note(Doubt doubt, const Arguments&... arguments) {
    doubt_notes.push_back(text::doubt_note(doubt, arguments...));
  }

  std::vector<bool> used;  // a token whose value or unit a stage has taken
  // A token of a unit that a value stage read after a number, taken or not: it says what a
  // value is measured in, never what the question asks about.
  std::vector<bool> unit_tokens;
  BoundInputs bound;
  std::vector<ValueList> lists;  // in the order of their positions
  std::vector<std::string> doubt_notes;
  std::uint64_t unread = 0;  // stated values that no input took
};

// The normal forms of the question's plain words, stop words included.
WordSet question_words(std::span<const QuestionToken> tokens);

// The normal forms of the words, each once.
WordSet normal_forms(std::span<const std::string> words);

// A word whose term weight reaches this threshold occurs in the fields of at most 15 of
// the index's entries: ln(N / 15 + 1), computed as the term weights are (0 for no entry).
float rarity_threshold(std::size_t entry_count);

// The position of the first index entry with the capability's key, if any.
std::optional<std::size_t> capability_entry(const SearchIndex& index, std::string_view key);

}  // namespace ask
