// The expression grammar: recursive descent over the Python-like precedence ladder,
// giving a weighted ExprAst. Constructs that the builder does not support become Opaque
// nodes that keep only their weight. There is no backtracking: the first rule that fails
// fails the parse.

#include <algorithm>
#include <array>
#include <initializer_list>

#include "zelq/platform/numtext.hpp"
#include "zelq/platform/ascii.hpp"
#include "zelq/sym/symparse.hpp"

namespace symparse {
namespace {

using Kind = ExprAst::Kind;
using Node = std::optional<ExprAst>;

// The 35 reserved words. None of them may be a name atom, a lambda parameter or an attribute name,
// though plain_atom first reads True, False and None as constants.
constexpr std::array<std::string_view, 35> keywords = {
    "False", "None",   "True",    "and",      "as",   "assert", "async", "await",  "break",
    "class", "continue", "def",   "del",      "elif", "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",  "while",  "with",  "yield",
};

bool is_keyword(std::string_view word) { return std::find(keywords.begin(), keywords.end(), word) != keywords.end(); }

// Every field but the kind is empty or zero; the helpers below fill in only what their kind uses.
ExprAst leaf(Kind kind) { return ExprAst{kind, {}, 0, {}, 0, {}, 0}; }

// An Opaque node keeps only a weight; each caller passes the weights of the construct's parts plus
// a fixed amount for the construct.
ExprAst opaque(std::uint64_t weight) {
  ExprAst node = leaf(Kind::Opaque);
  node.weight = weight;
  return node;
}

// op is '+', '-', '*' or '/', or '^' for **.
ExprAst binop(ExprAst left, ExprAst right, char op) {
  ExprAst node = leaf(Kind::BinOp);
  node.op = op;
  node.children.push_back(std::move(left));
  node.children.push_back(std::move(right));
  return node;
}

ExprAst unary(ExprAst operand, char op) {
  ExprAst node = leaf(Kind::Unary);
  node.op = op;
  node.children.push_back(std::move(operand));
  return node;
}

// An empty text is not all digits, so an empty digit run never passes.
bool all_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), ascii::is_digit); }

// A decimal mantissa: not empty, not ".", at most one ".", digits otherwise.
bool is_mantissa(std::string_view text) {
  // Accepts "5", "5." and ".5"; refuses "." and "1.2.3".
  if (text.empty() || text == "." || std::count(text.begin(), text.end(), '.') > 1) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || ascii::is_digit(c); });
}

bool is_exponent(std::string_view text) {
  // An optional sign, then at least one digit: "-3" passes, while "+" and "" do not.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return all_digits(text);
}

