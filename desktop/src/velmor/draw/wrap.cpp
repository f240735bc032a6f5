#include "velmor/draw/wrap.hpp"

#include <algorithm>

#include "zelq/model/units.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/unicode.hpp"

// Sections: widths · characters (the zero-width ones) · tokens (words, blanks, line
// feeds) · what keeps together (numbers and units, relations, brackets) · lines · the
// text for a widget · the entry points.
//
// Every step reads the text, its tokens or a group's tokens once, or a bounded number of
// times: a group wider than a line is read again at each strength it parts at, 27 at most
// (three holds at each of nine depths of brackets). So wrapping costs time in proportion
// to the text, whatever its shape.

namespace draw {
namespace {

// ---- Widths

// Widths are sums of floats; a line may come out a hair wider than the sum it was fitted
// by, or than the text measured whole. Every test of a width against the line's allows it.
constexpr float width_tolerance = 0.01f;

bool within(float used, float width) { return used <= width + width_tolerance; }

// ---- Characters

enum class Kind { Word, Blanks, LineFeed };

// A character as the lines see it: what it belongs to, its bytes, and whether a piece
// draws it.
struct Character {
  Kind kind;
  std::size_t length;
  bool drawn;
};

// The zero-width characters, which no piece holds, so that no font shows them as a gap or
// a placeholder. The zero-width space is a place to break, as blanks are, and goes with the
// break as they do; the word joiner and the zero-width no-break space hold the letters on
// both sides in one word (and, with no letter beside them, join nothing: see
// drop_words_of_joiners_alone).
struct ZeroWidth {
  std::string_view bytes;
  Kind kind;
};
constexpr ZeroWidth zero_width_characters[] = {
    {"\u200B", Kind::Blanks},  // zero width space
    {"\u2060", Kind::Word},    // word joiner
    {"\uFEFF", Kind::Word},    // zero width no-break space
};

bool has_zero_width_character(std::string_view text) {
  return std::any_of(std::begin(zero_width_characters), std::end(zero_width_characters),
                     [&](const ZeroWidth& zero) { return text.find(zero.bytes) != std::string_view::npos; });
}

Kind ascii_kind(char c) {
  if (c == '\n') return Kind::LineFeed;
  return ascii::is_white_space(c) ? Kind::Blanks : Kind::Word;
}

Character character_at(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (ascii::is_ascii(c)) return {ascii_kind(c), 1, c != '\n'};
  const std::size_t length = uni::utf8_character_length(text, at);
  for (const ZeroWidth& zero : zero_width_characters)
    if (text.substr(at, length) == zero.bytes) return {zero.kind, length, false};
  return {Kind::Word, length, true};
}

// ---- Tokens

// Bytes [begin, end) of one run, and their width once measured.
struct Stretch {
  std::size_t run;
  std::size_t begin;
  std::size_t end;
  float width = 0.0f;
};

// How blanks hold the words on both sides on one line: first by how many bracket pairs
// enclose them, then by the words beside them (see hold_of), from the loosest. A group of
// a given strength is the words that the blanks between them bind at least as strongly.
enum class Hold { None, Loose, Tight };

struct Binding {
  int depth = 0;
  Hold hold = Hold::None;
  auto operator<=>(const Binding&) const = default;
};

// The next strength up: what binds more than `binding` and nothing between.
Binding tighter(Binding binding) {
  if (binding.hold == Hold::Tight) return {binding.depth + 1, Hold::None};
  return {binding.depth, static_cast<Hold>(static_cast<int>(binding.hold) + 1)};
}

// The strength of the groups that lie out whole where they fit: a name with its relation
// and value, a number with its unit, a bracketed group.
constexpr Binding group_strength{0, Hold::Loose};

// A word or the blanks between two words, possibly across runs, in the stretches that are
// drawn; a line feed has no stretch, nor has a lone zero-width space.
struct Token {
  Kind kind;
  std::vector<Stretch> stretches;
  Binding binding;  // of blanks between two words; the loosest for any other token
};

void extend(std::vector<Stretch>& stretches, Stretch more) {
  if (!stretches.empty() && stretches.back().run == more.run && stretches.back().end == more.begin)
    stretches.back().end = more.end;
  else
    stretches.push_back(more);
}

// Zero-width joiners with no letter beside them, between blanks or at the start or end of
// a line, hold nothing together: they are no word, and the blanks on both sides of them are
// one stretch of blanks. So a break drops all of it ("a ", a joiner, " b" breaks as "a  b"
// does, without a blank left at the end of a line), and at the start of a line all of it
// stays as indentation.
void drop_words_of_joiners_alone(std::vector<Token>& tokens) {
  // A word that no piece draws holds only joiners: every other character is drawn.
  const auto joiners_alone = [](const Token& token) { return token.kind == Kind::Word && token.stretches.empty(); };
  if (std::none_of(tokens.begin(), tokens.end(), joiners_alone)) return;
  std::size_t kept = 0;
  for (Token& token : tokens) {
    if (joiners_alone(token)) continue;
    if (token.kind == Kind::Blanks && kept > 0 && tokens[kept - 1].kind == Kind::Blanks) {
      for (const Stretch& stretch : token.stretches) extend(tokens[kept - 1].stretches, stretch);
      continue;
    }
    if (&tokens[kept] != &token) tokens[kept] = std::move(token);
    ++kept;
  }
  tokens.resize(kept);
}

std::vector<Token> tokens_of(std::span<const WrapRun> runs) {
  std::vector<Token> tokens;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const std::string_view text = runs[run].text;
    for (std::size_t at = 0; at < text.size();) {
      const Character character = character_at(text, at);
      // A word (or blanks) goes on across runs and across zero-width characters; each line
      // feed is a token of its own.
      if (character.kind == Kind::LineFeed || tokens.empty() || tokens.back().kind != character.kind)
        tokens.push_back({character.kind, {}, {}});
      std::size_t end = at + character.length;
      if (character.drawn) {
        // The ASCII characters of the same kind that follow, at once.
        while (end < text.size() && ascii::is_ascii(text[end]) && ascii_kind(text[end]) == character.kind) ++end;
        extend(tokens.back().stretches, {run, at, end});
      }
      at = end;
    }
  }
  drop_words_of_joiners_alone(tokens);
  // Each stretch is measured once: a group is measured again at each strength it parts at.
  for (Token& token : tokens)
    for (Stretch& stretch : token.stretches) {
      const WrapRun& run = runs[stretch.run];
      stretch.width = run.measure(run.text.substr(stretch.begin, stretch.end - stretch.begin));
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

// A number: digits with the marks of decimals, thousands, an exponent or a range ("0.7071",
// "-4.7e+3", "1,000", "10-90"), starting with a digit or with a sign or point before one and
// ending in a digit. "8," and "1.307." end a phrase and keep nothing after them.
bool is_number(std::string_view word) {
  std::size_t first = 0;
  if (first < word.size() && (word[first] == '-' || word[first] == '+')) ++first;
  if (first < word.size() && word[first] == '.') ++first;
  if (first == word.size() || !ascii::is_digit(word[first]) || !ascii::is_digit(word.back())) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return ascii::is_digit(c) || c == '.' || c == ',' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
}

// The brackets, by kind: round, square and curly.
constexpr char opening_brackets[] = {'(', '[', '{'};
constexpr char closing_brackets[] = {')', ']', '}'};
constexpr int bracket_kinds = 3;

// The kind of a bracket of the list; -1 for any other character.
int bracket_kind(char c, const char (&brackets)[bracket_kinds]) {
  for (int kind = 0; kind < bracket_kinds; ++kind)
    if (c == brackets[kind]) return kind;
  return -1;
}

// The word without the punctuation that ends a phrase after it, and without closing
// brackets that it does not open: "F." "ohm," "V)" "°C]" and "m^2/(V*s)," give their units.
// A closing bracket at the end goes while its kind closes more brackets in the word than
// it opens; the brackets are counted once and the count follows those taken off, so that
// a run of brackets costs its length and not its square.
std::string_view without_closing_marks(std::string_view word) {
  while (!word.empty() && std::string_view(".,;:!?").find(word.back()) != std::string_view::npos)
    word.remove_suffix(1);
  std::ptrdiff_t unopened[bracket_kinds] = {};  // by kind: closing brackets less opening ones
  for (const char c : word) {
    if (const int kind = bracket_kind(c, closing_brackets); kind >= 0) ++unopened[kind];
    if (const int kind = bracket_kind(c, opening_brackets); kind >= 0) --unopened[kind];
  }
  while (!word.empty()) {
    const int kind = bracket_kind(word.back(), closing_brackets);
    if (kind < 0 || unopened[kind] <= 0) break;
    --unopened[kind];
    word.remove_suffix(1);
  }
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
  if (word.empty() || word.size() > 3 || ascii::is_letter(word[0]) || ascii::is_digit(word[0])) return false;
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
Hold hold_of(WordRole left, WordRole right, std::string_view right_text) {
  if (right.relation || (left.number && is_unit(right_text))) return Hold::Tight;
  if (left.relation) return Hold::Loose;
  return Hold::None;
}

// Brackets nested deeper than this bind no tighter than at this depth, so that a text made
// of brackets cannot make the layout recurse deeply.
constexpr int deepest_bracket = 8;

// How many bracket pairs enclose each token, read word by word. A pair within one word
// ("f(x)", "V[2]") encloses no blanks and counts for nothing. A closing bracket closes the
// nearest open one of its kind, and those opened after that stay unpaired ("(a [b) c" pairs
// the round ones); a closing bracket with none of its kind open, and one left open at the
// end of the text or of its paragraph, pair with nothing.
class BracketDepths {
 public:
  explicit BracketDepths(std::size_t tokens) : tokens_(tokens) {}

  void read(std::size_t token, std::string_view word) {
    for (const char c : word) {
      if (const int kind = bracket_kind(c, opening_brackets); kind >= 0) {
        open_.push_back({kind, token});
        ++open_of_kind_[kind];
      } else if (const int closed = bracket_kind(c, closing_brackets); closed >= 0 && open_of_kind_[closed] > 0) {
        std::size_t pair = open_.size() - 1;
        while (open_[pair].kind != closed) --pair;
        const std::size_t first = open_[pair].token;
        close_from(pair);
        if (first < token) {
          if (change_.empty()) change_.resize(tokens_, 0);
          ++change_[first + 1];
          --change_[token];
        }
      }
    }
  }

  void paragraph_end() { close_from(0); }

  // The depth of each token, at most deepest_bracket; none when no pair encloses any.
  std::vector<int> depths() const {
    std::vector<int> depths(change_.size());
    int depth = 0;
    for (std::size_t i = 0; i < depths.size(); ++i) {
      depth += change_[i];
      depths[i] = std::min(depth, deepest_bracket);
    }
    return depths;
  }

 private:
  // Leaves the brackets opened before `kept` open, and no other.
  void close_from(std::size_t kept) {
    for (std::size_t k = kept; k < open_.size(); ++k) --open_of_kind_[open_[k].kind];
    open_.resize(kept);
  }

  struct Open {
    int kind;
    std::size_t token;
  };
  std::vector<Open> open_;
  // By kind, so that a closing bracket with none of its kind open costs no search.
  int open_of_kind_[bracket_kinds] = {};
  std::size_t tokens_;
  // Where the depth rises (+1) and falls (-1), by token; made at the first pair.
  std::vector<int> change_;
};

// Whether the token at `at` is blanks between two words; other blanks bind nothing.
bool between_words(std::span<const Token> tokens, std::size_t at) {
  return at >= 1 && at + 1 < tokens.size() && tokens[at].kind == Kind::Blanks && tokens[at - 1].kind == Kind::Word &&
         tokens[at + 1].kind == Kind::Word;
}

// Blanks inside brackets bind more than any outside them, so that a bracketed group stays
// on one line where it fits ("(SINAD - 1.76)/6.02") and, where it does not, parts inside
// only after the groups around it have parted.
void mark_binding_blanks(std::span<const WrapRun> runs, std::vector<Token>& tokens) {
  BracketDepths brackets(tokens.size());
  std::string joined;
  WordRole left;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Kind::LineFeed) brackets.paragraph_end();
    if (tokens[i].kind != Kind::Word) continue;
    const std::string_view text = text_of(runs, tokens[i], joined);
    brackets.read(i, text);
    const WordRole role{is_number(text), is_relation(text)};
    if (i >= 1 && between_words(tokens, i - 1)) tokens[i - 1].binding.hold = hold_of(left, role, text);
    left = role;
  }
  const std::vector<int> depths = brackets.depths();
  for (std::size_t i = 0; i < depths.size(); ++i)
    if (between_words(tokens, i)) tokens[i].binding.depth = depths[i];
}

// One past the last token of the group of the given strength that starts with the word at
// `first`.
std::size_t group_end(std::span<const Token> tokens, std::size_t first, Binding strength) {
  std::size_t end = first + 1;
  while (end + 1 < tokens.size() && tokens[end].binding >= strength) end += 2;
  return end;
}

// The loosest binding between the words of a group of more than one word.
Binding loosest_binding(std::span<const Token> tokens) {
  Binding loosest = tokens[1].binding;
  for (std::size_t i = 3; i < tokens.size(); i += 2) loosest = std::min(loosest, tokens[i].binding);
  return loosest;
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
      for (const Stretch& stretch : token.stretches) put(stretch);
    } else {
      pending_ = &token;
    }
  }

