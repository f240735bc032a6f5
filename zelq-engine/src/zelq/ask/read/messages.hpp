#pragma once
// The question reader's own texts: every message a reply can carry and every note a reading
// can hold, in one list. Notes are lower-case sentences without a final full stop, since a
// reply joins them into one of its messages; "{}" slots are filled in order. Internal to
// the reader (ask/read/): the search writes no message.
//
//   Question entry      limits, an empty question, documented forms, no match
//   Reading choice      out of scope, rivals
//   Reply               an incomplete or a solved reading, the notes it joins
//   Relation reader     notes on the wording, the stated values and the asked quantity
//   Procedure reader    the doubt kinds with their templates, side by side
//   Helpers

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelq/platform/msg.hpp"

namespace ask::text {

// ---------------------------------------------------------------------------------------
// Question entry

inline constexpr std::string_view too_long = "The question is longer than {} characters.";
inline constexpr std::string_view too_many_tokens = "The question is too long to read.";
inline constexpr std::string_view empty_question = "Type a question, e.g. one of the documented examples.";
inline constexpr std::string_view forms_disagree =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";
inline constexpr std::string_view keyless_form =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";
inline constexpr std::string_view no_match =
    "No capability of this model matches these words. Search the capabilities or use one of the documented "
    "examples.";

// ---------------------------------------------------------------------------------------
// Reading choice

inline constexpr std::string_view out_of_scope =
    "No capability of this model reads this question{}. Search the capabilities, or use a documented example.";
// The relation notes, when there are any, follow "question" directly.
inline constexpr std::string_view out_of_scope_notes = " ({})";
inline constexpr std::string_view rivals = "This question can be read by several capabilities ({}): choose one.";
inline constexpr std::string_view far_ahead = "This could be {} or {}: choose one.";

// ---------------------------------------------------------------------------------------
// Reply

inline constexpr std::string_view incomplete =
    "This looks like {}, but the question could not be read completely ({}). Check the inputs and solve it from "
    "the form.";
inline constexpr std::string_view solved = "{}.";
inline constexpr std::string_view needs_note = "it needs: {}";
inline constexpr std::string_view unread_note = "{} stated value(s) could not be placed";
// Between the notes of one message: a note may hold commas of its own.
inline constexpr std::string_view note_separator = "; ";
inline constexpr std::string_view answer_not_read_back = "the answer text does not read back: {}";

// ---------------------------------------------------------------------------------------
// Relation reader

// The reader's notes on the question as a whole, which every relation reading carries.
enum class ReaderNoteKind : std::uint8_t {
  UnreadWording,  // {phrase}
  ValueList,
  RoleDefault,
  UnnamedAsked,
};

// One template per ReaderNoteKind, in its order.
inline constexpr std::array<std::string_view, 4> reader_note_templates = {
    "the wording '{}' is not read by this reader",
    "a list of values",
    "the wording sets which state a stated quantity belongs to",
    "the asked quantity is not named",
};
static_assert(reader_note_templates.size() == static_cast<std::size_t>(ReaderNoteKind::UnnamedAsked) + 1);

// The notes on the wording concern the question, not a relation: every procedure reading
// takes them over.
constexpr bool is_on_wording(ReaderNoteKind kind) {
  return kind == ReaderNoteKind::UnreadWording || kind == ReaderNoteKind::RoleDefault;
}

inline constexpr std::string_view missing_situation_note = "the situation '{}' is not stated";
inline constexpr std::string_view leftover_word_note = "the asked '{}' is not part of {}";

// Of any reading, relation or procedure.
inline constexpr std::string_view meaning_word_note =
    "the word '{}' changes the meaning in a way this reader does not read";

// ---------------------------------------------------------------------------------------
// Procedure reader: the doubt notes, in the order of the stages that add them

enum class Doubt : std::uint8_t {
  ExpressionNotRead,        // {symbol}
  NeedsUnit,                // {symbol}
  PureNumberWithUnit,       // {symbol}
  GivenTwice,               // {symbol}
  PairsNeedForm,
  ListNotNumbers,
  ListsUnclear,
  WordsDescribeResult,      // {number as written} {symbol}
  SeveralChoices,           // {symbol}
  OptionalMentioned,        // {meaning word} {symbol}
  NoResultNamed,
  ResultNotSaid,            // {word of the target's meaning}
  MentionMissing,           // {word or operator sign}
  RivalWordMissing,         // {word of the name} {the other capability's name}
  NoAskedQuantity,
  AskedIsInput,             // {symbol}
  AskedAsSymbol,            // {asked word}
  AskedNotCapabilityWord,   // {asked word}
  OfWordNotNamed,           // {word of the of-phrase}
};

// One template per Doubt, in its order.
inline constexpr std::array<std::string_view, 19> doubt_templates = {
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
static_assert(doubt_templates.size() == static_cast<std::size_t>(Doubt::OfWordNotNamed) + 1);

// ---------------------------------------------------------------------------------------
// Helpers

template <class... Arguments>
std::string doubt_note(Doubt doubt, const Arguments&... arguments) {
  return msg::fill(doubt_templates[static_cast<std::size_t>(doubt)], arguments...);
}

template <class... Arguments>
std::string reader_note_text(ReaderNoteKind kind, const Arguments&... arguments) {
  return msg::fill(reader_note_templates[static_cast<std::size_t>(kind)], arguments...);
}

}  // namespace ask::text
