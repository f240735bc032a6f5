#pragma once
// Input coercion: the value that a request carries for an input becomes the typed
// procedure argument that the input's declared type asks for.
//
//   coerce_input           the one entry: dispatches on the declared type
//   CoerceError            a finished message for the user, or none
//   Shared readers         numbers, texts of values, Python literals of JSON, counts
//   List readers           vector, matrix and edges from a text or a JSON array
//
// Messages begin with the input's symbol and a colon and have no closing full stop (the
// solver appends one). Coercion keeps no state and changes neither of its arguments.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/model/lib.hpp"
#include "zelq/model/pack.hpp"
#include "zelq/platform/json.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/runtime/procarg.hpp"

namespace coerce {

// A refusal of an input. Without a message, the value had the wrong form for a list
// type (or the runtime failed while cutting an edge text) and the caller words the
// refusal itself from the input's name, type and value.
struct CoerceError {
  std::optional<std::string> message;
  bool operator==(const CoerceError&) const = default;
};

template <class T>
using Result = zelq::Result<T, CoerceError>;

// The typed argument of one input: "text", "boolean", "choice", "integer", "vector",
// "matrix" or "edges". Any other type, quantities ("number" or empty) included, fails
// with "{symbol}: unknown input type {repr of the type}".
Result<py::ProcArg> coerce_input(const pack::ProcInput& input, const lib::InputValue& value);

// ---------------------------------------------------------------------------------
// Shared readers

// One value as a finite number. Texts may use the minus sign U+2212 and commas as
// digit-group separators; 'inf' and 'nan' read but are refused as not finite. Every
// failure carries a message.
Result<double> read_number(const lib::InputValue& value, std::string_view symbol);

// The plain text of a value, for matching words and node names: a text unchanged, an
// integer in decimal, a float as Python writes it, JSON as its Python literal.
std::string value_text(const lib::InputValue& value);

// The text of a value as messages show it: like value_text, but a text in quotes as
// Python's repr writes it.
std::string value_repr(const lib::InputValue& value);

// The Python literal of a JSON value: None, True, False, integers in decimal, other
// numbers as Python writes the float (nan when unreadable or infinite), quoted strings,
// [a, b] and {'k': v}.
std::string json_literal(const json::Value& value);

// Whether a text is written as a whole number: optional white space around, one
// optional leading "+", "-" or U+2212, then an ASCII digit followed by digits, "," or "_".
bool is_whole_number_text(std::string_view text);

// The bounds on a count of characters or entries, both inclusive; the minimum is tested
// first.
zelq::Result<void, CoerceError> check_entry_count(std::string_view symbol, std::uint64_t count,
                                                   const std::optional<std::uint64_t>& min_length,
                                                   const std::optional<std::uint64_t>& max_length);

// ---------------------------------------------------------------------------------
// List readers

// The items of a JSON array (each converted as a request input is) or the keys of a JSON
// object as texts; none for any other value.
std::optional<std::vector<lib::InputValue>> input_list_from_json(const lib::InputValue& value);

// A list text cut into item texts: one pair of enclosing brackets is dropped, then the
// text is cut at every ",", ";" and white-space character and empty pieces are dropped.
// Inner brackets stay with their pieces: '[[1, 2]]' gives '[1' and '2]'.
std::vector<std::string> split_list_text(std::string_view text);

// The row texts of a matrix text written with double brackets ('[[1, 2], [3, 4]]'): the
// brackets at both ends are dropped, a "]" followed by an optional comma and a "[" ends a
// row, and blank rows are dropped.
std::vector<std::string> split_matrix_rows(std::string_view text);

// A row as messages show it: ['A', 2].
std::string row_repr(std::span<const lib::InputValue> row);

Result<py::ProcArg> read_vector(const pack::ProcInput& input, const lib::InputValue& value);
Result<py::ProcArg> read_matrix(const pack::ProcInput& input, const lib::InputValue& value);
Result<py::ProcArg> read_edges(const pack::ProcInput& input, const lib::InputValue& value);

}  // namespace coerce
