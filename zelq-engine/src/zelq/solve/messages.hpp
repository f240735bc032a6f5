/*
 * Holds every message an answer can carry as inline constexpr format texts whose "{}" slots are
 * filled by msg::fill, grouped by the procedure runner and the relation path, plus the small
 * helper in_words. Because they are inline variables in a header, each text has a single
 * definition shared by every file of solve/ that includes it. The callers in inputs.cpp pass their
 * arguments in the order the slots appear, so reordering the slots of a text means reordering the
 * arguments at its call.
 */
#pragma once
// The solver's own texts: every message an answer can carry, in one list, with the small
// text helpers that the procedure runner and the relation path share. Internal to
// solve/.
//
//   Procedure runner    input reading, checks, the finished answer
//   Relation path       the request, the answers and the diagnosis of a failed solve
//   Helpers

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/platform/msg.hpp"

namespace engine::text {

// ---------------------------------------------------------------------------------
// Procedure runner (and the entries)

inline constexpr std::string_view unknown_capability = "unknown capability '{}'";
// Filled by unknown_input_answer with the given name, the procedure key and each of the
// procedure's inputs written through input_listing and joined by ", ", e.g. "'x' is not an input
// of k. It takes: a (area), b (base)."
inline constexpr std::string_view not_an_input = "'{}' is not an input of {}. It takes: {}.";
inline constexpr std::string_view input_listing = "{} ({})";
// Used when a declared input is neither a quantity nor a choice and the procedure is not native;
// filled with the given name and the input's type text.
inline constexpr std::string_view type_not_supported = "{}: a {} input is not supported by this build.";
// Carries the coercion's own message with only a full stop added; when the coercion gives no
// message, wrong_shape is used instead.
inline constexpr std::string_view coercion_refused = "{}.";
inline constexpr std::string_view wrong_shape = "{}: expected a {}, got {}.";
// Filled with the input name and input_repr of the value when an input without a kind does not
// read as a plain number.
inline constexpr std::string_view not_a_number = "{}={} is not a number.";
// The last slot takes the kind's own unit, so the example shows the number 3 in the unit the kind
// is stated in.
inline constexpr std::string_view cannot_read = "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}').";
// Chosen when the unit parses but its dimensions differ from the kind's; the last slot is the unit
// as written, or the kind's own when none was written.
inline constexpr std::string_view wrong_unit = "{} is a {}: its unit must be like {}, not '{}'.";
// Filled with the key, the missing symbols joined by ", ", their meanings joined by "; " in the
// same order, and the procedure's structured example.
inline constexpr std::string_view missing_inputs = "{} needs {} ({}). Example: {}.";
inline constexpr std::string_view refusal = "{}: {}.";
inline constexpr std::string_view not_whole = "{} must be a whole number";
inline constexpr std::string_view condition_fails = "the condition {} does not hold for these inputs";
inline constexpr std::string_view no_real_value = "{} has no real value for these inputs";
// The second slot sits right after "1e", so it takes the exponent alone, e.g. -320 gives "about
// 1e-320".
inline constexpr std::string_view effectively_zero =
    "with these inputs, {} comes out at about 1e{}, smaller than the smallest number this program can "
    "represent (about 1e-308): it is effectively zero.";
inline constexpr std::string_view failed_checks =
    "I computed a value but it did not pass the checks, so I am not showing it.";
inline constexpr std::string_view defect =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";
inline constexpr std::string_view not_json = "not a JSON request: {}";

// ---------------------------------------------------------------------------------
// Relation path: listing and request

inline constexpr std::string_view symbol_entry = "{} ({}{}, {})";
inline constexpr std::string_view role_part = "/{}";
inline constexpr std::string_view given_text = "{} {}";
inline constexpr std::string_view not_a_quantity = "target '{}' is not a quantity of {}. It has: {}.";
inline constexpr std::string_view given_and_asked = "{} is given as an input and asked for as the target.";
inline constexpr std::string_view default_text = "default: {}";
inline constexpr std::string_view default_assumption = "default {}";
inline constexpr std::string_view all_given =
    "every quantity of {} is given; leave out the one to compute (or pass target=).";
inline constexpr std::string_view needs = "{} needs {}. Example: solve({}, {}).";
inline constexpr std::string_view needed_symbol = "{} ({}, {})";
inline constexpr std::string_view no_target = "to know which quantity to compute (pass target=)";
inline constexpr std::string_view example_argument = "{}='... {}'";

// ---------------------------------------------------------------------------------
// Relation path: answers

inline constexpr std::string_view situation = "the situation is: {}";
inline constexpr std::string_view relation_failure = "{}: {}";
// The last two slots are written with nothing between them, so whatever fills them is read as one
// piece after "≈".
inline constexpr std::string_view few_digits =
    "{}: with these inputs only about {} significant digits of {} ({}) are certain (nearly equal quantities cancel "
    "in the formula): {} ≈ {}{}. Give the inputs with more significant digits, or check that they are not almost "
    "equal by mistake.";
inline constexpr std::string_view no_digits =
    "{}: with these inputs {} ({}) cannot be computed reliably: nearly equal quantities cancel in the formula. Give "
    "the inputs with more significant digits, or check that they are not almost equal by mistake.";
inline constexpr std::string_view violates = "{} = {} violates '{}'.";
inline constexpr std::string_view no_admissible_value = "no admissible real value for {}.";
inline constexpr std::string_view admissible_values = "{} admissible values for {} ({}); the branch is not determined.";
inline constexpr std::string_view not_reliable = "{} cannot be computed reliably.";

// ---------------------------------------------------------------------------------
// Relation path: diagnosis

inline constexpr std::string_view cannot_all_hold = "These inputs cannot all hold at once: check each value and its unit.";
inline constexpr std::string_view must_be_given = "{} ({}) must be {}, but it was given as {}. Check this input.";
inline constexpr std::string_view would_come_out =
    "with these inputs, {} ({}) would come out as {}, which is impossible: it must be {}. {}";
inline constexpr std::string_view no_real_solution =
    "with these inputs, no real value of {} ({}) satisfies the formula (it would need, for example, the square root "
    "or logarithm of a negative number, or a division by zero). {}";
inline constexpr std::string_view several_values =
    "these inputs allow {} values of {} ({}): {}. The formula alone cannot choose between them; use a capability or "
    "a condition that tells them apart.";
inline constexpr std::string_view below_range =
    "with these inputs, {} ({}) comes out at about 1e{}{}, smaller than the smallest number this program can "
    "represent (about 1e-308): it is effectively zero.";
inline constexpr std::string_view above_range =
    "with these inputs, {} ({}) comes out at about 1e{}{}, larger than the largest number this program can "
    "represent (about 1e308).";
inline constexpr std::string_view cancels =
    "with these inputs {} ({}) cannot be computed reliably: nearly equal quantities cancel in the formula and no "
    "digit of the result survives in double precision. Check each value and its unit.";
// The first slot sits directly before "1e" with no blank, so whatever fills it prefixes the
// magnitude.
inline constexpr std::string_view out_of_range_sign =
    "with these inputs, {} ({}) would come out at about {}1e{}{}, which is impossible: it must be {}. {}";
// These three read as the phrase that completes "must be {}" in must_be_given, would_come_out and
// out_of_range_sign.
inline constexpr std::string_view zero_or_more = "zero or more";
inline constexpr std::string_view greater_than_zero = "greater than zero";
inline constexpr std::string_view valid = "valid";

// ---------------------------------------------------------------------------------
// Helpers

using msg::joined;

// A name with every "_" written as a blank: a kind or a situation in words.
inline std::string in_words(std::string_view name) {
  // The view is copied into an owned string so its characters can be rewritten.
  std::string words(name);
  // Every "_" becomes a blank, e.g. "heat_flux" gives "heat flux"; kind_words in inputs.cpp
  // applies this to a kind's name for cannot_read and wrong_unit.
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

}  // namespace engine::text