  // A word, or a group of words with the blanks that bind them. A group wider than a line
  // parts at its loosest blanks, into the groups that the others bind.
  void group(std::span<const Token> tokens) {
    const float group_width = measure(tokens);
    if (tokens.size() > 1 && !within(group_width, width_)) {
      const Binding parts = tighter(loosest_binding(tokens));
      for (std::size_t i = 0; i < tokens.size();) {
        if (tokens[i].kind == Kind::Blanks) {
          blanks(tokens[i++]);
          continue;
        }
        const std::size_t end = group_end(tokens, i, parts);
        group(tokens.subspan(i, end - i));
        i = end;
      }
      return;
    }
    if (!line_empty_) {
      const float blanks_width = pending_ != nullptr ? measure(*pending_) : 0.0f;
      if (!fits(blanks_width + group_width))
        new_line();
      else if (pending_ != nullptr)
        for (const Stretch& stretch : pending_->stretches) put(stretch);
    }
    pending_ = nullptr;
    at_line_start_ = false;
    if (fits(group_width)) {
      for (const Token& token : tokens)
        for (const Stretch& stretch : token.stretches) put(stretch);
    } else {
      // One word alone on its line and still too wide: the one case that breaks inside a word.
      for (const Stretch& stretch : tokens.front().stretches) break_inside(stretch);
    }
  }

