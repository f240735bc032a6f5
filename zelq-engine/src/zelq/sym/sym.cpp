/*
 * Gives the leaf-level services of expressions. The typed accessors read one alternative of an
 * expression's node and stop the thread on any other. expr_eq compares two trees by kind and then
 * part by part, taking parts shared by both sides as equal without walking them. eval_f64 gives a
 * finite value only for numbers, pi, E and symbols the lookup binds, and expr_to_string writes
 * those leaves, zoo and nan, with a bracketed placeholder for sums, products, powers and
 * functions.
 */
#include "zelq/sym/sym.hpp"

#include <cmath>

#include "zelq/platform/result.hpp"

namespace sym {
namespace {

// The message names the kind the caller expected, so a misused accessor says what it wanted.
template <class T>
const T& node_as(const SymExpr& expr, const char* wanted) {
  const T* node = std::get_if<T>(&expr.node());
  if (!node) zelq::stop_thread(std::string("expected a symbolic ") + wanted);
  return *node;
}

// The shared check avoids walking a subtree that both sides hold in common.
bool same_or_equal(const Shared<SymExpr>& a, const Shared<SymExpr>& b) { return a.same(b) || expr_eq(*a, *b); }

// Elements are compared position by position, so the same terms in another order make the lists
// unequal.
bool lists_equal(const Shared<std::vector<SymExpr>>& a, const Shared<std::vector<SymExpr>>& b) {
  if (a.same(b)) return true;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (!expr_eq((*a)[i], (*b)[i])) return false;
  }
  return true;
}

// NaN and the infinities become none, so no caller sees a non-finite value.
std::optional<double> finite(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace

// The table is indexed by the enum's value, so its fifteen names must follow the order of
// FuncKind.
const char* func_name(FuncKind kind) {
  static constexpr const char* names[] = {"sin",  "cos",  "tan",  "sec", "csc", "cot", "asin", "acos",
                                          "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
  return names[static_cast<int>(kind)];
}

const py::Rational& SymExpr::as_number() const { return node_as<py::Rational>(*this, "number"); }
const Symbol& SymExpr::as_symbol() const { return node_as<Symbol>(*this, "symbol"); }
const Add& SymExpr::as_add() const { return node_as<Add>(*this, "sum"); }
const Mul& SymExpr::as_mul() const { return node_as<Mul>(*this, "product"); }
const Pow& SymExpr::as_pow() const { return node_as<Pow>(*this, "power"); }
const Func& SymExpr::as_func() const { return node_as<Func>(*this, "function"); }

bool expr_eq(const SymExpr& a, const SymExpr& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ExprKind::Number: return a.as_number() == b.as_number();
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Zoo:
    case ExprKind::Nan: return true;  // two nan expressions are equal
    case ExprKind::Symbol: {
      const Symbol &x = a.as_symbol(), &y = b.as_symbol();
      return x.name.same(y.name) || *x.name == *y.name;
    }
    case ExprKind::Add: return lists_equal(a.as_add().terms, b.as_add().terms);
    case ExprKind::Mul: return lists_equal(a.as_mul().factors, b.as_mul().factors);
    case ExprKind::Pow:
      return same_or_equal(a.as_pow().base, b.as_pow().base) &&
             same_or_equal(a.as_pow().exponent, b.as_pow().exponent);
    case ExprKind::Func:
      return a.as_func().kind == b.as_func().kind && same_or_equal(a.as_func().argument, b.as_func().argument);
  }
  return false;
}

// True for every leaf kind, zoo and nan included, though eval_f64 gives those two no value.
bool evaluable(const SymExpr& expr) {
  switch (expr.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
    case ExprKind::Func: return false;
    default: return true;
  }
}

std::optional<double> eval_f64(const SymExpr& expr, const SymbolLookup& lookup) {
  switch (expr.kind()) {
    case ExprKind::Number: return finite(expr.as_number().to_double());
    case ExprKind::Pi: return 3.141592653589793;
    case ExprKind::E: return 2.718281828459045;
    case ExprKind::Symbol: {
      // An empty lookup leaves every symbol unbound, so any symbol yields none.
      std::optional<double> value = lookup ? lookup(*expr.as_symbol().name) : std::nullopt;
      if (!value) return std::nullopt;
      return finite(*value);
    }
    default: return std::nullopt;  // zoo and nan have no value; see evaluable()
  }
}

std::string expr_to_string(const SymExpr& expr) {
  switch (expr.kind()) {
    case ExprKind::Number: {
      const py::Rational& q = expr.as_number();
      // For example 3/4 prints "3/4", while an integer such as -2 prints "-2" with no denominator.
      if (q.is_integer()) return q.numerator().get_str();
      return q.numerator().get_str() + "/" + q.denominator().get_str();
    }
    case ExprKind::Pi: return "pi";
    case ExprKind::E: return "E";
    case ExprKind::Zoo: return "zoo";
    case ExprKind::Nan: return "nan";
    case ExprKind::Symbol: return *expr.as_symbol().name;
    default: return std::string("<") + algebra_unavailable + ">";
  }
}

}  // namespace sym
