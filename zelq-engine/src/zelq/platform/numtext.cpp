// Number text: the texts of a double and their digits (with the digits each thread
// keeps), the rounding of a double to significant digits, and decimal number text read.

#include "zelq/platform/numtext.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/thread_cache.hpp"

namespace numtext {
namespace {

std::string non_finite_text(double x) {
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

template <class... Format>
std::string chars(double x, Format... format) {
  char buffer[1100];  // the fixed form of DBL_MAX with generous precision fits
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, format...);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

bool is_plain_decimal(std::string_view text) {
  // from_chars also takes "nan(...)" and words; words are filtered by the caller.
  return text.find('(') == std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Texts of a double and their digits

std::string shortest_scientific(double x) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x, std::chars_format::scientific);
}

std::string shortest(double x) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x);
}

std::string scientific(double x, int precision) {
  if (!std::isfinite(x)) return non_finite_text(x);
  return chars(x, std::chars_format::scientific, precision);
}

std::string fixed(double x, int precision) {
  if (!std::isfinite(x)) return non_finite_text(x);
  // The fixed text of a huge value with a long precision can exceed any fixed buffer.
  std::string buffer(static_cast<size_t>(precision) + 330, '\0');
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, precision);
  if (error != std::errc()) return {};
  buffer.resize(static_cast<size_t>(end - buffer.data()));
  return buffer;
}

namespace {

// The scientific text is "d.ddde+XX" (or "de+XX" for one digit): the exponent, a sign
// and two or three digits, is found from the end.
ShortestDigits compute_shortest_digits(double x) {
  char text[32];
  const char* const end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific).ptr;
  const char* e = end - 4;
  if (*e != 'e') --e;
  ShortestDigits result;
  result.digits[0] = text[0];
  const auto fraction = static_cast<int>(e - text) - 2;  // the digits after the point, if any
  if (fraction > 0) std::memcpy(result.digits + 1, text + 2, static_cast<std::size_t>(fraction));
  result.count = fraction > 0 ? fraction + 1 : 1;
  int exponent = 0;
  for (const char* c = e + 2; c != end; ++c) exponent = exponent * 10 + (*c - '0');
  result.exponent = e[1] == '-' ? -exponent : exponent;
  return result;
}

// One answer writes the same few numbers several times (an output when its result is
// cleaned, again when the check's second run cleans it, as JSON, as the answer's value),
// so each thread keeps the digits of the numbers it met last, under the bits of |x|.
using KeptDigits = zelq::ThreadCache<std::uint64_t, ShortestDigits, 32>;
thread_local KeptDigits kept_digits;

std::uint64_t magnitude_bits(double x) { return std::bit_cast<std::uint64_t>(std::fabs(x)); }

}  // namespace

ShortestDigits shortest_digits(double x) {
  const std::uint64_t bits = magnitude_bits(x);
  if (const ShortestDigits* kept = kept_digits.find(bits)) return *kept;
  return kept_digits.put(bits, compute_shortest_digits(x));
}

// The digits of a number are always the same, so keeping them again over a kept copy
// changes nothing and spares a look-up first.
void remember_shortest_digits(double x, const ShortestDigits& digits) { kept_digits.put(magnitude_bits(x), digits); }

// ---------------------------------------------------------------------------------
// Rounding to significant digits
//
// Three routes give the same double: one product with an exact power of ten, which
// settles nearly every value without any text; the shortest digits, for a product that
// is a half or a power of ten that is not exact; the text, for the few that neither
// settles. The first route is inlined into its callers (always_inline), so that the call
// with the count of every answer's numbers has it as a constant: see
// round_to_significant.

