#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zelq/platform/numtext.hpp"

namespace {
namespace VELMOR_TEST_FILE {

TEST(NumText, ParseDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"0.1", 0.1},
      {"+2.5", 2.5},
      {"-2.5", -2.5},
      {"1e308", 1e308},
      {"1e309", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"4.9e-324", 5e-324},
      {"2.4703282292062328e-324", 5e-324},  // just above half the smallest subnormal
      {"9007199254740993", 9007199254740992.0},  // tie rounds to even
      {"9007199254740995", 9007199254740996.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"inf", inf},
      {"-Infinity", -inf},
      {"1E3", 1000.0},
  };
  for (const Case& c : cases) {
    auto value = numtext::parse_double(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.expected) << c.text;
  }
  auto negative_zero = numtext::parse_double("-1e-999");
  ASSERT_TRUE(negative_zero.has_value());
  EXPECT_TRUE(std::signbit(*negative_zero));
  EXPECT_TRUE(std::isnan(*numtext::parse_double("nan")));
}

TEST(NumText, ParseDoubleRejects) {
  for (const char* text : {"", "+", "-", "nan(123)", "0x1p3", " 1", "1 ", "1e", "++1", "+-1", "1.2.3", "abc", "1_0"}) {
    EXPECT_FALSE(numtext::parse_double(text).has_value()) << text;
  }
}

TEST(NumText, ParseInt64) {
  EXPECT_EQ(numtext::parse_int64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(numtext::parse_int64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(numtext::parse_int64("+42"), 42);
  for (const char* text : {"9223372036854775808", "-9223372036854775809", "1.0", "", "-", "1e3"}) {
    EXPECT_FALSE(numtext::parse_int64(text).has_value()) << text;
  }
}

TEST(NumText, Writing) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {numtext::shortest_scientific(0.1), "1e-01"},
      {numtext::shortest_scientific(1.5e-7), "1.5e-07"},
      {numtext::shortest_scientific(5e-324), "5e-324"},
      {numtext::shortest_scientific(-std::numeric_limits<double>::infinity()), "-inf"},
      {numtext::scientific(2.5, 0), "2e+00"},   // ties to even on the exact value
      {numtext::scientific(0.125, 1), "1.2e-01"},
      {numtext::fixed(2.675, 2), "2.67"},       // 2.675 is below the tie in binary
      {numtext::fixed(1e22, 1), "10000000000000000000000.0"},
      {numtext::shortest(100.0), "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(NumText, DecimalDigits) {
  auto digits = numtext::decimal_digits(-123.45);
  EXPECT_EQ(digits.digits, "12345");
  EXPECT_EQ(digits.exponent, 2);
  auto rounded = numtext::decimal_digits(9.99, 1);
  EXPECT_EQ(rounded.digits, "10");
  EXPECT_EQ(rounded.exponent, 1);
}

// The digits a thread keeps are its own. One thread is told false digits for a value, so
// that they show wherever they are read; a thread it starts finds the value's own digits,
// and what that thread is told in turn does not reach the first.
TEST(NumText, EachThreadKeepsItsOwnShortestDigits) {
  constexpr double x = 1.234e-200;  // a value no other test writes
  auto told = [](const char* digits, int exponent) {
    numtext::ShortestDigits kept;
    kept.count = static_cast<int>(std::strlen(digits));
    std::memcpy(kept.digits, digits, static_cast<std::size_t>(kept.count));
    kept.exponent = exponent;
    return kept;
  };
  auto found = [&] {
    const numtext::ShortestDigits digits = numtext::shortest_digits(x);
    return std::string(digits.digits, static_cast<std::size_t>(digits.count)) + "e" + std::to_string(digits.exponent);
  };
  std::string first_before, second_found, first_after;
  std::thread first([&] {
    numtext::remember_shortest_digits(x, told("99", 7));
    first_before = found();
    std::thread second([&] {
      second_found = found();
      numtext::remember_shortest_digits(x, told("88", 7));
    });
    second.join();
    first_after = found();
  });
  first.join();
  EXPECT_EQ(first_before, "99e7");  // kept as told
  EXPECT_EQ(second_found, "1234e-200");
  EXPECT_EQ(first_after, "99e7");
}

TEST(NumText, RoundToSignificantEnds) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int significant;
    double expected;
  };
  const Case cases[] = {
      {0.6666666666666666, 12, 0.666666666667},
      {2.5, 1, 2.0},  // ties to even on the exact value
      {3.5, 1, 4.0},
      {0.125, 2, 0.12},
      {99.9, 2, 100.0},  // rounding up adds a digit
      {0.1 + 0.2, 0, 0.3},  // no digit is one digit
      {0.1 + 0.2, 16, 0.3},
      {0.1 + 0.2, 17, 0.30000000000000004},  // 17 digits are every double's own
      {5e-324, 12, 5e-324},
      {1.7976931348623157e308, 12, 1.79769313486e308},
      {-inf, 12, -inf},
      {-0.0, 12, -0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(numtext::round_to_significant(c.x, c.significant)),
              std::bit_cast<std::uint64_t>(c.expected))
        << c.x << " to " << c.significant;
  }
  EXPECT_TRUE(std::isnan(numtext::round_to_significant(std::numeric_limits<double>::quiet_NaN(), 12)));
}