// Recursive descent with one shared position into tokens_. Each level returns its node with the
// position past it, or nothing. A failed rule is never retried from an earlier position. The list
// must end with an End token, where the position stops.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // An empty input gives nothing. A top-level tuple becomes one Opaque node: "x, y" weighs 2 + 2 +
  // 2 = 6, and "x," weighs 4. Any token left after the expression fails the parse.
  Node top_level() {
    if (at_end()) return std::nullopt;
    Node first = named_expr();
    if (!first) return std::nullopt;
    if (is_op(",")) {
      std::uint64_t items = weight(*first);
      while (is_op(",")) {
        advance();
        if (at_end()) break;  // a trailing comma
        Node item = named_expr();
        if (!item) return std::nullopt;
        items += weight(*item);
      }
      first = opaque(items + 2);
    }
    if (!at_end()) return std::nullopt;
    return first;
  }

 private:
  // --- the current token

  const Token& current() const { return tokens_[position_]; }
  // Clamped to the last token, so lookahead at the end reads the End token again instead of
  // leaving the list.
  const Token& next_token() const { return tokens_[std::min(position_ + 1, tokens_.size() - 1)]; }
  bool at_end() const { return current().kind == Token::Kind::End; }
  // No rule accepts the End token, so the position never passes it.
  void advance() {
    if (!at_end()) ++position_;
  }
  bool is_op(std::string_view text) const { return current().kind == Token::Kind::Operator && current().text == text; }
  bool is_name(std::string_view text) const { return current().kind == Token::Kind::Name && current().text == text; }
  bool expect_op(std::string_view text) {
    if (!is_op(text)) return false;
    advance();
    return true;
  }

  // --- the levels, loosest first

  Node named_expr() {
    // A starred item weighs its operand plus 2, so "*x" weighs 4.
    if (is_op("*")) {  // a starred item
      advance();
      Node operand = bitwise_or();
      if (!operand) return std::nullopt;
      return opaque(weight(*operand) + 2);
    }
    Node test_node = test();
    if (!test_node || !is_op(":=")) return test_node;
    advance();
    Node value = test();
    if (!value) return std::nullopt;
    // The walrus form "a := 1" weighs 2 + 1 + 1 = 4.
    return opaque(weight(*test_node) + weight(*value) + 1);
  }

  Node test() {
    if (is_name("lambda")) return lambda();
    Node body = disjunction();
    // The conditional "a if b else c" weighs 2 + 2 + 2 + 1 = 7, and an if without else fails. The
    // else branch is a full test, so conditionals nest to the right.
    if (!body || !is_name("if")) return body;
    advance();
    Node condition = disjunction();
    if (!condition || !is_name("else")) return std::nullopt;
    advance();
    Node otherwise = test();
    if (!otherwise) return std::nullopt;
    return opaque(weight(*body) + weight(*condition) + weight(*otherwise) + 1);
  }

  Node lambda() {
    advance();
    std::uint64_t parameters = 0;
    // Parameters are skipped, not parsed: only non-keyword names and the tokens *, **, comma, /
    // and = may come before the colon, and each name counts 2. "lambda x, y: x" weighs 2 + 4 + 2 =
    // 8. A default such as 1 is a Number token and fails, as does reaching End.
    while (!is_op(":")) {
      const Token& token = current();
      if (token.kind == Token::Kind::Name && !is_keyword(token.text)) {
        ++parameters;
      } else if (!(is_op("*") || is_op("**") || is_op(",") || is_op("/") || is_op("="))) {
        return std::nullopt;
      }
      advance();
    }
    advance();
    Node body = test();
    if (!body) return std::nullopt;
    return opaque(weight(*body) + 2 * parameters + 2);
  }

  Node disjunction() { return keyword_level("or", &Parser::conjunction); }
  Node conjunction() { return keyword_level("and", &Parser::not_test); }

  // A single operand is returned as it is, and a chain is one Opaque node: "a or b or c" weighs 2
  // + 2 + 2 + 2 = 8.
  Node keyword_level(std::string_view keyword, Node (Parser::*next_level)()) {
    Node first = (this->*next_level)();
    if (!first || !is_name(keyword)) return first;
    std::uint64_t operands = weight(*first);
    while (is_name(keyword)) {
      advance();
      Node operand = (this->*next_level)();
      if (!operand) return std::nullopt;
      operands += weight(*operand);
    }
    return opaque(operands + 2);
  }

  Node not_test() {
    // not binds looser than comparisons: "not x" weighs 4. A comparison chain is one Opaque node
    // of its operands, plus one per operator, plus 1, so "a < b < c" weighs 6 + 2 + 1 = 9.
    if (is_name("not")) {
      advance();
      Node operand = not_test();
      if (!operand) return std::nullopt;
      return opaque(weight(*operand) + 2);
    }
    Node first = bitwise_or();
    if (!first) return std::nullopt;
    std::uint64_t operands = weight(*first), operators = 0;
    while (true) {
      std::optional<bool> comparison = comparison_operator();
      if (!comparison) return std::nullopt;  // "not" without "in"
      if (!*comparison) break;
      ++operators;
      Node operand = bitwise_or();
      if (!operand) return std::nullopt;
      operands += weight(*operand);
    }
    if (operators == 0) return first;
    return opaque(operands + operators + 1);
  }

  // Advances past a comparison operator: true when there was one, false when there is
  // none, none for a "not" that is not followed by "in".
  std::optional<bool> comparison_operator() {
    // Tokens are compared whole, so "<" never matches the start of "<=", and the order of this
    // list does not matter.
    for (std::string_view op : {"==", "!=", "<", ">", "<=", ">="}) {
      if (is_op(op)) {
        advance();
        return true;
      }
    }
    if (is_name("in")) {
      advance();
      return true;
    }
    if (is_name("not")) {
      advance();
      if (!is_name("in")) return std::nullopt;
      advance();
      return true;
    }
    // "is" and "is not" each count as one operator.
    if (is_name("is")) {
      advance();
      if (is_name("not")) advance();
      return true;
    }
    return false;
  }

  // Precedence rises from | down to the multiplicative level, each level built on the next tighter
  // one.
  Node bitwise_or() { return operator_level({"|"}, &Parser::bitwise_xor); }
  Node bitwise_xor() { return operator_level({"^"}, &Parser::bitwise_and); }
  Node bitwise_and() { return operator_level({"&"}, &Parser::shift); }
  Node shift() { return operator_level({"<<", ">>"}, &Parser::sum); }
  Node sum() { return operator_level({"+", "-"}, &Parser::term); }
  Node term() { return operator_level({"*", "/", "//", "%", "@"}, &Parser::factor); }

  // Left-associative; "+", "-", "*" and "/" make BinOp nodes, the others Opaque ones.
  Node operator_level(std::initializer_list<std::string_view> operators, Node (Parser::*next_level)()) {
    // Builds left-associatively: "a - b - c" is (a - b) - c.
    Node left = (this->*next_level)();
    while (left) {
      const auto op = std::find_if(operators.begin(), operators.end(), [this](std::string_view o) { return is_op(o); });
      if (op == operators.end()) break;
      advance();
      Node right = (this->*next_level)();
      if (!right) return std::nullopt;
      // Only the four arithmetic operators keep their operands. "a // b", "a % b" or "a << b"
      // becomes Opaque with weight 2 + 2 + 2 = 6, which the builder refuses.
      if (op->size() == 1 && std::string_view("+-*/").find(op->front()) != std::string_view::npos) {
        left = binop(std::move(*left), std::move(*right), op->front());
      } else {
        left = opaque(weight(*left) + weight(*right) + 2);
      }
    }
    return left;
  }

  Node factor() {
    // Signs nest, so "--x" is two Unary nodes, and a sign takes the whole power: "-x**2" is
    // -(x**2).
    if (is_op("+") || is_op("-")) {
      const char op = current().text.front();
      advance();
      Node operand = factor();
      if (!operand) return std::nullopt;
      return unary(std::move(*operand), op);
    }
    if (is_op("~")) {
      advance();
      Node operand = factor();
      if (!operand) return std::nullopt;
      return opaque(weight(*operand) + 2);
    }
    if (is_name("await")) return std::nullopt;
    Node base = atom();
    if (!base || !is_op("**")) return base;
    advance();
    // The exponent is parsed as a factor, which makes ** right-associative and lets it take a
    // sign: "a**b**c" is a**(b**c), and "2**-1" parses.
    Node exponent = factor();
    if (!exponent) return std::nullopt;
    return binop(std::move(*base), std::move(*exponent), '^');
  }

  // --- atoms and their trailers

  Node atom() {
    Node value = plain_atom();
    // Only the one-character trailers ( and . are taken; any other token ends the atom and is left
    // to the outer levels.
    while (value && current().kind == Token::Kind::Operator && current().text.size() == 1) {
      if (is_op("(")) {
        value = call(std::move(*value));
      } else if (is_op(".")) {
        advance();
        if (current().kind != Token::Kind::Name || is_keyword(current().text)) return std::nullopt;
        advance();
        // An attribute weighs the object plus 2, so "m.x" weighs 4; calling it, as in "m.x(1)",
        // goes to call with an Opaque callee.
        value = opaque(weight(*value) + 2);
      } else {
        break;
      }
    }
    return value;
  }

  Node plain_atom() {
    const Token& token = current();
    switch (token.kind) {
      case Token::Kind::Number: {
        // The position moves past the number token even when it fails to parse; the nothing
        // returned fails the parse all the same.
        Node number = parse_number(token.text);
        advance();
        return number;
      }
      case Token::Kind::Name: {
        if (token.text == "True" || token.text == "False" || token.text == "None") {
          advance();
          return leaf(Kind::Constant);
        }
        if (is_keyword(token.text)) return std::nullopt;
        ExprAst name = leaf(Kind::Name);
        name.text = token.text;
        advance();
        return name;
      }
      // Adjacent string tokens join into one Constant, as implicit concatenation does.
      case Token::Kind::String:
        while (current().kind == Token::Kind::String) advance();
        return leaf(Kind::Constant);
      case Token::Kind::Operator:
        if (is_op("...")) {
          advance();
          return leaf(Kind::Constant);
        }
        if (is_op("(")) return parenthesised();
        return std::nullopt;
      case Token::Kind::End: return std::nullopt;
    }
    return std::nullopt;
  }

  // "()" weighs 2, and a parenthesised expression is itself. A tuple weighs its items plus 2, so
  // "(x, y)" weighs 6 and "(x,)" weighs 4. A first item followed by for starts a generator.
  Node parenthesised() {
    advance();
    if (is_op(")")) {
      advance();
      return opaque(2);
    }
    Node first = named_expr();
    if (!first) return std::nullopt;
    if (is_name("for")) {
      Node comprehension_node = comprehension(*first);
      if (!comprehension_node || !expect_op(")")) return std::nullopt;
      return comprehension_node;
    }
    if (expect_op(")")) return first;  // parentheses add no weight
    std::uint64_t items = weight(*first);
    while (is_op(",")) {
      advance();
      if (is_op(")")) break;
      Node item = named_expr();
      if (!item) return std::nullopt;
      items += weight(*item);
    }
    if (!expect_op(")")) return std::nullopt;
    return opaque(items + 2);
  }

  // The weight is the element plus 1, then, for each for clause, its target, its iterable and 1,
  // plus each if condition: "x for x in y if x" weighs 3 + 5 + 2 = 10.
  Node comprehension(const ExprAst& element) {
    std::uint64_t total = weight(element) + 1;
    while (is_name("for")) {
      advance();
      Node target = bitwise_or();
      if (!target || !is_name("in")) return std::nullopt;
      advance();
      Node iterable = disjunction();
      if (!iterable) return std::nullopt;
      total += weight(*target) + weight(*iterable) + 1;
      while (is_name("if")) {
        advance();
        Node condition = disjunction();
        if (!condition) return std::nullopt;
        total += weight(*condition);
      }
    }
    return opaque(total);
  }

  Node call(ExprAst called) {
    advance();
    std::vector<ExprAst> positional;
    std::uint64_t keyword_weight = 0, extra_weight = 0;
    bool keyword_seen = false;
    while (!is_op(")")) {
      // A name followed by = is a keyword argument, found by one token of lookahead; it weighs its
      // value plus 1.
      if (current().kind == Token::Kind::Name && next_token().kind == Token::Kind::Operator &&
          next_token().text == "=") {
        advance();
        advance();
        Node value = test();
        if (!value) return std::nullopt;
        keyword_weight += weight(*value) + 1;
        keyword_seen = true;
      } else if (is_op("*") || is_op("**")) {
        const bool double_star = is_op("**");
        advance();
        Node value = test();
        if (!value) return std::nullopt;
        // *args adds its value plus 2, and **kwargs its value plus 1; only ** forbids later
        // positional arguments, as a keyword does.
        extra_weight += weight(*value) + (double_star ? 1 : 2);
        keyword_seen = keyword_seen || double_star;
      } else {
        Node argument = test();
        if (!argument) return std::nullopt;
        // A generator argument such as f(x for x in y) counts as extra weight, so the call becomes
        // Opaque.
        if (is_name("for")) {
          Node comprehension_node = comprehension(*argument);
          if (!comprehension_node) return std::nullopt;
          extra_weight += weight(*comprehension_node);
        } else {
          // A positional argument after a keyword or ** argument fails the parse.
          if (keyword_seen) return std::nullopt;
          positional.push_back(std::move(*argument));
        }
      }
      if (is_op(",")) {
        advance();
      } else if (!is_op(")")) {
        return std::nullopt;
      }
    }
    advance();
    // A plain name called with only positional and keyword arguments becomes a Call node. It holds
    // the positional arguments as children and the keyword weight in weight, so "f(x, k=1)" stores
    // 2.
    if (extra_weight == 0 && called.kind == Kind::Name) {
      ExprAst node = leaf(Kind::Call);
      node.text = std::move(called.text);
      node.children = std::move(positional);
      node.weight = keyword_weight;
      return node;
    }
    // Otherwise the whole call is Opaque: callee, arguments and extra weight plus 1, so "m.f(x)"
    // weighs 4 + 2 + 1 = 7.
    std::uint64_t total = keyword_weight + extra_weight + weight(called) + 1;
    for (const ExprAst& argument : positional) total += weight(argument);
    return opaque(total);
  }

  const std::vector<Token>& tokens_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<ExprAst> parse_tokens(const std::vector<Token>& tokens) {
  // An empty list gives nothing, since the parser reads the current token before anything else.
  if (tokens.empty()) return std::nullopt;
  return Parser(tokens).top_level();
}

