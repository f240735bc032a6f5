#include "zelq/sym/poly.hpp"

#include <algorithm>

#include "zelq/sym/add_mul.hpp"
#include "zelq/sym/functions.hpp"
#include "zelq/sym/order.hpp"
#include "zelq/sym/pow.hpp"
#include "zelq/sym/print.hpp"
#include "zelq/sym/step_bound.hpp"

namespace pysym {
namespace {

// Reading an expression as a polynomial multiplies out powers up to this exponent.
constexpr long max_read_power = 512;

void drop_trailing_zeros(Coefficients& coefficients) {
  while (!coefficients.empty() && coefficients.back().is_zero()) coefficients.pop_back();
}

bool is_number_zero(const sym::SymExpr& expr) { return expr.is_number() && expr.as_number().is_zero(); }

// Entry-wise sum of two coefficient-expression lists.
CoefficientExprs coeff_list_add(CoefficientExprs a, const CoefficientExprs& b) {
  if (a.size() < b.size()) a.resize(b.size(), sym::SymExpr::integer(0));
  for (std::size_t k = 0; k < b.size(); ++k) {
    if (!is_number_zero(b[k])) a[k] = sym::make_add({std::move(a[k]), b[k]});
  }
  return a;
}

// The exponent of a power as a count of multiplications: an integer from 0 to 512.
std::optional<long> read_power_count(const sym::SymExpr& exponent) {
  if (!exponent.is_number() || !exponent.as_number().is_integer()) return std::nullopt;
  const mpz_class& n = exponent.as_number().numerator();
  if (n < 0 || n > max_read_power) return std::nullopt;
  return n.get_si();
}

template <class List, class IsZero>
std::size_t nonzero_count(const List& list, IsZero is_zero) {
  return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [&](const auto& c) { return !is_zero(c); }));
}

bool is_rational_zero(const py::Rational& c) { return c.is_zero(); }

// Whether a product of two lists pairs at most max_terms non-zero entries and gives a
// list of at most max_terms entries; `pairs` is set to the pairs it forms.
template <class List, class IsZero>
bool product_within(const List& a, const List& b, IsZero is_zero, std::size_t max_terms, std::size_t& pairs) {
  if (a.size() + b.size() - 1 > max_terms) return false;
  const std::optional<std::size_t> step =
      sym::step_pairs(nonzero_count(a, is_zero), nonzero_count(b, is_zero), max_terms);
  if (!step) return false;
  pairs = *step;
  return true;
}

// The work of one power, made by repeated multiplication by its base: it is refused
// ahead when its list would be longer than max_terms entries, and at the step whose
// pairs of non-zero entries and filled list would bring the work of all its steps past
// power_products_per_term times max_terms.
class PowerWork {
 public:
  // None when the list of the power, of its base's length times its exponent, would be
  // longer than max_terms.
  static std::optional<PowerWork> start(std::size_t base_length, std::uint64_t exponent, std::size_t max_terms) {
    std::uint64_t length = 0;
    if (__builtin_mul_overflow(std::uint64_t{base_length} - 1, exponent, &length) || length + 1 > max_terms) {
      return std::nullopt;
    }
    return PowerWork(power_products_per_term * max_terms);
  }

  // Takes the work of the step that multiplies a list of `power_length` entries by one of
  // `base_length`, forming `pairs` products; false, with nothing taken, when not that
  // much is left.
  bool step(std::uint64_t pairs, std::size_t power_length, std::size_t base_length) {
    const std::uint64_t work = pairs + power_length + base_length - 1;
    if (work > left_) return false;
    left_ -= work;
    return true;
  }

 private:
  explicit PowerWork(std::uint64_t left) : left_(left) {}

  std::uint64_t left_;
};

// The nodes of the coefficient expressions counted as trees, as a walk or the text of
// the polynomial meets them. The products of a reading share their parts, so a list that
// took little work may stand for far larger trees: each step of a power may double them,
// and the coefficients of ((2*x)**9 + sqrt(z) - 9)**40 in x would hold nearly 10**13.
std::uint64_t tree_nodes(const CoefficientExprs& list) {
  std::uint64_t nodes = 0;
  for (const sym::SymExpr& c : list) nodes += c.tree_size();
  return nodes;
}

