// Formula trees: reading nodes from the model data's JSON form.

#include "zelq/model/expr.hpp"

#include <cmath>
#include <optional>

#include "zelq/model/messages.hpp"
#include "zelq/platform/msg.hpp"
#include "zelq/platform/numtext.hpp"
#include "zelq/runtime/math.hpp"

namespace expr {

namespace {

using zelq::error_text;
namespace text = model::text;

// The order matches FuncKind, so an index into this array is an enumerator's value. The second
// "LambertW" lets func_name give the same name for the lower branch.
constexpr std::string_view func_names[] = {"sin",  "cos",   "tan", "asin",  "acos", "atan", "exp",  "expm1",
                                           "log",  "log1p", "Abs", "sinh",  "cosh", "tanh", "LambertW", "LambertW"};
// The name loop in function_node stops here, so a plain name lookup never reaches the LambertW
// entries.
constexpr std::size_t named_functions = 14;  // the names before the two LambertW branches

// A JSON number's value when it reads as a finite float.
std::optional<double> finite_number(const json::Value* value) {
  // A number whose text reads as infinite, such as 1e999, is refused like an unreadable one.
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const auto x = value->to_double();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return *x;
}

// A float in plain decimal notation without an exponent; whole values without a point.
std::string plain_decimal(double x) {
  // Used only to word the unsupported-branch message, so NaN and infinities get readable names.
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0) return "0";
  const numtext::Digits d = numtext::decimal_digits(x);
  std::string out = x < 0 ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  // With the exponent as the power of ten of the first digit, digits "125" give "0.0125" at
  // exponent -2, "12.5" at 1 and "125000" at 5.
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else if (count <= d.exponent + 1) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1));
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
  }
  return out;
}

Result<ExprNode> function_node(const json::Object& object) {
  const json::Value* f = object.find("f");
  const json::Value* a = object.find("a");
  // Both members are non-null because node_from_json checks them before calling. A non-string "f"
  // gives the empty name and ends as an unsupported function.
  const std::string name = f->is_string() ? f->as_string() : "";
  if (name == "LambertW") {
    // LambertW takes its argument, optionally followed by a branch node.
    if (!a->is_array() || a->as_array().empty() || a->as_array().size() > 2) return error_text(text::bad_lambert_w_arguments);
    FuncKind kind = FuncKind::LambertW;
    if (a->as_array().size() == 2) {
      // The branch must be written as a number node {"n": k}.
      const json::Value* branch = a->as_array()[1].find("n");
      if (branch == nullptr || !branch->is_number()) return error_text(text::bad_lambert_w_branch);
      // A NaN branch compares unequal to both -1 and 0, so it is reported as unsupported with the
      // text "NaN".
      const double value = branch->to_double().value_or(NAN);
      // -1 selects the lower branch, and 0 keeps the principal one. Any other value, such as 2,
      // gives "unsupported LambertW branch 2".
      if (value == -1.0) kind = FuncKind::LambertWLower;
      else if (value != 0.0) return error_text(msg::fill(text::unsupported_lambert_w_branch, plain_decimal(value)));
    }
    // The branch node is read into args as well, staying second after the argument.
    return ExprNode{Func{kind, TRY(node_list(*a))}};
  }
  // Matches only the first named_functions names, whose indices are their FuncKind values.
  for (std::size_t k = 0; k < named_functions; ++k)
    if (func_names[k] == name) return ExprNode{Func{static_cast<FuncKind>(k), TRY(node_list(*a))}};
  return error_text(msg::fill(text::unsupported_function, name));
}

}  // namespace

std::string_view func_name(FuncKind kind) { return func_names[static_cast<std::size_t>(kind)]; }

Result<std::vector<ExprNode>> node_list(const json::Value& value) {
  if (!value.is_array()) return error_text(text::bad_list);
  std::vector<ExprNode> nodes;
  nodes.reserve(value.as_array().size());
  // TRY returns the first child's failure unchanged, so the later items are not read.
  for (const json::Value& item : value.as_array()) nodes.push_back(TRY(node_from_json(item)));
  return nodes;
}

Result<ExprNode> node_from_json(const json::Value& value) {
  if (!value.is_object()) return error_text(text::node_not_object);
  const json::Object& object = value.as_object();
  // The first recognised member decides the node; other members are ignored.
  if (const json::Value* n = object.find("n")) {
    const auto x = finite_number(n);
    if (!x) return error_text(text::bad_number);
    return ExprNode{Number{*x}};
  }
  if (const json::Value* k = object.find("k"); k != nullptr && k->is_string()) {
    if (k->as_string() == "e") return ExprNode{Number{pymath::e}};
    if (k->as_string() == "pi") return ExprNode{Number{pymath::pi}};
    return error_text(msg::fill(text::unknown_constant, k->as_string()));
  }
  if (const json::Value* q = object.find("q"); q != nullptr && q->is_array()) {
    // A missing or unreadable part takes its neutral value.
    const json::Array& parts = q->as_array();
    // A missing numerator becomes 0 and a missing denominator 1. Thus [3] reads as 3/1, and ["x",
    // 2] as 0/2.
    const double numerator = parts.size() > 0 ? finite_number(&parts[0]).value_or(0.0) : 0.0;
    const double denominator = parts.size() > 1 ? finite_number(&parts[1]).value_or(1.0) : 1.0;
    return ExprNode{Rational{numerator, denominator}};
  }
  if (const json::Value* c = object.find("c")) {
    if (!c->is_array()) return error_text(text::bad_complex);
    const json::Array& parts = c->as_array();
    // A missing or unreadable part is 0, so [] is the complex zero.
    const double real = parts.size() > 0 ? finite_number(&parts[0]).value_or(0.0) : 0.0;
    const double imag = parts.size() > 1 ? finite_number(&parts[1]).value_or(0.0) : 0.0;
    return ExprNode{Complex{real, imag}};
  }
  if (const json::Value* s = object.find("s")) {
    if (!s->is_string()) return error_text(text::bad_symbol);
    return ExprNode{Symbol{s->as_string()}};
  }
  if (const json::Value* terms = object.find("+")) return ExprNode{Sum{TRY(node_list(*terms))}};
  if (const json::Value* factors = object.find("*")) return ExprNode{Product{TRY(node_list(*factors))}};
  if (const json::Value* power = object.find("^")) {
    std::vector<ExprNode> nodes = TRY(node_list(*power));
    // Fewer than two nodes cannot give both a base and an exponent.
    if (nodes.size() < 2) return error_text(text::bad_power);
    // Only the last two count: base, then exponent.
    auto exponent = std::make_shared<const ExprNode>(std::move(nodes.back()));
    auto base = std::make_shared<const ExprNode>(std::move(nodes[nodes.size() - 2]));
    return ExprNode{Power{std::move(base), std::move(exponent)}};
  }
  // A node with neither of the earlier members needs both "f" and "a" to be a function. The check
  // also guarantees that function_node never finds them missing.
  if (object.find("f") == nullptr || object.find("a") == nullptr) return error_text(text::unknown_node);
  return function_node(object);
}

}  // namespace expr
