#pragma once
// Candidate readings and the state of a procedure reading.
//
// A reader turns a question into candidate readings, one per capability it reads; the
// question entry ranks them, the reading choice picks one and the reply describes it. The
// procedure reader reads one procedure in stages (named values, value lists, stated numbers,
// choices, needs, the asked quantity), each taking what the earlier ones left in a
// ReadingState, and fills the reading from that state at the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/index.hpp"
#include "zelq/ask/tokens.hpp"
#include "zelq/ask/words.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/msg.hpp"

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
// empty pieces dropped, "'" removed. Neither normalised nor stripped of stop words.
std::vector<std::string> plain_words(std::span<const QuestionToken> tokens);

struct CapabilityKind {
  std::string name;  // the capability's display name
  std::string kind;  // "formula" or "procedure"
  bool operator==(const CapabilityKind&) const = default;
};

// The relations are searched first; a key the pack does not know gives two empty texts.
CapabilityKind capability_kind(const pack::Pack& pack, std::string_view key);

// ---------------------------------------------------------------------------------------
// Doubt notes of the procedure reader, in the order of the stages that add them
// ---------------------------------------------------------------------------------------

enum class Doubt : std::uint8_t {
  expression_not_read,        // {symbol}
  needs_unit,                 // {symbol}
  pure_number_with_unit,      // {symbol}
  given_twice,                // {symbol}
  pairs_need_form,
  list_not_numbers,
  lists_unclear,
  words_describe_result,      // {number as written} {symbol}
  several_choices,            // {symbol}
  optional_mentioned,         // {meaning word} {symbol}
  no_result_named,
  result_not_said,            // {word of the target's meaning}
  mention_missing,            // {word or operator sign}
  rival_word_missing,         // {word of the name} {the other capability's name}
  no_asked_quantity,
  asked_is_input,             // {symbol}
  asked_as_symbol,            // {asked word}
  asked_not_capability_word,  // {asked word}
  of_word_not_named,          // {word of the of-phrase}
};

// Lower-case sentences without a final full stop; "{}" slots are filled in order.
inline constexpr std::array<std::string_view, 19> DOUBT_TEMPLATES = {
    "{} is written as an expression this reader does not read",
    "{} needs a unit of its kind",
    "{} is a pure number, but a unit is written after it",
    "{} is given twice",
    "points written as pairs are read only by a documented form",
    "a list that is not a list of numbers",
    "which list is which is not clear from the words before them",
    "the words before {} describe a result, not {}",
    "several values of {} are written",
    "the question mentions '{}' of the optional input {}, which is not read",
    "the question does not name a result this capability gives",
    "the result is the '{}' one, which the question does not say",
    "the question asks about '{}', which this capability does not mention",
    "the question does not say '{}', which tells this capability from {}",
    "the question does not say which quantity it asks for",
    "the asked quantity is the input {}",
    "the asked quantity is written as the symbol '{}'",
    "the asked '{}' is not a word of this capability",
    "the question asks about a result of '{}', which this capability does not name",
};

template <class... Arguments>
std::string doubt_note(Doubt doubt, const Arguments&... arguments) {
  return msg::fill(DOUBT_TEMPLATES[static_cast<std::size_t>(doubt)], arguments...);
}

// ---------------------------------------------------------------------------------------
// The state of a procedure reading
// ---------------------------------------------------------------------------------------

// What a procedure reader reads, all of it read only and outliving the reading.
struct ProcedureQuestion {
  const pack::Pack& pack;  // its quantity kinds by name and its procedures
  const SearchIndex& index;
  const pack::Procedure& procedure;
  std::span<const QuestionToken> tokens;  // the whole question, lead-in included
};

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
    doubt_notes.push_back(doubt_note(doubt, arguments...));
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

// A word whose term weight reaches this threshold occurs in the fields of at most 15 of
// the index's entries: ln(N / 15 + 1), computed as the term weights are (0 for no entry).
float rarity_threshold(std::size_t entry_count);

// The position of the first index entry with the capability's key, if any.
std::optional<std::size_t> capability_entry(const SearchIndex& index, std::string_view key);

}  // namespace ask
