#include "zelq/sym/eval.hpp"

#include <cmath>

namespace sym {
namespace {

std::optional<double> finite(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace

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
      std::optional<double> value = lookup ? lookup(*expr.as_symbol().name) : std::nullopt;
      if (!value) return std::nullopt;
      return finite(*value);
    }
    default: return std::nullopt;  // zoo and nan have no value; see evaluable()
  }
}

}  // namespace sym
