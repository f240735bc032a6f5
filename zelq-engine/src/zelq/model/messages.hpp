#pragma once
// The model's own texts: every message of input coercion, the formula reader and
// evaluators, the pack loader and the unit reader, in one list.
//
//   Input coercion     refusals of an input value, shown to the user
//   Formula trees      the reader of a formula's JSON form
//   Evaluation         a formula that has no value
//   Model pack         the loader of the model data
//   Units              the reader of a unit text
//   Broken invariants  texts that stop the thread

#include <string_view>

namespace model::text {

// ---------------------------------------------------------------------------------
// Input coercion: the input's symbol fills the first slot, the values named beside
// each text the others.

inline constexpr std::string_view unknown_type = "{}: unknown input type {}";  // repr of the type
inline constexpr std::string_view expected_text = "{}: expected text, got {}";
inline constexpr std::string_view too_few = "{}: needs at least {} entries, got {}";   // min_length, count
inline constexpr std::string_view too_many = "{}: allows at most {} entries, got {}";  // max_length, count
inline constexpr std::string_view expected_boolean = "{}: expected true or false, got {}";
inline constexpr std::string_view not_a_choice = "{}: one of {}; got {}";  // the choices, value
inline constexpr std::string_view expected_whole = "{}: expected a whole number, got {}";
inline constexpr std::string_view not_exact = "{}: expected a whole number written exactly, got {}";
inline constexpr std::string_view below_min = "{}: must be at least {}, got {}";  // bound text, value
inline constexpr std::string_view above_max = "{}: must be at most {}, got {}";   // bound text, value
inline constexpr std::string_view expected_number = "{}: expected a number, got {}";
inline constexpr std::string_view not_a_number = "{}: {} is not a number";
inline constexpr std::string_view not_finite = "{}: {} is not a finite number";
inline constexpr std::string_view not_rectangular = "{}: expected a rectangular matrix (rows of equal length)";
inline constexpr std::string_view unreadable_edge = "{}: cannot read the edge {}; write 'A-B 4' or 'A B 4'";
inline constexpr std::string_view edge_arity = "{}: each edge is (u, v) or (u, v, weight); got {}";  // the row
inline constexpr std::string_view edge_names = "{}: an edge needs two node names; got {}";           // the row
inline constexpr std::string_view mixed_weights = "{}: give a weight for every edge or for none";

// ---------------------------------------------------------------------------------
// Formula trees

inline constexpr std::string_view node_not_object = "an expression node must be an object";
inline constexpr std::string_view bad_number = "bad number";
inline constexpr std::string_view unknown_constant = "unknown constant {}";
inline constexpr std::string_view bad_complex = "bad complex";
inline constexpr std::string_view bad_symbol = "bad symbol";
inline constexpr std::string_view bad_list = "bad list";
inline constexpr std::string_view bad_power = "bad power";
inline constexpr std::string_view unsupported_function = "unsupported function {}";
inline constexpr std::string_view bad_lambert_w_arguments = "bad LambertW arguments";
inline constexpr std::string_view bad_lambert_w_branch = "bad LambertW branch";
inline constexpr std::string_view unsupported_lambert_w_branch = "unsupported LambertW branch {}";
inline constexpr std::string_view unknown_node = "unknown expression node";

// ---------------------------------------------------------------------------------
// Evaluation

inline constexpr std::string_view no_value_for = "no value for {}";  // the symbol
inline constexpr std::string_view without_argument = "{} without an argument";  // the function
inline constexpr std::string_view complex_atan = "complex atan";
inline constexpr std::string_view lambert_w_of_complex = "LambertW of a complex number";
inline constexpr std::string_view lambert_w_of_nan = "LambertW of NaN";
inline constexpr std::string_view lambert_w_below_branch_point = "LambertW below -1/e has no real value";
inline constexpr std::string_view lower_lambert_w_domain = "the lower branch of LambertW is real only for -1/e <= x < 0";
inline constexpr std::string_view lambert_w_not_converged = "LambertW did not converge";
inline constexpr std::string_view unknown_function_kind = "unknown function";

// ---------------------------------------------------------------------------------
// Model pack

inline constexpr std::string_view empty_float = "cannot parse float from empty string";
inline constexpr std::string_view invalid_float = "invalid float literal";
inline constexpr std::string_view expected_list = "expected a list";
inline constexpr std::string_view bad_dimension = "bad dimension of {}";  // the kind
inline constexpr std::string_view bad_default = "{}: bad default";        // the relation
inline constexpr std::string_view no_symbols = "no symbols";
inline constexpr std::string_view unknown_symbol = "unknown symbol {}";
inline constexpr std::string_view no_forms = "no forms";
inline constexpr std::string_view bad_forms = "bad forms";
inline constexpr std::string_view no_kinds = "no kinds";
inline constexpr std::string_view no_relations = "no relations";

// ---------------------------------------------------------------------------------
// Units

inline constexpr std::string_view not_a_unit = "not a unit: {}";  // the caller's text
inline constexpr std::string_view unknown_unit = "unknown unit: {}";
inline constexpr std::string_view unbalanced_parenthesis = "unbalanced parenthesis";
inline constexpr std::string_view offset_unit_raised = "an offset unit cannot be raised to a power";
inline constexpr std::string_view offset_unit_combined = "an offset unit cannot be combined with another unit";
inline constexpr std::string_view empty_or_oversized_unit = "empty or oversized unit";

// ---------------------------------------------------------------------------------
// Broken invariants

inline constexpr std::string_view text_as_json_input = "a JSON text or number is no Json input value";
inline constexpr std::string_view input_not_json = "input value is not JSON";
inline constexpr std::string_view input_not_text = "input value is not a text";
inline constexpr std::string_view input_not_integer = "input value is not an integer";
inline constexpr std::string_view input_not_float = "input value is not a float";
inline constexpr std::string_view outcome_variant = "ProcOutcome read as another variant";

}  // namespace model::text
