#include "zelq/sym/add_mul.hpp"

#include <algorithm>

#include "zelq/runtime/arith.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"

namespace sym {
namespace {

bool any_of_kind(const std::vector<SymExpr>& exprs, ExprKind kind) {
  return std::any_of(exprs.begin(), exprs.end(), [kind](const SymExpr& e) { return e.is(kind); });
}

// nan for operands that hold nan, keeping the mark of an oversized number.
SymExpr undefined(const std::vector<SymExpr>& operands) {
  const bool oversized =
      std::any_of(operands.begin(), operands.end(), [](const SymExpr& e) { return e.holds_oversized_number(); });
  return oversized ? SymExpr::oversized_number() : SymExpr::nan();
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

// A factor of a product as a base and an exponent: a power gives its parts, exp(a)
// gives (E, a) so that E and exp join, anything else (f, 1). The parts stay in the
// factor; E and 1 are made once and only read, and hold no counted part, so that every
// thread may copy them.
struct FactorPower {
  const SymExpr* base;
  const SymExpr* exponent;
  const SymExpr* factor;
};

FactorPower factor_power(const SymExpr& factor) {
  static const SymExpr e = SymExpr::e();
  static const SymExpr one = SymExpr::integer(1);
  if (factor.is(ExprKind::Pow)) return {&*factor.as_pow().base, &*factor.as_pow().exponent, &factor};
  if (factor.is(ExprKind::Func) && factor.as_func().kind == FuncKind::Exp) {
    return {&e, &*factor.as_func().argument, &factor};
  }
  return {&factor, &one, &factor};
}

// Whether a factor that alone has its base is already what raising the base to the
// factor's exponent gives. A power of a number is not: the root of a fraction keeps
// its denominator's root as a power with a negative exponent, which the numeric power
// folds otherwise.
bool is_own_power(const SymExpr& factor) {
  return !factor.is(ExprKind::Pow) || !factor.as_pow().base->is_number();
}

bool is_one(const py::Rational& r) { return r.numerator() == r.denominator(); }

// A term of a sum as its coefficient and rest, with the term itself.
struct SplitTerm {
  py::Rational coefficient;
  SymExpr rest;
  const SymExpr* term;  // null once other terms have joined it
  std::size_t hash;     // of the rest
};

// Whether a product is negated: the sign of -x, which is no factor of the product (the
// runtime's unary minus is no multiplication by -1 either, and never refused for size).
enum class Sign : bool { Kept, Negated };

SymExpr product_of(std::vector<SymExpr> factors, Sign sign);

// c * (t1 + t2 + ...) multiplied out term by term. A c that a negation gave is spread as
// the negation of each term times -c, and no factor when -c is 1: -(P + x) is -P - x,
// though P * -1 is refused where P is past the integer limit.
SymExpr distribute(const py::Rational& c, const SymExpr& sum, Sign sign = Sign::Kept) {
  std::vector<SymExpr> terms;
  if (sign == Sign::Kept) {
    for (const SymExpr& term : *sum.as_add().terms) terms.push_back(product_of({SymExpr::number(c), term}, sign));
  } else {
    const py::Rational unsigned_c = -c;
    for (const SymExpr& term : *sum.as_add().terms) {
      terms.push_back(is_one(unsigned_c) ? product_of({term}, sign)
                                         : product_of({SymExpr::number(unsigned_c), term}, sign));
    }
  }
  return make_add(std::move(terms));
}

// n == 1 read from the number's one limb, without a call into the library: the test that
// most products of coefficients stop at.
bool is_one(const mpz_class& n) {
  const mpz_srcptr z = n.get_mpz_t();
  return mpz_sgn(z) > 0 && mpz_size(z) == 1 && mpz_getlimbn(z, 0) == 1;
}

}  // namespace

// No arithmetic is done when an operand is 0 or 1 (most terms have no coefficient and
// most products one number at most).
void add_number(mpz_class& sum, const mpz_class& term) {
  if (term == 0) return;
  if (sum == 0) {
    sum = term;
    return;
  }
  sum += term;
}

bool multiply_number(mpz_class& product, const mpz_class& factor) {
  if (is_one(factor)) return true;
  if (is_one(product)) {
    product = factor;
    return true;
  }
  return py::multiply_within_integer_limit(product, factor, product);
}

// Whole numbers take the rules above; terms over one denominator, as like terms mostly
// are, are added without cross products.
void add_number(py::Rational& sum, const py::Rational& term) {
  if (term.is_zero()) return;
  if (sum.is_zero()) {
    sum = term;
    return;
  }
  if (sum.is_integer() && term.is_integer()) {
    mpz_class whole = sum.numerator();
    add_number(whole, term.numerator());
    sum = py::Rational::from_integer(whole);
    return;
  }
  if (sum.denominator() == term.denominator()) {
    sum = py::Rational::from_parts(sum.numerator() + term.numerator(), sum.denominator());
  } else {
    sum = sum + term;
  }
}

bool multiply_number(py::Rational& product, const py::Rational& factor) {
  if (is_one(factor)) return true;
  if (is_one(product)) {
    product = factor;
    return true;
  }
  if (product.is_integer() && factor.is_integer()) {
    mpz_class whole = product.numerator();
    if (!multiply_number(whole, factor.numerator())) return false;
    product = py::Rational::from_integer(whole);
    return true;
  }
  product = product * factor;
  return within_integer_limit(product);
}

bool multiply_within_limit(py::Rational& product, const py::Rational& factor) {
  return multiply_number(product, factor) && within_integer_limit(product);
}

namespace {

// The exponent of a base met with these exponents: their sum, which a single canonical
// exponent already is.
SymExpr total_exponent(std::vector<SymExpr> exponents) {
  if (exponents.size() == 1) return std::move(exponents.front());
  return make_add(std::move(exponents));
}

}  // namespace

SymExpr make_add(std::vector<SymExpr> terms) {
  terms = flatten(std::move(terms), ExprKind::Add);
  if (any_of_kind(terms, ExprKind::Nan)) return undefined(terms);
  const auto infinities = std::count_if(terms.begin(), terms.end(), [](const SymExpr& t) { return t.is(ExprKind::Zoo); });
  if (infinities > 0) return infinities == 1 ? SymExpr::zoo() : SymExpr::nan();

  py::Rational number;
  std::vector<SplitTerm> split;
  split.reserve(terms.size());
  for (const SymExpr& term : terms) {
    if (term.is_number()) {
      add_number(number, term.as_number());
      continue;
    }
    auto [c, rest] = split_coeff(term);
    const std::size_t hash = expr_hash(rest);
    split.push_back({std::move(c), std::move(rest), &term, hash});
  }

  // Like terms are found by expression equality only. Equal rests hash alike, so
  // ordering by hash brings them together; a run of one hash is ordered by the rests.
  std::vector<SplitTerm*> order;
  order.reserve(split.size());
  for (SplitTerm& t : split) order.push_back(&t);
  std::sort(order.begin(), order.end(), [](const SplitTerm* a, const SplitTerm* b) {
    return a->hash != b->hash ? a->hash < b->hash : a < b;
  });
  std::vector<SymExpr> out;
  if (!number.is_zero()) out.push_back(SymExpr::number(std::move(number)));
  for (auto run = order.begin(); run != order.end();) {
    const std::size_t hash = (*run)->hash;
    const auto run_end = std::find_if(run, order.end(), [hash](const SplitTerm* t) { return t->hash != hash; });
    stable_sort_short(run, run_end, [](const SplitTerm* a, const SplitTerm* b) { return expr_order(a->rest, b->rest) < 0; });
    for (auto like = run; like != run_end;) {
      SplitTerm& first = **like;
      auto next = like + 1;
      for (; next != run_end && expr_eq((*next)->rest, first.rest); ++next) {
        add_number(first.coefficient, (*next)->coefficient);
        first.term = nullptr;
      }
      like = next;
      if (first.coefficient.is_zero()) continue;
      // A term that no other joined is already its coefficient times its rest, unless
      // that rest is a sum, which the coefficient is spread over.
      const bool kept = first.term && !first.rest.is(ExprKind::Add);
      out.push_back(kept ? *first.term : scale_term(std::move(first.coefficient), std::move(first.rest)));
    }
    run = run_end;
  }
  if (out.empty()) return SymExpr::integer(0);
  if (out.size() == 1) return std::move(out.front());
  sort_exprs(out);
  return add_node(std::move(out));
}

namespace {

// The product of the factors, negated when the sign says so.
SymExpr product_of(std::vector<SymExpr> factors, Sign sign) {
  factors = flatten(std::move(factors), ExprKind::Mul);
  if (any_of_kind(factors, ExprKind::Nan)) return undefined(factors);
  const bool zero = std::any_of(factors.begin(), factors.end(),
                                [](const SymExpr& f) { return f.is_number() && f.as_number().is_zero(); });
  if (any_of_kind(factors, ExprKind::Zoo)) return zero ? SymExpr::nan() : SymExpr::zoo();
  if (zero) return SymExpr::integer(0);

  py::Rational coefficient = py::Rational::from_i64(1);
  std::vector<FactorPower> powers;
  for (const SymExpr& factor : factors) {
    if (factor.is_number()) {
      if (!multiply_number(coefficient, factor.as_number())) return SymExpr::oversized_number();
    } else {
      powers.push_back(factor_power(factor));
    }
  }
  // Like bases are found by expression equality; their exponents stay in the order met.
  stable_sort_short(powers, [](const FactorPower& a, const FactorPower& b) { return expr_order(*a.base, *b.base) < 0; });

  // The factors that a re-raised power gives are appended as they are: a base can repeat
  // when the power of one base simplifies into a power of another.
  std::vector<SymExpr> out;
  for (auto like = powers.begin(); like != powers.end();) {
    auto next = like + 1;
    while (next != powers.end() && expr_eq(*next->base, *like->base)) ++next;
    if (next - like == 1 && is_own_power(*like->factor)) {
      out.push_back(*like->factor);
      like = next;
      continue;
    }
    std::vector<SymExpr> exponents;
    for (auto p = like; p != next; ++p) exponents.push_back(*p->exponent);
    SymExpr factor = pow(*like->base, total_exponent(std::move(exponents)));
    like = next;
    if (factor.holds_oversized_number()) return factor;
    switch (factor.kind()) {
      case ExprKind::Number:
        if (!multiply_number(coefficient, factor.as_number())) return SymExpr::oversized_number();
        break;
      case ExprKind::Mul:
        for (const SymExpr& inner : *factor.as_mul().factors) {
          if (inner.is_number()) {
            if (!multiply_number(coefficient, inner.as_number())) return SymExpr::oversized_number();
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
  if (sign == Sign::Negated) coefficient = -coefficient;
  if (out.empty()) return SymExpr::number(std::move(coefficient));
  if (out.size() == 1 && is_one(coefficient)) return std::move(out.front());
  if (out.size() == 1 && out.front().is(ExprKind::Add)) return distribute(coefficient, out.front(), sign);
  sort_exprs(out);
  if (!is_one(coefficient)) out.insert(out.begin(), SymExpr::number(std::move(coefficient)));
  return mul_node(std::move(out));
}

}  // namespace

SymExpr make_mul(std::vector<SymExpr> factors) { return product_of(std::move(factors), Sign::Kept); }

SymExpr make_neg(SymExpr x) {
  std::vector<SymExpr> factors;
  factors.push_back(std::move(x));
  return product_of(std::move(factors), Sign::Negated);
}

bool within_integer_limit(const py::Rational& r) {
  return py::within_integer_limit(r.numerator()) && py::within_integer_limit(r.denominator());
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
