#include "zelq/sym/functions.hpp"

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

bool is_number_equal(const SymExpr& x, long value) {
  return x.is_number() && x.as_number() == py::Rational::from_i64(value);
}

bool is_func(const SymExpr& x, FuncKind kind) { return x.is(ExprKind::Func) && x.as_func().kind == kind; }

SymExpr exp_of(SymExpr argument) {
  if (is_number_equal(argument, 0)) return SymExpr::integer(1);
  if (is_number_equal(argument, 1)) return SymExpr::e();
  if (is_func(argument, FuncKind::Log)) return *argument.as_func().argument;
  return func_node(FuncKind::Exp, std::move(argument));
}

SymExpr log_of(SymExpr argument) {
  if (is_number_equal(argument, 1)) return SymExpr::integer(0);
  if (is_number_equal(argument, 0)) return SymExpr::zoo();
  if (argument.is(ExprKind::E)) return SymExpr::integer(1);
  if (is_func(argument, FuncKind::Exp)) return *argument.as_func().argument;
  return func_node(FuncKind::Log, std::move(argument));
}

SymExpr abs_of(SymExpr argument) {
  if (argument.is_number()) return SymExpr::number(rat_abs(argument.as_number()));
  if (std::optional<SymExpr> positive = take_minus_sign(argument)) return abs_of(std::move(*positive));
  const bool even_power = argument.is(ExprKind::Pow) && argument.as_pow().exponent->is_number() &&
                          argument.as_pow().exponent->as_number().is_integer() &&
                          mpz_even_p(argument.as_pow().exponent->as_number().numerator().get_mpz_t());
  if (even_power || is_func(argument, FuncKind::Abs)) return argument;
  return func_node(FuncKind::Abs, std::move(argument));
}

}  // namespace

SymExpr apply_function(FuncKind kind, SymExpr argument) {
  if (argument.is(ExprKind::Zoo)) {
    return kind == FuncKind::Log || kind == FuncKind::Abs ? SymExpr::zoo() : SymExpr::nan();
  }
  if (argument.is(ExprKind::Nan)) return SymExpr::nan();
  switch (kind) {
    case FuncKind::Exp: return exp_of(std::move(argument));
    case FuncKind::Log: return log_of(std::move(argument));
    case FuncKind::Abs: return abs_of(std::move(argument));
    default: return func_node(kind, std::move(argument));
  }
}

SymExpr div(SymExpr a, SymExpr b) { return mul2(std::move(a), pow(std::move(b), SymExpr::integer(-1))); }

SymExpr neg(SymExpr x) { return mul2(SymExpr::integer(-1), std::move(x)); }

SymExpr sqrt(SymExpr x) { return pow(std::move(x), SymExpr::number(py::Rational::from_parts(1, 2))); }

py::Rational rat_abs(const py::Rational& r) { return r.abs(); }

bool has_minus_sign(const SymExpr& x) {
  if (split_coeff(x).first.sign() < 0) return true;
  if (!x.is(ExprKind::Add)) return false;
  for (const SymExpr& term : *x.as_add().terms) {
    if (!term.is_number()) return split_coeff(term).first.sign() < 0;
  }
  return false;
}

std::optional<SymExpr> take_minus_sign(const SymExpr& x) {
  if (!has_minus_sign(x)) return std::nullopt;
  SymExpr negated = neg(x);
  if (has_minus_sign(negated) && expr_order(negated, x) > 0) return std::nullopt;
  return negated;
}

}  // namespace sym