// The product of two coefficient-expression lists.
CoefficientExprs coeff_list_mul(const CoefficientExprs& a, const CoefficientExprs& b) {
  CoefficientExprs product(a.size() + b.size() - 1, sym::SymExpr::integer(0));
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (is_number_zero(a[i])) continue;  // a zero product leaves the entry as it is
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (is_number_zero(b[j])) continue;
      product[i + j] = sym::make_add({std::move(product[i + j]), sym::mul2(a[i], b[j])});
    }
  }
  return product;
}

// The coefficient expressions of an expression, read part by part within the bounds of
// the work; the reason of the first refusal is kept.
class CoefficientReader {
 public:
  CoefficientReader(std::string_view generator, std::size_t max_terms) : generator_(generator), max_terms_(max_terms) {}

  std::optional<CoefficientExprs> read(const sym::SymExpr& expr) {
    if (!has_symbol(expr, generator_)) return CoefficientExprs{expr};
    switch (expr.kind()) {
      case sym::ExprKind::Symbol: return CoefficientExprs{sym::SymExpr::integer(0), sym::SymExpr::integer(1)};
      case sym::ExprKind::Add: {
        CoefficientExprs sum{sym::SymExpr::integer(0)};
        for (const sym::SymExpr& term : *expr.as_add().terms) {
          std::optional<CoefficientExprs> part = read(term);
          if (!part) return std::nullopt;
          sum = coeff_list_add(std::move(sum), *part);
        }
        return sum;
      }
      case sym::ExprKind::Mul: {
        CoefficientExprs product{sym::SymExpr::integer(1)};
        for (const sym::SymExpr& factor : *expr.as_mul().factors) {
          std::optional<CoefficientExprs> part = read(factor);
          if (!part) return std::nullopt;
          std::optional<CoefficientExprs> next = multiply(product, *part);
          if (!next) return std::nullopt;
          product = std::move(*next);
        }
        return product;
      }
      case sym::ExprKind::Pow: return read_power(*expr.as_pow().base, *expr.as_pow().exponent);
      default: return refuse(PolyRefusal::NotPolynomial);  // a function of the generator
    }
  }

  PolyRefusal refusal() const { return refusal_; }

 private:
  std::optional<CoefficientExprs> read_power(const sym::SymExpr& base, const sym::SymExpr& exponent) {
    std::optional<long> count = read_power_count(exponent);
    if (!count) return refuse(PolyRefusal::NotPolynomial);
    std::optional<CoefficientExprs> base_list = read(base);
    if (!base_list) return std::nullopt;
    std::optional<PowerWork> work = PowerWork::start(base_list->size(), *count, max_terms_);
    if (!work) return refuse(PolyRefusal::TooLarge);
    CoefficientExprs power{sym::SymExpr::integer(1)};
    for (long i = 0; i < *count; ++i) {
      std::optional<CoefficientExprs> next = multiply(power, *base_list, &*work);
      if (!next) return std::nullopt;
      power = std::move(*next);
    }
    return power;
  }

  // a * b within the bounds, as a step of a power when `power` is given.
  std::optional<CoefficientExprs> multiply(const CoefficientExprs& a, const CoefficientExprs& b,
                                           PowerWork* power = nullptr) {
    std::size_t pairs = 0;
    if (!product_within(a, b, is_number_zero, max_terms_, pairs)) return refuse(PolyRefusal::TooLarge);
    if (power && !power->step(pairs, a.size(), b.size())) return refuse(PolyRefusal::TooLarge);
    CoefficientExprs product = coeff_list_mul(a, b);
    if (tree_nodes(product) > coefficient_nodes_per_term * max_terms_) return refuse(PolyRefusal::TooLarge);
    return product;
  }