std::optional<ExprAst> parse_number(std::string_view token_text) {
  std::string text(token_text);
  // Lowercasing lets an exponent E and an imaginary J be found as e and j.
  std::transform(text.begin(), text.end(), text.begin(), ascii::to_lower);
  // An imaginary literal is checked by parsing it without its last j, then kept only as a
  // Constant: "2j" and "1.5e3j" both give Constant.
  if (!text.empty() && text.back() == 'j') {
    // Imaginary numbers are read, then not carried further.
    if (!parse_number(std::string_view(text).substr(0, text.size() - 1))) return std::nullopt;
    return leaf(Kind::Constant);
  }
  std::optional<std::string> plain = strip_underscores(text);
  if (!plain) return std::nullopt;
  if (all_digits(*plain)) {
    // Leading zeros are refused unless every digit is zero: "007" fails, while "00" and "0" give
    // 0.
    if (plain->size() >= 2 && plain->front() == '0' && plain->find_first_not_of('0') != std::string::npos) {
      return std::nullopt;
    }
    ExprAst node = leaf(Kind::Int);
    node.integer = mpz_class(*plain, 10);
    return node;
  }
  const std::size_t e = plain->find('e');
  const std::string_view mantissa = std::string_view(*plain).substr(0, e);
  // Prefixed literals such as "0x1f" fail here, as does "1.2.3".
  if (!is_mantissa(mantissa)) return std::nullopt;
  // An e with no digits after it, as in "1e" or "1e+", fails the number.
  if (e != std::string::npos && !is_exponent(std::string_view(*plain).substr(e + 1))) return std::nullopt;
  std::optional<double> value = numtext::parse_double(*plain);
  if (!value) return std::nullopt;
  ExprAst node = leaf(Kind::Float);
  node.real = *value;
  return node;
}

