#include "velmor/draw/wrap.hpp"

#include <algorithm>

#include "zelq/model/units.hpp"
#include "zelq/platform/unicode.hpp"

// Sections: tokens (words, blanks, line feeds) · what keeps together · lines · the
// entry points, the length of a character among them.

namespace draw {
namespace {

// Widths are sums of floats; a line may come out a hair wider than the sum it was fitted by.
constexpr float width_tolerance = 0.01f;

// ---- Tokens

enum class Kind { Word, Blanks, LineFeed };

Kind kind_of(char c) {
  if (c == '\n') return Kind::LineFeed;
  return uni::is_ascii_white_space(c) ? Kind::Blanks : Kind::Word;
}

// Bytes [begin, end) of one run.
struct Stretch {
  std::size_t run;
  std::size_t begin;
  std::size_t end;
};

// How blanks hold the words on both sides on one line, from the loosest (see binding_of).
// A group of a given strength is the words that the blanks between them bind at least as
// strongly; at `Word` strength each word is its own group.
enum class Binding { None, Loose, Tight, Word };

Binding tighter(Binding binding) { return static_cast<Binding>(static_cast<int>(binding) + 1); }

// A word or the blanks between two words, possibly across runs; a line feed has no stretch.
struct Token {
  Kind kind;
  std::vector<Stretch> stretches;
  Binding binding = Binding::None;  // of blanks between two words
};

std::vector<Token> tokens_of(std::span<const WrapRun> runs) {
  std::vector<Token> tokens;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const std::string_view text = runs[run].text;
    std::size_t at = 0;
    while (at < text.size()) {
      const Kind kind = kind_of(text[at]);
      if (kind == Kind::LineFeed) {
        tokens.push_back({kind, {}});
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < text.size() && kind_of(text[end]) == kind) ++end;
      // A word (or blanks) that ended its run goes on in the next one.
      if (at == 0 && !tokens.empty() && tokens.back().kind == kind)
        tokens.back().stretches.push_back({run, at, end});
      else
        tokens.push_back({kind, {{run, at, end}}});
      at = end;
    }
  }
  return tokens;
}

// The bytes of a word; one that runs across runs is copied into `joined`.
std::string_view text_of(std::span<const WrapRun> runs, const Token& word, std::string& joined) {
  auto bytes = [&](const Stretch& stretch) {
    return runs[stretch.run].text.substr(stretch.begin, stretch.end - stretch.begin);
  };
  if (word.stretches.size() == 1) return bytes(word.stretches.front());
  joined.clear();
  for (const Stretch& stretch : word.stretches) joined += bytes(stretch);
  return joined;
}

// ---- What keeps together

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A number: digits with the marks of decimals, thousands, an exponent or a range ("0.7071",
// "-4.7e+3", "1,000", "10-90"), starting with a digit or with a sign or point before one and
// ending in a digit. "8," and "1.307." end a phrase and keep nothing after them.
bool is_number(std::string_view word) {
  std::size_t first = 0;
  if (first < word.size() && (word[first] == '-' || word[first] == '+')) ++first;
  if (first < word.size() && word[first] == '.') ++first;
  if (first == word.size() || !is_ascii_digit(word[first]) || !is_ascii_digit(word.back())) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return is_ascii_digit(c) || c == '.' || c == ',' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
}

// The word without the punctuation that ends a phrase after it, and without closing
// parentheses that it does not open: "F." "ohm," "V)" and "m^2/(V*s)," give their units.
std::string_view without_closing_marks(std::string_view word) {
  while (!word.empty() && std::string_view(".,;:!?").find(word.back()) != std::string_view::npos)
    word.remove_suffix(1);
  while (!word.empty() && word.back() == ')' &&
         std::count(word.begin(), word.end(), ')') > std::count(word.begin(), word.end(), '('))
    word.remove_suffix(1);
  return word;
}

// A unit: a word that the engine reads as one ("V", "kohm", "1/m^3", "°C", "%"), or
// decibels, a ratio that it does not read ("-3 dB").
bool is_unit(std::string_view word) {
  const std::string_view unit = without_closing_marks(word);
  if (unit.empty()) return false;
  return unit == "dB" || units::parse(unit).ok();
}

// "=" and the comparisons, which bind a name to its value ("Q = 0.7071", "VCE >= 0.2 V").
bool is_relation(std::string_view word) {
  constexpr std::string_view signs[] = {"=", "==", "!=", "<", ">", "<=", ">=", "≈", "≠", "≤", "≥"};
  // Most words, at once: longer, or starting with a letter or digit.
  if (word.empty() || word.size() > 3 || uni::is_ascii_letter(word[0]) || is_ascii_digit(word[0])) return false;
  return std::find(std::begin(signs), std::end(signs), word) != std::end(signs);
}

// What binds a word to its neighbours.
struct WordRole {
  bool number = false;
  bool relation = false;
};

// How the blanks between two words hold them together: tightly a number and its unit, and
// a name and the relation after it; loosely a relation and the value after it. Chains form
// one group ("C1 = 2e-08 F"), which parts after its relation ("C1 =" / "2e-08 F") before a
// number leaves its unit, as equations break after their relation signs.
Binding binding_of(WordRole left, WordRole right, std::string_view right_text) {
  if (right.relation || (left.number && is_unit(right_text))) return Binding::Tight;
  if (left.relation) return Binding::Loose;
  return Binding::None;
}

void mark_binding_blanks(std::span<const WrapRun> runs, std::vector<Token>& tokens) {
  std::string joined;
  WordRole left;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Kind::Word) continue;
    const std::string_view text = text_of(runs, tokens[i], joined);
    const WordRole role{is_number(text), is_relation(text)};
    const bool after_word = i >= 2 && tokens[i - 1].kind == Kind::Blanks && tokens[i - 2].kind == Kind::Word;
    if (after_word) tokens[i - 1].binding = binding_of(left, role, text);
    left = role;
  }
}

