#pragma once
// Documented form matching: whether a question's tokens are a documented question with
// other values in its slots, and the inputs it then reads. Matching is positional and
// strict: as many tokens as the pattern, every other token equal to the pattern's (in any
// case for ordinary words, with the same case for symbols, units and short words).
//
// Also here: the equality of documented input values that the builder's checks use, and
// the confirmation of one check's changed value by matching the check's own question.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// The inputs read from the question, one per input of the entry in its order; nothing when
// the question is not the entry's question. `tokens` are the question's tokens between the
// bounds of strip_lead_in.
std::optional<std::vector<lib::NamedInput>> match_form(const FormEntry& entry, std::span<const QuestionToken> tokens);

// Whether documented values belong to a relation form (objects holding the SI value "si")
// or to a procedure form (numbers, texts and lists as written).
enum class FormOf { Procedure, Relation };

using NameSet = std::set<std::string, std::less<>>;

// One check of a form being built: the slot-map entries at the check's one changed token,
// the names whose documented values the check changes, and the check's own "inputs" and
// tokens. True when every such slot is changed and, read back from the check's question
// at its place, gives the check's documented value (for a relation form, compared in SI
// units); true when there is no slot.
struct CheckReading {
  std::span<const SlotMapEntry* const> slots;
  const NameSet& changed;
  std::string_view key;
  const json::Object& inputs;
  std::span<const QuestionToken> tokens;
  FormOf form_of;
};
bool check_reads_back(const pack::Pack& pack, const CheckReading& check);

// Equality of two documented values. Relation forms: both objects with a finite numeric
// "si", within one part in a million. Procedure forms: numbers within one part in a
// million; arrays element by element; a text against an array or another text as the lists
// they write ("8" is the list [8]); two texts that are no lists token by token
// (tokens_agree); any other pair by json_value_eq.
bool input_values_equal(const json::Value& a, const json::Value& b, FormOf form_of);

// Token lists of equal length that agree at every position: Number tokens with close
// values, any other pair with equal texts.
bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b);

// A word that keeps its case in a match: no stop word, and shorter than 3 characters or
// with a capital after its first character ("RA", "C", "uF", "dB", "VCC"; not "Vin").
bool is_case_sensitive_word(const QuestionToken& token);

// The text with every white-space character removed.
std::string without_white_space(std::string_view text);

// The nesting of a list, following first elements only: 0 for a non-array, 1 for an empty
// array, else 1 + the depth of its first element.
std::size_t list_depth(const json::Value& value);

}  // namespace ask
