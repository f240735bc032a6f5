#pragma once
// format(value, spec): Python's format-specification mini-language over the runtime's
// numbers. A specification is parsed into a FormatSpec, then rendered by one function
// per kind (integers, floats, exact fractions); every other kind takes only the empty
// specification.
//
// Two forms deliberately differ from Python. The float renderer reads a specification
// without width, alignment or a ' ' sign in a short form that understands only a
// leading '+', a leading ',', a precision and a type, so '-.2f', '#.2f' and '_.2f' all
// fall back to the default precision; and an empty type renders 12 significant digits,
// which is how the procedure frame rounds its outputs (".12g" and "" serve it).

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelq/runtime/value.hpp"
#include "zelq/runtime/frac.hpp"

namespace pyfmt {

// The largest width a specification may ask for, in characters.
inline constexpr std::uint64_t max_width = 1'048'576;

// [[fill]align][sign][z][#][0][width][grouping][.precision][type]
struct FormatSpec {
  bool precision_given = false;
  std::uint64_t precision = 0;
  std::string type;        // zero or one character
  std::uint64_t width = 0;  // 0 when absent
  char32_t fill = U' ';
  char sign = '-';          // '-', '+' or ' '
  char align = '\0';        // '<', '>', '=', '^', or '\0' for none
  char grouping = '\0';     // ',' or '_', or '\0' for none
  bool alternate = false;   // '#'
  bool zero = false;        // '0' before the width
};

// The text of a value under a specification, or the error of its kind.
py::Result<std::string> format_value(const py::PyValue& value, std::string_view spec);

// None when the text is not a valid specification.
std::optional<FormatSpec> parse_spec(std::string_view spec);

// What the integer presentation makes of a specification: the text, a refusal (the
// caller reports it as a Value error), or no integer presentation at all (the caller
// formats the number as a float).
enum class IntOutcome { Text, Refused, NotInteger };
struct IntFormat {
  IntOutcome outcome = IntOutcome::NotInteger;
  std::string text;  // the formatted text, or the refusal message
};
IntFormat format_int(bool negative, const mpz_class& magnitude, std::string_view spec);

// Never fails: an invalid specification is read in the short form.
std::string format_float(double x, std::string_view spec);

// The exact text of a Fraction for a specification ".Nf" (N decimals, rounded half to
// even); none for any other specification.
std::optional<std::string> format_fraction_fixed(const py::Rational& q, std::string_view spec);

enum class Commas { Without, With };

// x with exactly `decimals` digits after the point (at most 65,535), correctly rounded
// with ties to even; "inf", "-inf" or "nan" for the non-finite values.
std::string format_fixed(double x, int decimals, Commas commas);

// sign, prefix and body padded to the format spec's width by its fill and alignment
// (default_align when it has none).
std::string pad(const FormatSpec& spec, std::string_view sign, std::string_view prefix, std::string_view body,
                char default_align);

// ',' between the groups of three digits of the leading digit run (after an optional
// '-'); the rest of the text follows unchanged.
std::string insert_commas(std::string_view text);

}  // namespace pyfmt
