// Format specifications.
//
//   reading            parse_spec and the digit runs it reads
//   padding            pad, insert_commas
//   integers           format_int
//   floats             format_fixed, the exponent form, the short form, format_float
//   fractions          format_fraction_fixed
//   values             format_value, by kind

#include "zelq/runtime/fmt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelq/runtime/arith.hpp"
#include "zelq/runtime/messages.hpp"
#include "zelq/runtime/num.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/text.hpp"

namespace pyfmt {
namespace {

bool is_alignment(char32_t c) { return c == U'<' || c == U'=' || c == U'>' || c == U'^'; }

// Reads the run of ASCII digits at `position` (advancing it) as an unsigned 64-bit
// number; none when the run is empty or its value does not fit.
std::optional<std::uint64_t> read_digits(std::u32string_view text, std::size_t& position) {
  // Keeps reading after an overflow, so position always ends after the whole run of digits. The
  // test value > (max - digit) / 10 is exactly the case where value*10+digit would exceed uint64.
  const std::size_t start = position;
  std::uint64_t value = 0;
  bool fits = true;
  for (; position < text.size() && ascii::is_digit(text[position]); ++position) {
    const std::uint64_t digit = text[position] - U'0';
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) fits = false;
    value = value * 10 + digit;
  }
  if (position == start || !fits) return std::nullopt;
  return value;
}

// A whole text that is an optional '+' and a decimal number fitting in 64 bits.
std::optional<std::uint64_t> unsigned_number(std::u32string_view text) {
  // At most one leading '+', and then the whole rest must be digits: "+12" gives 12, while "", "+"
  // and "12a" give none.
  if (!text.empty() && text[0] == U'+') text.remove_prefix(1);
  std::size_t position = 0;
  const std::optional<std::uint64_t> value = read_digits(text, position);
  if (position != text.size()) return std::nullopt;
  return value;
}

std::size_t char_count(std::string_view text) { return uni::char_count(text); }

}  // namespace

// ---------------------------------------------------------------------------------
// Reading

std::optional<FormatSpec> parse_spec(std::string_view spec_text) {
  // Decodes to code points so that the fill can be any character. The fields are read in the order
  // [[fill]align][sign][z][#][0][width][grouping][.precision][type]. A fill is recognised only
  // when the second character is an alignment: "*>10" gives fill '*', while ">10" sets alignment
  // alone.
  const std::u32string text = uni::decode_valid(spec_text);
  FormatSpec spec;
  std::size_t i = 0;
  auto at = [&](char32_t c) { return i < text.size() && text[i] == c; };

  if (text.size() >= 2 && is_alignment(text[1])) {
    spec.fill = text[0];
    spec.align = static_cast<char>(text[1]);
    i = 2;
  } else if (!text.empty() && is_alignment(text[0])) {
    spec.align = static_cast<char>(text[0]);
    i = 1;
  }
  if (at(U' ') || at(U'+') || at(U'-')) spec.sign = static_cast<char>(text[i++]);
  // 'z' is consumed but sets nothing.
  if (at(U'z')) ++i;  // accepted and ignored
  if (at(U'#')) {
    spec.alternate = true;
    ++i;
  }
  if (at(U'0')) {
    spec.zero = true;
    ++i;
  }
  if (i < text.size() && ascii::is_digit(text[i])) {
    const std::optional<std::uint64_t> width = read_digits(text, i);
    // A width that overflows or exceeds max_width makes the whole spec unreadable.
    if (!width || *width > max_width) return std::nullopt;
    spec.width = *width;
  }
  if (at(U',') || at(U'_')) spec.grouping = static_cast<char>(text[i++]);
  if (at(U'.')) {
    ++i;
    const std::optional<std::uint64_t> precision = read_digits(text, i);
    // A '.' with no digits after it is unreadable.
    if (!precision) return std::nullopt;
    spec.precision_given = true;
    spec.precision = *precision;
  }
  // At most one character may remain as the type, so "10.2fx" is refused.
  if (text.size() - i > 1) return std::nullopt;
  spec.type = uni::encode(std::u32string_view(text).substr(i));
  // '0' without an explicit alignment means '=' alignment with '0' as fill: "08" on -5 gives
  // "-0000005". With an explicit alignment, the '0' flag changes no fill.
  if (spec.zero && spec.align == '\0') {
    spec.align = '=';
    spec.fill = U'0';
  }
  return spec;
}

