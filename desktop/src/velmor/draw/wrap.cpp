#include "velmor/draw/wrap.hpp"

namespace draw {
namespace {

// Widths are sums of floats; a line may come out a hair wider than the sum it was fitted by.
constexpr float width_tolerance = 0.01f;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

enum class Kind { Word, Blanks, LineFeed };

Kind kind_of(char c) {
  if (c == '\n') return Kind::LineFeed;
  return is_blank(c) ? Kind::Blanks : Kind::Word;
}

// Bytes [begin, end) of one run.
struct Stretch {
  std::size_t run;
  std::size_t begin;
  std::size_t end;
};

// A word or the blanks between two words, possibly across runs; a line feed has no stretch.
struct Token {
  Kind kind;
  std::vector<Stretch> stretches;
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

  void word(const Token& token) {
    const float word_width = measure(token);
    if (has_word_) {
      const float blanks_width = pending_ != nullptr ? measure(*pending_) : 0.0f;
      if (x_ + blanks_width + word_width <= width_ + width_tolerance) {
        if (pending_ != nullptr)
          for (const Stretch& stretch : pending_->stretches) put(stretch, measure(stretch));
      } else {
        new_line();
      }
    }
    pending_ = nullptr;
    at_line_start_ = false;
    has_word_ = true;
    if (x_ + word_width <= width_ + width_tolerance) {
      for (const Stretch& stretch : token.stretches) put(stretch, measure(stretch));
    } else {
      // Alone on its line and still too wide: the one case that breaks inside a word.
      for (const Stretch& stretch : token.stretches) break_inside(stretch);
      has_word_ = true;
    }
  }

  std::vector<WrapPiece> take() { return std::move(pieces_); }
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

  void put(const Stretch& stretch, float stretch_width) {
    if (stretch.begin == stretch.end) return;
    pieces_.push_back({stretch.run, stretch.begin, stretch.end, x_, line_});
    x_ += stretch_width;
  }

  void new_line() {
    ++line_;
    x_ = 0.0f;
    has_word_ = false;
  }

  // As many whole characters on each line as fit; a line that holds nothing yet takes at
  // least one, so every line advances.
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
        const bool empty_line = x_ == 0.0f && stop == at;
        if (!empty_line && x_ + taken + character_width > width_ + width_tolerance) break;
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
  bool has_word_ = false;
  bool at_line_start_ = true;
  const Token* pending_ = nullptr;
};

Lines laid_out(std::span<const WrapRun> runs, float width, const std::vector<Token>& tokens) {
  Lines lines(runs, width);
  for (const Token& token : tokens) {
    switch (token.kind) {
      case Kind::LineFeed: lines.line_feed(); break;
      case Kind::Blanks: lines.blanks(token); break;
      case Kind::Word: lines.word(token); break;
    }
  }
  return lines;
}

}  // namespace

std::vector<WrapPiece> wrap_runs(std::span<const WrapRun> runs, float width) {
  const std::vector<Token> tokens = tokens_of(runs);
  return laid_out(runs, width, tokens).take();
}

std::vector<std::string_view> wrap_lines(std::string_view text, float width, const Measure& measure) {
  const WrapRun run{text, measure};
  const std::vector<Token> tokens = tokens_of({&run, 1});
  Lines lines = laid_out({&run, 1}, width, tokens);
  std::vector<std::string_view> result(static_cast<std::size_t>(lines.line_count()));
  const std::vector<WrapPiece> pieces = lines.take();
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
  const bool one_line = text.find('\n') == std::string_view::npos && (text.empty() || !is_blank(text.back()));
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
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    length = 4;
  else if (lead >= 0xE0)
    length = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0)
    length = 2;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace draw