namespace {

// The rounded digits are read back as a whole number below 2^53 scaled by one exact
// power of ten, which holds up to 15 of them.
constexpr int most_exactly_scaled_digits = 15;

// 10^n as whole numbers, for n up to most_exactly_scaled_digits.
constexpr auto whole_powers_of_ten = [] {
  std::array<std::int64_t, most_exactly_scaled_digits + 1> powers{};
  std::int64_t power = 1;
  for (std::int64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Two decimal digits for each number below 100.
constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last `count` decimal digits of value so that they end at `end`, two at a
// time.
void write_digits_ending_at(char* end, std::uint32_t value, int count) {
  for (; count >= 2; count -= 2, value /= 100) {
    end -= 2;
    std::memcpy(end, &digit_pairs[2 * (value % 100)], 2);
  }
  if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

// The shortest digits of the double nearest to `significant` digits held as a whole
// number (10^(significant-1) to 10^significant) whose first digit's place is `exponent`:
// those digits without their trailing zeros, or a single 1 one place higher for
// 10^significant. A normal double has exactly one decimal of at most 15 significant
// digits that reads back as it, so no shorter digits read back as it.
[[gnu::always_inline]] inline ShortestDigits digits_of(std::int64_t kept, int significant, int exponent) {
  ShortestDigits digits;
  if (kept == whole_powers_of_ten[significant]) {
    digits.digits[0] = '1';
    digits.count = 1;
    digits.exponent = exponent + 1;
    return digits;
  }
  // Eight digits at a time in 32 bits.
  constexpr std::int64_t eight_digits = 100'000'000;
  const int low_count = std::min(significant, 8);
  char* const low_start = digits.digits + significant - low_count;
  write_digits_ending_at(low_start + low_count, static_cast<std::uint32_t>(kept % eight_digits), low_count);
  write_digits_ending_at(low_start, static_cast<std::uint32_t>(kept / eight_digits), significant - low_count);
  digits.count = significant;
  while (digits.digits[digits.count - 1] == '0') --digits.count;
  digits.exponent = exponent;
  return digits;
}

// The double nearest to kept × 10^scale (kept below 2^53, the power exact) with the sign
// of x; the thread keeps its digits for the texts written next.
[[gnu::always_inline]] inline double rounded_with_digits(double x, std::int64_t kept, int significant, int scale) {
  const double magnitude = times_power_of_ten(static_cast<double>(kept), scale);  // kept is exact
  const double rounded = std::signbit(x) ? -magnitude : magnitude;
  kept_digits.put(magnitude_bits(rounded), digits_of(kept, significant, scale + significant - 1));
  return rounded;
}

// The text with `significant` digits and back, for the cases the digits cannot settle
// (at most 16 digits come here).
double through_text(double x, int significant) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, significant - 1);
  double read_back = 0.0;
  const auto read = std::from_chars(text, written.ptr, read_back, std::chars_format::scientific);
  // Digits rounded up past the largest double ("2e+308" of 1.7976931348623157e308) read
  // as the infinity of their sign. The other side cannot be reached: the digits of a
  // double other than zero never round below the smallest one, 5e-324.
  if (read.ec == std::errc::result_out_of_range) return std::copysign(std::numeric_limits<double>::infinity(), x);
  return read_back;
}

// The shortest digits of x decide the rounding without text: with at most `significant`
// of them they are x's own rounded digits, which read back as x; with more, rounding
// them rounds x the same way unless they end exactly at a tie ("...5" as the first digit
// dropped and the last one), where only the binary value can tell. The kept digits as a
// whole number read back exactly when the power of ten is exact.
double rounded_by_shortest_digits(double x, int significant) {
  const ShortestDigits shortest = shortest_digits(x);
  if (shortest.count <= significant) return x;
  if (shortest.count == significant + 1 && shortest.digits[significant] == '5') return through_text(x, significant);
  const int scale = shortest.exponent - (significant - 1);
  if (scale > largest_exact_power_of_ten || scale < -largest_exact_power_of_ten) return through_text(x, significant);
  std::int64_t kept = 0;
  for (int i = 0; i < significant; ++i) kept = kept * 10 + (shortest.digits[i] - '0');
  if (shortest.digits[significant] >= '5') ++kept;  // beyond the tie: rounds up
  return rounded_with_digits(x, kept, significant, scale);
}

// The same rounding by one product, without the shortest digits: y = |x| × 10^k with k
// such that y lies in [10^(significant-1), 10^significant] is the exact product rounded
// once. Rounding keeps order, and every whole number and half is a double there, so y
// lies on the same side of each as the exact product, or on it: the whole number nearest
// to y is the exact product's rounded to those digits unless y is a half itself, which
// the exact product may lie on either side of. With at most `significant` shortest
// digits, y is next to the whole number they make, which reads back as x. The shortest
// digits settle a y that is a half, and an x whose power of ten is not exact.
[[gnu::always_inline]] inline double rounded_to(double x, int significant) {
  const double magnitude = std::fabs(x);
  // The power of two of a normal double, and floor(its log10) within one: 78913 / 2^18
  // is log10(2) to within what matters for powers up to 2^1024. A subnormal x gives a k
  // beyond the exact powers.
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
  int k = (significant - 1) - ((binary * 78913) >> 18);
  double y = 0.0;
  for (int tries = 0;; ++tries) {
    if (tries == 3 || k > largest_exact_power_of_ten || k < -largest_exact_power_of_ten)
      return rounded_by_shortest_digits(x, significant);
    y = times_power_of_ten(magnitude, k);
    if (y < exact_powers_of_ten[significant - 1]) {
      ++k;
    } else if (y > exact_powers_of_ten[significant]) {
      --k;
    } else {
      break;
    }
  }
  const auto whole = static_cast<std::int64_t>(y);  // y is positive: its whole part
  const double fraction = y - static_cast<double>(whole);  // exact: y and its whole part are that close
  if (fraction == 0.5) return rounded_by_shortest_digits(x, significant);
  return rounded_with_digits(x, whole + (fraction > 0.5 ? 1 : 0), significant, -k);
}

}  // namespace

double round_to_significant(double x, int significant) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  // Twelve digits, which every answer's Floats are rounded to, take a copy of the first
  // route with the count a constant, its bounds and digit writing folded: 224
  // instructions a value instead of 296 with the count a variable (a copy made for every
  // count took 233), and an all-new Zener request 34,650 instead of 35,390.
  if (significant == 12) return rounded_to(x, 12);
  // No digit is one digit, as "%.0g" writes.
  if (significant <= most_exactly_scaled_digits) return rounded_to(x, std::max(significant, 1));
  // More digits than a whole number below 2^53 holds; 17 are every double's own.
  return shortest_digits(x).count <= significant ? x : through_text(x, significant);
}

