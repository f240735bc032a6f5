#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zelq/ask/search/tokens.hpp"
#include "zelq/ask/search/values.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

// The unit after the first token of the text as "<text> <count>", or "none".
std::string unit_after_first(std::string_view text) {
  const std::optional<ask::UnitRead> unit = ask::read_unit_text(ask::tokenize(text), 0);
  return unit ? unit->text + " " + std::to_string(unit->count) : "none";
}

TEST(AskValues, UnitAfterANumber) {
  struct Case {
    const char* text;
    const char* unit;
  };
  const Case cases[] = {
      {"9.8m/s^2", "m/s^2 5"},    // "m/s" reads first; the longer text wins
      {"20\u00B0C", "\u00B0C 2"},  // "°" alone is no unit
      {"5%", "% 1"},
      {"3 m / s", "m 1"},          // only the first token may follow a blank
      {"3 uF", "uF 1"},
      {"3(m/s)", "none"},          // "(" never opens a unit
      {"3 /s", "none"},            // nor does any symbol but "%" and "°"
      {"3 [1, 2]", "none"},
      {"3 4 V", "none"},           // a number never opens a unit
      {"3", "none"},
      {"5 s^-1", "s^-1 4"},        // "s^-" ends open and is not read
      {"1 kg*m^2/s^2", "kg*m^2/s 7"},  // the eighth token is never read
      {"2 m/s/s//x", "m/s/s 5"},   // the seventh token leaves the text open: the earlier result stands
      {"2 furlong", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(unit_after_first(c.text), c.unit) << c.text;

  const auto tokens = ask::tokenize("R = 2.2 kohm");
  const std::optional<ask::UnitRead> unit = ask::read_unit_text(tokens, 2);
  ASSERT_TRUE(unit.has_value());
  EXPECT_EQ(unit->parsed.factor, 1000.0);
  EXPECT_FALSE(ask::read_unit_text(tokens, 3).has_value());  // the last token: nothing after it
  EXPECT_FALSE(ask::read_unit_text(tokens, 99).has_value());
}

std::string list_of(std::string_view text) {
  const std::optional<json::Value> list = ask::parse_value_list(text);
  return list ? json::write(*list) : "none";
}

std::string list_of_copies(int count, std::string_view each) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ",";
    out += each;
  }
  return out + "]";
}

TEST(AskValues, ValueLists) {
  struct Case {
    std::string text;
    const char* list;
  };
  const Case cases[] = {
      {"[2.50, 1]", "[2.50,1]"},         // strict JSON keeps the texts as written
      {"[+2.5]", "[2.5]"},               // lenient numbers are written as floats
      {"[3,]", "[3.0]"},
      {"[ .5 , 5., -1e2 ]", "[0.5,5.0,-100.0]"},
      {"[]", "[]"},
      {"[[1, 2], [+3, [4]]]", "[[1.0,2.0],[3.0,[4.0]]]"},
      {" (1, 2) ", "[1,2]"},
      {"(+1, 2)", "[1.0,2.0]"},
      {"x (1, 2)", "none"},              // parentheses must enclose the whole text
      {"(1, 2) x", "none"},
      {"8", "none"},                      // a number is no list
      {"[1 2]", "none"},
      {"[1,,2]", "none"},
      {"[,1]", "none"},
      {"[a]", "none"},
      {"[1, \"a\"]", "none"},
      {"[1e999]", "[1e999]"},            // strict JSON keeps even a number too large to read
      {"[+1e999]", "none"},              // the lenient reader wants finite numbers
      {"[1]]", "none"},                   // the lenient reader must end at the end
      {"[", "none"},
      {"[[[1]]]", "[[[1]]]"},
      {"[[[+1]]]", "[[[1.0]]]"},
      {"[[[[1]]]]", "none"},              // four levels: past the list check
      {"[[[[+1]]]]", "none"},
      {"[[[[[+1]]]]]", "none"},           // five: past the lenient reader
      {std::string(1000, '[') + "1" + std::string(1000, ']'), "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(list_of(c.text), c.list) << c.text;
}

TEST(AskValues, ListLengthLimitHoldsInBothSyntaxes) {
  for (const char* each : {"1", "+1"}) {
    const std::optional<json::Value> full = ask::parse_value_list(list_of_copies(2000, each));
    ASSERT_TRUE(full.has_value()) << each;
    EXPECT_EQ(full->as_array().size(), 2000u);
    EXPECT_FALSE(ask::parse_value_list(list_of_copies(2001, each)).has_value()) << each;
    // The limit holds for inner lists too.
    const std::string nested = std::string("[") + list_of_copies(2001, each) + "]";
    EXPECT_FALSE(ask::parse_value_list(nested).has_value()) << each;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