// ---------------------------------------------------------------------------------
// Padding

std::string pad(const FormatSpec& spec, std::string_view sign, std::string_view prefix, std::string_view body,
                char default_align) {
  // The length counts code points, and a sign counts as one. Content already as wide as the width
  // is returned unpadded, never cut.
  const std::uint64_t length = char_count(body) + char_count(prefix) + (sign.empty() ? 0 : 1);
  std::string joined = std::string(sign) + std::string(prefix) + std::string(body);
  if (length >= spec.width) return joined;
  const std::uint64_t count = spec.width - length;
  std::string fill_character;
  uni::append_utf8(fill_character, spec.fill);
  auto fill = [&fill_character](std::uint64_t n) { return py::repeated_text(fill_character, n); };
  // '=' puts the fill between sign/prefix and the body. '^' gives the odd extra fill to the right:
  // a count of 5 puts 2 before and 3 after. Any other alignment pads on the left.
  switch (spec.align != '\0' ? spec.align : default_align) {
    case '<': return joined + fill(count);
    case '=': return std::string(sign) + std::string(prefix) + fill(count) + std::string(body);
    case '^': return fill(count / 2) + joined + fill(count - count / 2);
    default: return fill(count) + joined;
  }
}

namespace {

// Separators between groups of `size` digits counted from the right.
std::string group_digits(std::string_view digits, std::size_t size, char separator) {
  std::string out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A separator goes before digit k whenever the digits left from k are a multiple of size:
    // "1234567" with size 3 gives "1,234,567".
    if (k > 0 && (digits.size() - k) % size == 0) out += separator;
    out += digits[k];
  }
  return out;
}

}  // namespace

std::string insert_commas(std::string_view text) {
  // Only the first run of digits after an optional '-' is grouped: "-1234.5678" gives
  // "-1,234.5678", and "inf" comes back unchanged.
  std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  std::size_t end = start;
  while (end < text.size() && ascii::is_digit(text[end])) ++end;
  if (end == start) return std::string(text);
  return std::string(text.substr(0, start)) + group_digits(text.substr(start, end - start), 3, ',') +
         std::string(text.substr(end));
}

// ---------------------------------------------------------------------------------
// Integers

namespace {

constexpr std::size_t max_decimal_digits = 4300;

// Magnitudes up to this many bits always have at most 4300 decimal digits; above the
// second bound they always have more.
constexpr std::size_t surely_short_bits = 14'284;
constexpr std::size_t surely_long_bits = 14'288;

// The bit count settles most sizes cheaply. Only magnitudes of 14,285 to 14,288 bits are converted
// to decimal so their digits can be counted.
bool exceeds_digit_limit(const mpz_class& magnitude) {
  const std::size_t bits = mpz_sizeinbase(magnitude.get_mpz_t(), 2);
  if (bits <= surely_short_bits) return false;
  if (bits > surely_long_bits) return true;
  return magnitude.get_str(10).size() > max_decimal_digits;
}

// decimal selects both the digit limit and groups of 3 rather than 4. prefix is used only with
// '#'.
struct Presentation {
  int radix = 10;
  bool decimal = true;
  bool upper = false;
  std::string_view prefix;
};

std::optional<Presentation> integer_presentation(std::string_view type) {
  // Empty, 'd' and 'n' all format as plain decimal. Any other type gives no presentation, and
  // format_int then returns a default IntFormat.
  if (type.empty() || type == "d" || type == "n") return Presentation{};
  if (type == "b") return Presentation{2, false, false, "0b"};
  if (type == "o") return Presentation{8, false, false, "0o"};
  if (type == "x") return Presentation{16, false, false, "0x"};
  if (type == "X") return Presentation{16, false, true, "0X"};
  return std::nullopt;
}

IntFormat refused(std::string_view message) { return {IntOutcome::Refused, std::string(message)}; }

IntFormat format_char(const FormatSpec& spec, bool negative, const mpz_class& magnitude) {
  // 'c' takes a non-negative scalar value up to 0x10FFFF outside the surrogates: 65 gives "A",
  // left-aligned by default.
  const bool scalar = !negative && magnitude <= 0x10FFFF && (magnitude < 0xD800 || magnitude > 0xDFFF);
  if (!scalar) return refused(py::text::char_out_of_range);
  std::string character;
  uni::append_utf8(character, static_cast<char32_t>(magnitude.get_ui()));
  return {IntOutcome::Text, pad(spec, "", "", character, '<')};
}

}  // namespace

