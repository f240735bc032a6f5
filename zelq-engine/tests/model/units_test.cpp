/*
 * Tests units::parse, which turns a unit text into dimension exponents, a scale factor and an
 * offset. It also tests parse_exponent for exact fractions and the base-unit table. Expected
 * dimensions are written as whole exponent arrays in the order kg m s A K mol cd rad and turned
 * into Dims with dims_of. Factors are compared for exact equality, so each expected value is
 * written as the same arithmetic of table entries that the parser is expected to do.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "zelq/model/units.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using Whole = std::array<int, units::dimension_count>;  // kg m s A K mol cd rad

// Gives every exponent a denominator of 1, so a whole array compares equal to the fractions parse
// returns.
units::Dims dims_of(const Whole& exponents) {
  units::Dims dims;
  for (std::size_t k = 0; k < units::dimension_count; ++k) dims[k] = units::Fraction{exponents[k], 1};
  return dims;
}

// Trailing array entries are zero, so metre {0, 1} is m^1 and everything else ^0.
constexpr Whole none{}, metre{0, 1}, second{0, 0, 1}, kelvin{0, 0, 0, 0, 1}, radian{0, 0, 0, 0, 0, 0, 0, 1};
constexpr Whole joule{1, 2, -2}, pascal{1, -1, -2}, ohm{1, 2, -3, -2}, farad{-1, -2, 4, 2}, kilogram{1};

// Accepted forms include several product signs (·, ⋅, *), ^ and ** powers, superscript ²,
// parentheses, and a leading 1 for a reciprocal. Micro can be written µ, μ or u. A prefix is
// matched only where the whole name is not already a table entry: "min", "mi" and "mmHg" are their
// own units, while "mm", "Nm" and "mT" split into prefix and unit.
TEST(Units, ParsesTableNamesPrefixesProductsAndPowers) {
  struct Case {
    const char* text;
    Whole dims;
    double factor;
    double offset = 0;
  };
  // Angles are expected in radians, so ° has the factor pi/180 and rpm has 2·pi/60 per second.
  const double pi = 3.141592653589793;
  // An offset unit such as °C keeps the factor 1 and the offset 273.15. "mg" expects 1e-3 times
  // 0.001, a milli prefix on a gram of 0.001 kg.
  const Case cases[] = {
      {"m²", {0, 2}, 1},
      {"m^2", {0, 2}, 1},
      {"m**2", {0, 2}, 1},
      {"kg·m²/s²", joule, 1},
      {"kg*m^2/s^2", joule, 1},
      {"kg⋅m^2/s^2", joule, 1},
      {"m/s^2", {0, 1, -2}, 1},
      {"W/m/K", {1, 1, -3, 0, -1}, 1},
      {"J/(kg·K)", {0, 2, -2, 0, -1}, 1},
      {"1/s", {0, 0, -1}, 1},
      {" 1 /s ", {0, 0, -1}, 1},
      {"Hz", {0, 0, -1}, 1},
      {"1", none, 1},
      {"km/h", {0, 1, -1}, 1000.0 / 3600.0},
      {"kWh", joule, 1e3 * 3600},
      {"mmHg", pascal, 133.322387415},
      {"mg", kilogram, 1e-3 * 0.001},
      {"kg", kilogram, 1},
      {"kcal", joule, 1e3 * 4.184},
      {"Cal", joule, 4184},
      {"min", second, 60},
      {"mi", metre, 1609.344},
      {"mm", metre, 1e-3},
      {"nm", metre, 1e-9},
      {"Nm", joule, 1},
      {"mT", {1, 0, -2, -1}, 1e-3},
      {"µF", farad, 1e-6},
      {"μF", farad, 1e-6},
      {"uF", farad, 1e-6},
      {"kΩ", ohm, 1e3},
      {"kohm", ohm, 1e3},
      {"GHz", {0, 0, -1}, 1e9},
      {"pF", farad, 1e-12},
      {"°C", kelvin, 1, 273.15},
      {"degC", kelvin, 1, 273.15},
      {"(°C)", kelvin, 1, 273.15},
      {"K", kelvin, 1},
      {"°", radian, pi / 180},
      {"deg", radian, pi / 180},
      {"rev", radian, 2 * pi},
      {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 2 * pi / 60},
      {"%", none, 0.01},
      {"m^-1", {0, -1}, 1},
      {"m^−1", {0, -1}, 1},
      {"m^(-1)", {0, -1}, 1},
      {"(m^2)^3", {0, 6}, 1},
      {"cm^3", {0, 3}, std::pow(1e-2, 3.0)},
      {"mol/L", {0, -3, 0, 0, 0, 1}, 1 / 0.001},
  };
  for (const Case& c : cases) {
    auto result = units::parse(c.text);
    ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().text;
    const units::ParsedUnit& unit = result.value();
    EXPECT_EQ(unit.dim, dims_of(c.dims)) << c.text;
    // Exact comparison. "km^(1/2)" below, for instance, must give exactly pow(1000, 0.5).
    EXPECT_EQ(unit.factor, c.factor) << c.text;
    EXPECT_EQ(unit.offset, c.offset) << c.text;
  }
}

// Fractional exponents are kept exactly and combine by multiplying: (m^(2/3))^(3/4) gives 2/3 ·
// 3/4 = 1/2. A bare decimal such as 0.5 or 2.5 is read as a fraction.
TEST(Units, FractionalExponents) {
  struct Case {
    const char* text;
    units::Fraction metre_exponent;
    double factor;
  };
  const Case cases[] = {
      {"m^(1/2)", {1, 2}, 1},
      {"m^0.5", {1, 2}, 1},
      {"m^( -3 / 2 )", {-3, 2}, 1},
      {"km^(1/2)", {1, 2}, std::pow(1000.0, 0.5)},
      {"(m^(2/3))^(3/4)", {1, 2}, 1},
      {"m^2.5", {5, 2}, 1},
  };
  for (const Case& c : cases) {
    auto result = units::parse(c.text);
    ASSERT_TRUE(result.ok()) << c.text << ": " << result.error().text;
    EXPECT_EQ(result.value().dim[1], c.metre_exponent) << c.text;
    EXPECT_EQ(result.value().factor, c.factor) << c.text;
  }
}

TEST(Units, FailuresCarryTheirMessages) {
  // Builds a 60-byte text: "m" plus 28 "*m" is 57 bytes, and "*mm" brings it to 60. 60 bytes is
  // accepted, and whitespace around it is not counted toward the limit.
  std::string sixty = "m";
  for (int i = 0; i < 28; ++i) sixty.append("*m");
  sixty.append("*mm");
  ASSERT_EQ(sixty.size(), 60u);
  EXPECT_TRUE(units::parse(sixty).ok());
  EXPECT_TRUE(units::parse("  " + sixty + "\t").ok());
  // 57 bytes plus "* mm" is 61, one past the limit, so it fails as oversized before the inner
  // space can matter.
  std::string sixty_one = sixty.substr(0, 57);
  sixty_one.append("* mm");

  struct Case {
    std::string text;
    std::string error;
  };
  // Prefixes combine only with units marked prefixable. The ohm sign U+2126 is not a name, though
  // the Greek omega is. An offset unit cannot be combined or raised to a power. Exponents need ^
  // and must be well formed, so "m2", "m^2^3" and "m^2." are refused, and a parenthesised exponent
  // must be a fraction, not a decimal. Pure numbers other than 1 are not units.
  const Case cases[] = {
      {"", "empty or oversized unit"},
      {"   ", "empty or oversized unit"},
      {sixty_one, "empty or oversized unit"},
      {"TW", "unknown unit: TW"},
      {"kt", "unknown unit: kt"},
      {"khp", "unknown unit: khp"},
      {"mcd", "unknown unit: mcd"},
      {"kNm", "unknown unit: kNm"},
      {"hPa", "unknown unit: hPa"},
      {"°F", "unknown unit: °F"},
      {"mdeg", "unknown unit: mdeg"},
      {"kdegC", "unknown unit: kdegC"},
      {"\u2126", "not a unit: \u2126"},  // the ohm sign is not the Greek omega
      {"k\u2126", "not a unit: k\u2126"},
      {"°C/s", "an offset unit cannot be combined with another unit"},
      {"m·degC", "an offset unit cannot be combined with another unit"},
      {"°C^2", "an offset unit cannot be raised to a power"},
      {"(°C)^2", "an offset unit cannot be raised to a power"},
      {"%%", "not a unit: %%"},
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {"m^(0.5)", "not a unit: m^(0.5)"},
      {"m^(1/2/3)", "not a unit: m^(1/2/3)"},
      {"m^(1/-2)", "not a unit: m^(1/-2)"},
      {"m^(1/2", "not a unit: m^(1/2"},
      {"m^2^3", "not a unit: m^2^3"},
      {"m^2.", "not a unit: m^2."},
      {" N m ", "not a unit:  N m "},
      {"m2", "not a unit: m2"},
      {"m^", "not a unit: m^"},
      {"10", "not a unit: 10"},
      {"1m", "not a unit: 1m"},
      {"1.5", "not a unit: 1.5"},
      {"(m", "unbalanced parenthesis"},
      {"m)", "not a unit: m)"},
      {"*m", "not a unit: *m"},
      {"m/", "not a unit: m/"},
      {"m¹", "not a unit: m¹"},
      {"m+s", "not a unit: m+s"},
      {"\xff", "not a unit: \xff"},
      // Exponents that multiply past 64 bits are refused, not wrapped.
      {"((m^(999999999/7))^(999999999/7))^(999999999/7)",
       "not a unit: ((m^(999999999/7))^(999999999/7))^(999999999/7)"},
  };
  for (const Case& c : cases) {
    auto result = units::parse(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().text, c.error) << c.text;
  }
}

TEST(Units, ParseExponent) {
  struct Case {
    const char* text;
    std::optional<units::Fraction> value;
  };
  // Decimals become reduced fractions: 0.123456789012345678 is 123456789012345678/10^18, halved to
  // 61728394506172839/5·10^17. Eighteen fractional digits are accepted but nineteen are not. The
  // denominator's sign moves to the numerator (2/-4 gives -1/2), and zero becomes 0/1. Results
  // that cannot fit in 64 bits, such as INT64_MIN/-1, give nullopt, and so do exponent notation
  // and empty text.
  const Case cases[] = {
      {"3", units::Fraction{3, 1}},
      {" -1 ", units::Fraction{-1, 1}},
      {"+2", units::Fraction{2, 1}},
      {"1/2", units::Fraction{1, 2}},
      {" -3 / 2 ", units::Fraction{-3, 2}},
      {"2/-4", units::Fraction{-1, 2}},
      {"0/5", units::Fraction{0, 1}},
      {"0.5", units::Fraction{1, 2}},
      {"-1.5", units::Fraction{-3, 2}},
      {"2.", units::Fraction{2, 1}},
      {"-0.0", units::Fraction{0, 1}},
      {"0.123456789012345678", units::Fraction{61728394506172839, 500000000000000000}},
      {"9223372036854775807", units::Fraction{9223372036854775807, 1}},
      {"-9223372036854775808/-1", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"0.1234567890123456789", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1/0", std::nullopt},
      {"1/2/3", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
  };
  // std::optional comparison also checks that a case expected to fail yields nullopt.
  for (const Case& c : cases) EXPECT_EQ(units::parse_exponent(c.text), c.value) << c.text;
}

TEST(Units, BaseUnitTable) {
  // The Greek capital omega is a table row and takes prefixes, unlike the ohm sign refused above.
  ASSERT_NE(units::base_unit("\u03A9"), nullptr);
  EXPECT_TRUE(units::base_unit("\u03A9")->prefixable);
  EXPECT_EQ(units::base_unit("hp")->factor, 745.6998715822702);
  EXPECT_FALSE(units::base_unit("kg")->prefixable);
  // The table holds only base names. Prefixed forms such as "km" have no row of their own, and
  // neither does the offset unit °C.
  EXPECT_EQ(units::base_unit("km"), nullptr);
  EXPECT_EQ(units::base_unit("°C"), nullptr);  // a special name, not a row
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
