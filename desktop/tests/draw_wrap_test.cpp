// Wrapping texts at a width: breaks only at white space, never between a number and its
// unit or beside "=" while their group fits a line, inside a word only when the word alone
// is wider than a line. Measured here by tables, without a window; the last tests wrap
// random texts at random widths and check what must hold of every wrapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "velmor/draw/wrap.hpp"

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Every character one unit wide: widths are character counts.
float characters(std::string_view text) {
  return static_cast<float>(std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

// Roughly a proportional font: narrow punctuation, wide capitals, and an "l" of no width
// (as a joiner or a combining mark has none).
float proportional(std::string_view text) {
  float sum = 0.0f;
  for (const char c : text) {
    if (c == 'l') continue;
    if (c == '.' || c == ',' || c == ' ' || c == 'i') sum += 3.0f;
    else if (c >= 'A' && c <= 'Z') sum += 9.0f;
    else if (!is_continuation(c)) sum += 6.5f;
  }
  return sum;
}

using Lines = std::vector<std::string_view>;

struct Case {
  std::string_view text;
  float width;
  Lines lines;
};

void expect_lines(std::span<const Case> cases, float (*measure)(std::string_view)) {
  for (const Case& c : cases)
    EXPECT_EQ(draw::wrap_lines(c.text, c.width, measure), c.lines) << c.text << " | width " << c.width;
}

TEST(Wrap, BreaksOnlyAtWhiteSpace) {
  const Case cases[] = {
      // Decimals, exponents, underscores and other marks stay inside their words.
      {"see 2.197e-08. then f_H_octc or Ω·m", 14, {"see 2.197e-08.", "then f_H_octc", "or Ω·m"}},
      // Several blanks at a break go with it; a tab is white space too.
      {"one   two\tthree", 5, {"one", "two", "three"}},
      {"fits on the line", 16, {"fits on the line"}},
      {"", 10, {""}},
  };
  expect_lines(cases, characters);
}

// Each row would break inside one of its groups without the binding: "C1 = 2e-08" /
// "F gives Q =" / "0.7071." at 20, "Closed-loop -3" / "dB bandwidth" at 14.
TEST(Wrap, KeepsNumberUnitAndRelationTogether) {
  const Case cases[] = {
      {"Marked: your C1 = 2e-08 F gives Q = 0.7071.", 20, {"Marked: your", "C1 = 2e-08 F gives", "Q = 0.7071."}},
      {"Closed-loop -3 dB bandwidth", 14, {"Closed-loop", "-3 dB", "bandwidth"}},
      {"RC delay, 10-90 % rise time", 15, {"RC delay,", "10-90 % rise", "time"}},
      // The unit's closing punctuation goes with it; a comparison binds as "=" does.
      {"(VCE below 0.2 V) and VCE >= 0.2 V", 14, {"(VCE below", "0.2 V) and", "VCE >= 0.2 V"}},
      {"a mu = 0.14 m^2/(V*s), n = 8, every", 21, {"a", "mu = 0.14 m^2/(V*s),", "n = 8, every"}},
      {"from 2.748e+22 to 1.923e+23 1/m^3, every", 18, {"from 2.748e+22 to", "1.923e+23 1/m^3,", "every"}},
      // A number ending in a comma or full stop ends its phrase; a word that is no unit
      // ("gives") is free.
      {"V = 1, 4 gives 8, 5 V", 9, {"V = 1, 4", "gives 8,", "5 V"}},
  };
  expect_lines(cases, characters);
}

TEST(Wrap, AGroupWiderThanALinePartsAfterItsRelationFirst) {
  const Case cases[] = {
      {"gives t_rise = 2.197e-08 s", 12, {"gives", "t_rise =", "2.197e-08 s"}},
      {"P_diss = 3.56 W at V_out = 5 V", 14, {"P_diss =", "3.56 W at", "V_out = 5 V"}},
      {"ρ = 1.7e-8 Ω·m at 20 °C", 11, {"ρ =", "1.7e-8 Ω·m", "at 20 °C"}},
      {"0.001 dB <= ripple <= 6 dB", 12, {"0.001 dB <=", "ripple <=", "6 dB"}},
      // Then a number leaves its unit, and a word too long for a line breaks inside.
      {"R = 2.197e-08 kohm", 10, {"R =", "2.197e-08", "kohm"}},
      {"x = 1234567890123", 6, {"x =", "123456", "789012", "3"}},
  };
  expect_lines(cases, characters);
}

TEST(Wrap, OnlyAWordWiderThanTheLineBreaksInside) {
  const Case cases[] = {
      // The long word starts a line of its own and fills each line as far as it goes.
      {"A_very_long_name_here ok", 8, {"A_very_l", "ong_name", "_here ok"}},
      // Characters, not bytes: a multibyte character is never cut.
      {"ΩΩΩΩΩ", 2, {"ΩΩ", "ΩΩ", "Ω"}},
      // A line narrower than one character still takes one character per line.
      {"abc", 0.5f, {"a", "b", "c"}},
  };
  expect_lines(cases, characters);
}

TEST(Wrap, LineFeedsBreakAndIndentationStays) {
  const Case cases[] = {
      {"first line\n\n  indented more words", 10, {"first line", "", "  indented", "more words"}},
      {"ends with blanks   \nnext", 40, {"ends with blanks", "next"}},
      // A word that fits a line but not after the indentation starts the next line.
      {"   ab", 4, {"   ", "ab"}},
      {"   abcdefgh", 4, {"   ", "abcd", "efgh"}},
  };
  expect_lines(cases, characters);
  EXPECT_EQ(draw::wrap_text("gives Q = 0.7071 at K = 1", 12, characters), "gives\nQ = 0.7071\nat K = 1");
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
// where blanks are, whichever run they are in, and a number keeps the unit of the next run.
TEST(Wrap, RunsWrapAsOneText) {
  const draw::Measure measure = characters;
  const std::vector<draw::WrapRun> cut{{"V", measure}, {"out", measure}, {" = ", measure}, {"2.197e-08", measure},
                                       {" s", measure}};
  // "Vout =" fills 6 of 8; the number alone is 9 wide, so it starts a line and is cut after
  // 8 characters; the unit's blank and letter follow its last digit.
  const std::vector<draw::WrapPiece> cut_pieces{
      {0, 0, 1, 0, 0}, {1, 0, 3, 1, 0}, {2, 0, 1, 4, 0}, {2, 1, 2, 5, 0},
      {3, 0, 8, 0, 1}, {3, 8, 9, 0, 2}, {4, 0, 1, 1, 2}, {4, 1, 2, 2, 2},
  };
  EXPECT_EQ(draw::wrap_runs(cut, 8), cut_pieces);
  // A value line at 12: it parts after "=", and the number stays with its unit.
  const std::vector<draw::WrapRun> value{{"Vout", measure}, {" = ", measure}, {"2.197e-08", measure}, {" V", measure}};
  const std::vector<draw::WrapPiece> value_pieces{
      {0, 0, 4, 0, 0}, {1, 0, 1, 4, 0}, {1, 1, 2, 5, 0}, {2, 0, 9, 0, 1}, {3, 0, 1, 9, 1}, {3, 1, 2, 10, 1},
  };
  EXPECT_EQ(draw::wrap_runs(value, 12), value_pieces);
  // A character of no width fills a line as another does: "l" (no width) then "ib" at
  // less than a character's width, as the one run "lib" gives.
  const draw::Measure narrow = proportional;
  const std::vector<draw::WrapPiece> one_run = draw::wrap_runs(std::vector<draw::WrapRun>{{"lib", narrow}}, 0.5f);
  EXPECT_EQ(one_run, (std::vector<draw::WrapPiece>{{0, 0, 1, 0, 0}, {0, 1, 2, 0, 1}, {0, 2, 3, 0, 2}}));
  const std::vector<draw::WrapPiece> two_runs =
      draw::wrap_runs(std::vector<draw::WrapRun>{{"l", narrow}, {"ib", narrow}}, 0.5f);
  EXPECT_EQ(two_runs, (std::vector<draw::WrapPiece>{{0, 0, 1, 0, 0}, {1, 0, 1, 0, 1}, {1, 1, 2, 0, 2}}));
}

// ---- Random texts at random widths

// Bytes [begin, end) of a text.
struct Range {
  std::size_t begin;
  std::size_t end;
};

// A text made of free words and of phrases that must stay on one line when they fit one
// ("Q = 0.7071 V"), with the parts of each phrase that must when the phrase does not
// ("Q =", "0.7071 V"). Free words are neither numbers, units nor relations, and at least
// one stands between two phrases, so nothing else binds.
struct Fuzzed {
  std::string text;
  std::vector<Range> groups;
};

Fuzzed fuzzed_text(std::mt19937& random) {
  static const std::vector<std::string> free_words{
      "gives", "every", "other", "as", "runs", "from", "to", "Marked:", "your", "bandwidth", "f_H_octc",
      "Sallen-Key", "8,", "1.307.", "(29", "solutions)", "Ωmega", "llll", "a", "verylongwordthatneedsbreaking"};
  static const std::vector<std::string> names{"Q", "C1", "t_rise", "SNR_jitter_dB", "V[2]"};
  static const std::vector<std::string> relations{"=", ">=", "≤"};
  static const std::vector<std::string> numbers{"0.7071", "2e-08", "-4.7e+3", "1,000", "10-90", "2.748e+22",
                                                "12345678901234567890"};
  static const std::vector<std::string> units{"F", "V", "kohm", "1/m^3", "m^2/(V*s)", "°C", "dB", "%", "Ω"};
  static const std::vector<std::string> separators{" ", " ", " ", "  ", "\t", " \n", "\n  ", "\n\n"};
  auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

  Fuzzed fuzzed;
  std::string& text = fuzzed.text;
  if (chance(20)) text += "   ";
  auto add = [&](const std::string& word) {
    const std::size_t begin = text.size();
    text += word;
    return begin;
  };
  const int items = std::uniform_int_distribution<int>(1, 14)(random);
  bool after_phrase = true;
  for (int i = 0; i < items; ++i) {
    if (i > 0) text += pick(separators);
    if (after_phrase || !chance(45)) {
      add(pick(free_words));
      after_phrase = false;
      continue;
    }
    // A name, a relation and a number, with a unit or not; or a number and its unit.
    const std::size_t begin = text.size();
    const bool named = chance(70);
    if (named) {
      add(pick(names));
      text += ' ';
      add(pick(relations));
      fuzzed.groups.push_back({begin, text.size()});
      text += ' ';
    }
    const std::size_t number = add(pick(numbers));
    if (!named || chance(60)) {
      text += ' ';
      add(pick(units));
      fuzzed.groups.push_back({number, text.size()});
    }
    fuzzed.groups.push_back({begin, text.size()});
    after_phrase = true;
  }
  return fuzzed;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n'; }

float width_of(std::string_view text) { return proportional(text); }

// Whether one line holds the whole byte range.
bool on_one_line(const std::vector<Range>& lines, Range range) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](Range line) { return line.begin <= range.begin && range.end <= line.end; });
}

// What the next line starts with, as it was laid out: the widest group that starts there
// and fits a line alone, else the word.
float first_group_width(std::string_view text, const std::vector<Range>& groups, std::size_t at, float width) {
  std::size_t word_end = at;
  while (word_end < text.size() && !is_white(text[word_end])) ++word_end;
  float first = width_of(text.substr(at, word_end - at));
  for (const Range group : groups) {
    const float group_width = width_of(text.substr(group.begin, group.end - group.begin));
    if (group.begin == at && group_width <= width + 0.01f) first = std::max(first, group_width);
  }
  return first;
}

// A line that is not empty: where it is among the lines, and its bytes in the text.
struct Shown {
  std::size_t index;
  Range bytes;
};

std::vector<Shown> shown_lines(std::string_view text, const Lines& lines) {
  std::vector<Shown> shown;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty()) {
      const auto begin = static_cast<std::size_t>(lines[i].data() - text.data());
      shown.push_back({i, {begin, begin + lines[i].size()}});
    }
  return shown;
}

