#pragma once
// The runtime's own texts: every message its errors carry, in one list. Most are worded
// as Python words them, and answers and tests quote them: keep each exactly, spaces
// included.
//
//   Operators          arithmetic, comparison, sorting and the work limit
//   Conversions        text to number and back, the kinds an operation requires
//   Built-ins          subscripts, len, join, min and max
//   Methods            method look-up and the str, list, dict and set methods
//   Formatting         format specifications
//   math and re        the math module and regular expressions
//   Broken invariants  texts that stop the thread

#include <string_view>

namespace py::text {

// ---------------------------------------------------------------------------------
// Operators

inline constexpr std::string_view unsupported_operand = "unsupported operand for {}";  // the operator or function
inline constexpr std::string_view unsupported_operand_types = "unsupported operand type(s) for {}";
inline constexpr std::string_view integer_beyond_64_bits = "an integer beyond 64 bits";
inline constexpr std::string_view exact_power_too_large = "an exact power beyond 100000";
inline constexpr std::string_view complex_power_of_negative_mpf = "a complex power (mpc) of a negative mpf";
inline constexpr std::string_view nan_compared = "nan";
inline constexpr std::string_view nan_or_not_a_number = "nan or not a number";
inline constexpr std::string_view comparison_too_deep = "maximum recursion depth exceeded in comparison";
inline constexpr std::string_view less_than_not_supported = "'<' not supported";
inline constexpr std::string_view sort_of_non_list = "sort of a non-list";
inline constexpr std::string_view work_limit = "work limit";

// ---------------------------------------------------------------------------------
// Conversions

inline constexpr std::string_view not_a_float_text = "could not convert string to float: {}";
inline constexpr std::string_view not_an_int_text = "invalid literal for int() with base 10: {}";
inline constexpr std::string_view nan_to_integer = "cannot convert float NaN to integer";
inline constexpr std::string_view nan_to_integer_ratio = "cannot convert NaN to integer ratio";
// Reading an integer text, with the limit and the text's digit count.
inline constexpr std::string_view int_text_too_long =
    "Exceeds the limit ({} digits) for integer string conversion: value has {} digits; "
    "use sys.set_int_max_str_digits() to increase the limit";
// Writing an integer as text, with the limit.
inline constexpr std::string_view int_too_long_for_text =
    "Exceeds the limit ({} digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
    "the limit";
// Formatting an integer: Python's own text, with its 26 spaces after "use".
inline constexpr std::string_view int_too_long_to_format =
    "Exceeds the limit (4300 digits) for integer string conversion; use                          "
    "sys.set_int_max_str_digits() to increase the limit";
inline constexpr std::string_view integer_required = "an integer is required";
inline constexpr std::string_view number_required = "a number is required";
inline constexpr std::string_view str_required = "a str is required";
inline constexpr std::string_view not_iterable = "object is not iterable";

// ---------------------------------------------------------------------------------
// Built-ins

inline constexpr std::string_view not_subscriptable = "object is not subscriptable";
inline constexpr std::string_view no_item_assignment = "object does not support item assignment";
inline constexpr std::string_view no_len = "object has no len()";
inline constexpr std::string_view empty_sequence = "min() arg is an empty sequence";
inline constexpr std::string_view no_arguments = "{} expected at least 1 argument, got 0";  // "min" or "max"

// ---------------------------------------------------------------------------------
// Methods

inline constexpr std::string_view unknown_method = "method .{}";
inline constexpr std::string_view unknown_str_method = "str.{}";
inline constexpr std::string_view unknown_set_method = "method set.{}";
inline constexpr std::string_view missing_an_argument = "{}() missing an argument";  // the method
inline constexpr std::string_view missing_argument = "missing argument";
// The whole message of a str method called without its argument.
inline constexpr std::string_view missing_join_argument = "join";
inline constexpr std::string_view missing_zfill_argument = "zfill";
inline constexpr std::string_view missing_width = "width";
inline constexpr std::string_view substring_not_found = "substring not found";
inline constexpr std::string_view not_in_list = "{} is not in list";  // the item's repr
inline constexpr std::string_view list_remove_missing = "list.remove(x): x not in list";
inline constexpr std::string_view dict_update_with_non_dict = "dict.update with a non-dict";
inline constexpr std::string_view pop_from_empty_set = "'pop from an empty set'";

// ---------------------------------------------------------------------------------
// Formatting

inline constexpr std::string_view char_out_of_range = "%c arg not in range(0x110000)";
inline constexpr std::string_view precision_in_integer_format = "Precision not allowed in integer format specifier";
inline constexpr std::string_view comma_with_type = "Cannot specify ',' with '{}'.";
inline constexpr std::string_view unsupported_format_spec = "format spec {} for this value";

// ---------------------------------------------------------------------------------
// math and re

inline constexpr std::string_view math_domain = "math domain error";
inline constexpr std::string_view unknown_math_function = "math.{}";

inline constexpr std::string_view re_error = "re.error: {}";
inline constexpr std::string_view re_engine_error = "engine error {}";  // when the engine has no text for its code
inline constexpr std::string_view bad_escape_at_end = "bad escape (end of pattern)";
inline constexpr std::string_view bad_escape = "bad escape \\{}";
inline constexpr std::string_view missing_closing_angle = "missing >";
inline constexpr std::string_view missing_opening_angle = "missing <";
inline constexpr std::string_view unknown_group_name = "unknown group name '{}'";
inline constexpr std::string_view invalid_group_reference = "invalid group reference {}";
inline constexpr std::string_view repl_type = "repl must be a str or a function";
inline constexpr std::string_view unknown_re_function = "re.{}";
inline constexpr std::string_view unknown_match_method = "Match.{}";
inline constexpr std::string_view missing_re_arguments = "{}()";  // the function

// ---------------------------------------------------------------------------------
// Broken invariants

inline constexpr std::string_view wrong_value_kind = "expected a {} value, got {}";  // wanted, actual type name
inline constexpr std::string_view already_mutably_borrowed = "already mutably borrowed";
inline constexpr std::string_view already_borrowed = "already borrowed";
inline constexpr std::string_view block_for_inline_kind = "a payload block for an inline kind";
inline constexpr std::string_view big_int_in_64_bits = "a BigInt within the 64-bit range";
inline constexpr std::string_view proc_arg_variant = "ProcArg read as another variant";
inline constexpr std::string_view no_such_argument = "an argument the call does not have";
inline constexpr std::string_view no_kind_table = "no kind table for {}";
inline constexpr std::string_view runtime_kind_table = "the runtime keeps the table of {}";
inline constexpr std::string_view second_kind_table = "a second table for {}";
inline constexpr std::string_view zero_denominator = "a rational with a zero denominator";
inline constexpr std::string_view rational_divided_by_zero = "a rational divided by zero";
inline constexpr std::string_view sinpi_out_of_range = "sinpi: reduced argument out of range";
inline constexpr std::string_view not_an_integer_text = "parse_decimal: not an integer text: {}";
inline constexpr std::string_view mpf_required = "an mpf is required, not {}";
inline constexpr std::string_view precision_beyond_16_bits = "format_sig: precision {} does not fit in 16 bits";
inline constexpr std::string_view remainder_overflow = "attempt to calculate the remainder with overflow";
inline constexpr std::string_view no_engine_contexts = "re: cannot create the engine contexts";
inline constexpr std::string_view no_match_data = "re: cannot allocate match data";
inline constexpr std::string_view pattern_required = "a re.Pattern is required, not {}";
inline constexpr std::string_view match_required = "a re.Match is required, not {}";
inline constexpr std::string_view not_a_container = "write_container: not a container";

}  // namespace py::text
