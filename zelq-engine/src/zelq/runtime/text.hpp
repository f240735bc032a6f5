#pragma once
// The two texts of every value, as Python writes them: repr (reads back as the value)
// and str (for people), with the quoting of strings and the decimal text of big
// integers under the 4300-digit limit.

#include <gmpxx.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelq/runtime/value.hpp"

namespace py {

// Python's repr() of any value; never fails. A container met again inside itself is
// written "[...]", "(...)" or "{...}", as is any container nested deeper than
// max_text_depth.
std::string repr(const PyValue& value);

// Python's str(): a Str's own text, a Fraction as "3/4" (or "5" over 1), else repr().
std::string to_str(const PyValue& value);

// A text in quotes with Python's escapes: 'a\tb', "it's", '\x07'.
std::string str_repr(std::string_view text);

// The decimal text of a big integer, or Value "Exceeds the limit (4300 digits) for
// integer string conversion; ..." when it has more than 4300 digits (the sign not
// counted).
Result<std::string> bigint_to_str(const mpz_class& n);

// The repr of each value, in order.
std::vector<std::string> repr_items(std::span<const PyValue> items);

// One part of a complex number: float_repr without a trailing ".0" ("2", "-0", "1.5",
// "1e+16", "nan", "-inf").
std::string complex_part_repr(double x);

// How deep repr() descends into nested containers before writing "[...]".
inline constexpr std::size_t max_text_depth = 256;

}  // namespace py
