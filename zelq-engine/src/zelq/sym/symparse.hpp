#pragma once
// The reader of expression text behind the module function "S": a text typed by a
// person becomes a canonical expression, or a message that says why it cannot.
//
// Stages of parse_expr, in order:
//   normalize            limits (1 to 300 characters), Unicode signs and brackets
//   rewrite_power_calls  'sin**2(x)' -> '(sin(x))**2', at most 4 times
//   split_words          implicit products of letters: 'xy' -> 'x*y', 'x(' -> 'x*('
//   two fixed_sub calls  '2x' -> '2*x', ')(' -> ')*('
//   tokenize             Python-like tokens                 (parse_text.cpp)
//   parse_tokens         the Python-like grammar, weighted  (parse_grammar.cpp)
//   the weight limit, build_expr, the refusal of zoo/nan   (parse_build.cpp)
//
// The grammar accepts much more than the builder supports, so that valid syntax outside
// the supported subset is "unsupported syntax", and only text that is no expression at
// all "cannot read the expression". Every construct outside the subset is reduced to its
// weight, which bounds the size of what is built.

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelq/sym/expr.hpp"

namespace symparse {

// A canonical expression, or the message for the user.
using ParseResult = std::variant<sym::SymExpr, std::string>;

ParseResult parse_expr(std::string_view text);

// ---------------------------------------------------------------------------------
// Text stages

// The trimmed text with the fixed character replacements; none when the text is empty
// once trimmed or longer than 300 characters (untrimmed).
std::optional<std::string> normalize(std::string_view text);
std::string rewrite_power_calls(std::string text);
std::string split_words(const std::string& text);
// Every match of a constant pattern replaced by the template; the text unchanged when
// the regular-expression engine fails. A pattern that does not compile stops the thread.
std::string fixed_sub(std::string_view pattern, std::string_view replacement, const std::string& text);

struct Token {
  enum class Kind { Number, Name, String, Operator, End };
  Kind kind;
  std::string text;  // empty for String and End
};

// The tokens, ending with exactly one End token; none when the text cannot be read.
std::optional<std::vector<Token>> tokenize(std::string_view text);

// ---------------------------------------------------------------------------------
// Grammar

struct ExprAst {
  enum class Kind { Int, Float, Constant, Name, BinOp, Unary, Call, Opaque };
  Kind kind;
  mpz_class integer;           // Int
  double real = 0;             // Float
  std::string text;            // Name, and the called name of a Call
  char op = 0;                 // BinOp: '+', '-', '*', '/', '^' (power); Unary: '+', '-'
  std::vector<ExprAst> children;  // BinOp: left, right; Unary: operand; Call: positional arguments
  std::uint64_t weight = 0;    // Opaque: its weight; Call: the keyword weight
};

std::optional<ExprAst> parse_tokens(const std::vector<Token>& tokens);
std::optional<ExprAst> parse_number(std::string_view text);
std::optional<std::string> strip_underscores(std::string_view text);
std::uint64_t weight(const ExprAst& node);

// ---------------------------------------------------------------------------------
// Building

// The largest tree weight that is built.
inline constexpr std::uint64_t max_weight = 159;

// The expression, or a message; `text` is the caller's whole text, quoted by the
// "unsupported syntax" message.
std::variant<sym::SymExpr, std::string> build_expr(const ExprAst& node, std::string_view text);

// |value| of an expression without symbols that has a numeric value; none otherwise.
std::optional<double> exponent_size(const sym::SymExpr& expr);

// Whether zoo or nan occurs anywhere in the expression, but for the nan that stands for a
// number refused for its size: the expression that holds it is refused as the runtime
// refuses such numbers (pysym::expr_result), not as undefined.
bool is_undefined(const sym::SymExpr& expr);

}  // namespace symparse
