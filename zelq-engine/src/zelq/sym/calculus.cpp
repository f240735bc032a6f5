#include "zelq/sym/calculus.hpp"

#include <limits>
#include <variant>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/monomials.hpp"
#include "zelq/sym/multinomial.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"
#include "zelq/sym/step_bound.hpp"

namespace sym {
namespace {

// The size bound of the unbounded forms: no tree reaches it.
constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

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

using Bounded = std::optional<SymExpr>;

// The expression, or none when it is a tree of more than max_nodes nodes.
Bounded within(SymExpr expr, std::size_t max_nodes) {
  if (expr.tree_size() > max_nodes) return std::nullopt;
  return expr;
}

// Terms gathered for a sum. Like terms are merged whenever the terms added since the
// last merge pass the bound, so that the list holds at most about twice the bound; the
// merged sum is what the result is held to, as later terms would have to cancel it.
class TermList {
 public:
  explicit TermList(std::size_t max_nodes) : max_nodes_(max_nodes) {}

  // False once the merged terms exceed the bound.
  bool add(SymExpr term) {
    unmerged_nodes_ += term.tree_size();
    terms_.push_back(std::move(term));
    return unmerged_nodes_ <= max_nodes_ || merge();
  }

  Bounded sum() && { return within(make_add(std::move(terms_)), max_nodes_); }

 private:
  // The terms become one canonical sum, which the terms still to come join.
  bool merge() {
    SymExpr merged = make_add(std::move(terms_));
    terms_.clear();
    unmerged_nodes_ = 0;
    const bool within_bound = merged.tree_size() <= max_nodes_;
    terms_.push_back(std::move(merged));
    return within_bound;
  }

  std::size_t max_nodes_;
  std::uint64_t unmerged_nodes_ = 0;  // of the terms added since the last merge
  std::vector<SymExpr> terms_;
};

// The derivative with respect to one variable; none once a result it builds exceeds the
// bound.
class Derivative {
 public:
  Derivative(std::string_view variable, std::size_t max_nodes) : variable_(variable), max_nodes_(max_nodes) {}

  Bounded of(const SymExpr& expr) const {
    switch (expr.kind()) {
      case ExprKind::Number:
      case ExprKind::Pi:
      case ExprKind::E: return SymExpr::integer(0);
      case ExprKind::Symbol: return SymExpr::integer(*expr.as_symbol().name == variable_ ? 1 : 0);
      case ExprKind::Zoo:
      case ExprKind::Nan: return SymExpr::nan();
      case ExprKind::Add: return of_sum(*expr.as_add().terms);
      case ExprKind::Mul: return of_product(*expr.as_mul().factors);
      case ExprKind::Pow: return of_power(*expr.as_pow().base, *expr.as_pow().exponent);
      case ExprKind::Func: return of_function(expr.as_func());
    }
    return SymExpr::nan();
  }

 private:
  Bounded of_sum(const std::vector<SymExpr>& terms) const {
    TermList derivatives(max_nodes_);
    for (const SymExpr& term : terms) {
      Bounded d = of(term);
      if (!d || !derivatives.add(std::move(*d))) return std::nullopt;
    }
    return std::move(derivatives).sum();
  }

  // Product rule: the derivative of each factor goes after the other factors.
  Bounded of_product(const std::vector<SymExpr>& factors) const {
    TermList terms(max_nodes_);
    for (std::size_t j = 0; j < factors.size(); ++j) {
      Bounded d = of(factors[j]);
      if (!d) return std::nullopt;
      if (is_zero(*d)) continue;
      std::vector<SymExpr> product;
      for (std::size_t i = 0; i < factors.size(); ++i) {
        if (i != j) product.push_back(factors[i]);
      }
      product.push_back(std::move(*d));
      Bounded term = within(make_mul(std::move(product)), max_nodes_);
      if (!term || !terms.add(std::move(*term))) return std::nullopt;
    }
    return std::move(terms).sum();
  }

  Bounded of_power(const SymExpr& base, const SymExpr& exponent) const {
    Bounded db = of(base);
    if (!db) return std::nullopt;
    Bounded dx = of(exponent);
    if (!dx) return std::nullopt;
    if (is_zero(*dx)) {
      return within(make_mul({exponent, pow(base, make_add({exponent, neg(one())})), std::move(*db)}), max_nodes_);
    }
    Bounded log_part = within(mul2(std::move(*dx), apply(FuncKind::Log, base)), max_nodes_);
    if (!log_part) return std::nullopt;
    Bounded base_part = within(div(mul2(exponent, std::move(*db)), base), max_nodes_);
    if (!base_part) return std::nullopt;
    return within(mul2(pow(base, exponent), add2(std::move(*log_part), std::move(*base_part))), max_nodes_);
  }

  Bounded of_function(const Func& f) const {
    Bounded du = of(*f.argument);
    if (!du || is_zero(*du)) return du;
    return within(mul2(outer_derivative(f.kind, *f.argument), std::move(*du)), max_nodes_);
  }