// An underscore must sit between two hex digits: "1_000" gives "1000", while "_1", "1_" and "1__0"
// are refused.
std::optional<std::string> strip_underscores(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
      continue;
    }
    if (i == 0 || i + 1 == text.size() || !ascii::is_hex_digit(text[i - 1]) || !ascii::is_hex_digit(text[i + 1])) {
      return std::nullopt;
    }
  }
  return out;
}

// The weight of a tree: literals and constants 1, names 2, an operator its operands plus 2, and a
// call 3 plus its keyword weight and arguments. So "sin(x)" weighs 5 and "x + 1" weighs 5. Opaque
// nodes weigh what the grammar stored.
std::uint64_t weight(const ExprAst& node) {
  switch (node.kind) {
    case Kind::Int:
    case Kind::Float:
    case Kind::Constant: return 1;
    case Kind::Name: return 2;
    case Kind::BinOp: return weight(node.children[0]) + weight(node.children[1]) + 2;
    case Kind::Unary: return weight(node.children[0]) + 2;
    case Kind::Call: {
      std::uint64_t total = 3 + node.weight;
      for (const ExprAst& argument : node.children) total += weight(argument);
      return total;
    }
    case Kind::Opaque: return node.weight;
  }
  return 0;
}

}  // namespace symparse
