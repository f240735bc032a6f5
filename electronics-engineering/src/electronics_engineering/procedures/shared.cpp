// Result cleaning and the per-thread constants of the procedure bodies. The formulas
// that bodies of several topics share are lazy and live in body.hpp.

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "electronics_engineering/procedures/body.hpp"
#include "zelq/platform/numtext.hpp"

namespace procedures::inline body {

// ---------------------------------------------------------------------------------
// Result cleaning

V clean_result(const V& d) {
  const py::PyValue& result = d.value();
  if (result.is_dict()) {
    // The entries read in place, as the walk over items() below reads them.
    py::DictEntries cleaned;
    py::SharedAccess reading(result.access());
    cleaned.reserve(result.dict_entries().size());
    for (const auto& [key, value] : result.dict_entries()) cleaned.emplace_back(key, clean_value(V(value)).take());
    return V(py::new_dict(std::move(cleaned)));
  }
  V pairs = call(d, "items");
  py::DictEntries cleaned;
  for (const py::PyValue& pair : unwrap(py::iterate(pairs.value()))) {
    const std::vector<py::PyValue>& key_value = pair.tuple_items();
    cleaned.emplace_back(key_value[0], clean_value(V(key_value[1])).take());
  }
  return V(py::new_dict(std::move(cleaned)));
}

V clean_result(V&& d) {
  py::PyValue result = std::move(d).take();
  if (!result.is_dict() || result.block()->references != 1) {
    const V shared(std::move(result));
    return clean_result(shared);
  }
  // The values are cleaned in the order of the walk above; nothing else can reach this
  // Dict, so no value being cleaned can read it.
  {
    py::ExclusiveAccess writing(result.access());
    for (auto& entry : result.dict_entries()) entry.second = clean_value(V(entry.second)).take();
  }
  return V(std::move(result));
}

namespace {

// The double nearest to kept × 10^scale (kept below 2^53, the power exact), with the sign.
double scaled(std::int64_t kept, int scale, bool negative) {
  const double whole = static_cast<double>(kept);  // at most 10^12: exact
  const double magnitude = numtext::times_power_of_ten(whole, scale);
  return negative ? -magnitude : magnitude;
}

// The shortest digits of the double nearest to 12 digits as a whole number (10^11 to
// 10^12) with the first one's place: the 12 digits without their trailing zeros, or a
// single 1 one place higher for 10^12. A normal double has exactly one decimal of at most
// 15 significant digits that reads back as it, so no shorter digits read back as it.
numtext::ShortestDigits digits_of(std::int64_t kept, int exponent) {
  numtext::ShortestDigits digits;
  if (kept == 1'000'000'000'000) {
    digits.digits[0] = '1';
    digits.count = 1;
    digits.exponent = exponent + 1;
    return digits;
  }
  // Six digits at a time in 32 bits, two at a time from a table.
  static constexpr auto pairs = [] {
    std::array<char, 200> table{};
    for (int i = 0; i < 100; ++i) {
      table[2 * i] = static_cast<char>('0' + i / 10);
      table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
  }();
  const auto write_six = [](char* to, std::uint32_t six) {
    for (int i = 4; i >= 0; i -= 2, six /= 100) std::memcpy(to + i, &pairs[2 * (six % 100)], 2);
  };
  write_six(digits.digits, static_cast<std::uint32_t>(kept / 1'000'000));
  write_six(digits.digits + 6, static_cast<std::uint32_t>(kept % 1'000'000));
  digits.count = 12;
  while (digits.digits[digits.count - 1] == '0') --digits.count;
  digits.exponent = exponent;
  return digits;
}

// ".12g" as text and back, for the cases the digits below cannot settle.
double through_text(double x) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 11);
  double read_back = 0.0;
  std::from_chars(text, written.ptr, read_back, std::chars_format::scientific);
  return read_back;
}

// The 12 significant digits that ".12g" writes (correctly rounded from the exact binary
// value, ties to even), read back as the nearest double. The shortest digits of x decide
// it without text: with at most 12 of them they are x's own 12 digits, which read back
// as x; with more, rounding them at the 12th digit rounds x the same way unless they
// end exactly at a tie ("...5" as 13th and last digit), where only the binary value can
// tell. The 12 digits as an integer read back exactly when the power of ten is exact,
// and then the digits of the result are known as well: the thread is told them, for
// the output's JSON and the answer's text.
double twelve_digits_by_shortest(double x) {
  const numtext::ShortestDigits shortest = numtext::shortest_digits(x);
  if (shortest.count <= 12) return x;
  if (shortest.count == 13 && shortest.digits[12] == '5') return through_text(x);
  const int scale = shortest.exponent - 11;
  if (scale > numtext::largest_exact_power_of_ten || scale < -numtext::largest_exact_power_of_ten) return through_text(x);
  const bool up = shortest.digits[12] >= '5';  // beyond the tie: rounds up
  std::int64_t kept = 0;
  for (int i = 0; i < 12; ++i) kept = kept * 10 + (shortest.digits[i] - '0');
  if (up) ++kept;
  const double rounded = scaled(kept, scale, std::signbit(x));
  numtext::remember_shortest_digits(rounded, digits_of(kept, shortest.exponent));
  return rounded;
}

// The same 12 digits found by one product, without the shortest digits: y = |x| × 10^k
// with k such that y lies in [10^11, 10^12] is within half an ulp of y (2^-14 at most) of
// the exact product, so the whole number nearest to y is the exact product's rounded to
// 12 digits unless y lies that near a half. With at most 12 shortest digits, x is within
// that of a whole y and reads back as itself. None where a power of ten is not exact or y
// lies near a half: the shortest digits settle those.
std::optional<double> twelve_digits_by_product(double x) {
  const double magnitude = std::fabs(x);
  // The power of two of a normal double, and floor(its log10) within one: 78913 / 2^18
  // is log10(2) to within what matters for powers up to 2^1024. A subnormal x gives a k
  // beyond the exact powers.
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
  int k = 11 - ((binary * 78913) >> 18);
  double y = 0.0;
  for (int tries = 0;; ++tries) {
    if (tries == 3 || k > numtext::largest_exact_power_of_ten || k < -numtext::largest_exact_power_of_ten)
      return std::nullopt;
    y = numtext::times_power_of_ten(magnitude, k);
    if (y < 1e11) {
      ++k;
    } else if (y > 1e12) {
      --k;
    } else {
      break;
    }
  }
  const auto whole = static_cast<std::int64_t>(y);  // y is positive: its whole part
  const double fraction = y - static_cast<double>(whole);  // exact: y and its whole part are that close
  if (std::fabs(fraction - 0.5) <= 0x1p-13) return std::nullopt;
  const std::int64_t kept = whole + (fraction > 0.5 ? 1 : 0);
  const double rounded = scaled(kept, -k, std::signbit(x));
  numtext::remember_shortest_digits(rounded, digits_of(kept, 11 - k));
  return rounded;
}

double twelve_digits(double x) {
  if (const std::optional<double> rounded = twelve_digits_by_product(x)) return *rounded;
  return twelve_digits_by_shortest(x);
}

// A Float takes the path of every number without the text round trip: its 12 digits,
// then the one counted addition of 0.0.
py::PyValue rounded_to_12_digits(double x) {
  if (x == 0.0) return py::PyValue::from_float(0.0);
  if (!std::isfinite(x)) return py::PyValue::from_float(x);
  V counted = V(py::PyValue::from_float(twelve_digits(x))) + 0.0;
  return std::move(counted).take();
}

}  // namespace

V clean_value(const V& v) {
  const py::PyValue& x = v.value();
  if (x.is_bool() || x.is_str() || x.is_none() || x.is_integer()) return v;
  if (x.is_list() || x.is_tuple()) {
    std::vector<py::PyValue> items;
    for (const py::PyValue& item : unwrap(py::iterate(x))) items.push_back(clean_value(V(item)).take());
    return V(py::new_list(std::move(items)));
  }
  if (x.is_float()) return V(rounded_to_12_digits(x.as_float()));
  if (v == 0) return 0.0;
  if (!V(isfinite(v))) return v;
  // ".12g" rounds the exact binary value to 12 significant digits, ties to even.
  V read_back = float_(format(v, ".12g"));
  return read_back + 0.0;
}

// ---------------------------------------------------------------------------------
// Constants: runtime values never cross threads, so each thread keeps its own Tuple.

V rectifier_circuits() {
  thread_local std::optional<py::PyValue> cell;
  if (!cell) cell = py::new_tuple({py::new_str("half-wave"), py::new_str("bridge"), py::new_str("center-tapped")});
  return V(py::value_clone(*cell));
}

}  // namespace procedures::body