void check_wrapping(const Fuzzed& fuzzed, float width) {
  const std::string_view text = fuzzed.text;
  const Lines lines = draw::wrap_lines(text, width, proportional);
  const std::vector<Shown> shown = shown_lines(text, lines);
  auto line_feeds = [&](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                               text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  };
  std::vector<Range> ranges;
  for (const Shown& line : shown) ranges.push_back(line.bytes);
  SCOPED_TRACE(testing::Message() << "text \"" << text << "\" at width " << width);

  // The lines are the text in order: between two of them only white space is left out.
  // A line feed always breaks, and each one more between two lines makes an empty line.
  std::size_t at = 0, index = 0;
  for (std::size_t i = 0; i <= shown.size(); ++i) {
    const Range line = i < shown.size() ? shown[i].bytes : Range{text.size(), text.size()};
    const std::size_t line_index = i < shown.size() ? shown[i].index : lines.size();
    ASSERT_LE(at, line.begin);
    const std::string_view skipped = text.substr(at, line.begin - at);
    EXPECT_TRUE(std::all_of(skipped.begin(), skipped.end(), is_white)) << "lost: " << skipped;
    const std::size_t feeds = line_feeds(at, line.begin);
    const std::size_t empty_lines = i == 0 || i == shown.size() ? feeds : std::max<std::size_t>(feeds, 1) - 1;
    EXPECT_EQ(line_index - index - (i == 0 ? 0 : 1), empty_lines) << "before: " << text.substr(line.begin);
    if (feeds > 0 && i < shown.size()) {
      EXPECT_EQ(skipped.back(), '\n') << "indentation after a line feed stays: " << skipped;
    }
    if (i == shown.size()) break;
    at = line.end;
    index = line_index;

    const std::string_view words = text.substr(line.begin, line.end - line.begin);
    EXPECT_EQ(words.find('\n'), std::string_view::npos);
    const bool only_blanks = std::all_of(words.begin(), words.end(), is_white);
    EXPECT_TRUE(only_blanks || !is_white(words.back())) << "ends in a blank: " << words;
    // Only a lone character, or indentation, is wider than the width.
    if (width_of(words) > width + 0.01f) {
      EXPECT_TRUE(only_blanks || characters(words) == 1.0f) << "too wide: " << words;
    }

    if (i + 1 == shown.size() || line_feeds(line.end, shown[i + 1].bytes.begin) > 0) continue;
    // A break of the wrapping, not of the writer.
    const Range next = shown[i + 1].bytes;
    const bool inside_word = next.begin == line.end && !is_white(text[line.end - 1]);
    if (inside_word) {
      std::size_t word_begin = line.end, word_end = line.end;
      while (word_begin > 0 && !is_white(text[word_begin - 1])) --word_begin;
      while (word_end < text.size() && !is_white(text[word_end])) ++word_end;
      EXPECT_GT(width_of(text.substr(word_begin, word_end - word_begin)), width)
          << "cut inside a word that fits: " << words;
    } else {
      // The line was filled: what the next line starts with did not fit after it.
      const float room_taken = width_of(text.substr(line.begin, next.begin - line.begin));
      EXPECT_GT(room_taken + first_group_width(text, fuzzed.groups, next.begin, width), width + 0.01f)
          << "the line could have held more: " << words;
    }
  }

  // A phrase, or a part of it, that fits a line is on one line.
  for (const Range group : fuzzed.groups) {
    const std::string_view words = text.substr(group.begin, group.end - group.begin);
    if (width_of(words) <= width) {
      EXPECT_TRUE(on_one_line(ranges, group)) << "parted: " << words;
    }
  }
}

