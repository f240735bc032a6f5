#include "zelq/sym/calculus.hpp"

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

// The largest power of a sum that expand multiplies out.
constexpr long max_expanded_power = 64;

bool is_zero(const SymExpr& x) { return x.is_number() && x.as_number().is_zero(); }

SymExpr one() { return SymExpr::integer(1); }

SymExpr rational(long numerator, long denominator) {
  return SymExpr::number(py::Rational::from_parts(numerator, denominator));
}

SymExpr apply(FuncKind kind, const SymExpr& u) { return apply_function(kind, u); }

SymExpr squared(SymExpr x) { return pow(std::move(x), SymExpr::integer(2)); }

// f'(u) of each elementary function.
SymExpr outer_derivative(FuncKind kind, const SymExpr& u) {
  switch (kind) {
    case FuncKind::Sin: return apply(FuncKind::Cos, u);
    case FuncKind::Cos: return neg(apply(FuncKind::Sin, u));
    case FuncKind::Tan: return add2(one(), squared(apply(FuncKind::Tan, u)));
    case FuncKind::Sec: return mul2(apply(FuncKind::Sec, u), apply(FuncKind::Tan, u));
    case FuncKind::Csc: return neg(mul2(apply(FuncKind::Cot, u), apply(FuncKind::Csc, u)));
    case FuncKind::Cot: return neg(add2(one(), squared(apply(FuncKind::Cot, u))));
    case FuncKind::Asin: return pow(sub2(one(), squared(u)), rational(-1, 2));
    case FuncKind::Acos: return neg(pow(sub2(one(), squared(u)), rational(-1, 2)));
    case FuncKind::Atan: return pow(add2(one(), squared(u)), SymExpr::integer(-1));
    case FuncKind::Sinh: return apply(FuncKind::Cosh, u);
    case FuncKind::Cosh: return apply(FuncKind::Sinh, u);
    case FuncKind::Tanh: return sub2(one(), squared(apply(FuncKind::Tanh, u)));
    case FuncKind::Exp: return apply(FuncKind::Exp, u);
    case FuncKind::Log: return pow(u, SymExpr::integer(-1));
    case FuncKind::Abs: return mul2(u, pow(apply(FuncKind::Abs, u), SymExpr::integer(-1)));
  }
  return SymExpr::nan();
}

// Product rule: the derivative of each factor goes after the other factors.
SymExpr product_derivative(const std::vector<SymExpr>& factors, std::string_view v) {
  std::vector<SymExpr> terms;
  for (std::size_t j = 0; j < factors.size(); ++j) {
    SymExpr d = diff(factors[j], v);
    if (is_zero(d)) continue;
    std::vector<SymExpr> product;
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (i != j) product.push_back(factors[i]);
    }
    product.push_back(std::move(d));
    terms.push_back(make_mul(std::move(product)));
  }
  return make_add(std::move(terms));
}

SymExpr power_derivative(const SymExpr& base, const SymExpr& exponent, std::string_view v) {
  SymExpr db = diff(base, v);
  SymExpr dx = diff(exponent, v);
  if (is_zero(dx)) {
    return make_mul({exponent, pow(base, make_add({exponent, neg(one())})), std::move(db)});
  }
  SymExpr log_part = mul2(std::move(dx), apply(FuncKind::Log, base));
  SymExpr base_part = div(mul2(exponent, std::move(db)), base);
  return mul2(pow(base, exponent), add2(std::move(log_part), std::move(base_part)));
}

SymExpr power_of_sum(const SymExpr& sum, long n) {
  SymExpr product = one();
  for (long i = 0; i < n; ++i) product = expand_product(product, sum);
  return product;
}

// n when the exponent is an integer from 1 to 64.
std::optional<long> expandable_power(const SymExpr& exponent) {
  if (!exponent.is_number() || !exponent.as_number().is_integer()) return std::nullopt;
  const mpz_class& n = exponent.as_number().numerator();
  if (n < 1 || n > max_expanded_power) return std::nullopt;
  return n.get_si();
}

