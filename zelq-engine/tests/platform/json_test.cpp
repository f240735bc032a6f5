/*
 * Tests the JSON value model and its text form. Parsed values keep number text and member order,
 * and duplicate or removed members keep the remaining positions. Equality compares by meaning.
 * Further checks cover number writing and reading, string escaping in both directions, the spaced
 * layout, the text writer that grows its buffer, the parser's line-and-column error texts, and its
 * nesting limit. Most results are checked by writing them back with json::write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/json_text.hpp"
#include "zelq/platform/json.hpp"

namespace {
namespace VELMOR_TEST_FILE {

using json_test::parsed;

// Numbers keep their source text, so a 65-digit integer, 1.50, -0 and 1E5 come back unchanged, and
// members stay in source order (z before a).
TEST(JsonValue, RoundTripKeepsNumberTextAndMemberOrder) {
  const std::string texts[] = {
      R"({"z":12345678901234567890123456789012345678901234567890123456789012345,"a":1.50,"m":[-0,1E5,0.0e-0]})",
      R"([null,true,false,"",{},[]])",
      R"("caf\u00e9 \ud83d\ude00")",
  };
  EXPECT_EQ(json::write(parsed(texts[0])), texts[0]);
  EXPECT_EQ(json::write(parsed(texts[1])), texts[1]);
  EXPECT_EQ(json::write(parsed(texts[2])), "\"café 😀\"");
}

TEST(JsonValue, LaterDuplicateMemberReplacesValueAtEarlierPosition) {
  const json::Value v = parsed(R"({"a":1,"b":2,"a":[3]})");
  // The second "a" replaces the first value but keeps the first one's place, ahead of "b".
  EXPECT_EQ(json::write(v), R"({"a":[3],"b":2})");
  // Building an Object from a list follows the same rule; the string literal and nullptr convert
  // to a string value and a null value.
  json::Object made{{"x", json::Value::integer(1)}, {"y", "t"}, {"x", nullptr}};
  EXPECT_EQ(json::write(json::Value(made)), R"({"x":null,"y":"t"})");
}

TEST(JsonValue, RemovingAMemberKeepsTheOthersInOrder) {
  json::Value v = parsed(R"({"a":1,"b":2,"c":3})");
  json::Object& members = v.as_object();
  // remove reports whether the name was present, so the second call on "b" gives false.
  EXPECT_TRUE(members.remove("b"));
  EXPECT_FALSE(members.remove("b"));
  EXPECT_EQ(json::write(v), R"({"a":1,"c":3})");
  members.set("b", json::Value::integer(4));  // a removed name comes back at the end
  // Once "a" is gone, c stays first and the re-added b follows it.
  EXPECT_TRUE(members.remove("a"));
  EXPECT_EQ(json::write(v), R"({"c":3,"b":4})");
}

TEST(JsonValue, FindLooksOnlyIntoObjects) {
  const json::Value v = parsed(R"({"a":{"b":"c"}})");
  ASSERT_NE(v.find("a"), nullptr);
  EXPECT_EQ(v.find("a")->find("b")->as_string(), "c");
  // find gives nullptr both for a missing name and, on the next line, on a value that is not an
  // object.
  EXPECT_EQ(v.find("b"), nullptr);
  EXPECT_EQ(parsed("[1]").find("a"), nullptr);
  // Asking an object for an array throws zelq::ProgrammingError instead of returning an empty
  // result.
  EXPECT_THROW(v.as_array(), zelq::ProgrammingError);
}

TEST(JsonValue, MeaningEqualityIgnoresMemberOrderButNotNumberText) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Only object members may differ in order. Numbers compare by their text, so 74 and 74.0 differ,
  // and the string "1" never equals the number 1.
  const Case cases[] = {
      {R"({"a": 1, "b": [true, null]})", R"({"b": [true, null], "a": 1})", true},
      {R"({"a": {"x": "s", "y": 2}})", R"({"a": {"y": 2, "x": "s"}})", true},
      {"74", "74.0", false},
      {"[1, 2]", "[2, 1]", false},
      {"[1]", "[1, 1]", false},
      {R"({"a": 1})", R"({"a": 1, "b": 1})", false},
      {R"({"a": 1, "b": 1})", R"({"a": 1, "c": 1})", false},
      {R"("1")", "1", false},
      {"null", "false", false},
      {"[]", "{}", false},
  };
  for (const Case& c : cases) {
    const json::Value a = parsed(c.a);
    const json::Value b = parsed(c.b);
    EXPECT_EQ(json::json_value_eq(a, b), c.equal) << c.a << " vs " << c.b;
    // Each pair is checked in both directions, so the comparison must be symmetric.
    EXPECT_EQ(json::json_value_eq(b, a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(JsonNumber, FloatNotation) {
  struct Case {
    double x;
    const char* text;
  };
  // Plain decimal notation is used from 1e-5 up to below 1e16, with ".0" added to whole numbers.
  // Outside that range the shortest digits take an exponent that keeps its sign and has no leading
  // zeros. So 9.999e-6, just under 1e-5, already switches, and 1e16 gives 1e+16. 1/3 shows the 16
  // digits that read back to the same double.
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {-123.456, "-123.456"},
      {1e-5, "0.00001"},
      {1.5e-5, "0.000015"},
      {9.999e-6, "9.999e-6"},
      {1e-7, "1e-7"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {2.5e16, "2.5e+16"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  // The three writers must agree: float_text, writing a number Value, and append_float_text, which
  // adds to text already present.
  for (const Case& c : cases) {
    EXPECT_EQ(json::float_text(c.x), c.text);
    EXPECT_EQ(json::write(json::Value::number(c.x)), c.text);
    std::string appended = "[1,";
    json::append_float_text(appended, c.x);
    EXPECT_EQ(appended, std::string("[1,") + c.text);
  }
  // Non-finite doubles have no JSON form, so they are written as null, and Value::number turns
  // them into a null value.
  for (double not_finite : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    std::string appended = "[";
    json::append_float_text(appended, not_finite);
    EXPECT_EQ(appended, "[null");
  }
  EXPECT_TRUE(json::Value::number(std::nan("")).is_null());
  EXPECT_TRUE(json::Value::number(-HUGE_VAL).is_null());
  // Both 64-bit extremes are written exactly, with no trip through double.
  EXPECT_EQ(json::write(json::Value::integer(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(json::write(json::Value::unsigned_integer(18446744073709551615u)), "18446744073709551615");
}

TEST(JsonNumber, TextValidationAndReading) {
  // is_number_text follows the JSON grammar strictly. It allows no leading zero, no bare point or
  // bare exponent marker, no plus sign, no surrounding space and no named values.
  for (const char* good : {"0", "-0", "1.50", "1E5", "2e-3", "-12.5e+07"}) EXPECT_TRUE(json::is_number_text(good)) << good;
  for (const char* bad : {"", "-", "01", "1.", ".5", "+1", "1e", "1e+", "0x10", "1 ", "NaN", "inf"})
    EXPECT_FALSE(json::is_number_text(bad)) << bad;
  EXPECT_FALSE(json::Value::number_text("1.").has_value());

  struct Case {
    const char* text;
    std::optional<std::int64_t> as_int;
    double as_double;
  };
  // to_int64 gives a value only for integer text within int64, so 9223372036854775808 and 1.0 give
  // none. to_double reads any valid text; -0 keeps its sign and 1e400 becomes infinity.
  const Case cases[] = {
      {"9223372036854775807", 9223372036854775807, 9223372036854775807.0},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
      {"9223372036854775808", std::nullopt, 9223372036854775808.0},
      {"-0", 0, -0.0},
      {"1.0", std::nullopt, 1.0},
      {"0.1", std::nullopt, 0.1},
      {"1e400", std::nullopt, HUGE_VAL},
      {"2.2250738585072011e-308", std::nullopt, 2.2250738585072011e-308},
  };
  for (const Case& c : cases) {
    const json::Value v = *json::Value::number_text(c.text);
    EXPECT_EQ(v.to_int64(), c.as_int) << c.text;
    EXPECT_EQ(v.to_double(), c.as_double) << c.text;
  }
  // A string holding digits is not a number, so to_double gives nothing.
  EXPECT_EQ(json::Value("1").to_double(), std::nullopt);
}

TEST(JsonWriter, StringEscapes) {
  struct Case {
    std::string text;
    const char* written;
  };
  const Case cases[] = {
      {"say \"hi\" \\ now", R"("say \"hi\" \\ now")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/é Ω 😀", "\"\x7f/é Ω 😀\""},
      {"bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    std::string out;
    json::write_string(out, c.text);
    EXPECT_EQ(out, c.written);
  }
}

// Plain text is scanned in words of several bytes: a byte that needs care must be found
// wherever it sits in a word, in the first word or a later one, or in the tail.
TEST(JsonWriter, StringEscapesAtEveryPosition) {
  struct Case {
    std::string byte;
    const char* written;
  };
  const Case cases[] = {
      {std::string(1, '\0'), "\\u0000"},
      {"\x1f", "\\u001f"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\n", "\\n"},
      {"\x7f", "\x7f"},
      {"\xff", "\xEF\xBF\xBD"},
      {"\xC3\xA9", "\xC3\xA9"},
      // The neighbours of the bytes that need care are written as they are.
      {" ", " "},
      {"!", "!"},
      {"#", "#"},
      {"[", "["},
      {"]", "]"},
  };
  for (const Case& c : cases) {
    // With 19 filler bytes around it, the byte moves through every position from 0 to 19. out
    // starts as "x" to show that write_string appends rather than replaces.
    for (std::size_t at = 0; at <= 19; ++at) {
      const std::string before(at, 'a'), after(19 - at, 'b');
      std::string out = "x";
      json::write_string(out, before + c.byte + after);
      EXPECT_EQ(out, "x\"" + before + c.written + after + "\"")
          << "byte " << int(static_cast<unsigned char>(c.byte[0])) << " at " << at;
    }
  }
}

TEST(JsonWriter, SpacedLayoutSeparatesItemsAndNames) {
  const json::Value v = parsed(R"({"a":[1,2,{}],"b":{"c":null,"d":"x, y"}})");
  // Spaced adds one space after each comma and colon that separates items and names, never inside
  // strings or empty containers. Reading that text back and writing it compactly gives the compact
  // text again.
  EXPECT_EQ(json::write(v, json::Layout::Spaced), R"({"a": [1, 2, {}], "b": {"c": null, "d": "x, y"}})");
  EXPECT_EQ(json::write(parsed(json::write(v, json::Layout::Spaced))), json::write(v));
}

// Whatever room it was given, the text writer writes each part as the string writers do,
// growing its text when a part does not fit.
TEST(JsonWriter, TextWriterWritesAsTheStringWritersDo) {
  const std::string texts[] = {"", "plain", "quote \" and \\", "tab\t", "caf\xC3\xA9", "bad \xFF byte",
                               std::string(100, 'x')};
  const double numbers[] = {0.1, -2.5e-7, 1e16, 0.0, std::numeric_limits<double>::infinity()};
  const json::Value value = parsed(R"({"a":[1.50,true,"x"],"b":null})");
  // A starting room of 0 or 1 forces growth on the first writes, while 4096 holds everything.
  for (const std::size_t expected : {std::size_t{0}, std::size_t{1}, std::size_t{4096}}) {
    json::TextWriter writer(expected);
    std::string wanted;
    for (const std::string& text : texts) {
      writer.string(text);
      json::write_string(wanted, text);
      writer.raw(',');
      wanted += ',';
    }
    for (const double x : numbers) {
      // The list ends with infinity, so float_number must also write null for it, as
      // append_float_text does.
      writer.float_number(x);
      json::append_float_text(wanted, x);
    }
    writer.value(value);
    json::write_to(wanted, value);
    writer.value(json::Value::integer(-12));
    wanted += "-12";
    writer.raw("end");
    wanted += "end";
    EXPECT_EQ(writer.take(), wanted) << "expected room " << expected;
  }
}

TEST(JsonReader, ErrorTextsNameLineAndColumn) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"hello", "expected value at line 1 column 1"},
      {"[1,2] x", "trailing characters at line 1 column 7"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"\"abcd", "EOF while parsing a string at line 1 column 5"},
      {"\"a\\qb\"", "invalid escape at line 1 column 4"},
      {"\"a\\u12G4\"", "invalid escape at line 1 column 8"},
      {"\"a\\u12", "EOF while parsing a string at line 1 column 6"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {std::string("\"a\x01\"", 4), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xc3\"", "invalid unicode code point at line 1 column 2"},
      {"\xc3\xa9", "expected value at line 1 column 1"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[,1]", "expected value at line 1 column 2"},
      {"-", "invalid number at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"[1e]", "invalid number at line 1 column 4"},
      {"1x", "trailing characters at line 1 column 2"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trUe", "expected ident at line 1 column 3"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"[\n  1,\n  x]", "expected value at line 3 column 3"},
  };
  for (const Case& c : cases) {
    auto result = json::parse(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().text, c.error) << c.text;
  }
}

TEST(JsonReader, WhiteSpaceAndEscapesAreRead) {
  const json::Value v = parsed(" \t\r\n{ \"k\" : [ \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0000\\u00e9\\uD83D\\uDE00\" ] } \n");
  EXPECT_EQ(v.find("k")->as_array()[0].as_string(), std::string("\"\\/\b\f\n\r\t\0é😀", 15));
}

TEST(JsonReader, NestingBeyondTheLimitIsRefused) {
  // Exactly max_depth nested arrays are accepted, and one more level is refused.
  const std::string at_limit = std::string(json::max_depth, '[') + std::string(json::max_depth, ']');
  EXPECT_TRUE(json::parse(at_limit).ok());
  const std::string beyond = "[" + at_limit + "]";
  EXPECT_EQ(json::parse(beyond).error().text, "recursion limit exceeded at line 1 column 129");
  const std::string objects = std::string(200, '{');
  // The object around the arrays counts as a level too. Its five characters {"a": shift the
  // reported column by four against the bare-array case.
  EXPECT_EQ(json::parse("{\"a\":" + std::string(json::max_depth, '[')).error().text,
            "recursion limit exceeded at line 1 column 133");
  // Very deep and unterminated inputs must end in an error result.
  EXPECT_FALSE(json::parse(std::string(1000000, '[')).ok());
  EXPECT_FALSE(json::parse(objects).ok());
}

// Strings are scanned several bytes at a time; whatever ends a run of plain bytes must be
// found at its exact place wherever it falls, after plain bytes next to the ones that end
// runs (space, '!', '#', '[', ']', DEL).
TEST(JsonReader, StringRunsEndExactlyWhereTheirLastPlainByteIs) {
  const std::string plain_bytes = " !#[]\x7f~az";
  for (std::size_t length = 0; length <= 17; ++length) {
    std::string run;
    for (std::size_t i = 0; i < length; ++i) run += plain_bytes[i % plain_bytes.size()];
    // The error column is length+3: two columns for [" and then the run, so the bad byte sits
    // right after the run.
    const std::string at = " at line 1 column " + std::to_string(length + 3);  // after `["` and the run
    auto read = [&](const std::string& body) { return json::parse("[\"" + run + body + ",1]"); };
    auto text_of = [&](const std::string& body) {
      auto result = read(body);
      return result.ok() ? result.value().as_array()[0].as_string() : result.error().text;
    };
    SCOPED_TRACE(length);
    EXPECT_EQ(text_of("\""), run);
    // After an escape or a multi-byte character, scanning resumes, and the second run must be
    // copied whole.
    EXPECT_EQ(text_of("\\n" + run + "\""), run + "\n" + run);
    EXPECT_EQ(text_of("\xc3\xa9" + run + "\""), run + "\xc3\xa9" + run);
    EXPECT_EQ(text_of("\x01\""), "control character (\\u0000-\\u001F) found while parsing a string" + at);
    EXPECT_EQ(text_of("\x80\""), "invalid unicode code point" + at);
    // A lead byte followed by a byte that cannot continue it is reported at the lead byte's
    // column.
    EXPECT_EQ(text_of("\xc3(\""), "invalid unicode code point" + at);
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