// What round_to_significant must give: the double that the text of x with that many
// significant digits reads back as, by the C library.
double c_library_rounding(double x, int significant) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", significant, x);
  return std::strtod(text, nullptr);
}

void expect_c_library_rounding(double x, int significant) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(numtext::round_to_significant(x, significant)),
            std::bit_cast<std::uint64_t>(c_library_rounding(x, significant)))
      << std::hexfloat << x << std::defaultfloat << " to " << significant;
}

// Over many values, near the ties of the last digit kept too: the double that the text
// with that many digits reads back as, and the digits the thread keeps for it are its own
// shortest ones. Every count from 0 (one digit, as "%.0g") to 17 (every double's own),
// and twelve, which every answer's numbers are rounded to, the most; a third of the
// values anywhere in the doubles' range, the rest near 1.
TEST(NumText, RoundToSignificantAgreesWithTheTextAndKeepsItsDigits) {
  std::uint64_t state = 2024;
  auto next = [&](std::uint64_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % bound;
  };
  for (int significant = 0; significant <= 17; ++significant) {
    const int digits_kept = std::max(significant, 1);
    const auto kept_count = static_cast<std::size_t>(digits_kept);
    const int rounds = significant == 12 ? 30000 : 4000;
    for (int round = 0; round < rounds; ++round) {
      // More digits than are kept (up to 17), the first dropped a 5 (a tie, or next to
      // one) in a third of the values.
      std::string digits = std::to_string(1 + next(9));
      const std::uint64_t count = std::min<std::uint64_t>(17, kept_count + 1 + next(17 - std::min(digits_kept, 16)));
      while (digits.size() < count) digits += static_cast<char>('0' + next(10));
      if (next(3) == 0 && kept_count < digits.size()) digits[kept_count] = '5';
      const int exponent = next(3) == 0 ? static_cast<int>(next(631)) - 323 : static_cast<int>(next(80)) - 40;
      const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
      double x = 0.0;
      std::from_chars(text.data(), text.data() + text.size(), x);
      if (next(4) == 0) x = std::nextafter(x, next(2) == 0 ? 0.0 : 1e300);
      if (next(2) == 0) x = -x;

      const double result = numtext::round_to_significant(x, significant);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c_library_rounding(x, significant)))
          << text << " to " << significant;

      char buffer[32];
      const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(result), std::chars_format::scientific).ptr;
      const std::string shortest(static_cast<const char*>(buffer), end);  // to_chars writes no terminating zero
      const std::size_t e = shortest.find('e');
      std::string own_digits;
      for (const char c : shortest.substr(0, e))
        if (c != '.') own_digits += c;
      const numtext::ShortestDigits kept = numtext::shortest_digits(result);
      ASSERT_EQ(std::string(kept.digits, static_cast<std::size_t>(kept.count)), own_digits) << text;
      ASSERT_EQ(kept.exponent, std::stoi(shortest.substr(e + 1))) << text;
    }
  }
}