// One past the last token of the group of the given strength that starts with the word at
// `first`.
std::size_t group_end(std::span<const Token> tokens, std::size_t first, Binding strength) {
  std::size_t end = first + 1;
  while (end + 1 < tokens.size() && tokens[end].binding >= strength) end += 2;
  return end;
}

// ---- Lines

class Lines {
 public:
  Lines(std::span<const WrapRun> runs, float width) : runs_(runs), width_(width) {}

  void line_feed() {
    new_line();
    pending_ = nullptr;
    at_line_start_ = true;
  }

  void blanks(const Token& token) {
    // Indentation at the start of the text or of a line is the writer's; blanks between
    // words are kept until the next word shows whether the line breaks there.
    if (at_line_start_) {
      for (const Stretch& stretch : token.stretches) put(stretch, measure(stretch));
    } else {
      pending_ = &token;
    }
  }

  // A word, or a group of words with the blanks that bind them at least as strongly as
  // `strength`. A group wider than a line parts into the groups of the next strength.
  void group(std::span<const Token> tokens, Binding strength) {
    const float group_width = measure(tokens);
    if (tokens.size() > 1 && group_width > width_ + width_tolerance) {
      for (std::size_t i = 0; i < tokens.size();) {
        if (tokens[i].kind == Kind::Blanks) {
          blanks(tokens[i++]);
          continue;
        }
        const std::size_t end = group_end(tokens, i, tighter(strength));
        group(tokens.subspan(i, end - i), tighter(strength));
        i = end;
      }
      return;
    }
    if (!line_empty_) {
      const float blanks_width = pending_ != nullptr ? measure(*pending_) : 0.0f;
      if (!fits(blanks_width + group_width))
        new_line();
      else if (pending_ != nullptr)
        for (const Stretch& stretch : pending_->stretches) put(stretch, measure(stretch));
    }
    pending_ = nullptr;
    at_line_start_ = false;
    if (fits(group_width)) {
      for (const Token& token : tokens)
        for (const Stretch& stretch : token.stretches) put(stretch, measure(stretch));
    } else {
      // One word alone on its line and still too wide: the one case that breaks inside a word.
      for (const Stretch& stretch : tokens.front().stretches) break_inside(stretch);
    }
  }

  std::vector<WrapPiece> take_pieces() { return std::move(pieces_); }
  int line_count() const { return line_ + 1; }

 private:
  float measure(const Stretch& stretch) const {
    const std::string_view text = runs_[stretch.run].text;
    return runs_[stretch.run].measure(text.substr(stretch.begin, stretch.end - stretch.begin));
  }

  float measure(const Token& token) const {
    float sum = 0.0f;
    for (const Stretch& stretch : token.stretches) sum += measure(stretch);
    return sum;
  }

  float measure(std::span<const Token> tokens) const {
    float sum = 0.0f;
    for (const Token& token : tokens) sum += measure(token);
    return sum;
  }