  std::nullopt_t refuse(PolyRefusal refusal) {
    refusal_ = refusal;
    return std::nullopt;
  }

  std::string_view generator_;
  std::size_t max_terms_;
  PolyRefusal refusal_ = PolyRefusal::NotPolynomial;
};

bool within_integer_limit(const Coefficients& coefficients) {
  return std::all_of(coefficients.begin(), coefficients.end(), [](const py::Rational& c) { return sym::within_integer_limit(c); });
}

PolyOutcome checked(Coefficients coefficients, const sym::Shared<std::string>& generator) {
  if (!within_integer_limit(coefficients)) return PolyRefusal::OversizedNumber;
  return poly_from_coeffs(std::move(coefficients), generator);
}

}  // namespace

Poly poly_from_coeffs(Coefficients coefficients, sym::Shared<std::string> generator) {
  drop_trailing_zeros(coefficients);
  return Poly{std::move(coefficients), std::move(generator), std::nullopt};
}

Poly poly_add(const Poly& a, const Coefficients& b) {
  Coefficients sum(std::max(a.coefficients.size(), b.size()));
  for (std::size_t k = 0; k < sum.size(); ++k) {
    if (k < a.coefficients.size()) sum[k] = a.coefficients[k];
    if (k < b.size()) sum[k] = sum[k] + b[k];
  }
  return poly_from_coeffs(std::move(sum), a.generator);
}

Poly poly_neg(const Poly& p) {
  Poly negated{{}, p.generator, std::nullopt};
  for (const py::Rational& c : p.coefficients) negated.coefficients.push_back(-c);
  if (p.symbolic_coefficients) {
    CoefficientExprs exprs;
    for (const sym::SymExpr& c : **p.symbolic_coefficients) exprs.push_back(sym::neg(c));
    negated.symbolic_coefficients.emplace(std::move(exprs));
  }
  return negated;
}

namespace {

// a * b within the bounds, as a step of a power when `power` is given.
PolyOutcome bounded_mul(const Poly& a, const Coefficients& b, std::size_t max_terms, PowerWork* power) {
  if (a.coefficients.empty() || b.empty()) return poly_from_coeffs({}, a.generator);
  std::size_t pairs = 0;
  if (!product_within(a.coefficients, b, is_rational_zero, max_terms, pairs)) return PolyRefusal::TooLarge;
  if (power && !power->step(pairs, a.coefficients.size(), b.size())) return PolyRefusal::TooLarge;
  Coefficients product(a.coefficients.size() + b.size() - 1);
  py::Rational term;
  for (std::size_t i = 0; i < a.coefficients.size(); ++i) {
    if (a.coefficients[i].is_zero()) continue;  // a zero product leaves the entry as it is
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (b[j].is_zero()) continue;
      // Each product is bounded as the runtime's "*" bounds it; their sums are exact.
      term = a.coefficients[i];
      if (!sym::multiply_within_limit(term, b[j])) return PolyRefusal::OversizedNumber;
      product[i + j] = product[i + j] + term;
    }
  }
  return poly_from_coeffs(std::move(product), a.generator);
}

}  // namespace

PolyOutcome poly_mul(const Poly& a, const Coefficients& b, std::size_t max_terms) {
  return bounded_mul(a, b, max_terms, nullptr);
}

PolyOutcome poly_pow(const Poly& p, std::uint32_t n, std::size_t max_terms) {
  Poly power = poly_from_coeffs({py::Rational::from_i64(1)}, p.generator);
  if (p.coefficients.empty() || n == 0) return n == 0 ? power : poly_from_coeffs({}, p.generator);
  std::optional<PowerWork> work = PowerWork::start(p.coefficients.size(), n, max_terms);
  if (!work) return PolyRefusal::TooLarge;
  for (std::uint32_t i = 0; i < n; ++i) {
    PolyOutcome next = bounded_mul(power, p.coefficients, max_terms, &*work);
    if (std::holds_alternative<PolyRefusal>(next)) return next;
    power = std::move(std::get<Poly>(next));
  }
  return power;
}