// The same text cut into runs (at characters) lies out in the same lines as one run.
void check_runs(const std::string& text, float width, std::mt19937& random) {
  const draw::Measure measure = proportional;
  std::vector<std::size_t> cuts{0};
  for (std::size_t at = 1; at < text.size(); ++at)
    if (!is_continuation(text[at]) && std::uniform_int_distribution<int>(0, 5)(random) == 0) cuts.push_back(at);
  cuts.push_back(text.size());
  std::vector<draw::WrapRun> runs;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    runs.push_back({std::string_view(text).substr(cuts[i], cuts[i + 1] - cuts[i]), measure});

  // Each line's bytes, from the first piece on it to the last.
  auto lines_of = [&](const std::vector<draw::WrapPiece>& pieces, const std::vector<std::size_t>& starts) {
    std::vector<std::pair<int, Range>> lines;
    for (const draw::WrapPiece& piece : pieces) {
      const Range bytes{starts[piece.run] + piece.begin, starts[piece.run] + piece.end};
      if (!lines.empty() && lines.back().first == piece.line)
        lines.back().second.end = bytes.end;
      else
        lines.push_back({piece.line, bytes});
    }
    return lines;
  };
  const auto whole = lines_of(draw::wrap_runs(std::vector<draw::WrapRun>{{text, measure}}, width), {0});
  const auto in_runs = lines_of(draw::wrap_runs(runs, width), cuts);
  ASSERT_EQ(whole.size(), in_runs.size()) << text << " | width " << width;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(whole[i].first, in_runs[i].first) << text << " | width " << width;
    EXPECT_EQ(whole[i].second.begin, in_runs[i].second.begin) << text << " | width " << width;
    EXPECT_EQ(whole[i].second.end, in_runs[i].second.end) << text << " | width " << width;
  }
}

TEST(Wrap, RandomTextsAtRandomWidths) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    const Fuzzed fuzzed = fuzzed_text(random);
    for (int i = 0; i < 6; ++i) {
      const float width = i == 0 ? 0.5f : static_cast<float>(std::uniform_int_distribution<int>(8, 600)(random)) / 2;
      check_wrapping(fuzzed, width);
      check_runs(fuzzed.text, width, random);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
