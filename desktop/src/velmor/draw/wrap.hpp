#pragma once
// Breaking texts into lines at a width, for every wrapped text of the window.
//
// A line breaks only at white space (blank, tab, carriage return, form feed, vertical tab),
// at a zero-width space, or at a line feed, which always breaks. "0.7071", "2.197e-08",
// "1,000", "f_H_octc" and "Ω·m" stay whole, whatever the punctuation inside them. The
// zero-width characters (the zero-width space, the word joiner and the zero-width no-break
// space) are never measured nor drawn; the joiners hold the letters on both sides in one
// word.
//
// Some white space binds. A number stays on the line of its unit ("2e-08 F", "-3 dB"), and
// "=" or a comparison on the line of the words on both sides of it ("Q = 0.7071.";
// "C1 = 2e-08 F" is one group). A group wider than a line parts after its relation first
// ("C1 =" / "2e-08 F"); a number leaves its unit, or a name its "=", only when the two
// alone are wider than a line. A number is digits with the marks of decimals, thousands,
// an exponent or a range ("-4.7e+3", "1,000", "10-90") that ends in a digit ("8," ends a
// phrase instead); its unit is the next word when the engine reads it as a unit, or "dB".
//
// A bracketed group, from a "(", "[" or "{" to the bracket that closes it, stays on one
// line where it fits ("ENOB =" / "(SINAD - 1.76)/6.02", never "(SINAD -" / "1.76)/6.02"),
// the words its brackets start and end in with it. Its inside binds more than anything
// around it: a longer text parts around the group first, and a group wider than a line
// parts inside as a text of its own would, nested groups last. A bracket that nothing
// closes, or that closes nothing, binds nothing; nor does a pair within one word ("f(x)").
// A line feed ends every group.
//
// A word is broken inside only when it alone is wider than a whole line, and then at
// characters, as late as the line allows. The blanks at a break are dropped, whatever
// joiners stand among them: a joiner with no letter beside it joins nothing, and the blanks
// on both sides of it are one stretch of blanks. Blanks at the start of the text or after a
// line feed stay, as the writer's indentation, and a word that does not fit after them
// starts the next line.
//
// A malformed text wraps as its bytes stand: a byte that starts no whole UTF-8 sequence is
// a character of its own (uni::utf8_character_length), drawn and measured as the measure
// takes it. No text comes out holding a character that its bytes did not form: where the
// text for a widget leaves a zero-width character out and the bytes on both sides of it
// would read as one character, the zero-width character stays.
//
// Wrapping is linear in its text: each character is looked at a bounded number of times,
// whatever the shape of the text (a number and a run of 200,000 closing brackets, 200,000
// blanks, brackets nested 100,000 deep, a word of 200,000 letters), so ten times the text
// costs about ten times the time.
//
// The functions only measure; they neither draw nor need a window, so any measure of
// width (a font's, or a table in a test) can drive them.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// The width of a text drawn in one style.
using Measure = std::function<float(std::string_view)>;

// A text in a style of its own; several runs wrap as one text, so a word may run across
// two of them ("V" followed by a subscript "out" is one word).
struct WrapRun {
  std::string_view text;
  Measure measure;
};

// A piece of the wrapped text: bytes [begin, end) of run `run`, drawn at x on line `line`.
struct WrapPiece {
  std::size_t run;
  std::size_t begin;
  std::size_t end;
  float x;
  int line;
  bool operator==(const WrapPiece&) const = default;
};

// The runs laid out in lines no wider than width (a word alone wider than the width
// excepted until it is broken), in the order of the text. Line feeds, dropped blanks and
// zero-width characters belong to no piece.
std::vector<WrapPiece> wrap_runs(std::span<const WrapRun> runs, float width);

// One text in one style: its lines, without the line feeds and the blanks at breaks (a
// line still holds the zero-width characters between its words).
std::vector<std::string_view> wrap_lines(std::string_view text, float width, const Measure& measure);

// One text in one style with a line feed at each break and without the zero-width
// characters (but those that keep a malformed text's stray bytes apart), ready for a text
// widget that does not wrap by itself.
std::string wrap_text(std::string_view text, float width, const Measure& measure);

}  // namespace draw
