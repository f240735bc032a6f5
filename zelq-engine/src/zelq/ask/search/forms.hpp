#pragma once
// Documented question forms as the index keeps them: a documented question turned into a
// token pattern with slots where its input values stand (FormEntry), the closeness of
// documented numbers and lists, and the lead-in that a question loses before it is
// compared with a form ("could you work out the gain?" is compared as "gain").
//
// The builder of entries, the matcher and the question entry share these records.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Slots and entries
// ---------------------------------------------------------------------------------------

// How the question token at a slot is read, one record per kind.
namespace slot {
// A Number read as the number: an integer when the documented number is written as one.
struct PlainNumber {
  bool whole = false;
  bool operator==(const PlainNumber&) const = default;
};
// A Number followed by "%", read as the number divided by 100.
struct Percent {
  bool operator==(const Percent&) const = default;
};
// A Number read as the text "<number as written> <unit>"; negated slots flip its sign.
struct NumberWithUnit {
  std::string unit;
  bool negated = false;
  bool operator==(const NumberWithUnit&) const = default;
};
// A Number converted to SI units with `unit`, read as a float.
struct ConvertedNumber {
  std::string unit;
  bool operator==(const ConvertedNumber&) const = default;
};
// A Group read as one of its list's elements.
struct ListElement {
  std::size_t index = 0;
  bool whole = false;
  bool operator==(const ListElement&) const = default;
};
// A Group read as its whole list, a JSON array.
struct WholeList {
  bool operator==(const WholeList&) const = default;
};
// A Group read as its list's text without the brackets, in square brackets when bracketed.
struct ListText {
  bool bracketed = false;
  bool operator==(const ListText&) const = default;
};
}  // namespace slot

using SlotKind = std::variant<slot::PlainNumber, slot::Percent, slot::NumberWithUnit, slot::ConvertedNumber,
                              slot::ListElement, slot::WholeList, slot::ListText>;

// A slot: its kind and the index of its token in the entry's pattern.
struct Slot {
  SlotKind kind;
  std::size_t position = 0;
  bool operator==(const Slot&) const = default;
};

// An input whose value the form documents and a question must repeat word for word.
struct FixedValue {
  json::Value value;
  bool operator==(const FixedValue&) const = default;
};

struct FormInput {
  std::string name;
  std::variant<FixedValue, Slot> value;

  const Slot* slot() const { return std::get_if<Slot>(&value); }
  const FixedValue* fixed() const { return std::get_if<FixedValue>(&value); }
};

struct FormEntry {
  // The documented question's tokens without its lead-in and closing punctuation.
  std::vector<QuestionToken> pattern;
  // One flag per pattern token: true on the unit written right after a slot's number,
  // which a question must then write with the same case.
  std::vector<bool> unit_tokens;
  std::string outcome;  // as the documented question writes it; a keyless form's reply repeats it
  std::string key;  // empty unless outcome is "SOLVED": a keyless entry
  std::vector<FormInput> inputs;  // the documented inputs' order
  std::optional<std::string> target;
};

// One entry of the slot map that the builder keeps while it makes an entry.
struct SlotMapEntry {
  std::string name;
  std::size_t position = 0;
  SlotKind kind;
};
using SlotMap = std::vector<SlotMapEntry>;

// True when the documented number `written` (a JSON number's text) is written as an
// integer: it reads as a signed or an unsigned 64-bit integer (14, not 74.0).
bool is_whole_number_text(std::string_view written);

// ---------------------------------------------------------------------------------------
// Closeness of documented numbers
// ---------------------------------------------------------------------------------------

// Relative tolerances: documented numbers against question numbers, and documented
// values of a form against those of its checks.
inline constexpr double form_tolerance = 1e-9;
inline constexpr double check_tolerance = 1e-6;

// Both finite and |a - b| <= max(|a|, |b|, 1e-300) * tolerance.
bool numbers_close(double a, double b, double tolerance = form_tolerance);

// A JSON number's text as a float; NaN for another value or a text that is not finite.
double json_number_or_nan(const json::Value& value);

// Two JSON numbers that are close, or two arrays of the same length whose elements are
// pairwise close; nothing else is close.
bool values_close(const json::Value& a, const json::Value& b);

// ---------------------------------------------------------------------------------------
// Lead-in
// ---------------------------------------------------------------------------------------

// The request phrases that open a question, one or two words each (the second empty for
// one word), in the order they are tried.
inline constexpr std::array<std::array<std::string_view, 2>, 19> LEAD_IN_PHRASES = {{
    {"please", ""},
    {"can", "you"},
    {"could", "you"},
    {"what", "is"},
    {"what", "are"},
    {"what's", ""},
    {"whats", ""},
    {"find", ""},
    {"compute", ""},
    {"calculate", ""},
    {"determine", ""},
    {"evaluate", ""},
    {"give", ""},
    {"get", ""},
    {"obtain", ""},
    {"tell", "me"},
    {"work", "out"},
    {"me", ""},
    {"the", ""},
}};

struct TokenRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const TokenRange&) const = default;
};

// The tokens of the question without its lead-in and its closing ".", "?" and "!". A
// phrase is stripped only while a token remains after it, and after each stripped phrase
// the table is tried again from its first phrase.
TokenRange strip_lead_in(std::span<const QuestionToken> tokens);

// The tokens of a text between the bounds of strip_lead_in.
std::vector<QuestionToken> tokens_without_lead_in(std::string_view text);

}  // namespace ask
