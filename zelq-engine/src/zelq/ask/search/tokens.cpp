/*
 * Turns question text into tokens and word forms. tokenize decodes the text to characters, cuts it
 * to max_token_chars and applies the typographic replacements. It then hands the result to
 * Scanner, which walks it left to right until max_tokens. At each position the Scanner tries, in
 * order, white space, a bracketed group, a parenthesised list of numbers, a number and a word,
 * else it takes a single other character. words, normalize_word and symbol_piece_forms reduce
 * tokens or symbol names to lower-case, de-pluralised forms, with stop words dropped.
 */
#include "zelq/ask/search/tokens.hpp"

// Sections: word tables, character classes, the scanner (numbers, words, groups),
// tokenize, word forms.

#include <algorithm>
#include <limits>

#include "zelq/platform/ascii.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/platform/unicode.hpp"

namespace ask {

// ---------------------------------------------------------------------------------------
// Word tables
// ---------------------------------------------------------------------------------------

const std::array<TypographicRow, 7> TYPOGRAPHIC_REPLACEMENTS = {{
    {U"\u00A0", " "},
    {U"\u00B7\u00D7\u22C5", "*"},
    {U"\u2013\u2014\u2212", "-"},
    {U"\u2018\u2019", "'"},
    {U"\u201C\u201D", "\""},
    {U"\u2264", "<="},
    {U"\u2265", ">="},
}};

// Each row holds up to two letters, the second empty when there is none; normalize_word maps a
// word that is exactly one of them to the row's name.
const std::array<GreekRow, 10> GREEK_NAMES = {{
    {{"σ", ""}, "sigma"},
    {{"μ", "µ"}, "mu"},  // U+03BC and the micro sign U+00B5
    {{"λ", ""}, "lambda"},
    {{"α", ""}, "alpha"},
    {{"β", ""}, "beta"},
    {{"ρ", ""}, "rho"},
    {{"θ", ""}, "theta"},
    {{"ω", ""}, "omega"},
    {{"δ", "Δ"}, "delta"},
    {{"π", ""}, "pi"},
}};

namespace {

// Sorted once at compile time, whatever order STOP_WORDS is in, so is_stop_word can binary-search
// it.
constexpr auto sorted_stop_words = [] {
  auto sorted = STOP_WORDS;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}();

// The text itself when it is valid UTF-8, else its decoding with U+FFFD re-encoded.
std::string valid_text(std::string_view text) {
  // Any ASCII text is valid UTF-8, so the ASCII test lets the fuller check be skipped.
  if (ascii::is_ascii_text(text) || uni::is_valid_utf8(text)) return std::string(text);
  return uni::encode(uni::decode_valid(text));
}

// ---------------------------------------------------------------------------------------
// Character classes (ASCII answered without the Unicode tables)
// ---------------------------------------------------------------------------------------

bool is_white(char32_t c) {
  if (ascii::is_ascii(c)) return ascii::is_white_space(c);
  return uni::is_white_space(c);
}

bool is_alphabetic(char32_t c) {
  if (ascii::is_ascii(c)) return ascii::is_letter(c);
  return uni::is_alphabetic(c);
}

// Alphabetic or numeric: "²" and "½" continue a word.
bool is_alphanumeric(char32_t c) {
  if (ascii::is_ascii(c)) return ascii::is_letter(c) || ascii::is_digit(c);
  return uni::is_alphabetic(c) || uni::is_numeric(c);
}

// A sign opens a number only at the start, after white space or after one of these.
bool opens_signed_number(char32_t c) { return std::u32string_view(U"([{,=:;<>").find(c) != std::u32string_view::npos; }

// These are the only characters a piece of a parenthesised group may hold; reads_as_number then
// checks how they are arranged.
bool is_group_piece_char(char32_t c) { return ascii::is_digit(c) || std::u32string_view(U"+-.eE").find(c) != std::u32string_view::npos; }

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?, the whole piece.
bool reads_as_number(std::u32string_view piece) {
  std::size_t i = 0;
  const std::size_t n = piece.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && ascii::is_digit(piece[i])) ++i;
    return i - start;
  };
  if (i < n && (piece[i] == U'+' || piece[i] == U'-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && piece[i] == U'.') {
    ++i;
    mantissa += digits();
  }
  // A sign or "." with no digit around it is no number, so "+." and "." fail here.
  if (mantissa == 0) return false;
  if (i < n && (piece[i] == U'e' || piece[i] == U'E')) {
    ++i;
    if (i < n && (piece[i] == U'+' || piece[i] == U'-')) ++i;
    // An exponent marker must be followed by digits, so "1e" and "1e+" fail.
    if (digits() == 0) return false;
  }
  // Anything left over rejects the piece: "1.2.3" stops at the second "." with i = 3 of 5.
  return i == n;
}

std::u32string_view trim_white(std::u32string_view text) {
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

// Phase 1: the typographic replacements over the characters as read.
std::u32string normalise(std::u32string_view characters) {
  std::u32string out;
  out.reserve(characters.size() + 8);
  for (char32_t c : characters) {
    const TypographicRow* row = nullptr;
    // Every replaced character is at or above U+00A0, so lower characters skip the table scan.
    if (c >= 0xA0) {
      for (const TypographicRow& candidate : TYPOGRAPHIC_REPLACEMENTS)
        if (candidate.characters.find(c) != std::u32string_view::npos) row = &candidate;
    }
    if (row == nullptr) {
      out += c;
    } else {
      // Replacements are ASCII, so each byte is one character; "≤" becomes the two characters
      // "<=".
      for (char byte : row->replacement) out += static_cast<char32_t>(byte);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// The scanner
// ---------------------------------------------------------------------------------------

constexpr std::size_t none = std::u32string_view::npos;
constexpr std::size_t min_group_pieces = 2;
constexpr std::size_t max_group_pieces = 2000;

class Scanner {
 public:
  explicit Scanner(std::u32string_view text) : s_(text), closing_bracket_(match_brackets(text)) {}

  std::vector<QuestionToken> run() {
    std::size_t i = 0;
    while (i < s_.size() && tokens_.size() < max_tokens) i = step(i);
    return std::move(tokens_);
  }

 private:
  // For each "[", the "]" that brings the count of brackets from it back to zero.
  static std::vector<std::size_t> match_brackets(std::u32string_view text) {
    std::vector<std::size_t> closing(text.size(), none);
    std::vector<std::size_t> open;
    // A stack of open positions pairs each "]" with the nearest unclosed "[". A "]" with nothing
    // open is ignored, and a "[" never closed stays none and is later scanned as an Other token.
    // In "[a[b]]" position 2 pairs with 4 and position 0 with 5.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'[') {
        open.push_back(i);
      } else if (text[i] == U']' && !open.empty()) {
        closing[open.back()] = i;
        open.pop_back();
      }
    }
    return closing;
  }

  // One step of the scan from i; returns where the next step starts.
  std::size_t step(std::size_t i) {
    const char32_t c = s_[i];
    if (is_white(c)) return i + 1;
    // A matched "[" takes everything up to its "]" as one Group token, white space and nested
    // brackets included, so "[a [b] c]" is a single token.
    if (c == U'[' && closing_bracket_[i] != none) {
      const std::size_t end = closing_bracket_[i] + 1;
      add(i, end, TokenKind::Group);
      return end;
    }
    // A "(" that opens no number list falls through the tests below and ends up as an Other token.
    if (c == U'(') {
      if (std::size_t end = parenthesised_group(i); end != none) return end;
    }
    if (std::size_t end = number_end(i); end != none) {
      add(i, end, TokenKind::Number);
      return end;
    }
    // A word may start with "_" but never with a digit, since a digit always starts a number
    // first.
    if (c == U'_' || is_alphabetic(c)) {
      const std::size_t end = word_end(i);
      add(i, end, TokenKind::Word);
      return end;
    }
    add(i, i + 1, TokenKind::Other);
    return i + 1;
  }

  bool space_before(std::size_t i) const { return i == 0 || is_white(s_[i - 1]); }

  void add(std::size_t begin, std::size_t end, TokenKind kind) {
    QuestionToken token;
    token.text = uni::encode(s_.substr(begin, end - begin));
    token.lower = lower_case(token.text);
    // Every token's value is NaN unless it is a Number that numtext parses.
    token.value = std::numeric_limits<double>::quiet_NaN();
    if (kind == TokenKind::Number) token.value = numtext::parse_double(token.text).value_or(token.value);
    token.space_before = space_before(begin);
    token.kind = kind;
    tokens_.push_back(std::move(token));
  }

  bool digit_at(std::size_t i) const { return i < s_.size() && ascii::is_digit(s_[i]); }

  bool number_starts(std::size_t i) const {
    const char32_t c = s_[i];
    if (ascii::is_digit(c)) return true;
    if (c == U'.') return digit_at(i + 1);
    if (c != U'+' && c != U'-') return false;
    const bool digits_follow = digit_at(i + 1) || (i + 1 < s_.size() && s_[i + 1] == U'.' && digit_at(i + 2));
    // A sign opens a number only where it cannot be a minus between terms. "x-1" scans as the word
    // "x", the Other token "-" and the number "1", while "(-1" gives "(" and "-1".
    return digits_follow && (i == 0 || is_white(s_[i - 1]) || opens_signed_number(s_[i - 1]));
  }

  // The end of the number that starts at i, or none.
  std::size_t number_end(std::size_t i) const {
    if (!number_starts(i)) return none;
    std::size_t j = i;
    if (s_[j] == U'+' || s_[j] == U'-') ++j;
    while (digit_at(j)) ++j;
    // A "." counts only with a digit after it, so "3." reads as the number 3 and then an Other
    // ".".
    if (j < s_.size() && s_[j] == U'.' && digit_at(j + 1)) {
      ++j;
      while (digit_at(j)) ++j;
    }
    if (j < s_.size() && (s_[j] == U'e' || s_[j] == U'E')) {
      std::size_t k = j + 1;
      if (k < s_.size() && (s_[k] == U'+' || s_[k] == U'-')) ++k;
      if (digit_at(k)) {
        while (digit_at(k)) ++k;
        // "1e5V" is the number 1 and the word "e5v": an exponent glued to a letter is none.
        if (k == s_.size() || !is_alphabetic(s_[k])) j = k;
      }
    }
    return j;
  }

  std::size_t word_end(std::size_t i) const {
    std::size_t j = i + 1;
    while (j < s_.size()) {
      const char32_t c = s_[j];
      // A hyphen or apostrophe joins only when a letter follows, so "don't" and "x-ray" are single
      // words while "a-1" ends before the "-".
      const bool continues = is_alphanumeric(c) || c == U'_' ||
                             ((c == U'-' || c == U'\'') && j + 1 < s_.size() && is_alphabetic(s_[j + 1]));
      if (!continues) break;
      ++j;
    }
    return j;
  }

  // Reads "(n, n, ...)" from the "(" at i: adds the Group token and returns the position
  // after its ")", or returns none and adds nothing.
  std::size_t parenthesised_group(std::size_t i) {
    // Any "(" met before the ")" ends the search, so nested parentheses never form a group.
    std::size_t close = i + 1;
    while (close < s_.size() && s_[close] != U'(' && s_[close] != U')') ++close;
    if (close == s_.size() || s_[close] != U')') return none;
    const std::u32string_view inside = s_.substr(i + 1, close - i - 1);
    // The pieces are counted by their commas before any splitting, so an over-long list is refused
    // without building its pieces.
    if (static_cast<std::size_t>(std::count(inside.begin(), inside.end(), U',')) + 1 > max_group_pieces) return none;
    std::vector<std::u32string_view> pieces;
    for (std::size_t start = 0;;) {
      const std::size_t comma = inside.find(U',', start);
      pieces.push_back(trim_white(inside.substr(start, comma == none ? none : comma - start)));
      if (comma == none) break;
      start = comma + 1;
    }
    // A single number such as "(5)" is no group; the "(" then becomes an Other token and "5" a
    // Number.
    if (pieces.size() < min_group_pieces) return none;
    for (std::u32string_view piece : pieces) {
      // Each piece needs an ASCII digit, only number characters and the number shape; "1e5"
      // passes, while a lone "e" or "+" does not.
      const bool usable = std::any_of(piece.begin(), piece.end(), ascii::is_digit) &&
                          std::all_of(piece.begin(), piece.end(), is_group_piece_char) && reads_as_number(piece);
      if (!usable) return none;
    }
    // The text is rebuilt with ", " between trimmed pieces, so "(1,2 , 3)" and "(1, 2, 3)" give
    // the same token text.
    std::string text = "(";
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (k > 0) text += ", ";
      text += uni::encode(pieces[k]);
    }
    text += ")";
    tokens_.push_back(QuestionToken{text, text, std::numeric_limits<double>::quiet_NaN(), space_before(i), TokenKind::Group});
    return close + 1;
  }

  std::u32string_view s_;
  std::vector<std::size_t> closing_bracket_;
  std::vector<QuestionToken> tokens_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Tokenize
// ---------------------------------------------------------------------------------------

std::vector<QuestionToken> tokenize(std::string_view text) {
  std::u32string characters = uni::decode_valid(text);
  // The cut comes before normalising, so replacements that expand, such as "≤" to "<=", may leave
  // more than max_token_chars characters.
  if (characters.size() > max_token_chars) characters.resize(max_token_chars);
  const std::u32string normalised = normalise(characters);
  return Scanner(normalised).run();
}

std::string lower_case(std::string_view text) {
  if (!ascii::is_ascii_text(text)) return uni::to_lower(text);
  std::string out(text);
  for (char& c : out) c = ascii::to_lower(c);
  return out;
}

// ---------------------------------------------------------------------------------------
// Word forms
// ---------------------------------------------------------------------------------------

bool is_stop_word(std::string_view text) {
  return std::binary_search(sorted_stop_words.begin(), sorted_stop_words.end(), text);
}

std::string normalize_word(std::string_view given) {
  const std::string word = valid_text(given);
  for (const GreekRow& row : GREEK_NAMES) {
    // Only a word that is exactly one Greek letter is renamed: "μ" gives "mu", but "μm" is kept as
    // it is.
    if (word == row.letters[0] || (!row.letters[1].empty() && word == row.letters[1])) return std::string(row.name);
  }
  // "times" is a word of its own, not the plural of "time".
  if (word == "times") return word;
  const std::size_t length = uni::char_count(word);
  // Words of at most 3 characters are never de-pluralised, so "gas" keeps its "s".
  if (length <= 3) return word;
  const std::string_view view = word;
  // "ies" needs 5 characters: "frequencies" gives "frequency" but "ties" gives "tie".
  if (length >= 5 && view.ends_with("ies")) return std::string(view.substr(0, view.size() - 3)) + "y";
  // Drops one final "s" except after "s", "u" or "i": "volts" gives "volt", while "class",
  // "status" and "axis" stay as they are.
  if (view.ends_with('s') && !view.ends_with("ss") && !view.ends_with("us") && !view.ends_with("is"))
    return std::string(view.substr(0, view.size() - 1));
  return word;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& token : tokenize(text)) {
    if (token.kind != TokenKind::Word) continue;
    std::string word = token.lower;
    std::erase(word, '\'');
    std::string normal = normalize_word(word);
    // The word is dropped if either its raw or its normal form is a stop word. A hyphenated word
    // still contributes its pieces below even when it is dropped itself.
    if (!is_stop_word(word) && !is_stop_word(normal)) out.push_back(std::move(normal));
    if (word.find('-') == std::string::npos) continue;
    // Each piece is tested before it is normalised.
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty() && !is_stop_word(piece)) out.push_back(normalize_word(piece));
  }
  return out;
}

std::vector<std::string> symbol_piece_forms(std::string_view symbol) {
  std::vector<std::string> out;
  const std::string lower = lower_case(symbol);
  // Using start <= size keeps a trailing piece, and requiring stop > start skips empty ones, so
  // "max__rate_" gives "max" and "rate".
  for (std::size_t start = 0; start <= lower.size();) {
    std::size_t stop = lower.find('_', start);
    if (stop == std::string::npos) stop = lower.size();
    if (stop > start) out.push_back(normalize_word(std::string_view(lower).substr(start, stop - start)));
    start = stop + 1;
  }
  return out;
}

std::vector<std::string_view> hyphen_pieces(std::string_view word) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t dash = word.find('-', start);
    // Unlike symbol_piece_forms, this keeps empty pieces: "a--b" gives "a", "" and "b". The views
    // point into word, so word must outlive them.
    out.push_back(word.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) return out;
    start = dash + 1;
  }
}

// Returns true when the word was already in the set, that is, when inserting it added nothing.
bool word_set_insert(WordSet& set, std::string word) { return !set.insert(std::move(word)).second; }

}  // namespace ask