IntFormat format_int(bool negative, const mpz_class& magnitude, std::string_view spec_text) {
  const std::optional<FormatSpec> parsed = parse_spec(spec_text);
  if (!parsed) return {};
  const FormatSpec& spec = *parsed;
  if (spec.type == "c") return format_char(spec, negative, magnitude);
  const std::optional<Presentation> presentation = integer_presentation(spec.type);
  if (!presentation) return {};
  // Precision is refused for integer types. ',' is allowed only in decimal, while '_' groups any
  // radix: 255 with "_b" gives "1111_1111".
  if (spec.precision_given) return refused(py::text::precision_in_integer_format);
  if (spec.grouping == ',' && !presentation->decimal) return refused(msg::fill(py::text::comma_with_type, spec.type));
  if (presentation->decimal && exceeds_digit_limit(magnitude)) {
    return refused(py::text::int_too_long_to_format);
  }
  std::string digits = magnitude.get_str(presentation->radix);
  if (presentation->upper) {
    for (char& c : digits) c = ascii::to_upper(c);
  }
  // Grouping is applied to the bare digits, before any sign or prefix is added.
  if (spec.grouping != '\0') digits = group_digits(digits, presentation->decimal ? 3 : 4, spec.grouping);
  std::string_view sign;
  // A '-' in the spec adds nothing for a non-negative value.
  if (negative) {
    sign = "-";
  } else if (spec.sign == '+') {
    sign = "+";
  } else if (spec.sign == ' ') {
    sign = " ";
  }
  const std::string_view prefix = spec.alternate ? presentation->prefix : std::string_view();
  return {IntOutcome::Text, pad(spec, sign, prefix, digits, '>')};
}

// ---------------------------------------------------------------------------------
// Floats