const std::vector<SymExpr>& terms_of(const SymExpr& x, std::vector<SymExpr>& single) {
  if (x.is(ExprKind::Add)) return *x.as_add().terms;
  single.push_back(x);
  return single;
}

}  // namespace

SymExpr diff(const SymExpr& expr, std::string_view variable) {
  switch (expr.kind()) {
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E: return SymExpr::integer(0);
    case ExprKind::Symbol: return SymExpr::integer(*expr.as_symbol().name == variable ? 1 : 0);
    case ExprKind::Zoo:
    case ExprKind::Nan: return SymExpr::nan();
    case ExprKind::Add: {
      std::vector<SymExpr> terms;
      for (const SymExpr& term : *expr.as_add().terms) terms.push_back(diff(term, variable));
      return make_add(std::move(terms));
    }
    case ExprKind::Mul: return product_derivative(*expr.as_mul().factors, variable);
    case ExprKind::Pow: return power_derivative(*expr.as_pow().base, *expr.as_pow().exponent, variable);
    case ExprKind::Func: {
      const Func& f = expr.as_func();
      SymExpr du = diff(*f.argument, variable);
      if (is_zero(du)) return du;
      return mul2(outer_derivative(f.kind, *f.argument), std::move(du));
    }
  }
  return SymExpr::nan();
}

SymExpr subs(const SymExpr& expr, const std::vector<SubsPair>& pairs) {
  switch (expr.kind()) {
    case ExprKind::Symbol: {
      const std::string& name = *expr.as_symbol().name;
      for (const SubsPair& pair : pairs) {
        if (*pair.name == name) return pair.value;
      }
      return expr;
    }
    case ExprKind::Add:
    case ExprKind::Mul: {
      std::vector<SymExpr> rebuilt;
      for (const SymExpr& member : members(expr)) rebuilt.push_back(subs(member, pairs));
      return expr.is(ExprKind::Add) ? make_add(std::move(rebuilt)) : make_mul(std::move(rebuilt));
    }
    case ExprKind::Pow: return pow(subs(*expr.as_pow().base, pairs), subs(*expr.as_pow().exponent, pairs));
    case ExprKind::Func: return apply_function(expr.as_func().kind, subs(*expr.as_func().argument, pairs));
    default: return expr;
  }
}

SymExpr expand_product(const SymExpr& a, const SymExpr& b) {
  std::vector<SymExpr> single_a, single_b, products;
  const std::vector<SymExpr>& left = terms_of(a, single_a);
  const std::vector<SymExpr>& right = terms_of(b, single_b);
  for (const SymExpr& ai : left) {
    for (const SymExpr& bj : right) products.push_back(mul2(ai, bj));
  }
  return make_add(std::move(products));
}

SymExpr expand(const SymExpr& expr) {
  switch (expr.kind()) {
    case ExprKind::Add: {
      std::vector<SymExpr> terms;
      for (const SymExpr& term : *expr.as_add().terms) terms.push_back(expand(term));
      return make_add(std::move(terms));
    }
    case ExprKind::Mul: {
      SymExpr product = one();
      for (const SymExpr& factor : *expr.as_mul().factors) product = expand_product(product, expand(factor));
      return product;
    }
    case ExprKind::Pow: {
      SymExpr base = expand(*expr.as_pow().base);
      const SymExpr& exponent = *expr.as_pow().exponent;
      if (base.is(ExprKind::Add)) {
        if (std::optional<long> n = expandable_power(exponent)) return power_of_sum(base, *n);
      }
      return pow(std::move(base), exponent);
    }
    case ExprKind::Func: return apply_function(expr.as_func().kind, expand(*expr.as_func().argument));
    default: return expr;
  }
}

bool has(const SymExpr& expr, const SymExpr& part) {
  return visit_nodes(expr, [&](const SymExpr& node) { return expr_eq(node, part); });
}

}  // namespace sym