// The values that the routes treat apart, of both signs and to every count: exact ties
// of the last digit kept, the powers of ten and their neighbours, and the ends of the
// doubles (the subnormals and the largest).
TEST(NumText, RoundToSignificantAgreesWithTheTextAtTiesPowersOfTenAndEnds) {
  constexpr double largest = std::numeric_limits<double>::max();
  constexpr double smallest_normal = std::numeric_limits<double>::min();
  constexpr double smallest = std::numeric_limits<double>::denorm_min();
  std::vector<double> values = {
      0.5, 1.5, 2.5, 0.125, 0.375, 0.0625, 3.0517578125e-05, 1125.0, 12345.0, 8.5e15, 1234567890123.5,
      4503599627370497.5, 9007199254740993.0, 1e23, 5e-324,
      largest, std::nextafter(largest, 0.0), smallest_normal, std::nextafter(smallest_normal, 0.0),
      std::nextafter(smallest_normal, 1.0), smallest, 2 * smallest, 3 * smallest,
  };
  for (int k = -323; k <= 308; ++k) {
    const std::string text = "1e" + std::to_string(k);
    double power = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), power);
    values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, largest)});
  }
  for (const double value : values) {
    for (int significant = 0; significant <= 18; ++significant) {
      expect_c_library_rounding(value, significant);
      expect_c_library_rounding(-value, significant);
    }
  }
}

// Digits that round up past the largest double read as the infinity of x's sign; the
// largest double itself keeps its 17 digits and, rounded to 6 or 12, comes back below it.
TEST(NumText, RoundToSignificantPastTheLargestDouble) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double largest = std::numeric_limits<double>::max();
  const double below_largest = std::nextafter(largest, 0.0);  // 1.7976931348623155e308
  struct Edge {
    double x;
    int significant;
    double expected;
  };
  const Edge edges[] = {
      {largest, 0, inf},                     // "2e+308"
      {largest, 1, inf},
      {-largest, 1, -inf},
      {largest, 5, inf},                     // "1.7977e+308"
      {largest, 6, 1.79769e308},
      {-largest, 10, -inf},                  // "1.797693135e+308"
      {largest, 11, inf},
      {largest, 12, 1.79769313486e308},
      {largest, 15, inf},                    // "1.79769313486232e+308"
      {-largest, 16, -inf},
      {largest, 17, largest},
      {below_largest, 16, inf},              // "1.797693134862316e+308"
      {-below_largest, 17, -below_largest},
  };
  for (const Edge& edge : edges) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(numtext::round_to_significant(edge.x, edge.significant)),
              std::bit_cast<std::uint64_t>(edge.expected))
        << edge.x << " to " << edge.significant;
  }
  // Every count, near the largest double and at it, both signs.
  for (const double x : {largest, below_largest, std::nextafter(below_largest, 0.0), 1.79769313486e308,
                         1.7976931348623e308, 1.79769313486231e308, 1.7e308, 1e308}) {
    for (int significant = 0; significant <= 18; ++significant) {
      expect_c_library_rounding(x, significant);
      expect_c_library_rounding(-x, significant);
    }
  }
}

