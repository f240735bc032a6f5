#pragma once
// Documented question forms turned into index entries. A documented value becomes a slot
// only when exactly one input can stand at its token, that input stands nowhere else and
// its token text is not repeated in the question; when the form documents checks (its
// question with one value changed), a slot also needs a check that reads the changed
// value back at its place, and no check that refutes it. Everything else is Fixed: a
// question must repeat it to match.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelq/ask/search/form_match.hpp"
#include "zelq/ask/search/forms.hpp"
#include "zelq/ask/search/tokens.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"

namespace ask {

// The entry of one documented form (an element of the pack's `forms`): a keyless entry
// for an outcome other than "SOLVED", nothing for a form that cannot be read ("q" not a
// text; "SOLVED" without a key or an "inputs" object; a relation form whose unslotted
// input lacks a numeric "si"). Reads the pack's relations and kinds only.
std::optional<FormEntry> form_entry(const pack::Pack& pack, const json::Value& form);

// A possible slot: the input, its token's position in the pattern, the list element it
// reads (ListElement only) and how it is read.
struct SlotCandidate {
  std::string name;
  std::size_t position = 0;
  std::optional<std::size_t> element;
  SlotKind kind;
};

// At most this many checks of a form are examined, usable or not.
inline constexpr std::size_t max_examined_checks = 32;

// The positions from `from` below max(from, to) where the two token texts differ byte for
// byte (as written, not lower-cased); positions past the end of either list are not
// compared.
std::vector<std::size_t> differing_positions(std::span<const QuestionToken> a, std::span<const QuestionToken> b,
                                             std::size_t from, std::size_t to);

// The slot-map entries whose position is `position`, in map order.
std::vector<const SlotMapEntry*> slots_at(const SlotMap& slots, std::size_t position);

// The input names whose values differ between the form's and a check's "inputs" (by
// input_values_equal), and the names only one of them has.
NameSet changed_inputs(const json::Object& form_inputs, const json::Object& check_inputs, FormOf form_of);

// Keeps exactly the entries whose names are confirmed and not refuted.
void keep_confirmed_slots(SlotMap& slots, const NameSet& confirmed, const NameSet& refuted);

}  // namespace ask