namespace {

// The float-to-text step takes at most this many digits after the point.
constexpr std::uint64_t max_float_precision = 65'535;

// A double's exact decimal value has at most 767 significant digits, so this many
// digits are exact and any further ones are zeros.
constexpr int max_exact_digits = 800;

// Infinities and NaN are spelt as format_sig writes them.
std::string non_finite(double x) { return num::format_sig(x, 6); }

// d.ddd…e±XX with `precision` digits after the point, correctly rounded.
std::string exponent_form(double x, std::uint64_t precision) {
  if (!std::isfinite(x)) return non_finite(x);
  // At most 800 digits are computed, and the rest are appended as zeros: precision 1000 takes 800
  // computed digits and 200 zeros. The exponent has at least two digits, as in "1.5e+07".
  const int computed = static_cast<int>(std::min<std::uint64_t>(precision, max_exact_digits));
  const std::string text = numtext::scientific(x, computed);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  mantissa.append(precision - static_cast<std::uint64_t>(computed), '0');
  const int exponent = std::stoi(text.substr(e + 1));
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  return mantissa + (exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

// The short form: [+][,][.precision]type, read straight from the text.
struct ShortForm {
  bool plus = false;
  bool commas = false;
  std::optional<std::uint64_t> precision;
  std::u32string type;
};

// Reads only the short [+][,][.precision]type form. Everything before the first letter or '%'
// counts as the precision part. A part that does not start with '.' followed only by digits leaves
// precision unset, so the defaults apply.
ShortForm read_short_form(std::string_view spec_text) {
  std::u32string text = uni::decode_valid(spec_text);
  std::u32string_view rest = text;
  ShortForm form;
  if (!rest.empty() && rest[0] == U'+') {
    form.plus = true;
    rest.remove_prefix(1);
  }
  if (!rest.empty() && rest[0] == U',') {
    form.commas = true;
    rest.remove_prefix(1);
  }
  std::size_t split = 0;
  while (split < rest.size() && !ascii::is_letter(rest[split]) && rest[split] != U'%') ++split;
  const std::u32string_view precision_part = rest.substr(0, split);
  if (!precision_part.empty() && precision_part[0] == U'.') form.precision = unsigned_number(precision_part.substr(1));
  form.type = std::u32string(rest.substr(split));
  return form;
}

// 'g' with more digits than a double has gives the same text as with 65,536: the exact
// value is reached and trailing zeros are dropped.
std::string significant(double x, std::uint64_t digits, Commas commas) {
  // Caps the digit count at 65,536 before narrowing it to unsigned.
  const std::string text = num::format_sig(x, static_cast<unsigned>(std::min<std::uint64_t>(digits, 65'536)));
  return commas == Commas::With ? insert_commas(text) : text;
}

std::string render_short_form(double x, const ShortForm& form) {
  const Commas commas = form.commas ? Commas::With : Commas::Without;
  // No type means significant-digit form with 12 digits unless a precision is given, and a type
  // longer than one character gives the repr.
  if (form.type.empty()) return significant(x, form.precision.value_or(12), commas);
  if (form.type.size() > 1) return num::float_repr(x);
  const std::uint64_t precision = form.precision.value_or(6);
  const char32_t type = form.type[0];
  const bool fixed_width_type = type == U'e' || type == U'E' || type == U'f' || type == U'F' || type == U'%';
  // Beyond the float-to-text step's range these presentations give the repr.
  if (fixed_width_type && precision > max_float_precision) return num::float_repr(x);
  switch (type) {
    case U'e':
    case U'E': return exponent_form(x, precision);
    case U'f':
    case U'F': return format_fixed(x, static_cast<int>(precision), commas);
    case U'g':
    case U'G': return significant(x, precision, commas);
    // 0.125 with ".1%" formats 12.5 with one decimal and gives "12.5%".
    case U'%': return format_fixed(x * 100.0, static_cast<int>(precision), commas) + "%";
    default: return num::float_repr(x);
  }
}

std::string short_form(double x, std::string_view spec_text) {
  const ShortForm form = read_short_form(spec_text);
  std::string text = render_short_form(x, form);
  // '+' is added unless the text already starts with '-'.
  if (form.plus && (text.empty() || text[0] != '-')) return "+" + text;
  return text;
}

// The format spec without its width, fill and alignment, for the padded path.
std::string core_spec(const FormatSpec& spec) {
  // Keeps only a '+' sign, the grouping, the precision and the type. A space sign and the '0' flag
  // are applied or dropped by format_float's padding.
  std::string core;
  if (spec.sign == '+') core += '+';
  if (spec.grouping != '\0') core += spec.grouping;
  if (spec.precision_given) {
    core += '.';
    core += std::to_string(spec.precision);
  }
  return core + spec.type;
}

}  // namespace

std::string format_fixed(double x, int decimals, Commas commas) {
  if (!std::isfinite(x)) return non_finite(x);
  const std::string text = numtext::fixed(x, decimals);
  return commas == Commas::With ? insert_commas(text) : text;
}

std::string format_float(double x, std::string_view spec_text) {
  // An empty spec gives the repr.
  if (spec_text.empty()) return num::float_repr(x);
  const std::optional<FormatSpec> spec = parse_spec(spec_text);
  // The short form serves a spec that cannot be parsed, or one with no width, no alignment and no
  // space sign: ".2f" goes to the short form, while "10.2f" takes the padded path.
  if (!spec || !(spec->width > 0 || spec->align != '\0' || spec->sign == ' ')) return short_form(x, spec_text);
  // The core spec has no width, alignment or space sign, so this call takes the short form, or the
  // repr when the core is empty: "10" on its own yields a core of "".
  const std::string text = format_float(x, core_spec(*spec));
  // The sign is split off so that '=' alignment puts the fill after it: "=+10.1f" on 3.14 gives
  // '+', six fill characters, then "3.1".
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    return pad(*spec, text.substr(0, 1), "", std::string_view(text).substr(1), '>');
  }
  // A space sign is added here because core_spec does not carry it. Negative texts took the branch
  // above.
  return pad(*spec, spec->sign == ' ' ? " " : "", "", text, '>');
}

// ---------------------------------------------------------------------------------
// Fractions

namespace {

// The exact text is built in memory; beyond this many decimals the fraction takes the
// float path instead.
constexpr std::uint64_t max_fraction_decimals = 1'048'576;

std::optional<std::uint64_t> fixed_decimals(std::string_view spec_text) {
  const std::u32string text = uni::decode_valid(spec_text);
  // Accepts only the exact form ".Nf": ".2f" gives 2, while "10.2f" and ".2F" go to the float
  // path.
  if (text.size() < 3 || text.front() != U'.' || text.back() != U'f') return std::nullopt;
  return unsigned_number(std::u32string_view(text).substr(1, text.size() - 2));
}

}  // namespace

std::optional<std::string> format_fraction_fixed(const py::Rational& q, std::string_view spec_text) {
  const std::optional<std::uint64_t> decimals = fixed_decimals(spec_text);
  // More than 1,048,576 decimals, or any other spec, goes to the float path.
  if (!decimals || *decimals > max_fraction_decimals) return std::nullopt;
  const auto n = static_cast<unsigned long>(*decimals);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, n);
  // s = q × 10^N = a / b; k = floor(s), r = s − k = remainder / b.
  const mpz_class a = q.numerator() * scale;
  const mpz_class& b = q.denominator();
  mpz_class k;
  mpz_class remainder;
  // Floor division followed by round-half-to-even on the remainder. For q=1/8 and N=2: a=100, b=8,
  // k=12, remainder 4, and 2*4 equals b with k even, so the text is "0.12". For 3/8: k=37 with the
  // same tie, and k is odd, so 38 gives "0.38".
  mpz_fdiv_qr(k.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  const int half = cmp(2 * remainder, b);  // r against 1/2
  if (half > 0 || (half == 0 && mpz_odd_p(k.get_mpz_t()))) k += 1;

  std::string digits = mpz_class(abs(k)).get_str(10);
  // Left zeros ensure a digit before the point: k=5 with N=3 gives "0005", then "0.005".
  if (digits.size() <= n) digits.insert(0, n + 1 - digits.size(), '0');
  std::string text = n == 0 ? digits : digits.substr(0, digits.size() - n) + "." + digits.substr(digits.size() - n);
  // A negative fraction that rounds to zero keeps its sign: -1/1000 with ".2f" floors to k=-1,
  // remainder 900, rounds up to 0, and gives "-0.00".
  if (k < 0 || (k == 0 && q.sign() < 0)) return "-" + text;
  return text;
}

// ---------------------------------------------------------------------------------
// Values

namespace {

py::PyError spec_refused(std::string_view spec_text) {
  return py::PyError::unsupported(msg::fill(py::text::unsupported_format_spec, spec_text));
}

// The integer presentation's answer as a result, or none when the number is to be
// formatted as a float.
std::optional<py::Result<std::string>> integer_result(IntFormat result) {
  // Text becomes the result and Refused becomes a ValueError with its message. NotInteger gives
  // none, so the caller formats the number as a float.
  switch (result.outcome) {
    case IntOutcome::Text: return py::Result<std::string>(std::move(result.text));
    case IntOutcome::Refused: return py::Result<std::string>(py::PyError::value(std::move(result.text)));
    case IntOutcome::NotInteger: break;
  }
  return std::nullopt;
}

py::Result<std::string> format_small_int(std::int64_t n, std::string_view spec_text) {
  // The value is widened to a GMP integer and split into sign and magnitude for format_int. When
  // the outcome is NotInteger, n is formatted as a double.
  const mpz_class value(static_cast<long>(n));
  if (auto text = integer_result(format_int(n < 0, abs(value), spec_text))) return std::move(*text);
  return format_float(static_cast<double>(n), spec_text);
}

py::Result<std::string> format_bigint(const py::PyValue& value, std::string_view spec_text) {
  const mpz_class& n = value.as_bigint();
  // These specs skip parse_spec and go straight to bigint_to_str, whose error, if any, is passed
  // on.
  if (spec_text.empty() || spec_text == "d") return py::bigint_to_str(n);
  if (spec_text == "," || spec_text == ",d") return insert_commas(TRY(py::bigint_to_str(n)));
  if (auto text = integer_result(format_int(n < 0, abs(n), spec_text))) return std::move(*text);
  // The float value is asked for only now: beyond the float range it is an Overflow.
  return format_float(TRY(py::to_f64(value)), spec_text);
}

std::string format_complex(py::Complex z, std::string_view spec_text) {
  // Each part gets the whole spec, width included. '+' joins them unless the imaginary text
  // already starts with a sign: 1+2j with ".1f" gives "1.0+2.0j".
  const std::string real = format_float(z.re, spec_text);
  const std::string imaginary = format_float(z.im, spec_text);
  const bool signed_text = !imaginary.empty() && (imaginary[0] == '-' || imaginary[0] == '+');
  return real + (signed_text ? "" : "+") + imaginary + "j";
}

py::Result<std::string> format_fraction(const py::PyValue& value, std::string_view spec_text) {
  const py::Rational& q = value.payload<py::FractionBlock>().value;
  // The exact ".Nf" path is tried first, and any other spec formats the fraction's double.
  if (std::optional<std::string> exact = format_fraction_fixed(q, spec_text)) return std::move(*exact);
  return format_float(TRY(py::to_f64(value)), spec_text);
}

}  // namespace

py::Result<std::string> format_value(const py::PyValue& value, std::string_view spec_text) {
  using py::Kind;
  switch (value.kind()) {
    case Kind::Bool:
      // An empty spec spells True or False; any other spec formats 0 or 1, so "d" on True gives
      // "1".
      if (spec_text.empty()) return std::string(value.as_bool() ? "True" : "False");
      return format_small_int(value.as_bool() ? 1 : 0, spec_text);
    case Kind::Int: return format_small_int(value.as_int(), spec_text);
    case Kind::BigInt: return format_bigint(value, spec_text);
    case Kind::Float: return format_float(value.as_float(), spec_text);
    case Kind::Complex:
      if (spec_text.empty()) return py::to_str(value);
      return format_complex(value.as_complex(), spec_text);
    case Kind::Fraction:
      if (spec_text.empty()) return py::to_str(value);
      return format_fraction(value, spec_text);
    case Kind::Str:
      // A Str accepts only the empty spec.
      if (spec_text.empty()) return value.as_str();
      return spec_refused(spec_text);
    default:
      // Any other kind gives str() for an empty spec and refuses every other spec.
      if (spec_text.empty()) return py::to_str(value);
      return spec_refused(spec_text);
  }
}

}  // namespace pyfmt