PolyOutcome poly_diff(const Poly& p) {
  Coefficients derivative;
  for (std::size_t k = 1; k < p.coefficients.size(); ++k) {
    derivative.push_back(py::Rational::from_i64(static_cast<std::int64_t>(k)) * p.coefficients[k]);
  }
  return checked(std::move(derivative), p.generator);
}

PolyOutcome poly_monic(const Poly& p) {
  if (p.coefficients.empty()) return p;
  const py::Rational inverse = p.coefficients.back().reciprocal();
  Coefficients scaled;
  for (const py::Rational& c : p.coefficients) scaled.push_back(c * inverse);
  return checked(std::move(scaled), p.generator);
}

std::optional<py::Rational> poly_eval_rational(const Coefficients& coefficients, const py::Rational& x) {
  py::Rational value;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
    // Each product is bounded as the runtime's "*" bounds it, so that a value past the
    // limit is refused before the next step would make it larger still; the sums are
    // exact.
    if (!sym::multiply_within_limit(value, x)) return std::nullopt;
    value = value + *c;
  }
  return value;
}

bool has_symbol(const sym::SymExpr& expr, std::string_view name) {
  std::vector<sym::Shared<std::string>> names;
  sym::collect_symbols(expr, names);
  return std::any_of(names.begin(), names.end(), [name](const auto& n) { return *n == name; });
}

std::variant<CoefficientExprs, PolyRefusal> poly_coeff_exprs(const sym::SymExpr& expr, std::string_view generator,
                                                             std::size_t max_terms) {
  // The reading recurses once per level of the expression.
  if (expr.depth() > sym::max_depth) return PolyRefusal::NotPolynomial;
  CoefficientReader reader(generator, max_terms);
  std::optional<CoefficientExprs> read = reader.read(expr);
  if (!read) return reader.refusal();
  if (tree_nodes(*read) > coefficient_nodes_per_term * max_terms) return PolyRefusal::TooLarge;
  // A coefficient whose number the constructors refused.
  if (std::any_of(read->begin(), read->end(), [](const sym::SymExpr& c) { return c.holds_oversized_number(); })) {
    return PolyRefusal::OversizedNumber;
  }
  return std::move(*read);
}


PolyOutcome expr_to_poly(const sym::SymExpr& expr, const sym::Shared<std::string>& generator, std::size_t max_terms) {
  std::variant<CoefficientExprs, PolyRefusal> exprs = poly_coeff_exprs(expr, *generator, max_terms);
  if (const PolyRefusal* refusal = std::get_if<PolyRefusal>(&exprs)) return *refusal;
  Coefficients coefficients;
  for (const sym::SymExpr& c : std::get<CoefficientExprs>(exprs)) {
    if (!c.is_number()) return PolyRefusal::IrrationalCoefficient;
    coefficients.push_back(c.as_number());
  }
  return poly_from_coeffs(std::move(coefficients), generator);
}

sym::SymExpr poly_to_expr(const Poly& poly) {
  const sym::SymExpr generator(sym::Symbol{poly.generator});
  std::vector<sym::SymExpr> terms;
  auto add_term = [&](sym::SymExpr coefficient, std::size_t k) {
    if (is_number_zero(coefficient)) return;
    terms.push_back(sym::mul2(std::move(coefficient),
                              sym::pow(generator, sym::SymExpr::integer(static_cast<std::int64_t>(k)))));
  };
  if (poly.symbolic_coefficients) {
    const CoefficientExprs& coefficients = **poly.symbolic_coefficients;
    for (std::size_t k = 0; k < coefficients.size(); ++k) add_term(coefficients[k], k);
  } else {
    for (std::size_t k = 0; k < poly.coefficients.size(); ++k) add_term(sym::SymExpr::number(poly.coefficients[k]), k);
  }
  return sym::make_add(std::move(terms));
}

std::string poly_text(const Poly& poly) { return sym::expr_to_string(poly_to_expr(poly)); }

}  // namespace pysym
