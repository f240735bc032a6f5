#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cctype>
#include <clocale>
#include <string>
#include <string_view>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

namespace {
namespace VELMOR_TEST_FILE {

TEST(Unicode, DecodesAndCountsCharacters) {
  EXPECT_EQ(uni::decode("a\xC3\xA9\xF0\x9F\x98\x80"), std::u32string(U"a\u00e9\U0001F600"));
  EXPECT_EQ(uni::char_count("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(uni::byte_offset("a\xC3\xA9" "b", 2), 3u);
  EXPECT_EQ(uni::encode(U"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Unicode, RejectsMalformedUtf8) {
  const char* malformed[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"};
  for (const char* bytes : malformed) EXPECT_FALSE(uni::is_valid_utf8(bytes)) << bytes;
  EXPECT_TRUE(uni::is_valid_utf8(""));
}

TEST(Unicode, Utf8SequenceLengthFromTheLeadByte) {
  struct Case {
    unsigned char lead;
    std::size_t length;
  };
  constexpr Case cases[] = {
      {0x00, 1}, {'a', 1}, {0x7F, 1},  // ASCII
      {0x80, 0}, {0xBF, 0},            // continuation bytes start nothing
      {0xC0, 2}, {0xDF, 2},            // 0xC0 and 0xC1 start only overlong forms, still two bytes long
      {0xE0, 3}, {0xEF, 3},
      {0xF0, 4}, {0xF7, 4},            // 0xF5 to 0xF7 start only values beyond U+10FFFF
      {0xF8, 0}, {0xFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(uni::utf8_sequence_length(c.lead), c.length) << int{c.lead};
  // Every character's encoding is as long as its first byte says.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
    std::string encoded;
    uni::append_utf8(encoded, c);
    ASSERT_EQ(uni::utf8_sequence_length(static_cast<unsigned char>(encoded[0])), encoded.size())
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// A character's bytes where its sequence is whole; one byte wherever it is not, so a
// malformed text is still read to its end a byte at a time.
TEST(Unicode, Utf8CharacterLengthAtAPlace) {
  struct Case {
    std::string_view text;
    std::size_t at;
    std::size_t length;
  };
  constexpr Case cases[] = {
      {"a\xC3\xA9", 0, 1},          {"a\xC3\xA9", 1, 2},  {"\xE2\x81\xA0x", 0, 3}, {"\xF0\x9F\x98\x80", 0, 4},
      {"\xF0\x9F\x98\x80", 1, 1},  // a continuation byte starts nothing
      {"\xE2\x81", 0, 1},             // cut short by the end of the text
      {"\xE2\xE2\x81\xA0", 0, 1},     // cut short by the next character's lead byte
      {"\xE2\xE2\x81\xA0", 1, 3},     {"\xFF\x80", 0, 1},
      {"\xC0\xAF", 0, 2},             // an overlong form has the length it announces
  };
  for (const Case& c : cases) EXPECT_EQ(uni::utf8_character_length(c.text, c.at), c.length) << c.text << " at " << c.at;
}

// The hand-written list of white space is the Unicode White_Space property, character
// for character.
TEST(Unicode, WhiteSpaceIsTheWhiteSpaceProperty) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const bool property = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    ASSERT_EQ(uni::is_white_space(static_cast<char32_t>(c)), property) << "U+" << std::hex << c;
  }
}

TEST(Unicode, Properties) {
  EXPECT_TRUE(uni::is_white_space(U'\u00a0'));
  EXPECT_TRUE(uni::is_white_space(U'\u2003'));
  EXPECT_FALSE(uni::is_white_space(U'\u200b'));  // zero width space is not White_Space
  EXPECT_TRUE(uni::is_alphabetic(U'\u00e9'));
  EXPECT_TRUE(uni::is_numeric(U'\u00bd'));
  EXPECT_TRUE(uni::is_uppercase(U'\u00c9'));
  EXPECT_TRUE(uni::is_lowercase(U'\u00df'));
  EXPECT_EQ(uni::decimal_digit_value(U'\u0663'), 3);  // ARABIC-INDIC DIGIT THREE
  EXPECT_EQ(uni::decimal_digit_value(U'\u00bd'), -1);
}

// The grammars' digits are the ten ASCII ones, met as a char (where a UTF-8 byte above
// 0x7F is negative) or as a character; a digit of another script is none of them.
TEST(Ascii, DigitsAreTheTenAsciiDigitsOnly) {
  std::string digits;
  for (int byte = -128; byte < 128; ++byte)
    if (ascii::is_digit(static_cast<char>(byte))) digits += static_cast<char>(byte);
  EXPECT_EQ(digits, "0123456789");
  for (char32_t c : {U'\u0663', U'\uFF13', U'\u00B2', U'\U0001D7D9'}) 
    EXPECT_FALSE(ascii::is_digit(c)) << "U+" << std::hex << static_cast<unsigned>(c);
}

// A byte of a multi-byte character, negative as a char, is no letter; nor is a letter of
// another script, even one that case-maps to an ASCII letter (the Kelvin sign to k).
TEST(Ascii, LettersAreTheFiftyTwoOnly) {
  std::string letters;
  for (int byte = -128; byte < 128; ++byte)
    if (ascii::is_letter(static_cast<char>(byte))) letters += static_cast<char>(byte);
  EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  for (char32_t c : {U'\u00E9', U'\uFF21', U'\u0391', U'\u212A', U'\U00010041'})
    EXPECT_FALSE(ascii::is_letter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
}

// Every class and case mapping of the one ASCII header is the C library's in the "C"
// locale, for every byte as a char and as a character (those beyond ASCII belong to no
// class there and keep their case), so that a call of the C library that it replaces
// meant the same.
TEST(Ascii, ClassesAndCaseAreTheCLibrarysInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char32_t character = static_cast<char32_t>(code);
    EXPECT_EQ(ascii::is_ascii(c), code < 0x80) << code;
    EXPECT_EQ(ascii::is_ascii(character), code < 0x80) << code;
    EXPECT_EQ(ascii::is_white_space(character), std::isspace(code) != 0) << code;
    EXPECT_EQ(ascii::is_digit(c), std::isdigit(code) != 0) << code;
    EXPECT_EQ(ascii::is_hex_digit(c), std::isxdigit(code) != 0) << code;
    EXPECT_EQ(ascii::is_letter(c), std::isalpha(code) != 0) << code;
    EXPECT_EQ(ascii::is_white_space(c), std::isspace(code) != 0) << code;
    EXPECT_EQ(ascii::is_upper(c), std::isupper(code) != 0) << code;
    EXPECT_EQ(ascii::is_lower(c), std::islower(code) != 0) << code;
    EXPECT_EQ(ascii::to_upper(c), static_cast<char>(std::toupper(code))) << code;
    EXPECT_EQ(ascii::to_lower(c), static_cast<char>(std::tolower(code))) << code;
  }
}

TEST(Ascii, HexDigitValuesAndAsciiTexts) {
  std::string values;
  for (const char c : std::string_view("09afAFgG/:@`")) values += std::to_string(ascii::hex_digit_value(c)) + " ";
  EXPECT_EQ(values, "0 9 10 15 10 15 -1 -1 -1 -1 -1 -1 ");
  EXPECT_EQ(ascii::hex_digit_value(static_cast<char>(0xE1)), -1);
  EXPECT_TRUE(ascii::is_ascii_text(""));
  EXPECT_TRUE(ascii::is_ascii_text("x = 1\t\x7F"));
  EXPECT_FALSE(ascii::is_ascii_text("caf\xC3\xA9"));
}

TEST(Unicode, FullCaseMapping) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {uni::to_upper("stra\xC3\x9F" "e"), "STRASSE"},
      {uni::to_lower("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ -> οδος (final sigma)
      {uni::to_lower("\xC3\x89" "COLE"), "\xC3\xA9" "cole"},
      {uni::encode(uni::upper_of(U'\u00df')), "SS"},
      {uni::encode(uni::title_of(U'\u01c6')), "\xC7\x85"},  // dž -> Dž
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Unicode, TrimsWhiteSpace) {
  EXPECT_EQ(uni::trim("\u00a0 x y\t\n"), "x y");
  EXPECT_EQ(uni::trim_start("  x "), "x ");
  EXPECT_EQ(uni::trim_end("  x \u3000"), "  x");
  EXPECT_EQ(uni::trim(" \t "), "");
  EXPECT_EQ(uni::trim("\x1c x\x1f"), "\x1c x\x1f");  // separators are no white space
}

// The ASCII classes agree with the properties they stand for where a text needs no
// decoding, and trimming a text of ASCII, which takes them, agrees with the property too.
TEST(Unicode, AsciiClassesAgreeWithTheProperties) {
  for (int code = 0; code < 0x80; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(ascii::is_white_space(c), uni::is_white_space(static_cast<char32_t>(code))) << code;
    EXPECT_EQ(ascii::is_letter(c), uni::is_alphabetic(static_cast<char32_t>(code))) << code;
    EXPECT_EQ(ascii::is_upper(c), uni::is_uppercase(static_cast<char32_t>(code))) << code;
    EXPECT_EQ(ascii::is_lower(c), uni::is_lowercase(static_cast<char32_t>(code))) << code;
    EXPECT_EQ(std::string(1, ascii::to_upper(c)), uni::to_upper(std::string(1, c))) << code;
    EXPECT_EQ(std::string(1, ascii::to_lower(c)), uni::to_lower(std::string(1, c))) << code;
    const std::string text{'x', c, c};
    EXPECT_EQ(uni::trim_end(text).size(), uni::is_white_space(static_cast<char32_t>(code)) ? 1u : 3u) << code;
    EXPECT_EQ(uni::trim_start(std::string{c, 'x'}).size(), uni::is_white_space(static_cast<char32_t>(code)) ? 1u : 2u) << code;
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