  std::vector<WrapPiece> take_pieces() { return std::move(pieces_); }
  int line_count() const { return line_ + 1; }

 private:
  static float measure(const Token& token) {
    float sum = 0.0f;
    for (const Stretch& stretch : token.stretches) sum += stretch.width;
    return sum;
  }

  static float measure(std::span<const Token> tokens) {
    float sum = 0.0f;
    for (const Token& token : tokens) sum += measure(token);
    return sum;
  }

  bool fits(float more) const { return within(x_ + more, width_); }

  void put(const Stretch& stretch) {
    if (stretch.begin == stretch.end) return;
    pieces_.push_back({stretch.run, stretch.begin, stretch.end, x_, line_});
    x_ += stretch.width;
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
        const std::size_t length = uni::utf8_character_length(text, stop);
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
      put({stretch.run, at, stop, taken});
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
  // characters that measure no width count as something; zero-width characters, which no
  // piece holds, do not.
  bool line_empty_ = true;
  bool at_line_start_ = true;
  const Token* pending_ = nullptr;
};

// ---- The text for a widget

// Whether `after`, written right after `before`, would complete a character that starts
// at the end of `before`: two pieces of a malformed text that read as one character
// neither of them is ("\xE2" and "\x80\x8B" make a zero-width space).
bool completes_a_character(std::string_view before, std::string_view after) {
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  if (after.empty() || !continues(after.front())) return false;
  // A character is at most four bytes: one that runs across the meeting starts in the last
  // three of `before`.
  const std::size_t tail = std::min<std::size_t>(before.size(), 3);
  std::string meeting(before.substr(before.size() - tail));
  meeting += after.substr(0, 3);
  for (std::size_t at = 0; at < tail;) {
    const std::size_t length = uni::utf8_character_length(meeting, at);
    if (at + length > tail) return true;
    at += length;
  }
  return false;
}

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
        const std::size_t end = group_end(tokens, i, group_strength);
        lines.group(std::span<const Token>(tokens).subspan(i, end - i));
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
  // apart. (A blank at its end would be dropped, a line feed breaks, and zero-width
  // characters are left out.)
  const bool one_line = text.find('\n') == std::string_view::npos &&
                        (text.empty() || !ascii::is_white_space(text.back())) && !has_zero_width_character(text);
  if (one_line && within(measure(text), width)) return std::string(text);
  const WrapRun run{text, measure};
  const LaidOut lines = laid_out({&run, 1}, width);
  std::string joined;
  joined.reserve(text.size());
  int line = 0;
  std::size_t written_to = 0;  // where in the text the last piece written ends
  for (const WrapPiece& piece : lines.pieces) {
    const std::string_view bytes = text.substr(piece.begin, piece.end - piece.begin);
    for (; line < piece.line; ++line) joined += '\n';
    // Between two pieces of a line only zero-width characters are left out. Where their
    // neighbours would fuse into a character, they stay: the text for the widget then holds
    // only the text's own characters, in order, and each stray byte stays stray, as the
    // pieces show it. (Writing U+FFFD for stray bytes would change every malformed text,
    // the ones returned whole above too, for the sake of a few meetings.)
    if (completes_a_character(joined, bytes)) joined += text.substr(written_to, piece.begin - written_to);
    joined += bytes;
    written_to = piece.end;
  }
  for (; line + 1 < lines.line_count; ++line) joined += '\n';
  return joined;
}

}  // namespace draw
