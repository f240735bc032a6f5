// Wrapping texts at a width: breaks only at white space, inside a word only when the word
// alone is wider than a line. Measured here by tables, without a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor/draw/wrap.hpp"

namespace {

// Every character one unit wide: widths are character counts.
float characters(std::string_view text) {
  float count = 0.0f;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) count += 1.0f;
  return count;
}

// Roughly a proportional font: narrow punctuation, wide capitals.
float proportional(std::string_view text) {
  float sum = 0.0f;
  for (const char c : text) {
    if (c == '.' || c == ',' || c == ' ' || c == 'i' || c == 'l') sum += 3.0f;
    else if (c >= 'A' && c <= 'Z') sum += 9.0f;
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) sum += 6.5f;
  }
  return sum;
}

using Lines = std::vector<std::string_view>;

TEST(Wrap, BreaksOnlyAtWhiteSpace) {
  const struct {
    std::string_view text;
    float width;
    Lines lines;
  } cases[] = {
      // Numbers with decimals, exponents, signs and thousands stay whole.
      {"gives Q = 0.7071 at K = 1", 12, {"gives Q =", "0.7071 at K", "= 1"}},
      {"gives Q = 0.7071 at K = 1", 13, {"gives Q =", "0.7071 at K =", "1"}},
      {"gives t_rise = 2.197e-08.", 16, {"gives t_rise =", "2.197e-08."}},
      {"gives t_rise = 2.197e-08.", 24, {"gives t_rise =", "2.197e-08."}},
      {"R = 1,000 ohm, C = -4.7e+3 F", 10, {"R = 1,000", "ohm, C =", "-4.7e+3 F"}},
      {"Assumes: Vbe = 0.7 V; beta = 100", 12, {"Assumes: Vbe", "= 0.7 V;", "beta = 100"}},
      // Units and names with underscores or other marks inside.
      {"P_diss = 3.56 W at V_out = 5 V", 14, {"P_diss = 3.56", "W at V_out = 5", "V"}},
      {"f_H_octc = 1.2 kHz; SNR_jitter_dB = 74", 16, {"f_H_octc = 1.2", "kHz;", "SNR_jitter_dB =", "74"}},
      {"ρ = 1.7e-8 Ω·m at 20 °C", 11, {"ρ = 1.7e-8", "Ω·m at 20", "°C"}},
      // Several blanks at a break go with it; a tab is white space too.
      {"one   two\tthree", 5, {"one", "two", "three"}},
      {"fits on the line", 16, {"fits on the line"}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(draw::wrap_lines(c.text, c.width, characters), c.lines) << c.text;
}

TEST(Wrap, OnlyAWordWiderThanTheLineBreaksInside) {
  const struct {
    std::string_view text;
    float width;
    Lines lines;
  } cases[] = {
      // The long word starts a line of its own and fills each line as far as it goes.
      {"x = 1234567890123", 6, {"x =", "123456", "789012", "3"}},
      {"A_very_long_name_here ok", 8, {"A_very_l", "ong_name", "_here ok"}},
      // Characters, not bytes: a multibyte character is never cut.
      {"ΩΩΩΩΩ", 2, {"ΩΩ", "ΩΩ", "Ω"}},
      // A line narrower than one character still takes one character per line.
      {"abc", 0.5f, {"a", "b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(draw::wrap_lines(c.text, c.width, characters), c.lines) << c.text;
}

TEST(Wrap, LineFeedsBreakAndIndentationStays) {
  EXPECT_EQ(draw::wrap_lines("first line\n\n  indented more words", 10, characters),
            (Lines{"first line", "", "  indented", "more words"}));
  EXPECT_EQ(draw::wrap_lines("ends with blanks   \nnext", 40, characters), (Lines{"ends with blanks", "next"}));
  EXPECT_EQ(draw::wrap_text("gives Q = 0.7071 at K = 1", 12, characters), "gives Q =\n0.7071 at K\n= 1");
}

// For many widths, in a proportional measure: no line is wider than the width unless it
// is part of a word wider than the width; nothing but blanks is lost at a break; no break
// falls inside a word that fits a line; and each line was filled (the next word would
// not have fitted).
TEST(Wrap, PropertiesAtManyWidths) {
  const std::string_view texts[] = {
      "Sallen-Key Q against the gain K: the marked point gives Q = 0.7071 at K = 1, with R1 = 10 kOhm and C = 1e-08 F.",
      "RC delay with R x 1000 gives t_rise = 2.197e-08. Inputs: R = 1000 ohm, C = 1e-11 F.",
      "f_T = 5.305e+08 at Cpi = 1e-11; SNR_jitter_dB = 74.02 and A_mid = -12.5",
      "0.000000000000000000000012345678901234567890123456789 s",
  };
  for (const std::string_view text : texts) {
    for (float width = 20.0f; width <= 400.0f; width += 7.0f) {
      const Lines lines = draw::wrap_lines(text, width, proportional);
      std::string joined;
      std::size_t at = 0;  // where the next line is expected in the text
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string_view::npos) << line;
        const std::string_view skipped = text.substr(at, found - at);
        EXPECT_EQ(skipped.find_first_not_of(' '), std::string_view::npos) << "only blanks are lost: " << skipped;
        at = found + line.size();
        const bool cut_in_word = i + 1 < lines.size() && at < text.size() && text[at] != ' ';
        // The word around a cut: from the last blank before it to the next blank after it.
        if (cut_in_word) {
          const std::size_t word_begin = text.rfind(' ', at) == std::string_view::npos ? 0 : text.rfind(' ', at) + 1;
          const std::size_t word_end = std::min(text.find(' ', at), text.size());
          EXPECT_GT(proportional(text.substr(word_begin, word_end - word_begin)), width)
              << "cut inside a word that fits: " << line << " | width " << width;
        }
        if (proportional(line) > width + 0.01f) {
          EXPECT_EQ(line.find(' '), std::string_view::npos) << "too wide: " << line;
          EXPECT_LE(characters(line), 1.0f) << "only a lone character may pass the width: " << line;
        }
        if (i + 1 < lines.size() && !cut_in_word) {
          const std::string_view next = lines[i + 1];
          const std::string_view next_word = next.substr(0, next.find(' '));
          EXPECT_GT(proportional(line) + proportional(" ") + proportional(next_word), width)
              << "the line could have held the next word: " << line << " | " << next_word;
        }
        joined += line;
      }
      std::string all(text);
      std::erase(all, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, all) << width;
    }
  }
}

// The text with line feeds is its lines joined, whether or not it fits on one line.
TEST(Wrap, TextIsItsLinesJoined) {
  const std::string_view texts[] = {"Q = 0.7071 at K = 1", "  indented  twice", "ends in a blank ", "two\nlines", ""};
  for (const std::string_view text : texts) {
    for (const float width : {30.0f, 60.0f, 10000.0f}) {
      const Lines lines = draw::wrap_lines(text, width, proportional);
      std::string joined;
      for (std::size_t i = 0; i < lines.size(); ++i) joined += (i == 0 ? "" : "\n") + std::string(lines[i]);
      EXPECT_EQ(draw::wrap_text(text, width, proportional), joined) << text << " | width " << width;
    }
  }
}

// Runs in styles of their own wrap as one text: a word goes on across runs and is only cut
// where blanks are, whichever run they are in.
TEST(Wrap, RunsWrapAsOneText) {
  const std::vector<draw::WrapRun> runs{
      {"V", characters}, {"out", characters}, {" = ", characters}, {"2.197e-08", characters}, {" s", characters}};
  // "Vout =" fills 6 of 8; the number alone is 9 wide, so it starts a line and is cut after
  // 8 characters; the unit's blank and letter follow its last digit.
  const std::vector<draw::WrapPiece> expected{
      {0, 0, 1, 0, 0}, {1, 0, 3, 1, 0}, {2, 0, 1, 4, 0}, {2, 1, 2, 5, 0},
      {3, 0, 8, 0, 1}, {3, 8, 9, 0, 2}, {4, 0, 1, 1, 2}, {4, 1, 2, 2, 2},
  };
  EXPECT_EQ(draw::wrap_runs(runs, 8), expected);
}

}  // namespace
