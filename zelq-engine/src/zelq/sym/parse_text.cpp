// Expression text: limits, normalisation, the rewrites of handwriting into the
// Python-like syntax, the tokenizer, and the stages of parse_expr.

#include <algorithm>
#include <array>

#include "zelq/platform/msg.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/platform/result.hpp"
#include "zelq/platform/unicode.hpp"
#include "zelq/runtime/re.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/messages.hpp"
#include "zelq/sym/symparse.hpp"

namespace symparse {
namespace {

// Counted by normalize in code points over the whole input, surrounding white space included, so
// 290 characters of text with 20 spaces around them is still accepted only if the total is at most
// 300.
constexpr std::size_t max_characters = 300;
// rewrite_power_calls rewrites at most this many "name**n(" occurrences; any after the fourth are
// left as they stand.
constexpr int max_power_call_rewrites = 4;

// Longest first; names of equal length keep this order.
constexpr std::array<std::string_view, 19> function_names = {
    "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "sqrt",
    "sin",    "cos",    "tan",    "sec",  "csc",  "cot",  "exp",  "log",  "ln",
};

// Exact match only, so "sinx" is not a function name; split_words relies on this to keep names
// such as "sin" or "arctan" from being split into letters.
bool is_function_name(std::string_view word) {
  return std::find(function_names.begin(), function_names.end(), word) != function_names.end();
}

// ---------------------------------------------------------------------------------
// Regular expressions

// The thread's compiled form of a constant pattern; a pattern of this module that does
// not compile is a defect of the program.
const pyre::RePattern& fixed_pattern(std::string_view pattern, py::PyValue& holder) {
  // Compiles on every call; the reference returned is read from `holder`, so each caller keeps its
  // holder in scope for as long as it uses the pattern.
  py::Result<py::PyValue> compiled = pyre::compile(pattern);
  if (!compiled.ok()) zelq::stop_thread(sym::text::fixed_pattern);
  holder = std::move(compiled).value();
  return pyre::pattern_of(holder);
}

// Builds one alternation in function_names order, so at a given position a longer name is tried
// before a shorter one it begins with. For "sin ** 2 (x)", group 1 is "sin", group 2 is "2", and
// the match ends just after the "(".
std::string power_call_pattern() {
  std::string names;
  for (std::string_view name : function_names) {
    if (!names.empty()) names += '|';
    names += name;
  }
  return "\\b(" + names + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
}

// The byte index of the ")" that closes the "(" at `open`; none when the text ends first.
std::optional<std::size_t> closing_parenthesis(const std::string& text, std::size_t open) {
  // Depth starts at 0, so the "(" at `open` raises it to 1 and only its own ")" brings it back to
  // 0; for "(a(b))c" with open 0 the result is 5.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::nullopt;
}

std::string_view span_text(const std::string& text, const pyre::GroupSpan& span) {
  // Spans are byte offsets into `text`, so the view is a byte range of the UTF-8 string.
  return std::string_view(text).substr(span.start, span.end - span.start);
}

// ---------------------------------------------------------------------------------
// Normalisation

std::string_view trim_white_space(std::string_view text) {
  // Works on code points so that Unicode white space is recognised, then maps the kept range back
  // to byte offsets. The input must already be valid UTF-8, which parse_expr checks before calling
  // normalize.
  const std::u32string characters = uni::decode_valid(text);
  std::size_t first = 0, last = characters.size();
  while (first < last && uni::is_white_space(characters[first])) ++first;
  while (last > first && uni::is_white_space(characters[last - 1])) --last;
  const std::size_t begin = uni::byte_offset(text, first);
  return text.substr(begin, uni::byte_offset(text, last) - begin);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  // Each search starts after the previous match, so matches never overlap and inserted text is not
  // searched again; replacing "^" by "**" in "x^2^3" gives "x**2**3".
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out += to;
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// ---------------------------------------------------------------------------------
// Tokenizer

bool is_identifier_start(char32_t c) { return ascii::is_letter(c) || c == '_' || uni::is_alphabetic(c); }
bool is_identifier_part(char32_t c) {
  return ascii::is_letter(c) || ascii::is_digit(c) || c == '_' || uni::is_alphabetic(c) || uni::is_numeric(c);
}

// At most two characters, each from r, b, u and f in either case; such a word directly before a
// quote starts a string, as in rb'a', while x'a' is a name followed by a string.
bool is_string_prefix(std::u32string_view identifier) {
  if (identifier.size() > 2) return false;
  return std::all_of(identifier.begin(), identifier.end(), [](char32_t c) {
    return c == 'r' || c == 'R' || c == 'b' || c == 'B' || c == 'u' || c == 'U' || c == 'f' || c == 'F';
  });
}

// operator_token tries this table, then the two-character one, then the single characters, so
// "**=" is taken before "**" and "**" before "*".
constexpr std::array<std::string_view, 5> three_character_operators = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> two_character_operators = {
    "**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@=",
};
constexpr std::string_view one_character_operators = "+-*/%@&|^~<>()[]{},:.;=";

// Walks the decoded code points once, from i_ = 0; run moves tokens_ out, so each Tokenizer is run
// only once. depth_ counts open brackets of any kind.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : c_(uni::decode_valid(text)) {}

  std::optional<std::vector<Token>> run() {
    while (i_ < c_.size()) {
      const char32_t c = c_[i_];
      if (c == '\t' || c == '\f' || c == ' ') {
        ++i_;
      } else if (c == '\n' || c == '\r') {
        // Inside brackets a line break is skipped, as in Python's implicit line joining. At depth
        // 0 it ends the expression, and any later line must be blank or a comment.
        if (depth_ > 0) {
          ++i_;
        } else {
          if (!only_blank_or_comment_lines()) return std::nullopt;
          break;
        }
      } else if (c == '#') {
        while (i_ < c_.size() && c_[i_] != '\n') ++i_;
      } else if (c == '\\') {
        // A backslash is accepted only as a line continuation, directly before a line break; the
        // backslash and that break are both skipped.
        if (i_ + 1 >= c_.size() || (c_[i_ + 1] != '\r' && c_[i_ + 1] != '\n')) return std::nullopt;
        i_ += 2;
      } else if (ascii::is_digit(c) || (c == '.' && i_ + 1 < c_.size() && ascii::is_digit(c_[i_ + 1]))) {
        number();
      } else if (is_identifier_start(c)) {
        if (!identifier()) return std::nullopt;
      } else if (c == '"' || c == '\'') {
        if (!string()) return std::nullopt;
      } else if (!operator_token()) {
        return std::nullopt;
      }
    }
    // Unclosed brackets fail; the End token marks the end of input for parse_tokens.
    if (depth_ != 0) return std::nullopt;
    tokens_.push_back({Token::Kind::End, {}});
    return std::move(tokens_);
  }

 private:
  std::string slice(std::size_t begin, std::size_t end) const {
    return uni::encode(std::u32string_view(c_).substr(begin, end - begin));
  }

  // The rest of the text, from a line break at depth 0: every line blank or a comment.
  bool only_blank_or_comment_lines() const {
    std::size_t line_start = i_;
    // Runs to k == size so that a last line without a trailing line break is checked too.
    for (std::size_t k = i_; k <= c_.size(); ++k) {
      if (k < c_.size() && c_[k] != '\n') continue;
      std::size_t first = line_start, last = k;
      while (first < last && uni::is_white_space(c_[first])) ++first;
      while (last > first && uni::is_white_space(c_[last - 1])) --last;
      if (first < last && c_[first] != '#') return false;
      line_start = k + 1;
    }
    return true;
  }

  // Takes letters, digits, dots, underscores and a sign right after e or E, so "1.5e-3+x" yields
  // "1.5e-3" and then "+". Whether the token is a valid number is left to the parser.
  void number() {
    const std::size_t begin = i_++;
    while (i_ < c_.size()) {
      const char32_t c = c_[i_];
      const bool exponent_sign = (c == '+' || c == '-') && (c_[i_ - 1] == 'e' || c_[i_ - 1] == 'E');
      if (!ascii::is_letter(c) && !ascii::is_digit(c) && c != '.' && c != '_' && !exponent_sign) break;
      ++i_;
    }
    tokens_.push_back({Token::Kind::Number, slice(begin, i_)});
  }

  // A prefix word followed by a quote becomes one String token, so rb"..." produces no Name.
  bool identifier() {
    const std::size_t begin = i_++;
    while (i_ < c_.size() && is_identifier_part(c_[i_])) ++i_;
    const bool quote_follows = i_ < c_.size() && (c_[i_] == '"' || c_[i_] == '\'');
    if (quote_follows && is_string_prefix(std::u32string_view(c_).substr(begin, i_ - begin))) return string();
    tokens_.push_back({Token::Kind::Name, slice(begin, i_)});
    return true;
  }

  // A string from the quote at i_; its contents are not kept.
  bool string() {
    const char32_t quote = c_[i_];
    const bool triple = i_ + 2 < c_.size() && c_[i_ + 1] == quote && c_[i_ + 2] == quote;
    if (triple) {
      // A triple-quoted string needs at least six characters from i_: three to open and three to
      // close.
      if (c_.size() - i_ < 6) return false;
      for (std::size_t k = i_ + 3; k < c_.size(); ++k) {
        // A backslash skips the next character, so an escaped quote does not close the string.
        if (c_[k] == '\\') {
          ++k;
        } else if (k + 2 < c_.size() && c_[k] == quote && c_[k + 1] == quote && c_[k + 2] == quote) {
          i_ = k + 3;
          tokens_.push_back({Token::Kind::String, {}});
          return true;
        }
      }
      return false;
    }
    for (std::size_t k = i_ + 1; k < c_.size(); ++k) {
      if (c_[k] == '\\') {
        ++k;
      } else if (c_[k] == '\n') {
        return false;
      } else if (c_[k] == quote) {
        i_ = k + 1;
        tokens_.push_back({Token::Kind::String, {}});
        return true;
      }
    }
    return false;
  }

  bool starts_with(std::string_view op) const {
    // The operators are ASCII, so each of their characters is compared with one code point.
    if (c_.size() - i_ < op.size()) return false;
    for (std::size_t k = 0; k < op.size(); ++k) {
      if (c_[i_ + k] != static_cast<char32_t>(op[k])) return false;
    }
    return true;
  }

  // The longest operator at i_; brackets move the depth, which may not go negative.
  bool operator_token() {
    std::string_view op;
    for (std::string_view candidate : three_character_operators) {
      if (op.empty() && starts_with(candidate)) op = candidate;
    }
    for (std::string_view candidate : two_character_operators) {
      if (op.empty() && starts_with(candidate)) op = candidate;
    }
    if (op.empty()) {
      const char32_t c = c_[i_];
      // A non-ASCII code point is never an operator, so it makes the whole tokenize call fail.
      const std::size_t at =
          ascii::is_ascii(c) ? one_character_operators.find(static_cast<char>(c)) : std::string_view::npos;
      if (at == std::string_view::npos) return false;
      op = one_character_operators.substr(at, 1);
    }
    if (op == "(" || op == "[" || op == "{") ++depth_;
    // A closer at depth 0 fails. Only the count is kept here, so which kind of bracket closes is
    // left to the parser.
    if ((op == ")" || op == "]" || op == "}") && --depth_ < 0) return false;
    i_ += op.size();
    tokens_.push_back({Token::Kind::Operator, std::string(op)});
    return true;
  }

  std::u32string c_;
  std::size_t i_ = 0;
  int depth_ = 0;
  std::vector<Token> tokens_;
};

std::string cannot_read(std::string_view text) {
  // Quotes the caller's text in Python repr form.
  return msg::fill(sym::text::cannot_read, py::str_repr(text));
}

}  // namespace

std::optional<std::string> normalize(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  // The length is measured on the untrimmed text, while emptiness is judged after trimming.
  if (trimmed.empty() || uni::char_count(text) > max_characters) return std::nullopt;
  std::string out(trimmed);
  // Applied in order over the whole text; for example "2·π r²" becomes "2*pi r**2". Brackets and
  // braces all become parentheses.
  static constexpr std::pair<std::string_view, std::string_view> replacements[] = {
      {"^", "**"},  {"\u2212", "-"},   {"\u00B7", "*"},   {"\u00D7", "*"}, {"\u03C0", "pi"}, {"\u00B2", "**2"},
      {"\u00B3", "**3"}, {"\u03B8", "theta"}, {"{", "("}, {"}", ")"},      {"[", "("},       {"]", ")"},
  };
  for (const auto& [from, to] : replacements) replace_all(out, from, to);
  return out;
}

// Turns "sin**2(x)" into "(sin(x))**2". The match spans bytes 0 to 7, open is 6 and close is 8, so
// the result is "(" + "sin" + "(x)" + ")**" + "2" + the rest. Each round rescans from the start. A
// rewritten call no longer matches, because its name is now followed directly by "(".
std::string rewrite_power_calls(std::string text) {
  py::PyValue holder;
  const pyre::RePattern& pattern = fixed_pattern(power_call_pattern(), holder);
  for (int round = 0; round < max_power_call_rewrites; ++round) {
    std::optional<pyre::CaptureRecord> match;
    {
      pyre::CaptureScan scan(pattern, text);
      py::Result<std::optional<pyre::CaptureRecord>> found = scan.next();
      if (!found.ok() || !found.value()) return text;
      match = std::move(found).value();
    }
    const pyre::GroupSpan& whole = (*match)[0];
    // The pattern ends with "\(", so the last byte of the match is the opening parenthesis.
    const std::size_t open = whole.end - 1;
    std::optional<std::size_t> close = closing_parenthesis(text, open);
    // An unclosed call stops all rewriting and returns the text as it stands.
    if (!close) return text;
    std::string rewritten = text.substr(0, whole.start);
    rewritten += '(';
    rewritten += span_text(text, (*match)[1]);
    rewritten.append(text, open, *close + 1 - open);
    rewritten += ")**";
    rewritten += span_text(text, (*match)[2]);
    rewritten.append(text, *close + 1, std::string::npos);
    text = std::move(rewritten);
  }
  return text;
}

// Handles each run of ASCII letters and underscores. x, y, z, t, e and pi are kept, with "*" added
// when "(" follows directly, so "x(y+1)" becomes "x*(y+1)". Function names are kept, so "sin("
// stays a call. A word of two or more letters drawn only from x, y, z, t and e is split, so "xy"
// becomes "x*y". Other words such as "theta" are kept.
std::string split_words(const std::string& text) {
  py::PyValue holder;
  const pyre::RePattern& pattern = fixed_pattern("[A-Za-z_]+", holder);
  py::Result<std::vector<pyre::CaptureRecord>> words = pyre::captures_all(pattern, text);
  // If matching fails, the text goes on unchanged; later stages still parse it.
  if (!words.ok()) return text;
  auto is_symbol_letter = [](char c) { return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e'; };
  std::string out;
  std::size_t copied = 0;
  for (const pyre::CaptureRecord& record : words.value()) {
    const pyre::GroupSpan& span = record[0];
    out.append(text, copied, span.start - copied);
    copied = span.end;
    const std::string_view word = span_text(text, span);
    const std::string_view suffix = span.end < text.size() && text[span.end] == '(' ? "*" : "";
    if (word == "x" || word == "y" || word == "z" || word == "t" || word == "e" || word == "pi") {
      out += word;
      out += suffix;
    } else if (is_function_name(word)) {
      out += word;
    } else if (word.size() >= 2 && std::all_of(word.begin(), word.end(), is_symbol_letter)) {
      for (std::size_t k = 0; k < word.size(); ++k) {
        if (k) out += '*';
        out += word[k];
      }
      out += suffix;
    } else {
      out += word;
    }
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// If substitution fails, the text is returned unchanged.
std::string fixed_sub(std::string_view pattern, std::string_view replacement, const std::string& text) {
  py::PyValue holder;
  const pyre::RePattern& compiled = fixed_pattern(pattern, holder);
  py::Result<py::PyValue> replaced = pyre::sub(compiled, py::new_str(replacement), py::new_str(text));
  if (!replaced.ok()) return text;
  return replaced.value().as_str();
}

std::optional<std::vector<Token>> tokenize(std::string_view text) { return Tokenizer(text).run(); }

ParseResult parse_expr(std::string_view text) {
  // Validity comes first because normalize and the tokenizer decode the text as UTF-8.
  if (!uni::is_valid_utf8(text)) return cannot_read(text);
  // Normalisation runs before the power rewrite because "^" only becomes "**" there, and
  // rewrite_power_calls looks for "**".
  std::optional<std::string> normal = normalize(text);
  if (!normal) return std::string(sym::text::missing_or_too_long);
  std::string rewritten = split_words(rewrite_power_calls(std::move(*normal)));
  // Inserts "*" after a digit that is followed by a letter or "(", so "3(x+1)" becomes "3*(x+1)"
  // and "2e" becomes "2*e". The lookahead leaves exponents such as "2e5" and "1e-3" intact.
  rewritten = fixed_sub("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", rewritten);
  // Inserts "*" after ")" when a letter, digit or "(" follows, so "(x+1)(x-1)" becomes
  // "(x+1)*(x-1)".
  rewritten = fixed_sub("\\)\\s*([A-Za-z0-9(])", ")*\\1", rewritten);

  std::optional<std::vector<Token>> tokens = tokenize(rewritten);
  // Read errors quote the caller's original text, not the rewritten one.
  if (!tokens) return cannot_read(text);
  std::optional<ExprAst> tree = parse_tokens(*tokens);
  if (!tree) return cannot_read(text);
  // The weight limit is checked on the syntax tree, before build_expr does any symbolic work.
  if (weight(*tree) > max_weight) return std::string(sym::text::too_complex);
  std::variant<sym::SymExpr, std::string> built = build_expr(*tree, text);
  if (std::string* message = std::get_if<std::string>(&built)) return std::move(*message);
  sym::SymExpr& expr = std::get<sym::SymExpr>(built);
  if (is_undefined(expr)) return std::string(sym::text::undefined);
  return std::move(expr);
}

}  // namespace symparse
