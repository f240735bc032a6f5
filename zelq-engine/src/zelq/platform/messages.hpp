#pragma once
// The platform's own texts: every message its JSON reader, record mapper, threads and
// results give, in one list. Requests quote the reader's and the mapper's texts back to
// the user, and tests assert them, so each is written once, here.
//
//   JSON reader        syntax errors, each followed by its line and column
//   Record mapper      a value of the wrong type, length or fields
//   Kinds of value     the names that the texts above and the accessors give a kind
//   Threads
//   Broken invariants  texts that stop the thread

#include <string_view>

namespace platform::text {

// ---------------------------------------------------------------------------------
// JSON reader

inline constexpr std::string_view at_line_column = "{} at line {} column {}";
inline constexpr std::string_view eof_in_value = "EOF while parsing a value";
inline constexpr std::string_view eof_in_string = "EOF while parsing a string";
inline constexpr std::string_view eof_in_list = "EOF while parsing a list";
inline constexpr std::string_view eof_in_object = "EOF while parsing an object";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character_in_string =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
inline constexpr std::string_view expected_comma_or_bracket = "expected `,` or `]`";
inline constexpr std::string_view expected_comma_or_brace = "expected `,` or `}`";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view key_not_a_string = "key must be a string";
inline constexpr std::string_view trailing_characters = "trailing characters";

// ---------------------------------------------------------------------------------
// Record mapper

inline constexpr std::string_view invalid_type = "invalid type: {}, expected {}";    // found, expected
inline constexpr std::string_view invalid_integer = "invalid value: integer `{}`, expected {}";
inline constexpr std::string_view invalid_tuple_length = "invalid length {}, expected a tuple of size {}";
inline constexpr std::string_view invalid_record_length = "invalid length {}, expected struct {} with {} elements";
inline constexpr std::string_view duplicate_field = "duplicate field `{}`";
inline constexpr std::string_view missing_field = "missing field `{}`";

// ---------------------------------------------------------------------------------
// Kinds of value

// What was found, as "invalid type" names it.
inline constexpr std::string_view found_null = "null";
inline constexpr std::string_view found_true = "boolean `true`";
inline constexpr std::string_view found_false = "boolean `false`";
inline constexpr std::string_view found_integer = "integer `{}`";
inline constexpr std::string_view found_fraction = "floating point `{}`";
inline constexpr std::string_view found_string = "string {}";  // the text quoted as JSON writes it
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";
inline constexpr std::string_view found_value = "value";

// What was wanted, as "invalid type" and the accessors of a value name it.
inline constexpr std::string_view a_boolean = "a boolean";
inline constexpr std::string_view a_number = "a number";
inline constexpr std::string_view a_string = "a string";
inline constexpr std::string_view an_array = "an array";
inline constexpr std::string_view an_object = "an object";
inline constexpr std::string_view a_sequence = "a sequence";
inline constexpr std::string_view a_map = "a map";
inline constexpr std::string_view a_tuple = "a tuple of size {}";
inline constexpr std::string_view a_record = "struct {}";
inline constexpr std::string_view any_value = "any value";

// ---------------------------------------------------------------------------------
// Threads

inline constexpr std::string_view thread_panicked = "thread panicked: {}\n";
inline constexpr std::string_view unknown_exception = "unknown exception";
inline constexpr std::string_view cannot_create_thread = "cannot create a thread: {} (os error {})";

// ---------------------------------------------------------------------------------
// Broken invariants

inline constexpr std::string_view not_of_kind = "json value is not {}";  // a kind above
inline constexpr std::string_view value_of_error = "Result::value() called on an error";
inline constexpr std::string_view error_of_value = "Result::error() called on a value";

}  // namespace platform::text
