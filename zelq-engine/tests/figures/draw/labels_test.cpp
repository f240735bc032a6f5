/*
 * Checks the label text helpers on UTF-8 input: capitalizing, stripping a trailing parenthesised
 * unit, lowering a first word into sentence case, and clipping to a character count with a trimmed
 * "...".
 */
#include "zelq/figures/draw/labels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace {
namespace VELMOR_TEST_FILE {

TEST(LabelTexts, CaseAndBrackets) {
  // Full case mapping is expected: "ß" becomes "SS". Text starting with a digit, and empty text,
  // come back unchanged.
  const std::pair<std::string, std::string> capitalized[] = {{"ßeta", "SSeta"}, {"", ""}, {"élan", "Élan"}, {"3 dB", "3 dB"}};
  for (const auto& [text, expected] : capitalized) EXPECT_EQ(figures::capitalize(text), expected) << text;

  // Only the last parenthesised group is removed, together with the space before it. A text that
  // is only a group is kept, but one led by a space becomes empty.
  const std::pair<std::string, std::string> stripped[] = {{"Load current (mA)", "Load current"},
                                                          {"f (Hz) (rounded)", "f (Hz)"},
                                                          {"Gain (dB) ratio", "Gain (dB) ratio"},
                                                          {"(dB)", "(dB)"},
                                                          {" (dB)", ""}};
  for (const auto& [text, expected] : stripped) EXPECT_EQ(figures::strip_paren_suffix(text), expected) << text;

  // Only a first word made of one capital followed by lowercase letters, and ending at a space or
  // the end, is lowered. Acronyms, single letters and words joined to "-" or "," are kept.
  const std::pair<std::string, std::string> sentence[] = {
      {"Output voltage", "output voltage"}, {"Vout", "vout"}, {"LED current", "LED current"}, {"I", "I"},
      {"Load-current", "Load-current"},     {"Gain,", "Gain,"}, {"3 dB", "3 dB"},             {"", ""},
      {"Ωmega value", "ωmega value"},
  };
  for (const auto& [text, expected] : sentence) EXPECT_EQ(figures::sentence_case(text), expected) << text;
  // Lowering "İ" yields "i" plus a combining dot, so the result can grow by more than one
  // character.
  EXPECT_EQ(figures::lowercase_first(U'İ', "x"), "i\xCC\x87x");  // a mapping of two characters
}

TEST(ClipText, CutsCharactersAndTrimsTheCut) {
  const std::string two_byte = "ΩΩΩΩΩΩ";
  // n counts characters, not bytes. A cut text is n characters long, ending in "...", with
  // trailing white space before the dots trimmed away: "ab  cdefg" at 7 keeps "ab  " and then
  // trims it to "ab".
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, "abc..."},
      {"ab  cdefg", 7, "ab..."},
      {two_byte, 6, two_byte},
      {two_byte + "Ω", 6, "ΩΩΩ..."},
      {"ab\xC2\xA0\xC2\xA0" "cdefg", 7, "ab..."},  // no-break spaces are white space too
  };
  for (const auto& [text, n, expected] : cases) EXPECT_EQ(figures::clip_text(text, n), expected) << text;
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
