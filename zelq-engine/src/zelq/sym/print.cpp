#include "zelq/sym/print.hpp"

namespace sym {

std::string expr_to_string(const SymExpr& expr) {
  switch (expr.kind()) {
    case ExprKind::Number: {
      const py::Rational& q = expr.as_number();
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