  std::string_view variable_;
  std::size_t max_nodes_;
};

// How many terms a sum has; 1 for anything else.
std::size_t term_count(const SymExpr& x) { return x.is(ExprKind::Add) ? x.as_add().terms->size() : 1; }

// The product of terms whose coefficients are the numbers of the rows over `denominator`.
template <class Number>
Bounded product_of_rows(const RowSum<Number>& a, const RowSum<Number>& b, const mpz_class& denominator,
                        MonomialWriter& writer, std::size_t max_nodes) {
  std::optional<RowSum<Number>> product = multiply_rows(a, b);
  if (!product) return SymExpr::oversized_number();
  return writer.write(*product, denominator, max_nodes);
}

// a * b multiplied out, or none when the result is a tree of more than max_nodes nodes.
// When every term of both is a monomial, the products are formed and collected on their
// exponents and only their sum is written; otherwise each is made by make_mul and
// make_add collects them.
Bounded product_of_sums(const SymExpr& a, const SymExpr& b, std::size_t max_nodes) {
  // The first step of a product or a power: a canonical expression is its own sum of
  // products.
  if (is_one(a)) return within(b, max_nodes);
  MonomialSpace space;
  if (space.read(a) && space.read(b) && space.scale()) {
    MonomialWriter writer(space);
    const std::optional<WholeOperand> whole_a = space.whole_operand(0), whole_b = space.whole_operand(1);
    if (whole_a && whole_b && whole_form_refuses_alike({{*whole_a, 1}, {*whole_b, 1}})) {
      return product_of_rows(whole_a->rows, whole_b->rows, whole_a->denominator * whole_b->denominator, writer,
                             max_nodes);
    }
    return product_of_rows(space.operand(0), space.operand(1), mpz_class(1), writer, max_nodes);
  }
  std::vector<SymExpr> single_a, single_b, products;
  const std::vector<SymExpr>& left = terms_of(a, single_a);
  const std::vector<SymExpr>& right = terms_of(b, single_b);
  for (const SymExpr& ai : left) {
    for (const SymExpr& bj : right) products.push_back(mul2(ai, bj));
  }
  return within(make_add(std::move(products)), max_nodes);
}

// a * b multiplied out, refused before any product is formed when there would be more
// products than the bound, and after, when their sum is larger than the bound.
Bounded bounded_product(const SymExpr& a, const SymExpr& b, std::size_t max_nodes) {
  if (!step_pairs(term_count(a), term_count(b), max_nodes)) return std::nullopt;
  return product_of_sums(a, b, max_nodes);
}

// The product of the sum with itself, n times over, checked at each step. Sums that
// the multinomial route does not serve come here.
Bounded repeated_product(const SymExpr& sum, long n, std::size_t max_nodes) {
  SymExpr product = one();
  for (long i = 0; i < n; ++i) {
    Bounded next = bounded_product(product, sum, max_nodes);
    if (!next) return std::nullopt;
    product = std::move(*next);
  }
  return product;
}

Bounded power_of_sum(const SymExpr& sum, long n, std::size_t max_nodes) {
  std::variant<SymExpr, MultinomialRefusal> expanded = multinomial_power(sum, n, max_nodes);
  if (SymExpr* result = std::get_if<SymExpr>(&expanded)) return std::move(*result);
  if (std::get<MultinomialRefusal>(expanded) == MultinomialRefusal::TooLarge) return std::nullopt;
  return repeated_product(sum, n, max_nodes);
}

// n when the exponent is an integer from 1 to max_expanded_power.
std::optional<long> expandable_power(const SymExpr& exponent) {
  if (!exponent.is_number() || !exponent.as_number().is_integer()) return std::nullopt;
  const mpz_class& n = exponent.as_number().numerator();
  if (n < 1 || n > max_expanded_power) return std::nullopt;
  return n.get_si();
}

}  // namespace

SymExpr diff(const SymExpr& expr, std::string_view variable) { return *diff(expr, variable, unbounded); }

std::optional<SymExpr> diff(const SymExpr& expr, std::string_view variable, std::size_t max_nodes) {
  return Derivative(variable, max_nodes).of(expr);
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

SymExpr expand_product(const SymExpr& a, const SymExpr& b) { return *product_of_sums(a, b, unbounded); }

SymExpr expand(const SymExpr& expr) { return *expand(expr, unbounded); }

std::optional<SymExpr> expand(const SymExpr& expr, std::size_t max_nodes) {
  switch (expr.kind()) {
    case ExprKind::Add: {
      std::vector<SymExpr> terms;
      for (const SymExpr& term : *expr.as_add().terms) {
        Bounded expanded = expand(term, max_nodes);
        if (!expanded) return std::nullopt;
        terms.push_back(std::move(*expanded));
      }
      return within(make_add(std::move(terms)), max_nodes);
    }
    case ExprKind::Mul: {
      std::vector<SymExpr> factors;
      for (const SymExpr& factor : *expr.as_mul().factors) {
        Bounded expanded = expand(factor, max_nodes);
        if (!expanded) return std::nullopt;
        factors.push_back(std::move(*expanded));
      }
      // Each step is refused before it is taken when it would form more products than the
      // bound, and after, when their sum is larger.
      SymExpr product = one();
      for (const SymExpr& factor : factors) {
        Bounded next = bounded_product(product, factor, max_nodes);
        if (!next) return std::nullopt;
        product = std::move(*next);
      }
      return product;
    }
    case ExprKind::Pow: {
      Bounded base = expand(*expr.as_pow().base, max_nodes);
      if (!base) return std::nullopt;
      const SymExpr& exponent = *expr.as_pow().exponent;
      if (base->is(ExprKind::Add)) {
        if (std::optional<long> n = expandable_power(exponent)) return power_of_sum(*base, *n, max_nodes);
      }
      return within(pow(std::move(*base), exponent), max_nodes);
    }
    case ExprKind::Func: {
      Bounded argument = expand(*expr.as_func().argument, max_nodes);
      if (!argument) return std::nullopt;
      return within(apply_function(expr.as_func().kind, std::move(*argument)), max_nodes);
    }
    default: return expr;
  }
}

bool has(const SymExpr& expr, const SymExpr& part) {
  return visit_nodes(expr, [&](const SymExpr& node) { return expr_eq(node, part); });
}

}  // namespace sym