// ---------------------------------------------------------------------------------
// Decimal number text

namespace {

// Exponents are held at this size: beyond it every number is out of the doubles' range
// whatever its digits, since no text has that many.
constexpr long long largest_exponent = 1'000'000'000'000LL;

const char* skip_digits(const char* c, const char* end) {
  while (c != end && ascii::is_digit(*c)) ++c;
  return c;
}

}  // namespace

std::optional<DecimalParts> scan_decimal(std::string_view text) {
  const char* c = text.data();
  const char* const end = c + text.size();
  DecimalParts number;
  if (c != end && (*c == '+' || *c == '-')) number.negative = *c++ == '-';
  const char* const whole_start = c;
  c = skip_digits(c, end);
  number.whole = std::string_view(whole_start, static_cast<std::size_t>(c - whole_start));
  if (c != end && *c == '.') {
    const char* const fraction_start = ++c;
    c = skip_digits(c, end);
    number.fraction = std::string_view(fraction_start, static_cast<std::size_t>(c - fraction_start));
  }
  if (number.whole.empty() && number.fraction.empty()) return std::nullopt;
  if (c != end && (*c == 'e' || *c == 'E')) {
    const char* e = c + 1;
    const bool negative = e != end && *e == '-';
    if (e != end && (*e == '+' || *e == '-')) ++e;
    const char* const digits_end = skip_digits(e, end);
    if (digits_end != e) {
      for (; e != digits_end; ++e) {
        if (number.exponent < largest_exponent) number.exponent = number.exponent * 10 + (*e - '0');
      }
      number.exponent = std::min(number.exponent, largest_exponent);
      if (negative) number.exponent = -number.exponent;
      c = digits_end;
    }
  }
  number.text = std::string_view(text.data(), static_cast<std::size_t>(c - text.data()));
  return number;
}