// The number at the start of a text, taken apart; what follows it is left to the caller.
TEST(NumText, ScanDecimal) {
  struct Case {
    const char* text;
    const char* number;  // null: no number
    bool negative;
    const char* whole;
    const char* fraction;
    long long exponent;
  };
  const Case cases[] = {
      {"-4.70e3 ohm", "-4.70e3", true, "4", "70", 3},
      {"+.5E-2", "+.5E-2", false, "", "5", -2},
      {"5.kohm", "5.", false, "5", "", 0},
      {"2e", "2", false, "2", "", 0},
      {"2e+ V", "2", false, "2", "", 0},
      {"2 e5", "2", false, "2", "", 0},
      {"007.250e-0012", "007.250e-0012", false, "007", "250", -12},
      {"1e99999999999999999999", "1e99999999999999999999", false, "1", "", 1'000'000'000'000LL},
      {"1e-99999999999999999999", "1e-99999999999999999999", false, "1", "", -1'000'000'000'000LL},
      {"1.2.3", "1.2", false, "1", "2", 0},
      {".", nullptr, false, "", "", 0},
      {"-", nullptr, false, "", "", 0},
      {"+-5", nullptr, false, "", "", 0},
      {"e5", nullptr, false, "", "", 0},
      {" 5", nullptr, false, "", "", 0},
      {"", nullptr, false, "", "", 0},
  };
  for (const Case& c : cases) {
    const std::optional<numtext::DecimalParts> number = numtext::scan_decimal(c.text);
    if (c.number == nullptr) {
      EXPECT_FALSE(number.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(number.has_value()) << c.text;
    EXPECT_EQ(number->text, c.number) << c.text;
    EXPECT_EQ(number->negative, c.negative) << c.text;
    EXPECT_EQ(number->whole, c.whole) << c.text;
    EXPECT_EQ(number->fraction, c.fraction) << c.text;
    EXPECT_EQ(number->exponent, c.exponent) << c.text;
  }
}

// The digits a decimal text shows are those of the double it reads as, up to 15
// significant digits and within the normal doubles.
TEST(NumText, DecimalTextDigits) {
  struct Case {
    const char* text;
    const char* digits;  // null: none
    int exponent;
  };
  const Case cases[] = {
      {"-4.70e3", "47", 3},
      {"0.0035", "35", -3},
      {".5", "5", -1},
      {"100", "1", 2},
      {"007.250", "725", 0},
      {"1000000000000000000000", "1", 21},
      {"123456789012345", "123456789012345", 14},
      {"1234567890123456", nullptr, 0},  // 16 significant digits
      {"1.0000000000000001", nullptr, 0},
      {"0", nullptr, 0},
      {"0.000e5", nullptr, 0},
      {"1e308", nullptr, 0},
      {"1e-308", nullptr, 0},
      {"1e", nullptr, 0},
      {"1.2.3", nullptr, 0},
      {".", nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::optional<numtext::ShortestDigits> digits = numtext::decimal_text_digits(c.text);
    if (c.digits == nullptr) {
      EXPECT_FALSE(digits.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(digits.has_value()) << c.text;
    EXPECT_EQ(std::string(digits->digits, static_cast<std::size_t>(digits->count)), c.digits) << c.text;
    EXPECT_EQ(digits->exponent, c.exponent) << c.text;
    // They are the digits the number's own text would be written with.
    const numtext::ShortestDigits written = numtext::shortest_digits(*numtext::parse_double(c.text));
    EXPECT_EQ(std::string(written.digits, static_cast<std::size_t>(written.count)), c.digits) << c.text;
  }
}

// A decimal text reads to the very double that parse_double gives, whether one exact
// operation settles it or the general reader is needed, and tells the digits it shows.
TEST(NumText, ReadDecimalAgreesWithParseDouble) {
  const char* const texts[] = {
      "0.1",    "-4.70e3", "3.3e-14", "1e22",   "1e23",   "9e-22",  "1.5e-23", "123456789012345",
      "1234567890123456",  "9007199254740993",  "0.30000000000000004", "-0", "0.000", "5.",
      ".5",     "1e-320",  "1e400",   "-1e400", "inf",    "nan",    "7.2e+01", "100000000000000000000000"};
  for (const char* text : texts) {
    const std::optional<double> parsed = numtext::parse_double(text);
    const std::optional<numtext::DecimalReading> read = numtext::read_decimal(text);
    ASSERT_EQ(read.has_value(), parsed.has_value()) << text;
    if (!parsed) continue;
    if (std::isnan(*parsed)) {
      EXPECT_TRUE(std::isnan(read->value)) << text;
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read->value), std::bit_cast<std::uint64_t>(*parsed)) << text;
    }
    const std::optional<numtext::ShortestDigits> shown = numtext::decimal_text_digits(text);
    ASSERT_EQ(read->digits.has_value(), shown.has_value()) << text;
    if (shown) {
      EXPECT_EQ(std::string_view(read->digits->digits, read->digits->count), std::string_view(shown->digits, shown->count));
      EXPECT_EQ(read->digits->exponent, shown->exponent) << text;
    }
  }
  for (const char* text : {"", "1e", "e5", "1x", "0x10"}) EXPECT_FALSE(numtext::read_decimal(text).has_value()) << text;

  // Texts of 1 to 17 digits with a point somewhere, leading and trailing zeros now and then,
  // and exponents around the exact range.
  std::uint64_t state = 12345;
  auto next = [&](std::uint64_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % bound;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text = next(2) == 0 ? "-" : "";
    const std::uint64_t count = 1 + next(17);
    const std::uint64_t point = next(count + 1);
    for (std::uint64_t i = 0; i < count; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + (next(4) == 0 ? 0 : next(10)));
    }
    text += 'e' + std::to_string(static_cast<int>(next(61)) - 30);
    const std::optional<numtext::DecimalReading> read = numtext::read_decimal(text);
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read->value), std::bit_cast<std::uint64_t>(*numtext::parse_double(text)))
        << text;
    if (read->digits) {
      // The digits the text shows are those of its value.
      const numtext::ShortestDigits written = numtext::shortest_digits(read->value);
      ASSERT_EQ(std::string_view(read->digits->digits, read->digits->count),
                std::string_view(written.digits, written.count)) << text;
      ASSERT_EQ(read->digits->exponent, written.exponent) << text;
    }
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
