// Building expressions from the parse tree: the supported subset (numbers, x, y, z, t,
// pi, e, the four operators, powers, signs and one-argument calls of the 19 function
// names), built bottom-up through the canonical constructors.

#include <cmath>

#include "zelq/platform/msg.hpp"
#include "zelq/runtime/frac.hpp"
#include "zelq/runtime/text.hpp"
#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/eval.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/messages.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"
#include "zelq/sym/symparse.hpp"

namespace symparse {
namespace {

using Kind = ExprAst::Kind;
using Built = std::variant<sym::SymExpr, std::string>;

// The largest size of a constant exponent.
constexpr double max_exponent_size = 64;

// The function names of the parser, with their kinds; "sqrt" (no kind) is the square root.
struct FunctionName {
  // Matched exactly against the call's name, so "Sin" or "SQRT" is not found.
  std::string_view name;
  // Empty only for "sqrt", which call builds with sym::sqrt instead of apply_function.
  std::optional<sym::FuncKind> kind;
};

// Several spellings share one kind: asin and arcsin, acos and arccos, atan and arctan, and log and
// ln each build the same function.
constexpr FunctionName function_table[] = {
    {"sin", sym::FuncKind::Sin},     {"cos", sym::FuncKind::Cos},     {"tan", sym::FuncKind::Tan},
    {"sec", sym::FuncKind::Sec},     {"csc", sym::FuncKind::Csc},     {"cot", sym::FuncKind::Cot},
    {"sinh", sym::FuncKind::Sinh},   {"cosh", sym::FuncKind::Cosh},   {"tanh", sym::FuncKind::Tanh},
    {"asin", sym::FuncKind::Asin},   {"acos", sym::FuncKind::Acos},   {"atan", sym::FuncKind::Atan},
    {"arcsin", sym::FuncKind::Asin}, {"arccos", sym::FuncKind::Acos}, {"arctan", sym::FuncKind::Atan},
    {"exp", sym::FuncKind::Exp},     {"log", sym::FuncKind::Log},     {"ln", sym::FuncKind::Log},
    {"sqrt", std::nullopt},
};

// A linear search in table order; an unknown name gives null, which call reports as unsupported
// syntax.
const FunctionName* find_function(std::string_view name) {
  for (const FunctionName& entry : function_table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool is_number_zero(const sym::SymExpr& expr) { return expr.is_number() && expr.as_number().is_zero(); }

// Builds bottom-up, each node after its children, and the first failure message met is returned
// unchanged up the tree. text_ is only a view, so the source text must outlive the builder.
class Builder {
 public:
  explicit Builder(std::string_view text) : text_(text) {}

  Built build(const ExprAst& node) const {
    switch (node.kind) {
      case Kind::Int: return sym::SymExpr::number(py::Rational::from_integer(node.integer));
      case Kind::Float: {
        std::optional<py::Rational> exact = pyfrac::from_decimal(node.real);
        if (!exact) return unsupported();  // an infinite literal
        return sym::SymExpr::number(std::move(*exact));
      }
      case Kind::Name: return name(node.text);
      case Kind::BinOp: return binary(node);
      case Kind::Unary: {
        Built operand = build(node.children[0]);
        // Unary plus returns the operand unchanged, and a failed operand passes up before any
        // negation.
        if (failed(operand) || node.op == '+') return operand;
        return sym::neg(std::move(std::get<sym::SymExpr>(operand)));
      }
      case Kind::Call: return call(node);
      // Constant covers True, False, None, strings, the ellipsis and imaginary literals, and
      // Opaque every construct the grammar only weighed; both are unsupported.
      case Kind::Constant:
      case Kind::Opaque: return unsupported();
    }
    return unsupported();
  }

 private:
  static bool failed(const Built& built) { return std::holds_alternative<std::string>(built); }

  std::string unsupported() const { return msg::fill(sym::text::unsupported_syntax, py::str_repr(text_)); }

  // Only pi, e and the four symbol names are known; any other name yields the unknown-name
  // message, which lists x, y, z, t.
  static Built name(const std::string& text) {
    if (text == "pi") return sym::SymExpr::pi();
    if (text == "e") return sym::SymExpr::e();
    if (text == "x" || text == "y" || text == "z" || text == "t") return sym::SymExpr::symbol(text);
    return msg::fill(sym::text::unknown_name, py::str_repr(text), "x, y, z, t");
  }

  // The left operand is built first, so when both sides fail, the left one's message is reported.
  Built binary(const ExprAst& node) const {
    Built left = build(node.children[0]);
    if (failed(left)) return left;
    Built right = build(node.children[1]);
    if (failed(right)) return right;
    sym::SymExpr a = std::move(std::get<sym::SymExpr>(left));
    sym::SymExpr b = std::move(std::get<sym::SymExpr>(right));
    switch (node.op) {
      case '+': return sym::add2(std::move(a), std::move(b));
      case '-': return sym::sub2(std::move(a), std::move(b));
      case '*': return sym::multiply_operands(std::move(a), std::move(b));
      case '/':
        // Only a divisor that is the number zero after building is refused here; any other divisor
        // is left to sym::div.
        if (is_number_zero(b)) return std::string(sym::text::division_by_zero);
        return sym::div(std::move(a), std::move(b));
      // The remaining operator is '^', which the grammar makes from **. A constant exponent of
      // magnitude above 64 is refused: x**64 builds, x**65 and x**-65 do not. An exponent with
      // symbols, or one that cannot be evaluated, has no size and is not checked.
      default: {
        std::optional<double> size = exponent_size(b);
        if (size && *size > max_exponent_size) return std::string(sym::text::exponent_too_large);
        return sym::pow(std::move(a), std::move(b));
      }
    }
  }

  Built call(const ExprAst& node) const {
    const FunctionName* function = find_function(node.text);
    // A nonzero weight on a Call node comes from keyword arguments, so f(x, k=1) is refused, along
    // with calls of any other arity and unknown names.
    if (!function || node.children.size() != 1 || node.weight != 0) return unsupported();
    Built argument = build(node.children[0]);
    if (failed(argument)) return argument;
    sym::SymExpr arg = std::move(std::get<sym::SymExpr>(argument));
    if (!function->kind) return sym::sqrt(std::move(arg));
    return sym::apply_function(*function->kind, std::move(arg));
  }

  std::string_view text_;
};

}  // namespace

std::variant<sym::SymExpr, std::string> build_expr(const ExprAst& node, std::string_view text) {
  // The builder is a temporary, so the text view need only last for this call.
  return Builder(text).build(node);
}

std::optional<double> exponent_size(const sym::SymExpr& expr) {
  // A symbolic exponent has no size; eval_f64 runs with an empty symbol lookup, so it only
  // evaluates constants.
  if (sym::has_symbols(expr)) return std::nullopt;
  std::optional<double> value = sym::eval_f64(expr, sym::SymbolLookup{});
  if (!value) return std::nullopt;
  // The size is the magnitude, so an exponent of -70 gives 70 and is refused like 70.
  return std::fabs(*value);
}

bool is_undefined(const sym::SymExpr& expr) {
  // The nan that stands for a number refused for its size is no undefined value: the
  // runtime reports it with its own error for such numbers.
  if (expr.holds_oversized_number()) return false;
  // True as soon as any node is zoo or nan.
  return sym::visit_nodes(expr, [](const sym::SymExpr& node) {
    return node.kind() == sym::ExprKind::Zoo || node.kind() == sym::ExprKind::Nan;
  });
}

}  // namespace symparse