namespace {

// The first digit other than zero of a number's digits, the digits before and after the
// point taken as one sequence, and the end of the last one; none for a zero.
struct SignificantRun {
  const char* first;
  bool first_in_whole;
  const char* last_end;
  bool last_in_fraction;
};

std::optional<SignificantRun> significant_run(const DecimalParts& number) {
  const std::string_view whole = number.whole;
  const std::string_view fraction = number.fraction;
  SignificantRun run{};
  const std::size_t first_whole = whole.find_first_not_of('0');
  run.first_in_whole = first_whole != std::string_view::npos;
  if (run.first_in_whole) {
    run.first = whole.data() + first_whole;
  } else {
    const std::size_t first_fraction = fraction.find_first_not_of('0');
    if (first_fraction == std::string_view::npos) return std::nullopt;  // a zero
    run.first = fraction.data() + first_fraction;
  }
  const std::size_t last_fraction = fraction.find_last_not_of('0');
  run.last_in_fraction = last_fraction != std::string_view::npos;
  run.last_end = run.last_in_fraction ? fraction.data() + last_fraction + 1
                                      : whole.data() + whole.find_last_not_of('0') + 1;
  return run;
}

// The place of the number's first significant digit: floor(log10(|value|)) for a value
// other than zero.
long long first_place(const DecimalParts& number, const SignificantRun& run) {
  const long long place = run.first_in_whole ? number.whole.data() + number.whole.size() - run.first - 1
                                             : -(run.first - number.fraction.data()) - 1;
  return place + number.exponent;
}

// A number's significant digits with their value as a whole number; none for a zero,
// more than 15 significant digits or a value beyond the normal doubles.
struct SignificantDigits {
  ShortestDigits digits;
  std::int64_t whole = 0;
};

std::optional<SignificantDigits> significant_digits(const DecimalParts& number) {
  constexpr int most_digits = 15;
  constexpr int normal_exponent = 307;  // 1e-307 and 9.99...e307 are normal doubles
  const std::optional<SignificantRun> run = significant_run(number);
  if (!run) return std::nullopt;
  const long long place = first_place(number, *run);
  if (place > normal_exponent || place < -normal_exponent) return std::nullopt;
  // Two runs when the significant digits span the point, else one.
  const bool across_point = run->first_in_whole && run->last_in_fraction;
  const char* const first_run_end = across_point ? number.whole.data() + number.whole.size() : run->last_end;
  const auto first_run = static_cast<int>(first_run_end - run->first);
  const int second_run = across_point ? static_cast<int>(run->last_end - number.fraction.data()) : 0;
  if (first_run + second_run > most_digits) return std::nullopt;
  SignificantDigits significant;
  ShortestDigits& digits = significant.digits;
  auto take = [&](const char* from, int count) {
    for (int k = 0; k < count; ++k) {
      digits.digits[digits.count++] = from[k];
      significant.whole = significant.whole * 10 + (from[k] - '0');
    }
  };
  take(run->first, first_run);
  take(number.fraction.data(), second_run);
  digits.exponent = static_cast<int>(place);
  return significant;
}

// The value of a number that the text reader found out of range: infinity when it is
// large, zero when small.
double beyond_range(const DecimalParts& number) {
  const std::optional<SignificantRun> run = significant_run(number);
  return run && first_place(number, *run) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// A number's value by the general reader, correctly rounded.
double general_value(const DecimalParts& number) {
  const std::string_view unsigned_text = number.text.substr(number.text[0] == '+' || number.text[0] == '-' ? 1 : 0);
  double value = 0.0;
  const auto [end, error] = std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), value,
                                            std::chars_format::general);
  if (error == std::errc::result_out_of_range) value = beyond_range(number);
  return number.negative ? -value : value;
}

}  // namespace

std::optional<ShortestDigits> decimal_text_digits(std::string_view text) {
  const std::optional<DecimalParts> number = scan_decimal(text);
  if (!number || number->text.size() != text.size()) return std::nullopt;
  const std::optional<SignificantDigits> significant = significant_digits(*number);
  if (!significant) return std::nullopt;
  return significant->digits;
}

// At most 15 significant digits make a whole number below 2^53, and the powers of ten up
// to 10^22 are doubles exactly; so when the text's power of ten is within those, one
// multiplication or division of two exact doubles, correctly rounded, gives the correctly
// rounded value of the text without the general reader.
DecimalReading read_decimal(const DecimalParts& number) {
  DecimalReading read;
  if (const std::optional<SignificantDigits> significant = significant_digits(number)) {
    read.digits = significant->digits;
    const int scale = significant->digits.exponent - significant->digits.count + 1;  // the value is whole × 10^scale
    if (scale >= -largest_exact_power_of_ten && scale <= largest_exact_power_of_ten) {
      const double magnitude = times_power_of_ten(static_cast<double>(significant->whole), scale);
      read.value = number.negative ? -magnitude : magnitude;
      return read;
    }
  }
  read.value = general_value(number);
  return read;
}

std::optional<DecimalReading> read_decimal(std::string_view text) {
  const std::optional<DecimalParts> number = scan_decimal(text);
  if (number && number->text.size() == text.size()) return read_decimal(*number);
  // The words and forms that parse_double reads besides decimal numbers.
  const std::optional<double> value = parse_double(text);
  if (!value) return std::nullopt;
  return DecimalReading{*value, std::nullopt};
}

Digits decimal_digits(double x, int precision) {
  if (precision < 0) {
    const ShortestDigits shortest = shortest_digits(x);
    return Digits{std::string(shortest.digits, static_cast<std::size_t>(shortest.count)), shortest.exponent};
  }
  std::string text = scientific(std::fabs(x), precision);
  Digits result;
  size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') result.digits += text[i];
  }
  result.exponent = std::stoi(text.substr(e + 1));
  return result;
}

std::optional<double> parse_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  std::string_view body = text;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
    if (body.empty() || body[0] == '+' || body[0] == '-') return std::nullopt;
  }
  if (!is_plain_decimal(body)) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    const std::optional<DecimalParts> number = scan_decimal(body);
    value = number ? beyond_range(*number) : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view body = text;
  bool negative = false;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  for (char c : body) {
    if (!ascii::is_digit(c)) return std::nullopt;
  }
  // Read the magnitude as unsigned so that the most negative value is reachable.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (negative) {
    if (magnitude > (std::uint64_t{1} << 63)) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace numtext
