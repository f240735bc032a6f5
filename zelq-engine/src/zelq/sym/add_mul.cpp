#include "zelq/sym/add_mul.hpp"

#include <algorithm>

#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

bool any_of_kind(const std::vector<SymExpr>& exprs, ExprKind kind) {
  return std::any_of(exprs.begin(), exprs.end(), [kind](const SymExpr& e) { return e.is(kind); });
}

// Replaces every operand of the given kind (a sum, or a product) by its members, in
// their stored order. The members are shared, not copied deeply.
std::vector<SymExpr> flatten(std::vector<SymExpr> operands, ExprKind kind) {
  if (!any_of_kind(operands, kind)) return operands;
  std::vector<SymExpr> flat;
  for (SymExpr& operand : operands) {
    if (operand.is(kind)) {
      const std::vector<SymExpr>& inner = members(operand);
      flat.insert(flat.end(), inner.begin(), inner.end());
    } else {
      flat.push_back(std::move(operand));
    }
  }
  return flat;
}

// A factor as (base, exponent): a power gives its parts, exp(a) gives (E, a) so that
// E and exp join, anything else (f, 1).
std::pair<SymExpr, SymExpr> base_and_exponent(SymExpr factor) {
  if (factor.is(ExprKind::Pow)) return {*factor.as_pow().base, *factor.as_pow().exponent};
  if (factor.is(ExprKind::Func) && factor.as_func().kind == FuncKind::Exp) {
    return {SymExpr::e(), *factor.as_func().argument};
  }
  return {std::move(factor), SymExpr::integer(1)};
}

// c * (t1 + t2 + ...) multiplied out term by term.
SymExpr distribute(const py::Rational& c, const SymExpr& sum) {
  std::vector<SymExpr> terms;
  for (const SymExpr& term : *sum.as_add().terms) terms.push_back(make_mul({SymExpr::number(c), term}));
  return make_add(std::move(terms));
}

bool is_one(const py::Rational& r) { return r.numerator() == r.denominator(); }

}  // namespace

SymExpr make_add(std::vector<SymExpr> terms) {
  terms = flatten(std::move(terms), ExprKind::Add);
  if (any_of_kind(terms, ExprKind::Nan)) return SymExpr::nan();
  const auto infinities = std::count_if(terms.begin(), terms.end(), [](const SymExpr& t) { return t.is(ExprKind::Zoo); });
  if (infinities > 0) return infinities == 1 ? SymExpr::zoo() : SymExpr::nan();

  py::Rational number;
  SumMap rests;
  for (const SymExpr& term : terms) {
    if (term.is_number()) {
      number = number + term.as_number();
      continue;
    }
    auto [c, rest] = split_coeff(term);
    // Like terms are found by expression equality only; the key looked up is dropped.
    auto [entry, inserted] = rests.try_emplace(std::move(rest), c);
    if (!inserted) entry->second = entry->second + c;
  }

  std::vector<SymExpr> out;
  if (!number.is_zero()) out.push_back(SymExpr::number(std::move(number)));
  for (const auto& [rest, c] : rests) {
    if (!c.is_zero()) out.push_back(scale_term(c, rest));
  }
  if (out.empty()) return SymExpr::integer(0);
  if (out.size() == 1) return std::move(out.front());
  sort_exprs(out);
  return add_node(std::move(out));
}

SymExpr make_mul(std::vector<SymExpr> factors) {
  factors = flatten(std::move(factors), ExprKind::Mul);
  if (any_of_kind(factors, ExprKind::Nan)) return SymExpr::nan();
  const bool zero = std::any_of(factors.begin(), factors.end(),
                                [](const SymExpr& f) { return f.is_number() && f.as_number().is_zero(); });
  if (any_of_kind(factors, ExprKind::Zoo)) return zero ? SymExpr::nan() : SymExpr::zoo();
  if (zero) return SymExpr::integer(0);

  py::Rational coefficient = py::Rational::from_i64(1);
  ProductMap bases;
  for (SymExpr& factor : factors) {
    if (factor.is_number()) {
      coefficient = coefficient * factor.as_number();
      continue;
    }
    auto [base, exponent] = base_and_exponent(std::move(factor));
    bases.try_emplace(std::move(base)).first->second.push_back(std::move(exponent));
  }

  // The factors that a re-raised power gives are appended as they are: a base can repeat
  // when the power of one base simplifies into a power of another.
  std::vector<SymExpr> out;
  for (auto& [base, exponents] : bases) {
    SymExpr factor = pow(base, make_add(std::move(exponents)));
    switch (factor.kind()) {
      case ExprKind::Number: coefficient = coefficient * factor.as_number(); break;
      case ExprKind::Mul:
        for (const SymExpr& inner : *factor.as_mul().factors) {
          if (inner.is_number()) {
            coefficient = coefficient * inner.as_number();
          } else {
            out.push_back(inner);
          }
        }
        break;
      case ExprKind::Zoo: return SymExpr::zoo();
      default: out.push_back(std::move(factor)); break;
    }
  }

  if (coefficient.is_zero()) return SymExpr::integer(0);
  if (out.empty()) return SymExpr::number(std::move(coefficient));
  if (out.size() == 1 && is_one(coefficient)) return std::move(out.front());
  if (out.size() == 1 && out.front().is(ExprKind::Add)) return distribute(coefficient, out.front());
  sort_exprs(out);
  if (!is_one(coefficient)) out.insert(out.begin(), SymExpr::number(std::move(coefficient)));
  return mul_node(std::move(out));
}

SymExpr mul2(SymExpr a, SymExpr b) {
  std::vector<SymExpr> factors;
  factors.push_back(std::move(a));
  factors.push_back(std::move(b));
  return make_mul(std::move(factors));
}

std::pair<py::Rational, SymExpr> split_coeff(const SymExpr& term) {
  if (term.is_number()) return {term.as_number(), SymExpr::integer(1)};
  if (term.is(ExprKind::Mul)) {
    const std::vector<SymExpr>& factors = *term.as_mul().factors;
    if (factors.front().is_number()) {
      if (factors.size() == 2) return {factors.front().as_number(), factors.back()};
      return {factors.front().as_number(), mul_node(std::vector<SymExpr>(factors.begin() + 1, factors.end()))};
    }
  }
  return {py::Rational::from_i64(1), term};
}

SymExpr scale_term(py::Rational c, SymExpr e) {
  if (c.is_zero()) return SymExpr::integer(0);
  if (is_one(e)) return SymExpr::number(std::move(c));
  if (is_one(c)) return e;
  if (e.is(ExprKind::Add)) return distribute(c, e);
  std::vector<SymExpr> factors{SymExpr::number(std::move(c))};
  if (e.is(ExprKind::Mul)) {
    factors.insert(factors.end(), e.as_mul().factors->begin(), e.as_mul().factors->end());
  } else {
    factors.push_back(std::move(e));
  }
  return mul_node(std::move(factors));
}

}  // namespace sym