  bool fits(float more) const { return x_ + more <= width_ + width_tolerance; }

  void put(const Stretch& stretch, float stretch_width) {
    if (stretch.begin == stretch.end) return;
    pieces_.push_back({stretch.run, stretch.begin, stretch.end, x_, line_});
    x_ += stretch_width;
    line_empty_ = false;
  }

  void new_line() {
    ++line_;
    x_ = 0.0f;
    line_empty_ = true;
  }

  // As many whole characters on each line as fit; a line that holds nothing yet takes at
  // least one, so every line advances. A character of no width still fills a line.
  void break_inside(const Stretch& stretch) {
    const std::string_view text = runs_[stretch.run].text;
    const Measure& measure = runs_[stretch.run].measure;
    std::size_t at = stretch.begin;
    while (at < stretch.end) {
      std::size_t stop = at;
      float taken = 0.0f;
      while (stop < stretch.end) {
        const std::size_t length = character_length(text, stop);
        const float character_width = measure(text.substr(stop, length));
        const bool first_on_empty_line = line_empty_ && stop == at;
        if (!first_on_empty_line && !fits(taken + character_width)) break;
        taken += character_width;
        stop += length;
      }
      if (stop == at) {
        new_line();
        continue;
      }
      put({stretch.run, at, stop}, taken);
      at = stop;
      if (at < stretch.end) new_line();
    }
  }

  std::span<const WrapRun> runs_;
  float width_;
  std::vector<WrapPiece> pieces_;
  float x_ = 0.0f;
  int line_ = 0;
  // Nothing on the line yet: its first word goes on it whatever its width. Indentation and
  // characters of no width count as something.
  bool line_empty_ = true;
  bool at_line_start_ = true;
  const Token* pending_ = nullptr;
};

struct LaidOut {
  std::vector<WrapPiece> pieces;
  int line_count;
};

LaidOut laid_out(std::span<const WrapRun> runs, float width) {
  std::vector<Token> tokens = tokens_of(runs);
  mark_binding_blanks(runs, tokens);
  Lines lines(runs, width);
  for (std::size_t i = 0; i < tokens.size();) {
    switch (tokens[i].kind) {
      case Kind::LineFeed: lines.line_feed(); ++i; break;
      case Kind::Blanks: lines.blanks(tokens[i]); ++i; break;
      case Kind::Word: {
        const std::size_t end = group_end(tokens, i, Binding::Loose);
        lines.group(std::span<const Token>(tokens).subspan(i, end - i), Binding::Loose);
        i = end;
        break;
      }
    }
  }
  const int line_count = lines.line_count();
  return {lines.take_pieces(), line_count};
}

}  // namespace

// ---- The entry points

std::vector<WrapPiece> wrap_runs(std::span<const WrapRun> runs, float width) {
  return laid_out(runs, width).pieces;
}

std::vector<std::string_view> wrap_lines(std::string_view text, float width, const Measure& measure) {
  const WrapRun run{text, measure};
  const LaidOut lines = laid_out({&run, 1}, width);
  std::vector<std::string_view> result(static_cast<std::size_t>(lines.line_count));
  const std::vector<WrapPiece>& pieces = lines.pieces;
  // The pieces of one line follow each other in the text.
  for (std::size_t first = 0; first < pieces.size();) {
    std::size_t last = first;
    while (last + 1 < pieces.size() && pieces[last + 1].line == pieces[first].line) ++last;
    result[static_cast<std::size_t>(pieces[first].line)] =
        text.substr(pieces[first].begin, pieces[last].end - pieces[first].begin);
    first = last + 1;
  }
  return result;
}

std::string wrap_text(std::string_view text, float width, const Measure& measure) {
  // Most texts of a frame are one line that fits: the text itself, without taking it
  // apart. (A blank at its end would be dropped, and a line feed breaks.)
  const bool one_line =
      text.find('\n') == std::string_view::npos && (text.empty() || !uni::is_ascii_white_space(text.back()));
  if (one_line && measure(text) <= width) return std::string(text);
  std::string joined;
  joined.reserve(text.size());
  const std::vector<std::string_view> lines = wrap_lines(text, width, measure);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

std::size_t character_length(std::string_view text, std::size_t at) {
  // A byte that starts no character is one of its own, so a malformed text still advances.
  const std::size_t length = std::max<std::size_t>(uni::utf8_sequence_length(static_cast<unsigned char>(text[at])), 1);
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace draw
