// Wrapping texts at a width: breaks only at white space and zero-width spaces, never between
// a number and its unit, beside "=" or inside brackets while their group fits a line, inside
// a word only when the word alone is wider than a line. Measured here by tables, without a
// window; the last tests wrap random texts at random widths and check what must hold of
// every wrapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "velmor/draw/wrap.hpp"
#include "zelq/platform/ascii.hpp"

namespace {
namespace VELMOR_TEST_FILE {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::string_view zero_width_space = "\u200B";
// The zero-width characters: the space, the word joiner and the zero-width no-break space.
constexpr std::string_view zero_width_characters[] = {zero_width_space, "\u2060", "\uFEFF"};

// The bytes of the zero-width character that starts at `at`; 0 for none.
std::size_t zero_width_length(std::string_view text, std::size_t at) {
  for (const std::string_view zero : zero_width_characters)
    if (text.substr(at, zero.size()) == zero) return zero.size();
  return 0;
}

// Every character one unit wide: widths are character counts.
float characters(std::string_view text) {
  return static_cast<float>(std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

// Roughly a proportional font: narrow punctuation, wide capitals, and an "l" of no width
// (as a combining mark has none). The zero-width characters have none either, as the
// wrapper never gives them to a measure.
float proportional(std::string_view text) {
  float sum = 0.0f;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t zero = zero_width_length(text, at); zero > 0) {
      at += zero - 1;
      continue;
    }
    const char c = text[at];
    if (c == 'l') continue;
    if (c == '.' || c == ',' || c == ' ' || c == 'i') sum += 3.0f;
    else if (ascii::is_upper(c)) sum += 9.0f;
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
      // The unit's closing punctuation and brackets go with it; a comparison binds as "="
      // does.
      {"(VCE below 0.2 V) and VCE >= 0.2 V", 14, {"(VCE below", "0.2 V) and", "VCE >= 0.2 V"}},
      {"gives 5 V] then", 7, {"gives", "5 V]", "then"}},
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

// Without the brackets' binding most rows part a group that fits a line ("ENOB = (SINAD -"
// / "1.76)/6.02", "then f(x" / "+ y) is", "k (a b (c" / "d) e) m"); the others show what
// binds nothing and how a group wider than a line parts.
TEST(Wrap, KeepsABracketedGroupTogether) {
  const Case cases[] = {
      {"ENOB = (SINAD - 1.76)/6.02", 20, {"ENOB =", "(SINAD - 1.76)/6.02"}},
      // The words the brackets start and end in go with the group; a pair within one
      // word binds nothing.
      {"then f(x + y) is", 9, {"then", "f(x + y)", "is"}},
      {"f(x) + g(y) = 10 V", 9, {"f(x) +", "g(y) =", "10 V"}},
      {"use [a, b] or {c, d}", 8, {"use", "[a, b]", "or", "{c, d}"}},
      // A group wider than a line parts at its loosest blanks first, a nested group last,
      // and its inside binds as a text of its own does.
      {"k (a b (c d) e) m", 9, {"k (a b", "(c d) e)", "m"}},
      {"(see R = 4.7 kohm here)", 12, {"(see", "R = 4.7 kohm", "here)"}},
      // A bracket that nothing closes binds nothing, and one of another kind closes
      // nothing: "(a ] b)" is one group.
      {"x y (a b c", 8, {"x y (a b", "c"}},
      {"x y (a ] b) z", 9, {"x y", "(a ] b) z"}},
  };
  expect_lines(cases, characters);
}

// Brackets nested far deeper than any formula's, each group wider than the line: they part
// into their words, which fill the lines as words without brackets do (three of these to a
// line), and the depth of the nesting does not make the layout recurse as deep.
TEST(Wrap, DeepBracketsPartAsPlainWordsDo) {
  constexpr std::size_t depth = 100000;
  std::string nested;
  for (std::size_t i = 0; i < depth; ++i) nested += "(x ";
  for (std::size_t i = 0; i < depth; ++i) nested += i == 0 ? "y)" : " y)";
  const Lines lines = draw::wrap_lines(nested, 10, characters);
  const std::size_t words = 2 * depth;
  ASSERT_EQ(lines.size(), (words + 2) / 3);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t on_line = std::min<std::size_t>(3, words - 3 * i);
    ASSERT_EQ(lines[i].size(), 3 * on_line - 1) << "line " << i;
  }
}

// A zero-width space is a place to break, of no width; the word joiner holds its letters
// together, of no width too. Without them each row is one word of too many characters,
// broken inside.
TEST(Wrap, BreaksAtZeroWidthSpaces) {
  const Case cases[] = {
      {"please\u200Bcompute\u200Bit\u200Bnow", 11, {"please", "compute\u200Bit", "now"}},
      {"ab\u200Bcd", 4, {"ab\u200Bcd"}},
      // With blanks beside it, it goes with the break as they do.
      {"one \u200B two", 3, {"one", "two"}},
      {"ab\u2060cd ef", 4, {"ab\u2060cd", "ef"}},
  };
  expect_lines(cases, characters);
}

// No piece holds a zero-width character, so none is drawn, nor leaves a gap; the text for
// a widget leaves them out whether or not it fits on one line.
TEST(Wrap, DrawsNoZeroWidthCharacter) {
  const draw::Measure measure = characters;
  const std::vector<draw::WrapPiece> pieces{{0, 0, 1, 0, 0}, {0, 4, 5, 1, 0}, {0, 8, 9, 2, 0}};
  EXPECT_EQ(draw::wrap_runs(std::vector<draw::WrapRun>{{"a\u200Bb\u2060c", measure}}, 10), pieces);
  EXPECT_EQ(draw::wrap_text("a\u200Bb\u2060c", 10, characters), "abc");
  EXPECT_EQ(draw::wrap_text("please\u200Bcompute\u200Bit\u200Bnow", 11, characters), "please\ncomputeit\nnow");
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

// The text with line feeds is its lines joined, without their zero-width characters,
// whether or not it fits on one line.
TEST(Wrap, TextIsItsLinesJoined) {
  const std::string_view texts[] = {"Q = 0.7071 at K = 1",        "  indented  twice",
                                    "ends in a blank ",           "two\nlines",
                                    "",                           "ENOB = (SINAD - 1.76)/6.02",
                                    "zero\u200Bwidth\u200Bspaces", "joined\u2060words and \uFEFF alone"};
  for (const std::string_view text : texts) {
    for (const float width : {30.0f, 60.0f, 10000.0f}) {
      const Lines lines = draw::wrap_lines(text, width, proportional);
      std::string joined;
      for (std::size_t i = 0; i < lines.size(); ++i) joined += (i == 0 ? "" : "\n") + std::string(lines[i]);
      for (const std::string_view zero : zero_width_characters)
        for (std::size_t at = joined.find(zero); at != std::string::npos; at = joined.find(zero))
          joined.erase(at, zero.size());
      EXPECT_EQ(draw::wrap_text(text, width, proportional), joined) << text << " | width " << width;
    }
  }
}

// Zero-width joiners with no letter beside them join nothing: the blanks on both sides
// are one stretch of blanks, dropped whole at a break and kept whole as indentation. Found
// by a fuzzer: each row but the third kept a blank at a line's end, began a line with one
// ("x" / " = 1") or lost the indentation.
TEST(Wrap, BlanksAtABreakGoWhateverJoinersStandAmongThem) {
  const Case cases[] = {
      {"a \u2060 b", 2, {"a", "b"}},
      {"a \u2060 \uFEFF b", 3, {"a", "b"}},
      {"a \u2060 b", 10, {"a \u2060 b"}},
      {"a \u2060\u2060\nb", 10, {"a", "b"}},
      {"a \uFEFF", 10, {"a"}},
      // The relation binds across them as across the blanks alone.
      {"x \u2060 = 1", 4, {"x \u2060 =", "1"}},
      {"\u2060  b", 2, {"  ", "b"}},
      {"\u2060  b", 10, {"  b"}},
  };
  expect_lines(cases, characters);
  EXPECT_EQ(draw::wrap_text("a \u2060 b", 2, characters), "a\nb");
  // The same with the joiner in a run of its own.
  const draw::Measure measure = characters;
  const std::vector<draw::WrapRun> runs{{"a ", measure}, {"\u2060", measure}, {" b", measure}};
  EXPECT_EQ(draw::wrap_runs(runs, 2), (std::vector<draw::WrapPiece>{{0, 0, 1, 0, 0}, {2, 1, 2, 0, 1}}));
}

// The text for a widget leaves the zero-width characters out, unless the bytes on both
// sides of one would then read as a character that the text does not hold: a malformed
// text's stray bytes stay stray. Found by a fuzzer: "\xE2", a joiner and "\x80\x8B" came
// out as a zero-width space.
TEST(Wrap, TextMakesNoCharacterOfStrayBytes) {
  struct TextCase {
    std::string_view text;
    float width;
    std::string_view wrapped;
  };
  const TextCase cases[] = {
      {"(or\xE2\u2060\x80\x8B", 10, "(or\xE2\u2060\x80\x8B"},
      {"(or\xE2\u2060\x80\x8B", 3, "(or\n\xE2\u2060\x80\x8B"},
      {"ab\xE2\u200B\x80\x8B", 10, "ab\xE2\u200B\x80\x8B"},                   // a zero-width space between
      {"a\xC3\u200B\xA9", 10, "a\xC3\u200B\xA9"},                             // the two bytes of "é"
      {"\xF0\x9F\u2060\x98\x80 ok", 10, "\xF0\x9F\u2060\x98\x80 ok"},         // the four of an emoji
      {"t\xE2\u2060\u2060\x81\xA0-3", 20, "t\xE2\u2060\u2060\x81\xA0-3"},     // they would make a joiner
      {"\xE2\u2060\x80\u2060\x8B", 10, "\xE2\x80\u2060\x8B"},                 // the third byte completes
      // Nothing would fuse: the joiner goes, as in a well-formed text.
      {"(or\xE2\u2060x", 10, "(or\xE2x"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(draw::wrap_text(c.text, c.width, characters), c.wrapped) << c.text;
}

// A number and a run of closing brackets that close nothing: the run is no unit of the
// number, and as a word wider than a line it breaks at characters. The unit's closing
// marks were once counted again for each bracket taken off, which took seconds here.
TEST(Wrap, ALongBracketRunAfterANumberBreaksAsAWord) {
  constexpr std::size_t run = 200000;
  constexpr std::size_t width = 40;
  for (const auto& [number, bracket] : {std::pair{"1", ')'}, std::pair{"000", ']'}}) {
    const std::string text = std::string(number) + " " + std::string(run, bracket);
    const Lines lines = draw::wrap_lines(text, width, characters);
    ASSERT_EQ(lines.size(), 1 + run / width) << number;
    EXPECT_EQ(lines[0], number);
    const std::string full_line(width, bracket);
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(lines[i], full_line) << number << " line " << i;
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

// A text made of free words, of phrases that must stay on one line when they fit one
// ("Q = 0.7071 V"), with the parts of each phrase that must when the phrase does not
// ("Q =", "0.7071 V"), and of bracketed groups of both, nested or not, which must too.
// Free words are neither numbers, units nor relations, and at least one stands between two
// phrases or groups, so nothing else binds. Outside the groups stand brackets that pair
// with nothing: openers that nothing closes, and closers of a kind that is not open there.
struct Fuzzed {
  std::string text;
  std::vector<Range> groups;
};

class FuzzedTextMaker {
 public:
  explicit FuzzedTextMaker(std::mt19937& random) : random_(random) {}

  Fuzzed make() {
    if (chance(20)) fuzzed_.text += "   ";
    items(std::uniform_int_distribution<int>(1, 14)(random_), 0);
    return std::move(fuzzed_);
  }

 private:
  // A free word first and after each phrase or group; a group holds no line feed.
  void items(int count, int depth) {
    static const std::vector<std::string> separators{" ",      " ",          " ",      "  ",        "\t",
                                                     " \n",    "\n  ",       "\n\n",   "\u200B",    " \u200B",
                                                     " \u2060 ", "\n \uFEFF ", " \u2060\n"};
    static const std::vector<std::string> blanks{" ", " ", "  ", "\t", "\u200B", " \u2060 "};
    bool after_bound = true;
    for (int i = 0; i < count; ++i) {
      if (i > 0) fuzzed_.text += pick(depth == 0 ? separators : blanks);
      if (after_bound || !chance(45)) {
        free_word(depth);
        after_bound = false;
      } else if (depth < 2 && chance(30)) {
        group(depth);
        after_bound = true;
      } else {
        phrase();
        after_bound = true;
      }
    }
  }

  void free_word(int depth) {
    static const std::vector<std::string> free_words{
        "gives", "every", "other", "as", "runs", "from", "to", "Marked:", "your", "bandwidth", "f_H_octc",
        "Sallen-Key", "8,", "1.307.", "Ωmega", "llll", "a", "verylongwordthatneedsbreaking"};
    static const std::vector<std::string> unpaired{"(29", "solutions]"};
    fuzzed_.text += pick(depth == 0 && chance(10) ? unpaired : free_words);
  }

  // A name, a relation and a number, with a unit or not; or a number and its unit.
  void phrase() {
    static const std::vector<std::string> names{"Q", "C1", "t_rise", "SNR_jitter_dB", "V[2]"};
    static const std::vector<std::string> relations{"=", ">=", "≤"};
    static const std::vector<std::string> numbers{"0.7071", "2e-08", "-4.7e+3", "1,000", "10-90", "2.748e+22",
                                                  "12345678901234567890"};
    static const std::vector<std::string> units{"F", "V", "kohm", "1/m^3", "m^2/(V*s)", "°C", "dB", "%", "Ω"};
    std::string& text = fuzzed_.text;
    const std::size_t begin = text.size();
    const bool named = chance(70);
    if (named) {
      text += pick(names) + " " + pick(relations);
      fuzzed_.groups.push_back({begin, text.size()});
      text += ' ';
    }
    const std::size_t number = text.size();
    text += pick(numbers);
    if (!named || chance(60)) {
      text += " " + pick(units);
      fuzzed_.groups.push_back({number, text.size()});
    }
    fuzzed_.groups.push_back({begin, text.size()});
  }

  // The brackets start the first word and end the last one, and so every group that ends
  // with it.
  void group(int depth) {
    static const std::vector<std::string> pairs{"()", "[]", "{}"};
    const std::string& pair = pick(pairs);
    std::string& text = fuzzed_.text;
    const std::size_t begin = text.size();
    text += pair[0];
    items(std::uniform_int_distribution<int>(1, 5)(random_), depth + 1);
    for (Range& inside : fuzzed_.groups)
      if (inside.end == text.size()) ++inside.end;
    text += pair[1];
    fuzzed_.groups.push_back({begin, text.size()});
  }

  const std::string& pick(const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }

  std::mt19937& random_;
  Fuzzed fuzzed_;
};

// The bytes of white space that start at `at`; 0 for none. The texts made here hold
// zero-width characters only among white space, where they are part of it.
std::size_t white_length(std::string_view text, std::size_t at) {
  if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n') return 1;
  return zero_width_length(text, at);
}

bool is_white(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = white_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool ends_in_white(std::string_view text) {
  return text.ends_with(' ') || text.ends_with('\t') || text.ends_with('\n') ||
         std::any_of(std::begin(zero_width_characters), std::end(zero_width_characters),
                     [&](std::string_view zero) { return text.ends_with(zero); });
}

bool starts_in_white(std::string_view text, std::size_t at) { return at < text.size() && white_length(text, at) > 0; }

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
  while (word_end < text.size() && !starts_in_white(text, word_end)) ++word_end;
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
    EXPECT_TRUE(is_white(skipped)) << "lost: " << skipped;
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
    const bool only_blanks = is_white(words);
    EXPECT_TRUE(only_blanks || !ends_in_white(words)) << "ends in a blank: " << words;
    // Only a lone character, or indentation, is wider than the width.
    if (width_of(words) > width + 0.01f) {
      EXPECT_TRUE(only_blanks || characters(words) == 1.0f) << "too wide: " << words;
    }

    if (i + 1 == shown.size() || line_feeds(line.end, shown[i + 1].bytes.begin) > 0) continue;
    // A break of the wrapping, not of the writer.
    const Range next = shown[i + 1].bytes;
    const bool inside_word = next.begin == line.end && !ends_in_white(text.substr(0, line.end));
    if (inside_word) {
      std::size_t word_begin = line.end, word_end = line.end;
      while (word_begin > 0 && !ends_in_white(text.substr(0, word_begin))) --word_begin;
      while (word_end < text.size() && !starts_in_white(text, word_end)) ++word_end;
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
    const Fuzzed fuzzed = FuzzedTextMaker(random).make();
    for (int i = 0; i < 6; ++i) {
      const float width = i == 0 ? 0.5f : static_cast<float>(std::uniform_int_distribution<int>(8, 600)(random)) / 2;
      check_wrapping(fuzzed, width);
      check_runs(fuzzed.text, width, random);
      if (HasFailure()) return;
    }
  }
}

}  // namespace VELMOR_TEST_FILE
}  // namespace
